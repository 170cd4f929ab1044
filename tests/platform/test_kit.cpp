// The graphics kit's drawing, checked pixel by pixel against a plain model
// of the page: fills, opaque and masked planar bitmaps, compiled bitmaps,
// rectangle copies, text in both fonts, the palette, and clipping at every
// edge (the two pages lie next to each other, so a write past one page's
// end would show up in the other).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/font8x8.h"
#include "platform/kit.h"

namespace {

constexpr int W = KIT_PAGE_WIDTH, H = KIT_PAGE_HEIGHT;
using Page = std::vector<uint8_t>;

// Takes a copy, so a later draw on the page leaves it unchanged. The page must be one of the two
// real ones: kit_page gives null for others, and the copy would read through it.
Page snapshot(unsigned page) {
  const uint8_t* p = kit_page(page);
  return Page(p, p + W * H);
}

// Clips pixel by pixel, so the models can loop over coordinates off the page. The test on x
// matters as much as the one on y: without it x = W would land in column 0 of the next row.
void set(Page& m, int x, int y, uint8_t v) {
  if (x >= 0 && x < W && y >= 0 && y < H) m[y * W + x] = v;
}

// Compares a page with its model; reports the first difference.
void expect_page(unsigned page, const Page& model) {
  const uint8_t* p = kit_page(page);
  for (int i = 0; i < W * H; ++i)
    if (p[i] != model[i]) {
      // The index turns back into a place: column i % W, row i / W. The failure is non-fatal and
      // the return stops at one message, where a shifted picture would otherwise report thousands.
      ADD_FAILURE() << "page " << page << " differs at (" << i % W << ", " << i / W << "): "
                    << int(p[i]) << " instead of " << int(model[i]);
      return;
    }
}

struct Sprite {
  int w, h;
  std::vector<uint8_t> px;  // row by row, some zeros
};

// Zeros lie on diagonals, moving one column a row: columns 0, 3, 6 in row 0, then 1, 4, 7 in row
// 1. The other pixels are 1 to 250, so a zero comes only from the diagonal rule; (0, 1) gives 1 +
// 13 = 14.
Sprite test_sprite(int w, int h) {
  Sprite s{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h))};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s.px[y * w + x] = ((x + 2 * y) % 3 == 0) ? 0 : static_cast<uint8_t>(1 + (x * 7 + y * 13) % 250);
  return s;
}

// The planar layout: W / 4, height, then four planes of W / 4 bytes a row.
std::vector<uint8_t> planar(const Sprite& s) {
  // The width must be a multiple of 4, or the division drops columns that the loop below still
  // writes. Both header values must fit in a byte.
  const int bw = s.w / 4;
  std::vector<uint8_t> b(2 + static_cast<size_t>(s.w * s.h));
  b[0] = static_cast<uint8_t>(bw);
  b[1] = static_cast<uint8_t>(s.h);
  // Pixel x goes to plane x % 4, at byte x / 4 of its row. For a 12 x 7 sprite bw is 3 and a plane
  // 21 bytes, so pixel (5, 2) lands at 2 + 21 + 6 + 1 = 30.
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) b[2 + (x % 4) * bw * s.h + y * bw + x / 4] = s.px[y * s.w + x];
  return b;
}

// Width and height take one byte each, so neither may pass 255; the pixels follow row by row.
std::vector<uint8_t> linear(const Sprite& s) {
  std::vector<uint8_t> b{static_cast<uint8_t>(s.w), static_cast<uint8_t>(s.h)};
  b.insert(b.end(), s.px.begin(), s.px.end());
  return b;
}

std::vector<uint8_t> compiled(const Sprite& s) {
  const auto lin = linear(s);
  // The compiler is told no buffer size, so the room has to be there beforehand: 3.5 bytes a pixel
  // plus 25. The length it returns then trims the buffer. CompiledBitmapStaysWithinItsEstimate
  // checks this bound.
  std::vector<uint8_t> out(static_cast<size_t>((s.w * s.h * 7) / 2 + 25));
  out.resize(static_cast<size_t>(x_compile_bitmap(95, lin.data(), out.data())));
  return out;
}

// An opaque draw writes the zeros too; a masked one leaves what was there. Clipping is left to
// set().
void blit_model(Page& m, const Sprite& s, int x, int y, bool masked) {
  for (int r = 0; r < s.h; ++r)
    for (int c = 0; c < s.w; ++c) {
      const uint8_t v = s.px[r * s.w + c];
      if (!masked || v) set(m, x + c, y + r, v);
    }
}

class Kit : public ::testing::Test {
 protected:
  void SetUp() override { kit_reset(); }
  // Copies made when the fixture is built, before SetUp runs. A page flip swaps the globals and
  // leaves these alone, which the flip test relies on.
  unsigned hidden = HiddenPageOffs, visible = VisiblePageOffs;
  Page blank = Page(W * H, 0);
};

TEST_F(Kit, FillsAreClippedToThePage) {
  struct Case { int x0, y0, x1, y1; };
  // The right and bottom edges are exclusive, so {5, 5, 5, 10} is empty and {-10, 100, 0, 120}
  // stops just short of column 0. In {20, 10, 10, 20} the sides are swapped, and the model's loop
  // draws nothing.
  const Case cases[] = {{10, 10, 20, 15}, {-5, -5, 3, 2},   {W - 10, H - 10, W + 20, H + 40},
                        {5, 5, 5, 10},    {20, 10, 10, 20}, {-1000, -1000, 1000, 1000},
                        {0, H - 1, W, H}, {W - 1, 0, W, H}, {-10, 100, 0, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1);
    for (unsigned page : {visible, hidden}) {
      // SetUp runs once per test, not per case, so each round clears both pages itself; otherwise
      // the other page would still hold the previous fill.
      kit_reset();
      x_rect_fill(c.x0, c.y0, c.x1, c.y1, page, 7);
      Page m = blank;
      for (int y = c.y0; y < c.y1; ++y)
        for (int x = c.x0; x < c.x1; ++x) set(m, x, y, 7);
      expect_page(page, m);
      expect_page(page == visible ? hidden : visible, blank);
    }
  }
}

TEST_F(Kit, UnknownPageDrawsNothing) {
  EXPECT_EQ(kit_page(12345), nullptr);
  const Sprite s = test_sprite(8, 4);
  const auto pb = planar(s), cb = compiled(s);
  x_rect_fill(0, 0, W, H, 12345, 3);
  x_put_pbm(0, 0, 12345, pb.data());
  x_put_masked_pbm(0, 0, 12345, pb.data());
  x_put_cbitmap(0, 0, 12345, cb.data());
  x_printf(0, 0, 12345, 3, "text");
  // The source page comes before the destination in the argument list, so here the destination is
  // the unknown one.
  x_cp_vid_rect(0, 0, 10, 10, 0, 0, visible, 12345, W, W);
  expect_page(visible, blank);
  expect_page(hidden, blank);
}

TEST_F(Kit, PlanarBitmapsOpaqueAndMaskedAtEveryEdge) {
  const Sprite s = test_sprite(12, 7);
  const auto pb = planar(s);
  // For a 12 x 7 sprite, x = -11 leaves one column, y = -6 one row, (W - 1, H - 1) a single pixel
  // and (W, 10) nothing. x = -3 cuts inside a group of four columns, so the planes lose different
  // numbers of bytes.
  const int spots[][2] = {{100, 100}, {-3, -2},       {W - 6, H - 5}, {-11, 100},
                          {200, -6},  {W - 1, H - 1}, {W, 10},        {0, 0}};
  for (bool masked : {false, true})
    for (auto [x, y] : spots)
      for (unsigned page : {visible, hidden}) {
        SCOPED_TRACE(::testing::Message() << (masked ? "masked" : "opaque") << " at " << x << "," << y);
        kit_reset();
        // A background other than 0 separates the two modes: the sprite's zeros replace the 9 when
        // opaque and let it show when masked.
        x_rect_fill(0, 0, W, H, page, 9);
        Page m(W * H, 9);
        blit_model(m, s, x, y, masked);
        (masked ? x_put_masked_pbm : x_put_pbm)(x, y, page, pb.data());
        expect_page(page, m);
        expect_page(page == visible ? hidden : visible, blank);
      }
}

TEST_F(Kit, CompiledBitmapsLeaveColourZeroAndClip) {
  const Sprite s = test_sprite(24, 24);
  const auto cb = compiled(s);
  // At x = -23 one column of the 24 remains; at (-24, -24) the sprite is wholly outside and the
  // page must keep its fill.
  const int spots[][2] = {{50, 60}, {-5, -7}, {370, 250}, {-23, 0}, {0, 259}, {-24, -24}};
  for (auto [x, y] : spots)
    for (unsigned page : {visible, hidden}) {
      SCOPED_TRACE(::testing::Message() << "at " << x << "," << y);
      kit_reset();
      x_rect_fill(0, 0, W, H, page, 9);
      Page m(W * H, 9);
      blit_model(m, s, x, y, true);
      x_put_cbitmap(x, y, page, cb.data());
      expect_page(page, m);
      expect_page(page == visible ? hidden : visible, blank);
    }
}

TEST_F(Kit, CompiledBitmapStaysWithinItsEstimate) {
  auto pattern = [](int w, int h, auto f) {
    Sprite s{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h))};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) s.px[y * w + x] = f(x, y);
    return s;
  };
  // Extremes for the size of the output: no two equal neighbours in a checkerboard, single rows
  // and columns of 255, the most a size byte holds, nothing to draw, everything to draw, and an
  // empty sprite.
  const Sprite sprites[] = {
      pattern(24, 24, [](int x, int y) -> uint8_t { return (x + y) % 2 ? 5 : 0; }),
      pattern(1, 255, [](int, int) -> uint8_t { return 4; }),
      pattern(1, 255, [](int, int y) -> uint8_t { return y % 2 ? 4 : 0; }),
      pattern(255, 1, [](int x, int) -> uint8_t { return x % 2 ? 0 : 4; }),
      pattern(127, 36, [](int x, int y) -> uint8_t { return (x * 31 + y * 17) % 5 ? 0 : 200; }),
      pattern(127, 36, [](int, int) -> uint8_t { return 0; }),
      pattern(127, 36, [](int, int) -> uint8_t { return 255; }),
      pattern(0, 0, [](int, int) -> uint8_t { return 1; }),
  };
  for (const Sprite& s : sprites) {
    SCOPED_TRACE(::testing::Message() << s.w << " x " << s.h);
    const auto lin = linear(s);
    const size_t bound = static_cast<size_t>((s.w * s.h * 7) / 2 + 25);
    // The 64 bytes past the bound are a guard zone, so an output that is too long shows up as
    // changed bytes there.
    std::vector<uint8_t> out(bound + 64, 0xAB);
    const int n = x_compile_bitmap(95, lin.data(), out.data());
    EXPECT_GT(n, 0);
    EXPECT_LE(static_cast<size_t>(n), bound);
    // Starts at n, not at the bound: the returned length has to cover the last byte written. The
    // ASSERT ends the whole test at the first changed byte.
    for (size_t i = static_cast<size_t>(n); i < out.size(); ++i) ASSERT_EQ(out[i], 0xAB) << i;
    kit_reset();
    Page m = blank;
    blit_model(m, s, 3, 2, true);
    x_put_cbitmap(3, 2, hidden, out.data());
    expect_page(hidden, m);
  }
  EXPECT_EQ((24 * 24 * 7) / 2 + 25, 2041);
}

TEST_F(Kit, RectCopyBetweenPagesAndWithinOne) {
  struct Case { int x0, y0, x1, y1, dx, dy; };
  // Clipping the source must move the target along with it: in the second case source pixel (0, 0)
  // lands at (30 + 10, 30 + 5) = (40, 35). With the target at (-20, -8), the first pixel to show
  // is source (30, 18).
  const Case cases[] = {{10, 10, 50, 30, 100, 120}, {-10, -5, 20, 20, 30, 30},
                        {0, 0, 40, 40, 360, 250},   {300, 200, 400, 300, 0, 0},
                        {10, 10, 50, 30, -20, -8},  {20, 20, 20, 40, 0, 0}};
  for (const Case& c : cases)
    for (bool same : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1
                                        << " to " << c.dx << "," << c.dy << (same ? " same page" : ""));
      kit_reset();
      uint8_t* src = kit_page(visible);
      // Values run from 1 to 251, so a copied pixel cannot be mistaken for the blank hidden page.
      for (int i = 0; i < W * H; ++i) src[i] = static_cast<uint8_t>(i % 251 + 1);
      const unsigned dest = same ? visible : hidden;
      const Page before_src = snapshot(visible);
      Page m = snapshot(dest);
      for (int y = c.y0; y < c.y1; ++y)
        for (int x = c.x0; x < c.x1; ++x) {
          const int tx = c.dx + x - c.x0, ty = c.dy + y - c.y0;
          // A source pixel off the page leaves its target as it was; it does not clear it.
          if (x >= 0 && x < W && y >= 0 && y < H) set(m, tx, ty, before_src[y * W + x]);
        }
      x_cp_vid_rect(c.x0, c.y0, c.x1, c.y1, c.dx, c.dy, visible, dest, W, W);
      expect_page(dest, m);
      // In a copy within one page the source page itself changes, so only a copy between pages
      // must leave it alone.
      if (!same) expect_page(visible, before_src);
    }
}

TEST_F(Kit, OverlappingCopyWithinAPageActsLikeACopyOfTheOriginal) {
  uint8_t* p = kit_page(hidden);
  for (int i = 0; i < W * H; ++i) p[i] = static_cast<uint8_t>(i % 253);
  // The two shifts need opposite orders. Moving the block from (10, 10) to (13, 11) top row first
  // would overwrite row 11 before it is read; moving it to (7, 9) bottom row first would do the
  // same to row 58.
  for (auto [dx, dy] : {std::pair{13, 11}, std::pair{7, 9}}) {
    const Page before = snapshot(hidden);
    Page m = before;
    for (int y = 10; y < 60; ++y)
      for (int x = 10; x < 90; ++x) set(m, dx + x - 10, dy + y - 10, before[y * W + x]);
    x_cp_vid_rect(10, 10, 90, 60, dx, dy, hidden, hidden, W, W);
    expect_page(hidden, m);
  }
}

// Bit 0 is the leftmost column: 0x01 lights column 0 and 0x10 column 4. A row is one byte, so
// columns from 8 on can only show background. A negative bg means none, and unlit pixels are left
// alone.
void glyph_model(Page& m, const uint8_t* rows, int height, int width, int x, int y, uint8_t fg,
                 int bg) {
  for (int r = 0; r < height; ++r)
    for (int b = 0; b < width; ++b) {
      if (b < 8 && (rows[r] >> b) & 1)
        set(m, x + b, y + r, fg);
      else if (bg >= 0)
        set(m, x + b, y + r, static_cast<uint8_t>(bg));
    }
}

TEST_F(Kit, BuiltInFontWithAndWithoutBackground) {
  const uint8_t* f = font8x8();
  int lit = 0;
  for (int c = 33; c < 127; ++c)
    for (int r = 0; r < 8; ++r) lit += f[c * 8 + r] != 0;
  EXPECT_GT(lit, 94 * 3);  // every printable character has a drawing
  for (int r = 0; r < 8; ++r) EXPECT_EQ(f[' ' * 8 + r], 0);

  x_rect_fill(0, 0, W, H, hidden, 3);
  x_printf(10, 20, hidden, 12, "A%d", -1);
  Page m(W * H, 3);
  const char text[] = "A-1";
  for (int i = 0; i < 3; ++i) glyph_model(m, f + text[i] * 8, 8, 8, 10 + 8 * i, 20, 12, -1);
  expect_page(hidden, m);

  x_bgprintf(100, 50, hidden, 14, 5, "%s", "Hi");
  glyph_model(m, f + 'H' * 8, 8, 8, 100, 50, 14, 5);
  glyph_model(m, f + 'i' * 8, 8, 8, 108, 50, 14, 5);
  expect_page(hidden, m);

  // Past the bottom-right corner: nothing lands on the other page.
  x_bgprintf(374, 255, hidden, 14, 5, "WW");
  // Only the first W is modelled. The second would start at x = 382 and must leave no pixel on
  // either page.
  glyph_model(m, f + 'W' * 8, 8, 8, 374, 255, 14, 5);
  expect_page(hidden, m);
  expect_page(visible, blank);
}

TEST_F(Kit, UserFontLayout) {
  // First code 'A' in the low byte (the high byte is not part of it),
  // 3 rows, 5 wide; glyphs for 'A' and 'B'.
  const uint8_t font[4 + 2 * 3] = {'A', 0x12, 3, 5, 0x01, 0x02, 0x10, 0x1F, 0x00, 0x11};
  x_register_userfont(font);
  x_set_font(2);
  // Cells are 5 wide, so '@' takes columns 20 to 24, 'A' starts at 25 and 'B' at 30. The rows
  // 0x01, 0x02 and 0x10 of 'A' light one pixel each, in its columns 0, 1 and 4.
  x_printf(20, 30, hidden, 7, "@AB");  // '@' lies before the first code: nothing, but a cell
  Page m = blank;
  set(m, 25, 30, 7);
  set(m, 26, 31, 7);
  set(m, 29, 32, 7);
  for (int b = 0; b < 5; ++b) set(m, 30 + b, 30, 7);
  set(m, 30, 32, 7);
  set(m, 34, 32, 7);
  expect_page(hidden, m);

  // Glyphs follow the 4 header bytes at 3 bytes each: 'A' at font + 4, 'B' at font + 7.
  x_bgprintf(100, 100, hidden, 7, 2, "BA");
  glyph_model(m, font + 7, 3, 5, 100, 100, 7, 2);
  glyph_model(m, font + 4, 3, 5, 105, 100, 7, 2);
  expect_page(hidden, m);

  x_set_font(0);  // back to the built-in font
  x_printf(200, 200, hidden, 7, "B");
  glyph_model(m, font8x8() + 'B' * 8, 8, 8, 200, 200, 7, -1);
  expect_page(hidden, m);
}

TEST_F(Kit, LongTextIsDrawnWhole) {
  std::string s(600, 'x');
  // The 600 cells span 4800 pixels, so the '!' lands at -4700 + 4800 = 100, in view. Text cut
  // short in formatting would lose it.
  x_printf(-4700, 10, hidden, 7, "%s!", s.c_str());
  Page m = blank;
  for (int i = 0; i < 600; ++i) glyph_model(m, font8x8() + 'x' * 8, 8, 8, -4700 + i * 8, 10, 7, -1);
  glyph_model(m, font8x8() + '!' * 8, 8, 8, -4700 + 600 * 8, 10, 7, -1);
  expect_page(hidden, m);
}

TEST_F(Kit, PaletteRecords) {
  const uint8_t* dac = kit_palette();
  for (int i = 0; i < 768; ++i) ASSERT_LE(dac[i], 63);
  EXPECT_NE(std::memcmp(dac, dac + 15 * 3, 3), 0);  // colours 0 and 15 differ

  // A record is the first colour, the count, then three bytes a colour. 70 and 80 exceed the 6
  // bits a component holds and come back as 6 and 16.
  uint8_t rec[2 + 3 * 3] = {250, 3, 1, 2, 3, 4, 5, 6, 70, 80, 63};
  x_put_pal_struc(rec);
  uint8_t back[2 + 256 * 3] = {};
  // The arguments are count, then first colour, the reverse of their order in the record.
  x_get_pal_struc(back, 3, 250);
  EXPECT_EQ(back[0], 250);
  EXPECT_EQ(back[1], 3);
  const uint8_t want[] = {1, 2, 3, 4, 5, 6, 70 & 63, 80 & 63, 63};
  EXPECT_EQ(std::memcmp(back + 2, want, 9), 0);

  // A record that reaches past colour 255 stops there.
  uint8_t over[2 + 10 * 3];
  std::memset(over, 9, sizeof over);
  // The header is set after the memset, which fills it too. Ten colours from 254 would run to 263;
  // only 254 and 255 exist.
  over[0] = 254;
  over[1] = 10;
  x_put_pal_struc(over);
  EXPECT_EQ(kit_palette()[255 * 3], 9);
  x_get_pal_struc(back, 255, 0);
  EXPECT_EQ(back[1], 255);
  // Colour 250 still has the red of the first record, so the overlong one changed nothing there.
  EXPECT_EQ(back[2 + 250 * 3], 1);
}

TEST_F(Kit, PageFlipSwapsPagesAndSetsTheOrigin) {
  EXPECT_EQ(kit_origin_x(), 0);
  EXPECT_EQ(kit_origin_y(), 0);
  // The flip count is compared with its value before, not with a fixed number.
  const unsigned long flips = kit_flips();
  x_page_flip(20, 20);
  EXPECT_EQ(VisiblePageOffs, hidden);
  EXPECT_EQ(HiddenPageOffs, visible);
  EXPECT_EQ(kit_origin_x(), 20);
  EXPECT_EQ(kit_origin_y(), 20);
  EXPECT_EQ(kit_flips(), flips + 1);
  EXPECT_NE(kit_page(VisiblePageOffs), kit_page(HiddenPageOffs));
  x_page_flip(500, -3);  // the window stays on the page
  EXPECT_EQ(kit_origin_x(), W - KIT_SCREEN_WIDTH);
  EXPECT_EQ(kit_origin_y(), 0);
}

}  // namespace
