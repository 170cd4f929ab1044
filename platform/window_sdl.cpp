// window_sdl.cpp: the window front end. Shows the visible window scaled up
// by the largest whole column scale that fits (rows at the 4:3 screen's
// proportions, or square pixels), letterboxed; paces page flips with a
// steady 70 Hz clock of absolute deadlines; turns SDL key events into the
// game's key codes (a held key's repeats only while no key waits, so it
// gives one step at a time).
// With a GPU, SDL's renderer scales the picture; where the renderer would
// scale on the CPU (a software renderer or software OpenGL), the front end
// scales into the window's own surface itself, which costs a fraction.
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/frontend.h"
#include "platform/kit.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/scaler.h"
#include "platform/settings.h"
#include "platform/x11_display.h"

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTick = std::chrono::nanoseconds(1'000'000'000 / KIT_FRAME_RATE);
constexpr double kTallPixel = 1.35;  // 4:3 screen of 360 x 200 pixels
constexpr size_t kMaxQueued = 32;    // key codes held (16 extended keys)
constexpr int kTitleBar = 40;        // room left above a window for its title

// The height of the picture at a whole scale.
int scaled_height(int scale, bool square) {
  return static_cast<int>(std::lround(KIT_SCREEN_HEIGHT * (square ? 1.0 : kTallPixel) * scale));
}

// The largest whole scale whose picture fits in w x h, 0 when none does.
int largest_scale(int w, int h, bool square) {
  int n = 0;
  while (KIT_SCREEN_WIDTH * (n + 1) <= w && scaled_height(n + 1, square) <= h) ++n;
  return n;
}

// Starts SDL's video on a real display. SDL_VIDEODRIVER, when set, is
// used as given (the tests ask for "offscreen"); otherwise the drivers that
// show nothing are skipped, and those whose display is not there are not
// tried, so that no display means a clear refusal.
bool has_env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

bool init_video() {
  if (has_env("SDL_VIDEODRIVER"))
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "x11" && !has_env("DISPLAY")) continue;
    if (name == "wayland" && !has_env("WAYLAND_DISPLAY")) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  return false;
}

// True when the renderer draws on the CPU: SDL's software renderer, or
// OpenGL whose driver rasterises in software.
bool renders_on_cpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if ((info.flags & SDL_RENDERER_SOFTWARE) || !(info.flags & SDL_RENDERER_ACCELERATED))
    return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = get ? get(GL_RENDERER) : nullptr;
  if (!name) return false;
  std::string low(reinterpret_cast<const char*>(name));
  for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader", "gdi generic"})
    if (low.find(soft) != std::string::npos) return true;
  return false;
}

class Window final : public FrontEnd {
 public:
  bool open(const Options& o, std::string* error);
  void flipped() override;
  void idle() override;
  bool has_live_keys() const override { return window_ != nullptr; }
  bool live_key_waiting() override;
  int live_key_read() override;
  void close() override;

 private:
  void present(bool force = false);
  void present_renderer(const uint8_t* picture);
  struct Span {
    int x0 = 0, x1 = 0;  // the source columns of a row that changed; empty: none
  };
  using RowSpans = std::array<Span, KIT_SCREEN_HEIGHT>;
  void present_surface(const uint8_t* picture, const RowSpans& changed, bool full);
  void colours_for(const SDL_PixelFormat* format, const uint8_t* dac);
  void pump();
  bool wait_event(SDL_Event* e);
  void handle(const SDL_Event& e);
  void key_down(const SDL_KeyboardEvent& k);
  void toggle_fullscreen();
  void output_size(int* w, int* h);
  void push(int code);
  void push_extended(int scan);
  void screenshot();
  void wait_for_tick();
  SDL_Rect picture_rect(int ow, int oh) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // Drawing into the window surface (no renderer): the surface the maps
  // were made for, the picture's place in it, and a 32-bit surface to draw
  // in when the window's pixels are neither 16 nor 32 bits.
  bool own_drawing_ = false;
  SDL_Surface* surface_ = nullptr;
  int surface_w_ = 0, surface_h_ = 0;
  Uint32 surface_format_ = 0;
  SDL_Rect dest_{};
  SDL_Surface* staging_ = nullptr;
  Scaler scaler_;
  bool square_ = false;
  bool drop_text_ = false;  // the text of a key already handled, or dropped
  SDL_Scancode toggled_by_ = SDL_SCANCODE_UNKNOWN;  // the held key that toggled fullscreen
  int windowed_w_ = 0, windowed_h_ = 0;  // the window's size before fullscreen
  bool ask_size_ = true;                 // the window's real size may have changed
  Clock::time_point ask_until_{};        // asked at every showing until then
  int real_w_ = 0, real_h_ = 0;          // the window's real size, where X tells it
  std::deque<int> keys_;
  static constexpr size_t kShownBytes = KIT_SCREEN_WIDTH * KIT_SCREEN_HEIGHT + 768;
  std::array<uint8_t, kShownBytes> shown_{};  // the last picture shown, and its palette
  bool shown_valid_ = false;
  std::string shots_dir_;  // where F12's screenshots go: empty for the start directory
  Clock::time_point pumped_at_{};  // when the events were last taken
  Clock::time_point deadline_ = Clock::now();
};

bool Window::open(const Options& o, std::string* error) {
  square_ = o.square_pixels;
  if (o.from_menu && !pictures_folder().empty()) shots_dir_ = pictures_folder() + "/";
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // The window surface is our own memory shown by the driver, never a
  // texture of a renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!init_video()) {
    *error = "cannot open a window (no display found); run with --headless and --keys "
             "to play without one";
    return false;
  }
  end_at_once_on_display_loss();
  SDL_Rect usable{0, 0, 1280, 720};
  SDL_GetDisplayUsableBounds(0, &usable);
  const int fitting = std::max(1, largest_scale(usable.w, usable.h - kTitleBar, square_));
  int scale = o.scale == 0 ? fitting : o.scale;
  if (scale > fitting) {
    plat_message("--scale %d does not fit the desktop (%d x %d); using %d", scale, usable.w,
                 usable.h, fitting);
    scale = fitting;
  }
  const int w = KIT_SCREEN_WIDTH * scale;
  const int h = scaled_height(scale, square_);
  windowed_w_ = w;
  windowed_h_ = h;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Dorplewander", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             flags);
  if (window_) SDL_SetWindowMinimumSize(window_, KIT_SCREEN_WIDTH, scaled_height(1, square_));
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (window_ && (!renderer_ || renders_on_cpu(renderer_))) {
    // Scaling on the CPU is cheaper done here than by the renderer.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    own_drawing_ = SDL_GetWindowSurface(window_) != nullptr;
    if (!own_drawing_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  }
  if (renderer_)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 KIT_SCREEN_WIDTH, KIT_SCREEN_HEIGHT);
  if (!texture_ && !own_drawing_) {
    *error = std::string("cannot open a window (") + SDL_GetError() +
             "); run with --headless and --keys to play without a display";
    close();
    return false;
  }
  SDL_StartTextInput();
  deadline_ = Clock::now() + kTick;
  present();
  return true;
}

void Window::close() {
  if (staging_) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  surface_ = nullptr;
  own_drawing_ = false;
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (SDL_WasInit(0)) SDL_Quit();
}

// The picture's place in an output of ow x oh pixels: the largest whole
// scale that fits, centred. Only an output smaller than one scale (a window
// manager ignoring the minimum size) gets the picture shrunk to fit.
SDL_Rect Window::picture_rect(int ow, int oh) const {
  int w = 0, h = 0;
  if (const int n = largest_scale(ow, oh, square_); n > 0) {
    w = KIT_SCREEN_WIDTH * n;
    h = scaled_height(n, square_);
  } else {
    const double aspect = KIT_SCREEN_WIDTH / (KIT_SCREEN_HEIGHT * (square_ ? 1.0 : kTallPixel));
    w = ow, h = static_cast<int>(std::lround(ow / aspect));
    if (h > oh) {
      h = oh;
      w = static_cast<int>(std::lround(oh * aspect));
    }
  }
  return {(ow - w) / 2, (oh - h) / 2, w, h};
}

// The part of the window's surface (or renderer output) that is shown: all
// of it, except where X says the window is smaller (fullscreen asked for
// where no window manager made it so).
void Window::output_size(int* w, int* h) {
  if (ask_size_ || Clock::now() < ask_until_) {
    ask_size_ = false;
    if (!x11_window_size(window_, &real_w_, &real_h_)) real_w_ = real_h_ = 0;
  }
  if (real_w_ > 0 && real_w_ < *w) *w = real_w_;
  if (real_h_ > 0 && real_h_ < *h) *h = real_h_;
}

// Shows the visible window. Unless `force`, a picture and palette that
// have not changed since the last showing are not drawn again, so that a
// screen waiting for a key costs next to nothing; when only the picture
// changed, drawing into the window surface redoes only the rows that did,
// from the first column that changed to the last.
void Window::present(bool force) {
  if (!texture_ && !own_drawing_) return;
  const uint8_t* page = kit_page(VisiblePageOffs);
  const uint8_t* dac = kit_palette();
  if (!page) return;
  uint8_t* shown_dac = shown_.data() + KIT_SCREEN_WIDTH * KIT_SCREEN_HEIGHT;
  const bool full = force || !shown_valid_ || std::memcmp(shown_dac, dac, 768) != 0;
  if (full) std::memcpy(shown_dac, dac, 768);
  // The rows that changed are taken into the copy as they are found.
  RowSpans changed;
  bool any = full;
  const uint8_t* in = page + kit_origin_y() * KIT_PAGE_WIDTH + kit_origin_x();
  for (size_t y = 0; y < KIT_SCREEN_HEIGHT; ++y, in += KIT_PAGE_WIDTH) {
    uint8_t* row = shown_.data() + y * KIT_SCREEN_WIDTH;
    Span& c = changed[y];
    if (full) {
      c = {0, KIT_SCREEN_WIDTH};
    } else {
      if (std::memcmp(row, in, KIT_SCREEN_WIDTH) == 0) continue;  // most rows, at memcmp's speed
      c.x0 = static_cast<int>(std::mismatch(row, row + KIT_SCREEN_WIDTH, in).first - row);
      c.x1 = KIT_SCREEN_WIDTH;
      while (row[c.x1 - 1] == in[c.x1 - 1]) --c.x1;
    }
    std::memcpy(row + c.x0, in + c.x0, static_cast<size_t>(c.x1 - c.x0));
    any = true;
  }
  if (!any) return;
  shown_valid_ = true;
  if (own_drawing_)
    present_surface(shown_.data(), changed, full);
  else
    present_renderer(shown_.data());
}

// The 256 colours in the given pixel format; the palette's 6-bit values
// widened to 8 bits.
void Window::colours_for(const SDL_PixelFormat* format, const uint8_t* dac) {
  auto eight = [](uint8_t v) { return static_cast<Uint8>((v << 2) | (v >> 4)); };
  for (int i = 0; i < 256; ++i)
    scaler_.colours[static_cast<size_t>(i)] =
        SDL_MapRGB(format, eight(dac[i * 3]), eight(dac[i * 3 + 1]), eight(dac[i * 3 + 2]));
}

// Through SDL's renderer: convert into the texture, let the renderer scale.
void Window::present_renderer(const uint8_t* picture) {
  SDL_PixelFormat* argb = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
  if (!argb) return;
  colours_for(argb, picture + KIT_SCREEN_WIDTH * KIT_SCREEN_HEIGHT);
  SDL_FreeFormat(argb);
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < KIT_SCREEN_HEIGHT; ++y) {
      auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
      const uint8_t* in = picture + y * KIT_SCREEN_WIDTH;
      for (int x = 0; x < KIT_SCREEN_WIDTH; ++x) out[x] = scaler_.colours[in[x]];
    }
    SDL_UnlockTexture(texture_);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  output_size(&ow, &oh);
  const SDL_Rect dest = picture_rect(ow, oh);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
  SDL_RenderPresent(renderer_);
}

// Into the window surface: the changed source rows scaled through the
// colour table, each run of them shown with one rectangle as wide as the
// columns that changed in it. `full` (a new
// palette, a new or resized surface, an expose) draws the whole window, the
// black bars included.
void Window::present_surface(const uint8_t* picture, const RowSpans& changed, bool full) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return;
  int ow = s->w, oh = s->h;
  output_size(&ow, &oh);
  if (s != surface_ || ow != surface_w_ || oh != surface_h_ ||
      s->format->format != surface_format_) {
    surface_ = s;
    surface_w_ = ow;
    surface_h_ = oh;
    surface_format_ = s->format->format;
    dest_ = picture_rect(ow, oh);
    if (staging_) SDL_FreeSurface(staging_);
    staging_ = nullptr;
    const int bytes = s->format->BytesPerPixel;
    if (bytes != 2 && bytes != 4)
      staging_ = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ARGB8888);
    scaler_.resize(KIT_SCREEN_WIDTH, KIT_SCREEN_HEIGHT, dest_.w, dest_.h,
                   staging_ ? 4 : bytes);
    full = true;
  }
  SDL_Surface* target = staging_ ? staging_ : s;
  if (!target) return;  // nothing of 16 or 32 bits to draw in
  if (full) {
    colours_for(target->format, picture + KIT_SCREEN_WIDTH * KIT_SCREEN_HEIGHT);
    const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
    const SDL_Rect bars[] = {{0, 0, s->w, dest_.y},
                             {0, dest_.y + dest_.h, s->w, s->h - dest_.y - dest_.h},
                             {0, dest_.y, dest_.x, dest_.h},
                             {dest_.x + dest_.w, dest_.y, s->w - dest_.x - dest_.w, dest_.h}};
    for (const SDL_Rect& bar : bars)
      if (bar.w > 0 && bar.h > 0) SDL_FillRect(target, &bar, black);
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  auto* origin = static_cast<uint8_t*>(target->pixels) + std::ptrdiff_t(dest_.y) * target->pitch +
                 std::ptrdiff_t(dest_.x) * target->format->BytesPerPixel;
  std::vector<SDL_Rect> rects;
  const auto changes = [&](int y) { return full || changed[static_cast<size_t>(y)].x1 > 0; };
  for (int y0 = 0; y0 < KIT_SCREEN_HEIGHT;) {
    if (!changes(y0)) {
      ++y0;
      continue;
    }
    int x0 = KIT_SCREEN_WIDTH, x1 = 0, y1 = y0;
    for (; y1 < KIT_SCREEN_HEIGHT && changes(y1); ++y1) {
      x0 = std::min(x0, full ? 0 : changed[static_cast<size_t>(y1)].x0);
      x1 = std::max(x1, full ? KIT_SCREEN_WIDTH : changed[static_cast<size_t>(y1)].x1);
    }
    const auto [dy0, dy1] = scaler_.rows_showing(y0, y1);
    const auto [dx0, dx1] = scaler_.cols_showing(x0, x1);
    scaler_.draw(picture, KIT_SCREEN_WIDTH, origin, target->pitch, dy0, dy1, dx0, dx1);
    if (dy1 > dy0 && dx1 > dx0) rects.push_back({dest_.x + dx0, dest_.y + dy0, dx1 - dx0, dy1 - dy0});
    y0 = y1;
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (full) rects.assign(1, {0, 0, s->w, s->h});
  if (staging_)
    for (SDL_Rect r : rects) {
      SDL_Rect to = r;
      SDL_BlitSurface(staging_, &r, s, &to);
    }
  if (full)
    SDL_UpdateWindowSurface(window_);
  else if (!rects.empty())
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

// Sleeps until the next 70 Hz deadline; after a stall of more than a tick
// the clock starts again from now instead of racing to catch up.
void Window::wait_for_tick() {
  const auto now = Clock::now();
  if (deadline_ + kTick < now) deadline_ = now;
  if (deadline_ > now) std::this_thread::sleep_until(deadline_);
  deadline_ += kTick;
  pump();
}

// The events are taken after each tick's sleep, and by a key test only when
// a tick has passed since they were last taken (the game may run without
// showing its frames): a key waits at most a tick, and a frame costs one
// look at the display's events.
void Window::flipped() {
  if (!window_) return;
  present();
  wait_for_tick();
}

// A screen polling for keys without flipping is shown and paced as a flip.
void Window::idle() { flipped(); }

bool Window::live_key_waiting() {
  if (Clock::now() - pumped_at_ >= kTick) pump();
  return !keys_.empty();
}

int Window::live_key_read() {
  if (!window_) return -1;
  pump();
  if (keys_.empty()) present();  // shows what was drawn straight onto the visible page
  while (keys_.empty()) {
    SDL_Event e;
    if (wait_event(&e)) handle(e);
    if (!window_) return -1;
  }
  const int code = keys_.front();
  keys_.pop_front();
  return code;
}

// Blocks until an event comes. Drivers that can sleep until the next event
// (x11, wayland) do so; for the others SDL would poll every millisecond, so
// we look every 10 ms instead.
bool Window::wait_event(SDL_Event* e) {
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "x11" || driver == "wayland") return SDL_WaitEventTimeout(e, 500) != 0;
  if (SDL_PollEvent(e)) return true;
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return false;
}

// Takes every event the display has sent; one look at the display.
void Window::pump() {
  if (!window_) return;
  SDL_PumpEvents();
  pumped_at_ = Clock::now();
  SDL_Event e;
  while (window_ && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e);
}

void Window::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      plat_exit(0);
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_EXPOSED)
        ask_size_ = true;
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        present(true);
      break;
    case SDL_KEYDOWN:
      key_down(e.key);
      break;
    case SDL_KEYUP:
      if (e.key.keysym.scancode == toggled_by_) toggled_by_ = SDL_SCANCODE_UNKNOWN;
      break;
    case SDL_TEXTINPUT: {
      const bool drop = drop_text_;
      drop_text_ = false;
      const auto c = static_cast<unsigned char>(e.text.text[0]);
      if (!drop && c >= 32 && c < 127 && e.text.text[1] == 0) push(c);
      break;
    }
    default:
      break;
  }
}

void Window::push(int code) {
  if (keys_.size() < kMaxQueued) keys_.push_back(code);
}

void Window::push_extended(int scan) {
  if (keys_.size() + 2 > kMaxQueued) return;
  keys_.push_back(0);
  keys_.push_back(scan);
}

void Window::key_down(const SDL_KeyboardEvent& k) {
  struct Pad {
    SDL_Scancode key;
    int scan;
  };
  // Keypad keys are always direction keys, whatever Num Lock says.
  static constexpr Pad kPad[] = {
      {SDL_SCANCODE_KP_7, SCAN_HOME}, {SDL_SCANCODE_KP_8, SCAN_UP},
      {SDL_SCANCODE_KP_9, SCAN_PGUP}, {SDL_SCANCODE_KP_4, SCAN_LEFT},
      {SDL_SCANCODE_KP_6, SCAN_RIGHT}, {SDL_SCANCODE_KP_1, SCAN_END},
      {SDL_SCANCODE_KP_2, SCAN_DOWN}, {SDL_SCANCODE_KP_3, SCAN_PGDN}};
  // A held key that toggled fullscreen gives nothing until it is let go,
  // Alt or not; a held key's repeat is dropped, text and all, while a key
  // still waits.
  if (k.repeat && k.keysym.scancode == toggled_by_) return;
  drop_text_ = k.repeat && !keys_.empty();
  if (drop_text_) return;
  for (const Pad& p : kPad)
    if (k.keysym.scancode == p.key) {
      drop_text_ = true;
      push_extended(p.scan);
      return;
    }
  const bool alt = (k.keysym.mod & KMOD_ALT) != 0;
  const SDL_Keycode sym = k.keysym.sym;
  if ((sym == SDLK_RETURN && alt) || sym == SDLK_F11) {
    if (!k.repeat) toggle_fullscreen();
    toggled_by_ = k.keysym.scancode;
    return;
  }
  if (sym == SDLK_F12) {
    if (!k.repeat) screenshot();
    return;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return push_extended(SCAN_F1 + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_UP: return push_extended(SCAN_UP);
    case SDLK_DOWN: return push_extended(SCAN_DOWN);
    case SDLK_LEFT: return push_extended(SCAN_LEFT);
    case SDLK_RIGHT: return push_extended(SCAN_RIGHT);
    case SDLK_HOME: return push_extended(SCAN_HOME);
    case SDLK_END: return push_extended(SCAN_END);
    case SDLK_PAGEUP: return push_extended(SCAN_PGUP);
    case SDLK_PAGEDOWN: return push_extended(SCAN_PGDN);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return push(13);
    case SDLK_ESCAPE: return push(27);
    case SDLK_TAB: return push(9);
    case SDLK_BACKSPACE: return push(8);
    default: break;  // printable keys arrive as text input
  }
}

// Alt+Enter, F11. SDL takes the window for the desktop's size even where
// nothing made it so (no window manager), and forgets the windowed size:
// the real size is asked again, and the size before is given back.
void Window::toggle_fullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
  if (full) SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
  // A window manager resizes the window when it gets to it; SDL, which
  // took the new size at once, tells nothing then.
  ask_size_ = true;
  ask_until_ = Clock::now() + std::chrono::seconds(1);
  present(true);
}

// F12: dorplewander-001.png, -002, ... in the start directory (the pictures
// folder for a game started from the menu), never replacing a file that
// is there.
void Window::screenshot() {
  for (int n = 1; n <= 999; ++n) {
    char number[32];
    std::snprintf(number, sizeof number, "dorplewander-%03d.png", n);
    const std::string name = shots_dir_ + number;
    errno = 0;
    if (write_screenshot(name, true)) {
      plat_message("saved %s", name.c_str());
      return;
    }
    if (errno != EEXIST) return;  // the writer said why
  }
  plat_message("no free screenshot name left");
}

}  // namespace

bool have_window() { return true; }

FrontEnd* open_window(const Options& options, std::string* error) {
  auto* w = new Window;
  if (!w->open(options, error)) {
    delete w;
    return nullptr;
  }
  return w;
}

}  // namespace plat
