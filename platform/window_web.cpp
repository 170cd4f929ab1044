// window_web.cpp: the front end of the web build (Emscripten). Draws the
// visible window into the page's 360 x 200 canvas (the page scales it, see
// platform/web/index.html), paces page flips with a 70 Hz clock of absolute
// deadlines, and turns the canvas's key events into the game's key codes.
// The game's loops stay as they are: the wait for the next tick and the
// blocking key read give the browser its turn through Asyncify. A hidden
// page sleeps until it is shown again; screenshots are the canvas's PNG.
// The page's own controls (touch, gamepad: index.html) give the same keys
// through dw_press, and a tap on the map a direction key toward it
// (dw_tap). The mouse on the picture (dw_mouse) is given as the SDL
// window gives it, to the one screen that reads it (the start menu).
// Before a picture is shown, the game's files written since the
// last one are stored in the browser (storage.js), so no key the picture
// answers is lost with the page.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "platform/frontend.h"
#include "platform/sound.h"
#include "platform/keysource.h"
#include "platform/keyrouter.h"
#include "platform/kit.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/webkeys.h"

// The page's side (index.html): the ImageData the picture goes through, the
// screenshot download, full screen and the proportions.
EM_JS(void, web_show, (const uint8_t* rgba), {
  Module.dwShow(HEAPU8.subarray(rgba, rgba + 360 * 200 * 4));
});
// Sleeps (Asyncify) until web_wake. Listed in ASYNCIFY_IMPORTS (web.cmake).
// Every sleep is the page's (Module.dwSleep, pre.js), which may end it
// early: a page going away has the game take the keys it was given first.
EM_JS(void, web_sleep_until_woken, (), {
  Asyncify.handleSleep(function(wakeUp) { Module.dwWake = Module.dwSleep(wakeUp, -1); });
});
// Sleeps (Asyncify) `ms` milliseconds. Listed in ASYNCIFY_IMPORTS.
EM_JS(void, web_sleep_for, (double ms), {
  Asyncify.handleSleep(function(wakeUp) { Module.dwSleep(wakeUp, ms); });
});
// Starts storing the game's files written since the last call (storage.js);
// true while a write is under way.
EM_JS(int, web_store_flush, (), {
  return Module.dwStoreFlush ? Module.dwStoreFlush() : 0;
});
// Sleeps (Asyncify) until the writes under way are stored or have failed.
// Listed in ASYNCIFY_IMPORTS (web.cmake).
EM_JS(void, web_store_wait, (), {
  Asyncify.handleSleep(function(wakeUp) {
    Module.dwStoreWhenDone(Module.dwSleep(wakeUp, -1));
  });
});
// True once the page has stopped the game (another tab took it over).
EM_JS(int, web_halted, (), { return Module.dwHalted ? 1 : 0; });
// The direction key that steps toward the tapped picture pixel (x, y),
// worked out by the page from the game's state dump in `state` and the
// visible window's origin (ox, oy) on the page; KEY_NONE.
EM_JS(int, web_tap_key, (int x, int y, int ox, int oy, const char* state), {
  return Module.dwTapKey(x, y, ox, oy, UTF8ToString(state));
});
// Wakes the sleep above once the event that asks for it is over (a wake
// straight from inside a call into the program would resume it there). The
// program resumes inside this call: its exit (ExitStatus) ends here quietly.
EM_JS(void, web_wake, (), {
  const wake = Module.dwWake;
  Module.dwWake = null;
  if (!wake) return;
  Promise.resolve().then(wake);
});
EM_JS(void, web_page_call, (const char* name), {
  const f = Module[UTF8ToString(name)];
  if (f) f();
});
EM_JS(void, web_page_set, (const char* name, double value), {
  Module[UTF8ToString(name)] = value;
});
EM_JS(void, web_keep_shot, (const char* name), {
  Module.dwKeepShot(UTF8ToString(name));
});

namespace plat {
namespace {

constexpr double kTickMs = 1000.0 / KIT_FRAME_RATE;
constexpr size_t kMaxQueued = 32;  // key codes held (16 extended keys)
constexpr int kPixels = KIT_SCREEN_WIDTH * KIT_SCREEN_HEIGHT;
constexpr size_t kMaxTaps = 4;
constexpr double kSliceMs = 40;  // the longest an unseen replay runs without a break
constexpr const char* kTapState = "/tmp/dorplewander-tap.json";  // the state dump a tap reads

struct Tap {
  int x, y;  // the picture's pixel
};

class Page final : public FrontEnd {
 public:
  void open(const Options& o);
  void flipped() override;
  void idle() override { flipped(); }
  bool has_live_keys() const override { return open_; }
  // Keys given that the game has not yet taken (a page going away waits
  // for them: dw_keys_waiting).
  bool keys_given() const { return open_ && !web_halted() && (!keys_.empty() || !taps_.empty()); }
  bool live_key_waiting() override {
    take_taps();
    return !keys_.empty();
  }
  int live_key_read() override;
  void close() override;
  void unseen() override;

  // The canvas's key presses; true when the browser must not act on the key.
  bool key_down(const EmscriptenKeyboardEvent& e);
  void key_up(const EmscriptenKeyboardEvent& e);
  void visibility(bool hidden);
  // Shows the visible window now, even when it has not changed.
  void show_now() { present(true); }
  // A key from the page's own controls, as if typed.
  void press(int code);
  // A tap on the picture's pixel (x, y).
  void tap(int x, int y);
  // A pointer event on the picture (MOUSE_POINT, MOUSE_CLICK at its pixel
  // (x, y); MOUSE_WHEEL with y -1 up, 1 down): true when the game took it.
  bool mouse(int kind, int x, int y);

 private:
  void present(bool force = false);
  void push(int code);
  void wait_for_tick();
  void take_taps();
  void store();
  void tell_asker();
  void halt_if_stopped();
  void restored();

  KeyAsker asker_ = KeyAsker::ending;
  bool told_asker_ = false;
  std::deque<Tap> taps_;
  bool open_ = false;
  bool hidden_ = false;
  bool waited_for_key_ = false;
  bool escaped_ = false;  // the last key given was Esc
  char toggled_by_[32] = "";  // the code of the key that toggled full screen, while held
  std::deque<int> keys_;
  static constexpr size_t kShownBytes = kPixels + 768;
  std::array<uint8_t, kShownBytes> shown_{};  // the last picture shown, and its palette
  bool shown_valid_ = false;
  std::array<uint32_t, kPixels> rgba_{};
  double deadline_ = 0;
  unsigned long ticks_ = 0;
  double next_yield_ = 0;  // when an unseen replay next gives the browser its turn
  bool restoring_ = false;  // the page shows a replay's progress
};

Page* page = nullptr;  // the open page, if any

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void* p) {
  if (type == EMSCRIPTEN_EVENT_KEYUP) {
    static_cast<Page*>(p)->key_up(*e);
    return EM_FALSE;
  }
  return static_cast<Page*>(p)->key_down(*e);
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* p) {
  static_cast<Page*>(p)->visibility(e->hidden != 0);
  return EM_FALSE;
}

void Page::open(const Options& o) {
  open_ = true;
  web_page_set("dwSquare", o.square_pixels ? 1 : 0);
  web_page_set("dwFullscreenAtStart", o.fullscreen ? 1 : 0);
  web_page_call("dwLayout");
  emscripten_set_keydown_callback("#canvas", this, EM_TRUE, on_key);
  emscripten_set_keyup_callback("#canvas", this, EM_TRUE, on_key);
  emscripten_set_visibilitychange_callback(this, EM_FALSE, on_visibility);
  EmscriptenVisibilityChangeEvent v;
  hidden_ = emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS && v.hidden;
  deadline_ = emscripten_get_now() + kTickMs;
  tell_asker();
  present();
}

void Page::close() {
  if (!open_) return;
  open_ = false;
  emscripten_set_keydown_callback("#canvas", nullptr, EM_TRUE, nullptr);
  emscripten_set_keyup_callback("#canvas", nullptr, EM_TRUE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
  if (page == this) page = nullptr;
  web_store_flush();  // the journal's end; the page stays to store it
  web_page_call("dwClosed");
}

// Stores the files written since the last picture, and waits for them.
void Page::store() {
  if (web_store_flush()) web_store_wait();
}

// The page shows the controls of what the game is doing (index.html).
void Page::tell_asker() {
  const KeyAsker now = key_asker();
  if (told_asker_ && now == asker_) return;
  asker_ = now;
  told_asker_ = true;
  web_page_set("dwAsker", static_cast<double>(now));
  web_page_call("dwAskerChanged");
}

// Another tab took the game over: this one never goes on.
void Page::halt_if_stopped() {
  while (web_halted()) web_sleep_until_woken();
}

// Each tap on a map square in a side's phase is the direction key toward
// it, worked out from the game's state dump (the piece in command, the
// cursor), so that the journal holds keys as a keyboard gives them.
void Page::take_taps() {
  while (!taps_.empty()) {
    const Tap t = taps_.front();
    taps_.pop_front();
    const KeyAsker a = key_asker();
    if (a != KeyAsker::dorple_phase && a != KeyAsker::grumjug_phase) continue;
    const StateWriter& writer = key_router().state_writer();
    if (!writer || !writer(kTapState)) continue;
    const int code = web_tap_key(t.x, t.y, kit_origin_x(), kit_origin_y(), kTapState);
    if (code != KEY_NONE) push(code);
  }
}

void Page::press(int code) {
  if (open_ && !web_halted()) push(code);
}

void Page::tap(int x, int y) {
  if (!open_ || restoring_ || web_halted() || taps_.size() >= kMaxTaps) return;
  taps_.push_back({x, y});
  web_wake();
}

bool Page::mouse(int kind, int x, int y) {
  if (!open_ || restoring_ || web_halted() || !plat_mouse_wanted()) return false;
  if (kind != MOUSE_POINT && kind != MOUSE_CLICK && kind != MOUSE_WHEEL) return false;
  if (kind != MOUSE_WHEEL && (x < 0 || y < 0 || x >= KIT_SCREEN_WIDTH || y >= KIT_SCREEN_HEIGHT))
    return false;
  plat_push_mouse({uint8_t(kind), x, kind == MOUSE_WHEEL ? (y < 0 ? -1 : 1) : y});
  // One waiting SCAN_MOUSE takes every queued event: a moving pointer
  // never crowds out the keys.
  const bool told = keys_.size() >= 2 && keys_[keys_.size() - 2] == 0 && keys_.back() == SCAN_MOUSE;
  if (!told) push(KEY_EXTENDED + SCAN_MOUSE);
  return true;
}

// Shows the visible window, unless picture and palette are as last shown.
void Page::present(bool force) {
  if (!open_) return;
  const uint8_t* visible = kit_page(VisiblePageOffs);
  if (!visible) return;
  std::array<uint8_t, kShownBytes> now;
  const int ox = kit_origin_x(), oy = kit_origin_y();
  for (int y = 0; y < KIT_SCREEN_HEIGHT; ++y)
    std::memcpy(now.data() + y * KIT_SCREEN_WIDTH, visible + (oy + y) * KIT_PAGE_WIDTH + ox,
                KIT_SCREEN_WIDTH);
  std::memcpy(now.data() + kPixels, kit_palette(), 768);
  if (!force && shown_valid_ && now == shown_) return;
  shown_ = now;
  shown_valid_ = true;
  // The palette's 6-bit values widened to 8 bits, as the desktop shows them;
  // bytes in memory R, G, B, A as ImageData holds them.
  std::array<uint32_t, 256> colours;
  const uint8_t* dac = now.data() + kPixels;
  auto eight = [](uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
  for (size_t i = 0; i < 256; ++i)
    colours[i] = eight(dac[i * 3]) | eight(dac[i * 3 + 1]) << 8 | eight(dac[i * 3 + 2]) << 16 |
                 0xff000000u;
  for (int i = 0; i < kPixels; ++i) rgba_[static_cast<size_t>(i)] = colours[now[static_cast<size_t>(i)]];
  web_show(reinterpret_cast<const uint8_t*>(rgba_.data()));
}

// Sleeps until the next 70 Hz deadline; a hidden page sleeps until it is
// shown. After a stall of more than a tick (the page hidden, the browser
// busy) the clock starts again from now instead of racing to catch up.
void Page::wait_for_tick() {
  halt_if_stopped();
  while (hidden_ && open_ && keys_.empty()) web_sleep_until_woken();
  const double now = emscripten_get_now();
  if (deadline_ + kTickMs < now) deadline_ = now;
  if (deadline_ > now) web_sleep_for(std::ceil(deadline_ - now));
  deadline_ += kTickMs;
  web_page_set("dwTicks", static_cast<double>(++ticks_));  // the browser tests watch it
}

// A resumed game catches up unseen (its flips not shown): every kSliceMs
// the browser has its turn, so the tab never freezes, and the page shows
// how far the replay has come (from the first break on: a short replay
// shows nothing).
void Page::unseen() {
  if (!open_) return;
  const double now = emscripten_get_now();
  if (next_yield_ == 0) next_yield_ = now + kSliceMs;  // a short replay shows nothing
  if (now < next_yield_) return;
  restoring_ = true;
  web_page_set("dwRestoring", key_router().progress_percent());
  web_page_call("dwRestoringChanged");
  web_sleep_for(0);
  halt_if_stopped();
  next_yield_ = emscripten_get_now() + kSliceMs;
}

// The replay is over: the page shows the game again.
void Page::restored() {
  next_yield_ = 0;
  if (!restoring_) return;
  restoring_ = false;
  web_page_set("dwRestoring", -1);
  web_page_call("dwRestoringChanged");
}

void Page::flipped() {
  if (!open_) return;
  restored();
  tell_asker();
  store();
  present();
  wait_for_tick();
}

int Page::live_key_read() {
  if (!open_) return -1;
  halt_if_stopped();
  restored();
  take_taps();
  tell_asker();
  if (keys_.empty()) {
    store();
    present();  // shows what was drawn straight onto the visible page
  }
  if (keys_.empty() && !waited_for_key_) {
    // The first wait for a key: the title is on the page (docs/web.md).
    waited_for_key_ = true;
    web_page_set("dwFirstKeyWait", emscripten_get_now());
  }
  while (keys_.empty() && open_) {
    web_sleep_until_woken();
    halt_if_stopped();
    take_taps();
  }
  if (keys_.empty()) return -1;
  const int code = keys_.front();
  keys_.pop_front();
  return code;
}

// Keys given while a resume catches up are dropped: the player sees the
// restoring cover, not the game they would act on.
void Page::push(int code) {
  if (restoring_) return;
  if (code >= KEY_EXTENDED) {
    if (keys_.size() + 2 > kMaxQueued) return;
    keys_.push_back(0);
    keys_.push_back(code & 0xff);
  } else {
    if (keys_.size() >= kMaxQueued) return;
    keys_.push_back(code);
  }
  web_wake();
}

// As on the desktop: a held key that toggled full screen gives nothing until
// it is let go, Alt or not; a held key's repeat is dropped while a key still
// waits (kept from the browser all the same). The function keys but F11 are
// the browser's (help, reload, search, its tools), and so is a Tab that
// follows Esc: that is how the keyboard leaves the game for the page's
// buttons.
bool Page::key_down(const EmscriptenKeyboardEvent& e) {
  if (e.repeat && std::strcmp(e.code, toggled_by_) == 0) return true;
  const bool enter = std::strcmp(e.key, "Enter") == 0;
  if (std::strcmp(e.key, "F11") == 0 || (enter && e.altKey)) {
    if (!e.repeat) web_page_call("dwToggleFullscreen");
    std::snprintf(toggled_by_, sizeof toggled_by_, "%s", e.code);
    return true;
  }
  // The browser's own shortcuts (with Ctrl, Alt or the system key) stay the
  // browser's.
  if (e.ctrlKey || e.altKey || e.metaKey) return false;
  const int code = web_game_key(e.key, e.code);
  if (code == KEY_NONE || (code > KEY_EXTENDED + SCAN_F1 - 1 && code < KEY_EXTENDED + SCAN_F10 + 1))
    return false;
  const bool after_esc = escaped_;
  escaped_ = code == KEY_ESC;
  if (code == '\t' && after_esc) return false;
  if (!(e.repeat && !keys_.empty())) push(code);
  return true;
}

void Page::key_up(const EmscriptenKeyboardEvent& e) {
  if (std::strcmp(e.code, toggled_by_) == 0) toggled_by_[0] = 0;
}

void Page::visibility(bool hidden) {
  hidden_ = hidden;
  if (!hidden) web_wake();
}

}  // namespace

bool have_window() { return true; }

// ---- the page's sound ----

// The page's side of the sound (Web Audio): an AudioContext at SOUND_RATE
// pulling the mixer's samples through dw_sound_render, started by the
// page's first click, tap or key, as browsers require (Module.dwAudio; the
// blocks it has pulled in Module.dwAudioBlocks).
EM_JS(int, web_sound_open, (int16_t* samples, int size), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  let ctx;
  try {
    ctx = new Context({sampleRate: 22050});
  } catch (e) {
    return 0;
  }
  const node = ctx.createScriptProcessor(size, 0, 1);
  node.onaudioprocess = function(e) {
    const out = e.outputBuffer.getChannelData(0);
    const n = Module['_dw_sound_render'](out.length);
    const from = samples >> 1;
    for (let i = 0; i < n; ++i) out[i] = HEAP16[from + i] / 32768;
    out.fill(0, n);
    Module.dwAudioBlocks = (Module.dwAudioBlocks || 0) + 1;
  };
  node.connect(ctx.destination);
  Module.dwAudio = ctx;
  const start = function() {
    if (ctx.state !== 'running') ctx.resume();
  };
  ['pointerdown', 'keydown', 'touchstart'].forEach(function(t) { window.addEventListener(t, start, true); });
  return 1;
});

namespace {

constexpr int WEB_SOUND_SAMPLES = 1024;  // the processor's buffer: 46 ms at SOUND_RATE

class PageSound;
PageSound* page_sound = nullptr;  // the running one, for dw_sound_render

// The page is one thread: the mixer is never rendered while it is changed.
// Once closed, the processor gets silence.
class PageSound : public SoundSink {
 public:
  explicit PageSound(SoundSource* from) : source(from) {}
  ~PageSound() override { page_sound = nullptr; }
  PageSound(const PageSound&) = delete;
  PageSound& operator=(const PageSound&) = delete;
  void close() override { source = nullptr; }
  SoundSource* source;
  std::array<int16_t, WEB_SOUND_SAMPLES> samples{};
};

}  // namespace

SoundSink* open_audio_device(SoundSource* source, const char** why) {
  *why = nullptr;
  auto* sound = new PageSound(source);
  if (!web_sound_open(sound->samples.data(), WEB_SOUND_SAMPLES)) {
    *why = "this browser has no Web Audio";
    delete sound;
    return nullptr;
  }
  return page_sound = sound;
}

// The processor's call for the next samples: how many were written.
extern "C" EMSCRIPTEN_KEEPALIVE int dw_sound_render(int count) {
  if (!page_sound || !page_sound->source) return 0;
  count = std::min(count, WEB_SOUND_SAMPLES);
  page_sound->source->render(page_sound->samples.data(), count);
  return count;
}

// The page's controls (index.html): a key as if typed, a tap on the picture.
extern "C" EMSCRIPTEN_KEEPALIVE void dw_press(int code) {
  if (page) page->press(code);
}
extern "C" EMSCRIPTEN_KEEPALIVE void dw_tap(int x, int y) {
  if (page) page->tap(x, y);
}
extern "C" EMSCRIPTEN_KEEPALIVE int dw_mouse(int kind, int x, int y) {
  return page && page->mouse(kind, x, y) ? 1 : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE int dw_keys_waiting() { return page && page->keys_given() ? 1 : 0; }

FrontEnd* open_window(const Options& options, std::string*) {
  page = new Page;
  page->open(options);
  return page;
}

// A key script's <shot FILE>: the visible window drawn into the canvas and
// the canvas's pixels kept under FILE's name for the page (the browser tests
// read them back); no file is written.
bool write_screenshot(const std::string& path, bool) {
  if (!page) {
    plat_message("cannot keep %s: the page shows no picture (--headless)", path.c_str());
    return false;
  }
  page->show_now();
  web_keep_shot(path.c_str());
  return true;
}

}  // namespace plat
