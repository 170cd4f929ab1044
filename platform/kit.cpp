// kit.cpp: the graphics kit in software: two pages of pixels (kit.h),
// fills, planar / masked / compiled bitmaps, rectangle copies, text in the
// built-in and the user font, and the 256-colour DAC palette. Everything is
// clipped to the page it draws on.
#include "platform/kit.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/font8x8.h"
#include "platform/frontend.h"
#include "platform/sound.h"

namespace {

constexpr int PAGE_PIXELS = KIT_PAGE_WIDTH * KIT_PAGE_HEIGHT;
constexpr uint16_t PAGE0 = 0;
constexpr uint16_t PAGE1 = PAGE_PIXELS / 4;  // 24700: a page is a quarter of its pixels in bytes

std::array<std::array<uint8_t, PAGE_PIXELS>, 2> pages{};
std::array<uint8_t, 768> dac{};
bool dac_ready = false;
int origin_x = 0, origin_y = 0;
unsigned long flips = 0;
const uint8_t* userfont = nullptr;
int current_font = 0;

// The default palette: the 16 classic text colours, a grey ramp, a
// 6 x 6 x 6 colour cube and a few more greys.
void default_palette() {
  static constexpr uint8_t base16[16][3] = {
      {0, 0, 0},    {0, 0, 42},  {0, 42, 0},  {0, 42, 42},  {42, 0, 0},  {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (size_t i = 0; i < 16; ++i)
    for (size_t c = 0; c < 3; ++c) dac[i * 3 + c] = base16[i][c];
  for (size_t i = 0; i < 16; ++i)
    for (size_t c = 0; c < 3; ++c) dac[(16 + i) * 3 + c] = static_cast<uint8_t>(i * 63 / 15);
  for (size_t i = 0; i < 216; ++i) {
    const size_t v[3] = {i / 36, (i / 6) % 6, i % 6};
    for (size_t c = 0; c < 3; ++c) dac[(32 + i) * 3 + c] = static_cast<uint8_t>(v[c] * 63 / 5);
  }
  for (size_t i = 0; i < 8; ++i)
    for (size_t c = 0; c < 3; ++c) dac[(248 + i) * 3 + c] = static_cast<uint8_t>(8 + i * 6);
  dac_ready = true;
}

void ensure_palette() {
  if (!dac_ready) default_palette();
}

// Clips the span [a, b) to [0, limit).
inline void clip_span(int& a, int& b, int limit) {
  a = std::max(a, 0);
  b = std::min(b, limit);
}

inline void plot(uint8_t* p, int x, int y, uint8_t colour) {
  if (x >= 0 && x < KIT_PAGE_WIDTH && y >= 0 && y < KIT_PAGE_HEIGHT)
    p[y * KIT_PAGE_WIDTH + x] = colour;
}

// Draws one glyph: `rows` bytes, bit 0 the leftmost pixel.
void draw_glyph(uint8_t* p, int x, int y, const uint8_t* rows, int height, int width,
                uint8_t colour) {
  const int bits = std::min(width, 8);
  for (int r = 0; r < height; ++r) {
    const uint8_t row = rows[r];
    if (!row) continue;
    for (int b = 0; b < bits; ++b)
      if (row & (1u << b)) plot(p, x + b, y + r, colour);
  }
}

struct FontView {
  int first, height, width;
  const uint8_t* glyphs;
  int count;  // characters available from `first`
};

FontView font_view() {
  if (current_font == 2 && userfont) {
    const int first = userfont[0];
    return {first, userfont[2], userfont[3], userfont + 4, 256 - first};
  }
  return {0, 8, 8, font8x8(), 256};
}

void draw_text(int x, int y, unsigned page, int colour, int bgcolour, bool paint_bg,
               const char* format, va_list args) {
  uint8_t* p = kit_page(page);
  if (!p) return;
  char small[256];
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return;
  std::vector<char> big;
  const char* text = small;
  if (n >= static_cast<int>(sizeof small)) {
    big.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    text = big.data();
  }
  const FontView f = font_view();
  for (int i = 0; i < n; ++i, x += f.width) {
    if (paint_bg) x_rect_fill(x, y, x + f.width, y + f.height, page, bgcolour);
    const int index = static_cast<uint8_t>(text[i]) - f.first;
    if (index < 0 || index >= f.count) continue;
    draw_glyph(p, x, y, f.glyphs + index * f.height, f.height, f.width,
               static_cast<uint8_t>(colour));
  }
}

// Compiled bitmap header: width, height, line width in bytes (16 bits),
// run count (16 bits). Each run: pixels to skip since the end of the last
// run (0..255, counted in the image's pixels row by row), length (0..255),
// then the pixels. A run never crosses the end of a row.
constexpr int CB_HEADER = 6;

}  // namespace

uint16_t VisiblePageOffs = PAGE0;
uint16_t HiddenPageOffs = PAGE1;
int ScrnLogicalPixelWidth = KIT_PAGE_WIDTH;
int ScrnLogicalByteWidth = KIT_PAGE_WIDTH / 4;

uint8_t* kit_page(unsigned page) {
  if (page == PAGE0) return pages[0].data();
  if (page == PAGE1) return pages[1].data();
  return nullptr;
}

const uint8_t* kit_palette() {
  ensure_palette();
  return dac.data();
}

int kit_origin_x() { return origin_x; }
int kit_origin_y() { return origin_y; }
unsigned long kit_flips() { return flips; }

void kit_reset() {
  for (auto& p : pages) p.fill(0);
  default_palette();
  VisiblePageOffs = PAGE0;
  HiddenPageOffs = PAGE1;
  origin_x = origin_y = 0;
  userfont = nullptr;
  current_font = 0;
}

void x_set_mode() {
  ScrnLogicalPixelWidth = KIT_PAGE_WIDTH;
  ScrnLogicalByteWidth = KIT_PAGE_WIDTH / 4;
  for (auto& p : pages) p.fill(0);
  ensure_palette();
}

void x_set_doublebuffer() {
  VisiblePageOffs = PAGE0;
  HiddenPageOffs = PAGE1;
}

void x_text_init() { current_font = 0; }

void x_text_mode() {
  if (plat::front) plat::front->close();
}

void x_page_flip(int x, int y) {
  std::swap(VisiblePageOffs, HiddenPageOffs);
  origin_x = std::clamp(x, 0, KIT_PAGE_WIDTH - KIT_SCREEN_WIDTH);
  origin_y = std::clamp(y, 0, KIT_PAGE_HEIGHT - KIT_SCREEN_HEIGHT);
  ++flips;
  if (plat::SoundSink* sound = plat::sound_sink()) sound->flipped();
  if (!plat::front) return;
  if (plat::presenting(flips))
    plat::front->flipped();
  else
    plat::front->unseen();
}

void x_rect_fill(int x0, int y0, int x1, int y1, unsigned page, int colour) {
  uint8_t* p = kit_page(page);
  if (!p) return;
  clip_span(x0, x1, KIT_PAGE_WIDTH);
  clip_span(y0, y1, KIT_PAGE_HEIGHT);
  if (x0 >= x1) return;
  for (int y = y0; y < y1; ++y)
    std::memset(p + y * KIT_PAGE_WIDTH + x0, static_cast<uint8_t>(colour),
                static_cast<size_t>(x1 - x0));
}

void x_printf(int x, int y, unsigned page, int colour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  draw_text(x, y, page, colour, 0, false, format, args);
  va_end(args);
}

void x_bgprintf(int x, int y, unsigned page, int colour, int bgcolour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  draw_text(x, y, page, colour, bgcolour, true, format, args);
  va_end(args);
}

void x_register_userfont(const uint8_t* font) { userfont = font; }

void x_set_font(int font) { current_font = font == 2 ? 2 : 0; }

namespace {

// Draws rows r0..r1-1, columns c0..c1-1 of a planar bitmap whose top-left
// corner goes to line + c; plane p holds the columns p, p + 4, ...
void put_planar(int x, int y, unsigned page, const uint8_t* bm, bool masked) {
  uint8_t* p = kit_page(page);
  if (!p || !bm) return;
  const int bw = bm[0], h = bm[1], w = bw * 4;
  const int r0 = std::max(0, -y), r1 = std::min(h, KIT_PAGE_HEIGHT - y);
  const int c0 = std::max(0, -x), c1 = std::min(w, KIT_PAGE_WIDTH - x);
  if (r0 >= r1 || c0 >= c1) return;
  const size_t plane = static_cast<size_t>(bw * h);
  for (int r = r0; r < r1; ++r) {
    uint8_t* line = p + (y + r) * KIT_PAGE_WIDTH + x;
    const uint8_t* row = bm + 2 + static_cast<size_t>(r * bw);
    for (int q = 0; q < 4; ++q) {
      // The first column of plane q at or after c0.
      const int first = c0 + ((q - c0) & 3);
      const uint8_t* src = row + static_cast<size_t>(q) * plane;
      if (masked) {
        for (int c = first; c < c1; c += 4)
          if (const uint8_t v = src[c >> 2]) line[c] = v;
      } else {
        for (int c = first; c < c1; c += 4) line[c] = src[c >> 2];
      }
    }
  }
}

}  // namespace

void x_put_pbm(int x, int y, unsigned page, const uint8_t* bitmap) {
  put_planar(x, y, page, bitmap, false);
}

void x_put_masked_pbm(int x, int y, unsigned page, const uint8_t* bitmap) {
  put_planar(x, y, page, bitmap, true);
}

int x_compile_bitmap(int logicalbytewidth, const uint8_t* linear, uint8_t* out) {
  const int w = linear[0], h = linear[1];
  const uint8_t* px = linear + 2;
  const int limit = (w * h * 7) / 2 + 25;
  out[0] = static_cast<uint8_t>(w);
  out[1] = static_cast<uint8_t>(h);
  out[2] = static_cast<uint8_t>(logicalbytewidth & 0xFF);
  out[3] = static_cast<uint8_t>((logicalbytewidth >> 8) & 0xFF);
  int n = CB_HEADER, runs = 0, skip = 0;
  auto emit = [&](int s, const uint8_t* src, int len) {
    if (n + 2 + len > limit) return false;
    out[n++] = static_cast<uint8_t>(s);
    out[n++] = static_cast<uint8_t>(len);
    if (len) std::memcpy(out + n, src, static_cast<size_t>(len));
    n += len;
    ++runs;
    return true;
  };
  bool room = true;
  for (int r = 0; r < h && room; ++r) {
    const uint8_t* row = px + static_cast<size_t>(r * w);
    for (int c = 0; c < w && room;) {
      if (!row[c]) { ++skip; ++c; continue; }
      while (skip > 255 && room) { room = emit(255, nullptr, 0); skip -= 255; }
      int len = 0;
      while (c + len < w && row[c + len] && len < 255) ++len;
      room = room && emit(skip, row + c, len);
      skip = 0;
      c += len;
    }
  }
  out[4] = static_cast<uint8_t>(runs & 0xFF);
  out[5] = static_cast<uint8_t>(runs >> 8);
  return n;
}

namespace {

// Copies a run of a compiled bitmap: short runs with fixed-size moves the
// compiler keeps inline (overlapping at the tail), long ones with memcpy.
inline void copy_run(uint8_t* dst, const uint8_t* src, size_t len) {
  if (len >= 32) {
    std::memcpy(dst, src, len);
  } else if (len >= 16) {
    std::memcpy(dst, src, 16);
    std::memcpy(dst + len - 16, src + len - 16, 16);
  } else if (len >= 8) {
    std::memcpy(dst, src, 8);
    std::memcpy(dst + len - 8, src + len - 8, 8);
  } else if (len >= 4) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + len - 4, src + len - 4, 4);
  } else {
    for (size_t i = 0; i < len; ++i) dst[i] = src[i];
  }
}

}  // namespace

// The runs' positions are followed row by row (a run's skip carries it over
// at most a few row ends), so no division is needed; a bitmap that lies
// wholly inside the page is drawn without clipping each run.
void x_put_cbitmap(int x, int y, unsigned page, const uint8_t* cb) {
  uint8_t* p = kit_page(page);
  if (!p || !cb) return;
  const int w = cb[0], h = cb[1];
  const int runs = cb[4] | (cb[5] << 8);
  if (w == 0) return;
  const uint8_t* s = cb + CB_HEADER;
  const bool inside = x >= 0 && y >= 0 && x + w <= KIT_PAGE_WIDTH && y + h <= KIT_PAGE_HEIGHT;
  int row = 0, col = 0;
  for (int i = 0; i < runs; ++i) {
    col += s[0];
    const int len = s[1];
    const uint8_t* src = s + 2;
    s += 2 + len;
    if (len == 0) continue;
    while (col >= w) {
      col -= w;
      ++row;
    }
    const int at = col;
    col += len;
    if (inside) {
      copy_run(p + (y + row) * KIT_PAGE_WIDTH + x + at, src, static_cast<size_t>(len));
      continue;
    }
    const int py = y + row;
    if (py < 0 || py >= KIT_PAGE_HEIGHT) continue;
    int a = x + at, b = x + at + len;
    const int from = a;
    clip_span(a, b, KIT_PAGE_WIDTH);
    if (a < b) copy_run(p + py * KIT_PAGE_WIDTH + a, src + (a - from), static_cast<size_t>(b - a));
  }
}

void x_cp_vid_rect(int x0, int y0, int x1, int y1, int destx, int desty, unsigned srcpage,
                   unsigned destpage, int srclinewidth, int destlinewidth) {
  uint8_t* src = kit_page(srcpage);
  uint8_t* dst = kit_page(destpage);
  if (!src || !dst || srclinewidth <= 0 || destlinewidth <= 0) return;
  const int srclines = PAGE_PIXELS / srclinewidth, destlines = PAGE_PIXELS / destlinewidth;
  // Clip the source rectangle to its page, then the destination to its page,
  // moving the other side's corner along.
  auto clip = [](int& a, int& b, int& d, int slimit, int dlimit) {
    if (a < 0) { d -= a; a = 0; }
    if (d < 0) { a -= d; d = 0; }
    b = std::min({b, slimit, a + (dlimit - d)});
  };
  clip(x0, x1, destx, srclinewidth, destlinewidth);
  clip(y0, y1, desty, srclines, destlines);
  if (x0 >= x1 || y0 >= y1) return;
  const size_t len = static_cast<size_t>(x1 - x0);
  const bool upward = src == dst && desty > y0;
  for (int i = 0; i < y1 - y0; ++i) {
    const int r = upward ? (y1 - y0 - 1 - i) : i;
    std::memmove(dst + (desty + r) * destlinewidth + destx,
                 src + (y0 + r) * srclinewidth + x0, len);
  }
}

void x_get_pal_struc(uint8_t* pal, int numcolours, int firstcolour) {
  ensure_palette();
  firstcolour = std::clamp(firstcolour, 0, 255);
  numcolours = std::clamp(numcolours, 0, 256 - firstcolour);
  pal[0] = static_cast<uint8_t>(firstcolour);
  pal[1] = static_cast<uint8_t>(numcolours);
  std::memcpy(pal + 2, dac.data() + firstcolour * 3, static_cast<size_t>(numcolours) * 3);
}

void x_put_pal_struc(const uint8_t* pal) {
  ensure_palette();
  const size_t first = pal[0];
  const size_t count = std::min<size_t>(pal[1], 256 - first);
  for (size_t i = 0; i < count * 3; ++i) dac[first * 3 + i] = pal[2 + i] & 63;
}
