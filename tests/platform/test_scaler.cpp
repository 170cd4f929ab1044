// The window's own scaling: every scaled pixel is the source pixel whose
// area covers its centre, at whole scales and odd sizes, with square and
// 4:3 pixels; a band of rows redrawn alone matches the whole drawing; the
// window under SDL's offscreen driver shows exactly that, letterboxed at the
// largest whole scale that fits; a --scale larger than the desktop is
// clamped; and fullscreen on an X server without a window manager draws
// into the window as it really is, and comes back from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/frontend.h"
#include "platform/kit.h"
#include "platform/options.h"
#include "platform/scaler.h"
#include "support/support.h"

#if __has_include(<SDL.h>)
#include <SDL.h>
#define DW_HAVE_SDL 1
#endif

namespace {

constexpr int kW = KIT_SCREEN_WIDTH, kH = KIT_SCREEN_HEIGHT;

// The source pixel whose span [s * out / in, (s + 1) * out / in) holds the
// centre of destination pixel d, found by walking the spans.
std::vector<int> covering(int in, int out) {
  std::vector<int> map;
  int s = 0;
  for (int d = 0; d < out; ++d) {
    const double centre = d + 0.5;
    while ((s + 1) * double(out) / in <= centre) ++s;
    map.push_back(s);
  }
  return map;
}

uint8_t pattern(int x, int y) { return static_cast<uint8_t>(x * 7 + y * 13 + (x * y) % 5); }

struct Picture {
  static constexpr int kPitch = KIT_PAGE_WIDTH;  // drawn from a wider page, at an offset
  std::vector<uint8_t> page = std::vector<uint8_t>(kPitch * KIT_PAGE_HEIGHT);
  Picture() {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) page[static_cast<size_t>((y + 3) * kPitch + x + 9)] = pattern(x, y);
  }
  const uint8_t* origin() const { return page.data() + 3 * kPitch + 9; }
};

TEST(Scaler, EveryPixelIsTheNearestSourcePixel) {
  struct Size {
    int w, h;
  };
  // Scales 1 to 4 with 4:3 pixels (1.35 times as tall) and square ones,
  // odd window sizes and a window smaller than the picture.
  const Size sizes[] = {{360, 270}, {720, 540}, {1080, 810}, {1440, 1080}, {360, 200},
                        {720, 400}, {1080, 600}, {1000, 750}, {503, 377},  {200, 111}};
  const Picture pic;
  plat::Scaler sc;
  for (int i = 0; i < 256; ++i) sc.colours[static_cast<size_t>(i)] = 0x01000000u * uint32_t(i) + 0x9e3779u * uint32_t(i + 1);
  for (const int bytes : {4, 2})
    for (const Size& size : sizes) {
      sc.resize(kW, kH, size.w, size.h, bytes);
      ASSERT_EQ(sc.width(), size.w);
      ASSERT_EQ(sc.height(), size.h);
      const int pitch = size.w * bytes + 12;
      std::vector<uint8_t> out(static_cast<size_t>(pitch * size.h), 0);
      sc.draw(pic.origin(), Picture::kPitch, out.data(), pitch, 0, size.h);
      const auto cols = covering(kW, size.w), rows = covering(kH, size.h);
      for (int y = 0; y < size.h; ++y)
        for (int x = 0; x < size.w; ++x) {
          uint32_t got = 0;
          std::memcpy(&got, &out[static_cast<size_t>(y * pitch + x * bytes)], static_cast<size_t>(bytes));
          uint32_t want = sc.colours[pattern(cols[static_cast<size_t>(x)], rows[static_cast<size_t>(y)])];
          if (bytes == 2) want &= 0xffff;
          ASSERT_EQ(got, want) << bytes << " bytes, " << size.w << "x" << size.h << " at " << x << "," << y;
        }
    }
}

TEST(Scaler, TallPixelsRepeatRowsOnceOrTwiceAtScaleOne) {
  plat::Scaler sc;
  sc.resize(kW, kH, kW, 270);
  std::vector<int> shown(kH, 0);
  for (int y = 0; y < kH; ++y) {
    const auto [first, last] = sc.rows_showing(y, y + 1);
    shown[static_cast<size_t>(y)] = last - first;
    EXPECT_TRUE(last - first == 1 || last - first == 2) << y;
  }
  int total = 0;
  for (int n : shown) total += n;
  EXPECT_EQ(total, 270);
}

// Rows 57 to 60, and columns 101 to 140 of them, at a whole scale and at
// odd sizes, in both pixel sizes: exactly those pixels, as the whole has them.
TEST(Scaler, ABandOfRowsOrColumnsRedrawnAloneMatchesTheWhole) {
  const Picture pic;
  plat::Scaler sc;
  for (int i = 0; i < 256; ++i) sc.colours[static_cast<size_t>(i)] = uint32_t(i) * 0x010203u + 1;
  struct Band {
    int w, h, bytes, x0, x1;
  };
  const Band bands[] = {{1000, 750, 4, 0, kW},   {1000, 750, 4, 101, 141}, {1440, 1080, 4, 101, 141},
                        {1440, 1080, 2, 101, 141}, {503, 377, 2, 101, 141}, {1080, 810, 2, 0, kW}};
  for (const Band& b : bands) {
    sc.resize(kW, kH, b.w, b.h, b.bytes);
    const int pitch = b.w * b.bytes;
    std::vector<uint8_t> whole(static_cast<size_t>(pitch * b.h)), band(whole.size(), 0);
    sc.draw(pic.origin(), Picture::kPitch, whole.data(), pitch, 0, b.h);
    const auto [dy0, dy1] = sc.rows_showing(57, 61);
    const auto [dx0, dx1] = sc.cols_showing(b.x0, b.x1);
    ASSERT_LT(dy0, dy1);
    ASSERT_LT(dx0, dx1);
    EXPECT_EQ(sc.rows_showing(0, kH), std::make_pair(0, b.h));
    EXPECT_EQ(sc.cols_showing(0, kW), std::make_pair(0, b.w));
    sc.draw(pic.origin(), Picture::kPitch, band.data(), pitch, dy0, dy1, dx0, dx1);
    const uint8_t zero[4] = {};
    int wrong = 0;
    for (int y = 0; y < b.h; ++y)
      for (int x = 0; x < b.w; ++x) {
        const auto at = static_cast<size_t>(y * pitch + x * b.bytes);
        const bool inside = y >= dy0 && y < dy1 && x >= dx0 && x < dx1;
        const uint8_t* want = inside ? &whole[at] : zero;
        wrong += std::memcmp(&band[at], want, static_cast<size_t>(b.bytes)) != 0;
      }
    EXPECT_EQ(wrong, 0) << b.w << "x" << b.h << ", " << b.bytes << " bytes, columns " << b.x0 << " to " << b.x1;
  }
}

#ifdef DW_HAVE_SDL
// Reads the window's pixels back and checks them against the visible page
// and palette: the picture where picture_at says, black around it.
int wrong_pixels(SDL_Surface* s, SDL_Rect pic) {
  const auto cols = covering(kW, pic.w), rows = covering(kH, pic.h);
  const uint8_t* page = kit_page(VisiblePageOffs);
  const uint8_t* dac = kit_palette();
  auto eight = [](int v) { return (v << 2) | (v >> 4); };
  int wrong = 0;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const int bytes = s->format->BytesPerPixel;
      Uint32 px = 0;
      std::memcpy(&px, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * bytes,
                  static_cast<size_t>(bytes));
      int er = 0, eg = 0, eb = 0;
      if (x >= pic.x && x < pic.x + pic.w && y >= pic.y && y < pic.y + pic.h) {
        const int sx = cols[static_cast<size_t>(x - pic.x)] + kit_origin_x();
        const int sy = rows[static_cast<size_t>(y - pic.y)] + kit_origin_y();
        const int c = page[sy * KIT_PAGE_WIDTH + sx];
        er = eight(dac[c * 3]), eg = eight(dac[c * 3 + 1]), eb = eight(dac[c * 3 + 2]);
      }
      wrong += px != SDL_MapRGB(s->format, static_cast<Uint8>(er), static_cast<Uint8>(eg),
                                static_cast<Uint8>(eb));
    }
  return wrong;
}

// Draws a test picture on the visible page.
void draw_pattern() {
  kit_reset();
  uint8_t* hidden = kit_page(HiddenPageOffs);
  for (int y = 0; y < KIT_PAGE_HEIGHT; ++y)
    for (int x = 0; x < KIT_PAGE_WIDTH; ++x) hidden[y * KIT_PAGE_WIDTH + x] = pattern(x, y);
  x_page_flip(11, 7);
}

// The window at a scale; null, with the reason on stderr, without one.
plat::FrontEnd* open_at(int scale) {
  plat::Options o;
  o.scale = scale;
  std::string why;
  plat::FrontEnd* w = plat::open_window(o, &why);
  if (!w) std::fprintf(stderr, "no window: %s\n", why.c_str());
  return w;
}

// The window's pixels (of `bytes` each) at scale 2 after the first
// showing, after a few rows changed, after a palette change and after a
// resize: 0 when right, 5 when the driver gave a GPU renderer (nothing of
// ours to check).
int check_window(int bytes) {
  draw_pattern();
  std::vector<uint8_t> pal(2 + 128 * 3);
  for (int half = 0; half < 2; ++half) {
    pal[0] = static_cast<uint8_t>(half * 128);
    pal[1] = 128;
    for (int i = 0; i < 128 * 3; ++i) pal[static_cast<size_t>(2 + i)] = static_cast<uint8_t>((i * 5 + half * 17) % 64);
    x_put_pal_struc(pal.data());
  }
  plat::FrontEnd* w = open_at(2);
  if (!w) return 3;
  SDL_Window* win = SDL_GetWindowFromID(1);
  if (!win) return 4;
  if (SDL_GetRenderer(win)) return 5;
  w->flipped();
  SDL_Surface* s = SDL_GetWindowSurface(win);
  if (!s || s->w != 720 || s->h != 540 || s->format->BytesPerPixel != bytes) return 6;
  if (wrong_pixels(s, {0, 0, 720, 540}) != 0) return 7;
  // Two bands of changed rows, and then a changed palette.
  x_rect_fill(50, 60, 90, 64, VisiblePageOffs, 200);
  x_rect_fill(300, 150, 320, 152, VisiblePageOffs, 201);
  w->idle();
  if (wrong_pixels(s, {0, 0, 720, 540}) != 0) return 8;
  pal[0] = 200, pal[1] = 1, pal[2] = 63, pal[3] = 0, pal[4] = 31;
  x_put_pal_struc(pal.data());
  w->idle();
  if (wrong_pixels(s, {0, 0, 720, 540}) != 0) return 9;
  // Wider than the proportions: bars left and right, 4:3 kept.
  SDL_SetWindowSize(win, 900, 540);
  w->idle();
  s = SDL_GetWindowSurface(win);
  if (!s || s->w != 900) return 10;
  if (wrong_pixels(s, {90, 0, 720, 540}) != 0) return 11;
  // Room for 4 columns a pixel and a bit: 3 whole ones, letterboxed.
  SDL_SetWindowSize(win, 1440, 1000);
  w->idle();
  s = SDL_GetWindowSurface(win);
  if (!s || s->w != 1440 || s->h != 1000) return 12;
  if (wrong_pixels(s, {180, 95, 1080, 810}) != 0) return 13;
  w->close();
  return 0;
}

// --scale 16 on the offscreen driver's desktop: the largest scale that
// fits, and never less than one whole scale when resized.
int check_clamped_scale() {
  draw_pattern();
  plat::FrontEnd* w = open_at(16);
  if (!w) return 3;
  SDL_Window* win = SDL_GetWindowFromID(1);
  if (!win) return 4;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 5;
  int ww = 0, wh = 0, mw = 0, mh = 0;
  SDL_GetWindowSize(win, &ww, &wh);
  SDL_GetWindowMinimumSize(win, &mw, &mh);
  const int n = ww / kW;
  if (n < 1 || ww != n * kW || wh != n * 270 || ww > usable.w || wh > usable.h) return 6;
  if (ww + kW <= usable.w && wh + 270 <= usable.h - 40) return 7;  // a larger one fits
  if (mw != 360 || mh != 270) return 8;
  w->close();
  return 0;
}

// Fullscreen asked for on a bare X server of 1920 x 1080: SDL takes the
// window for the desktop's size while it stays 1080 x 810; the picture is
// drawn where it shows, and a second F11 gives back the window as it was.
int check_fullscreen_without_window_manager() {
  draw_pattern();
  plat::FrontEnd* w = open_at(3);
  if (!w) return 3;
  SDL_Window* win = SDL_GetWindowFromID(1);
  if (!win || SDL_GetRenderer(win)) return 5;
  w->flipped();
  const auto f11 = [&] {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.sym = SDLK_F11;
      e.key.keysym.scancode = SDL_SCANCODE_F11;
      SDL_PushEvent(&e);
    }
    for (int i = 0; i < 20; ++i) w->idle();  // a quarter of a second for the X server
  };
  f11();
  if (!(SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN)) return 6;
  SDL_Surface* s = SDL_GetWindowSurface(win);
  if (!s || s->format->BytesPerPixel != 4) return 7;
  if (wrong_pixels(s, {0, 0, 1080, 810}) != 0) return 8;
  f11();
  int ww = 0, wh = 0;
  SDL_GetWindowSize(win, &ww, &wh);
  if ((SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN) || ww != 1080 || wh != 810) return 9;
  s = SDL_GetWindowSurface(win);
  if (!s || s->w != 1080 || s->h != 810 || wrong_pixels(s, {0, 0, 1080, 810}) != 0) return 10;
  w->close();
  return 0;
}

// A check's status: right, or a GPU renderer that leaves nothing to check.
bool right_or_gpu(int status) {
  return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 5);
}

// SDL's x11 driver on the private server while it lives, then offscreen again.
struct OnX {
  explicit OnX(const support::PrivateX& x) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", x.display().c_str(), 1);
  }
  ~OnX() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
};

// In a child that ends with _Exit (the graphics libraries SDL loads keep
// memory to the end). Where the driver has a GPU renderer, the renderer
// scales and there is nothing of ours to check.
TEST(WindowPixels, ScaledLetterboxedAndRedrawnAsTheyChange) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  EXPECT_EXIT(std::_Exit(check_window(4)), right_or_gpu, "");
}

// A 16-bit display: drawn in its own pixels, without a 32-bit copy between.
TEST(WindowPixels, SixteenBitDisplay) {
  support::PrivateX x("1280x1024x16");
  if (!x.running()) GTEST_SKIP() << x.why_not();
  const OnX on(x);
  EXPECT_EXIT(std::_Exit(check_window(2)), right_or_gpu, "");
}

TEST(WindowPixels, ScaleLargerThanTheDesktopIsClamped) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  EXPECT_EXIT(std::_Exit(check_clamped_scale()), ::testing::ExitedWithCode(0),
              "^dorplewander: --scale 16 does not fit the desktop \\([0-9]+ x [0-9]+\\); "
              "using [0-9]+\n$");
}

TEST(WindowPixels, FullscreenWithoutAWindowManager) {
  support::PrivateX x("1920x1080x24");
  if (!x.running()) GTEST_SKIP() << x.why_not();
  const OnX on(x);
  EXPECT_EXIT(std::_Exit(check_fullscreen_without_window_manager()), right_or_gpu, "");
}
#endif

}  // namespace
