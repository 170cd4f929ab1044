// The first hop of every key: real SDL key and text events pushed into the
// window front end under SDL's offscreen driver, and the key codes it gives
// the keyboard layer, from a table. A held key's repeats give one step at a
// time; the fullscreen keys give nothing; a keypad key's text is dropped.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/frontend.h"
#include "platform/kit.h"
#include "platform/options.h"
#include "platform/platform.h"

namespace {

// Each case is a list of these events and the codes they must produce. cases() builds the table,
// check_keys() runs it through one window, push() turns an event into an SDL event on SDL's queue,
// and read_all() lets the window take the queue and collects the codes. A Read event is no SDL
// event: it marks the point where the game reads its keys, which decides whether a held key's
// repeats find an earlier step still waiting. The whole run happens in a child process that
// reports through its exit status.
struct Event {
  enum Kind { Down, Repeat, Up, Text, Read } kind;
  SDL_Keycode sym = SDLK_UNKNOWN;
  SDL_Scancode scan = SDL_SCANCODE_UNKNOWN;
  Uint16 mod = KMOD_NONE;
  const char* text = "";
};

struct Key {
  SDL_Keycode sym;
  SDL_Scancode scan;
};

// The braces fill Event's members in order: kind, sym, scan, mod, text. A new member placed among
// them would shift these values.
Event down(Key k, Uint16 mod = KMOD_NONE) { return {Event::Down, k.sym, k.scan, mod}; }
Event repeat(Key k, Uint16 mod = KMOD_NONE) { return {Event::Repeat, k.sym, k.scan, mod}; }
Event up(Key k, Uint16 mod = KMOD_NONE) { return {Event::Up, k.sym, k.scan, mod}; }
Event text(const char* t) { return {Event::Text, SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, KMOD_NONE, t}; }
// Reads every code waiting so far.
const Event kRead{Event::Read};

constexpr Key kUp{SDLK_UP, SDL_SCANCODE_UP}, kDown{SDLK_DOWN, SDL_SCANCODE_DOWN},
    kLeft{SDLK_LEFT, SDL_SCANCODE_LEFT}, kRight{SDLK_RIGHT, SDL_SCANCODE_RIGHT},
    kHome{SDLK_HOME, SDL_SCANCODE_HOME}, kEnd{SDLK_END, SDL_SCANCODE_END},
    kPgUp{SDLK_PAGEUP, SDL_SCANCODE_PAGEUP}, kPgDn{SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN},
    kF1{SDLK_F1, SDL_SCANCODE_F1}, kF5{SDLK_F5, SDL_SCANCODE_F5}, kF10{SDLK_F10, SDL_SCANCODE_F10},
    kF11{SDLK_F11, SDL_SCANCODE_F11}, kEnter{SDLK_RETURN, SDL_SCANCODE_RETURN},
    kPadEnter{SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER}, kEsc{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
    kTab{SDLK_TAB, SDL_SCANCODE_TAB}, kBack{SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE},
    kA{SDLK_a, SDL_SCANCODE_A}, kQ{SDLK_q, SDL_SCANCODE_Q}, k8{SDLK_8, SDL_SCANCODE_8},
    kAlt{SDLK_LALT, SDL_SCANCODE_LALT};
// The keypad: with Num Lock off SDL gives the keypad's own key codes and no
// text; with Num Lock on the digit's text follows.
constexpr Key kPad[10] = {{SDLK_KP_0, SDL_SCANCODE_KP_0}, {SDLK_KP_1, SDL_SCANCODE_KP_1},
                          {SDLK_KP_2, SDL_SCANCODE_KP_2}, {SDLK_KP_3, SDL_SCANCODE_KP_3},
                          {SDLK_KP_4, SDL_SCANCODE_KP_4}, {SDLK_KP_5, SDL_SCANCODE_KP_5},
                          {SDLK_KP_6, SDL_SCANCODE_KP_6}, {SDLK_KP_7, SDL_SCANCODE_KP_7},
                          {SDLK_KP_8, SDL_SCANCODE_KP_8}, {SDLK_KP_9, SDL_SCANCODE_KP_9}};

// A key pressed and let go, with its text when it has one.
std::vector<Event> press(Key k, Uint16 mod = KMOD_NONE, const char* t = nullptr) {
  std::vector<Event> e{down(k, mod)};
  // The text goes between the press and the release, as SDL delivers it. A null t means no text
  // event at all, which is how a keypad key behaves with Num Lock off.
  if (t) e.push_back(text(t));
  e.push_back(up(k, mod));
  return e;
}

// Joins event lists so that a case reads as a sequence: a keypad press without text plus a letter
// with text gives 2 + 3 = 5 events. The left list is taken by value, so the caller's own is not
// changed.
std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// codes holds what all the reads of a case give together, in order. It does not show which read a
// code came from.
struct Case {
  const char* name;
  std::vector<Event> events;
  std::vector<int> codes;
};

// A direction or function key arrives as two codes, a zero and then the scan code, so one step of
// Up is {0, SCAN_UP}.
std::vector<int> ext(int scan) { return {0, scan}; }

std::vector<Case> cases() {
  const char* digits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  struct Dir {
    int pad;
    int scan;
  };
  // 0 and 5 are left out because this table pairs keypad keys with directions.
  const Dir pad_dirs[] = {{7, SCAN_HOME}, {8, SCAN_UP},    {9, SCAN_PGUP}, {4, SCAN_LEFT},
                          {6, SCAN_RIGHT}, {1, SCAN_END}, {2, SCAN_DOWN}, {3, SCAN_PGDN}};
  // Where the reads fall decides the held-key results. Up pressed and repeated three times before
  // a single read gives one step. With reads after the press, after one repeat and after two more,
  // it gives three, because the last two repeats share a step. In the held Alt+Enter case, Enter's
  // repeats must stay silent even after Alt is let go, so the single 13 comes from the fresh press
  // at the end.
  std::vector<Case> t = {
      {"Up", press(kUp), ext(SCAN_UP)},
      {"Down", press(kDown), ext(SCAN_DOWN)},
      {"Left", press(kLeft), ext(SCAN_LEFT)},
      {"Right", press(kRight), ext(SCAN_RIGHT)},
      {"Home", press(kHome), ext(SCAN_HOME)},
      {"End", press(kEnd), ext(SCAN_END)},
      {"PgUp", press(kPgUp), ext(SCAN_PGUP)},
      {"PgDn", press(kPgDn), ext(SCAN_PGDN)},
      {"F1", press(kF1), ext(SCAN_F1)},
      {"F5", press(kF5), ext(SCAN_F1 + 4)},
      {"F10", press(kF10), ext(SCAN_F10)},
      {"Enter", press(kEnter), {13}},
      {"keypad Enter", press(kPadEnter), {13}},
      {"Esc", press(kEsc), {27}},
      {"Tab", press(kTab), {9}},
      {"Backspace", press(kBack), {8}},
      {"a", press(kA, KMOD_NONE, "a"), {'a'}},
      {"Shift+a", press(kA, KMOD_LSHIFT, "A"), {'A'}},
      {"Caps Lock a", press(kA, KMOD_CAPS, "A"), {'A'}},
      {"Caps Lock Shift+a", press(kA, KMOD_CAPS | KMOD_RSHIFT, "a"), {'a'}},
      {"Shift+q", press(kQ, KMOD_LSHIFT, "Q"), {'Q'}},
      {"8 on the main keys", press(k8, KMOD_NONE, "8"), {'8'}},
      {"keypad with Num Lock off, then a letter",
       press(kPad[4]) + press(kA, KMOD_NONE, "a"), {0, SCAN_LEFT, 'a'}},
      {"keypad with Num Lock off, then 8 on the main keys",
       press(kPad[8]) + press(k8, KMOD_NONE, "8"), {0, SCAN_UP, '8'}},
      {"Alt+Enter", press(kEnter, KMOD_LALT) + press(kEnter, KMOD_LALT), {}},
      {"right Alt+Enter", press(kEnter, KMOD_RALT) + press(kEnter, KMOD_RALT), {}},
      {"Alt+Enter held, Alt let go first",
       std::vector<Event>{down(kAlt, KMOD_LALT), down(kEnter, KMOD_LALT), repeat(kEnter, KMOD_LALT),
                          kRead, up(kAlt), repeat(kEnter), kRead, repeat(kEnter), up(kEnter)} +
           press(kEnter),
       {13}},
      {"F11", press(kF11) + press(kF11), {}},
      {"F11 held", std::vector<Event>{down(kF11), repeat(kF11), kRead, repeat(kF11), up(kF11)}, {}},
      {"Up held while its step waits",
       std::vector<Event>{down(kUp), repeat(kUp), repeat(kUp), repeat(kUp), up(kUp)}, ext(SCAN_UP)},
      {"Up held, one step read at a time",
       std::vector<Event>{down(kUp), kRead, repeat(kUp), kRead, repeat(kUp), repeat(kUp), kRead,
                          up(kUp)},
       {0, SCAN_UP, 0, SCAN_UP, 0, SCAN_UP}},
      {"a held while it waits",
       std::vector<Event>{down(kA), text("a"), repeat(kA), text("a"), repeat(kA), text("a"), up(kA)},
       {'a'}},
      {"a held, read at a time",
       std::vector<Event>{down(kA), text("a"), kRead, repeat(kA), text("a"), repeat(kA), text("a"),
                          up(kA)},
       {'a', 'a'}},
      {"keypad 8 held with Num Lock on",
       std::vector<Event>{down(kPad[8], KMOD_NUM), text("8"), repeat(kPad[8], KMOD_NUM), text("8"),
                          kRead, repeat(kPad[8], KMOD_NUM), text("8"), up(kPad[8], KMOD_NUM)},
       {0, SCAN_UP, 0, SCAN_UP}},
      {"a key waiting keeps a new key",
       press(kUp) + press(kA, KMOD_NONE, "a") + press(kDown), {0, SCAN_UP, 'a', 0, SCAN_DOWN}},
  };
  for (const Dir& d : pad_dirs) {
    t.push_back({"keypad, Num Lock off", press(kPad[d.pad]), ext(d.scan)});
    // Same codes as with Num Lock off, although the digit's text is sent as well: keypad 8 must
    // give {0, SCAN_UP} with no '8' after it.
    t.push_back({"keypad, Num Lock on", press(kPad[d.pad], KMOD_NUM, digits[d.pad]), ext(d.scan)});
  }
  return t;
}

void push(const Event& e) {
  // Zeroed first, so the fields not set below hold no stray values.
  SDL_Event s{};
  if (e.kind == Event::Text) {
    s.type = SDL_TEXTINPUT;
    std::snprintf(s.text.text, sizeof s.text.text, "%s", e.text);
  } else {
    s.type = e.kind == Event::Up ? SDL_KEYUP : SDL_KEYDOWN;
    s.key.state = e.kind == Event::Up ? SDL_RELEASED : SDL_PRESSED;
    // A repeat is an ordinary key-down with this flag set, which is how the window can tell a held
    // key from a new press.
    s.key.repeat = e.kind == Event::Repeat;
    s.key.keysym.sym = e.sym;
    s.key.keysym.scancode = e.scan;
    s.key.keysym.mod = e.mod;
  }
  // SDL copies the event into its queue, so the local one may go out of scope.
  SDL_PushEvent(&s);
}

// A frame passes (the window takes its events once a tick), then every
// waiting code is read.
void read_all(plat::FrontEnd* w, std::vector<int>* got) {
  w->idle();
  while (w->live_key_waiting()) got->push_back(w->live_key_read());
}

std::string show(const std::vector<int>& codes) {
  std::ostringstream s;
  // Each code brings its own leading space, which is why the message format has none before its
  // %s: {0, 13} prints as "gave 0 13".
  for (int c : codes) s << ' ' << c;
  return codes.empty() ? " (none)" : s.str();
}

// Every case through one window; one line on stderr for each wrong one.
int check_keys() {
  kit_reset();
  plat::Options o;
  o.scale = 1;
  std::string why;
  plat::FrontEnd* w = plat::open_window(o, &why);
  if (!w) {
    std::fprintf(stderr, "no window: %s\n", why.c_str());
    // Differs from the 1 for wrong codes, so the exit status tells a window that did not open from
    // a failed case. Both fail the test.
    return 3;
  }
  int wrong = 0;
  // The window is shared by all cases, so a key left down at the end of one could affect the next.
  for (const Case& c : cases()) {
    std::vector<int> got;
    for (const Event& e : c.events)
      if (e.kind == Event::Read)
        read_all(w, &got);
      else
        push(e);
    // Takes in the events pushed since the last Read, and drains the codes so that none is counted
    // in the next case.
    read_all(w, &got);
    if (got != c.codes) {
      std::fprintf(stderr, "%s: gave%s, expected%s\n", c.name, show(got).c_str(),
                   show(c.codes).c_str());
      ++wrong;
    }
  }
  w->close();
  return wrong == 0 ? 0 : 1;
}

// In a child that ends with _Exit: the graphics libraries SDL loads keep
// memory to the end.
TEST(WindowKeys, SDLEventsGiveTheGamesKeyCodes) {
  // Must come before SDL's video starts, since SDL looks up the driver then. The child process
  // inherits the setting.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!plat::have_window()) GTEST_SKIP() << "built without SDL2";
  EXPECT_EXIT(std::_Exit(check_keys()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
