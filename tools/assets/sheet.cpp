// sheet.cpp: the contact sheet, every animation frame by frame at twice the
// game's size, each row headed by its base name in the game's own font.
#include <algorithm>
#include <map>
#include <vector>

#include "tools/assets/gamedata.h"

namespace assets {

namespace {

// Draws the animations into one palette image in two columns, sprites on the left and the other
// kinds on the right. The sheet is measured first with row_width and row_height, then allocated,
// and then drawn row by row. Drawing steps down by the same row_height, so a change to the row
// layout must be made in the measuring functions and in draw_row alike. Pixels are written through
// Canvas::fill, which clips to the image.
constexpr int scale = 2;
constexpr int margin = 8;
// Room for ten letters of 6 pixels before the first frame.
constexpr int label_width = 64;
constexpr int gap = 6;

// Finds the index with the smallest squared RGB distance; on a tie the lower index stays. Indices
// 0 and 255 are left out: draw_row treats 0 as see-through, and 255 is never_index.
uint8_t nearest(const Palette& palette, Rgb want) {
  int best = 1, best_d = 1 << 30;
  for (int i = 1; i < 255; ++i) {
    int d = 0;
    for (int c = 0; c < 3; ++c) {
      int diff = int(palette[size_t(i)][size_t(c)]) - int(want[size_t(c)]);
      d += diff * diff;
    }
    if (d < best_d) best = i, best_d = d;
  }
  return uint8_t(best);
}

struct Canvas {
  IndexedImage& image;
  // Cuts the rectangle to the image, so x0 = -2 with w = 4 paints columns 0 and 1.
  void fill(int x0, int y0, int w, int h, uint8_t colour) {
    for (int y = std::max(0, y0); y < std::min(image.height, y0 + h); ++y)
      for (int x = std::max(0, x0); x < std::min(image.width, x0 + w); ++x)
        image.pixels[size_t(y) * size_t(image.width) + size_t(x)] = colour;
  }
  // Each glyph has 8 row bytes after the 4 header bytes, and bit 0 is the leftmost column. "A"
  // (65) thus starts at byte 4 + 65 * 8 = 524. The unsigned char keeps codes above 127 from
  // becoming negative offsets.
  void text(int x, int y, const std::string& s, uint8_t colour, const std::vector<uint8_t>& font) {
    for (unsigned char ch : s) {
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 6; ++col)
          if (font[4 + size_t(ch) * 8 + size_t(row)] & (1 << col)) fill(x + col, y + row, 1, 1, colour);
      x += 6;
    }
  }
};

// The minimum of 20 leaves room for the two label lines, the second of which starts at 10 and ends
// at 18.
int row_height(const Animation& a) { return std::max(a.entry.frame_height * scale, 20) + gap; }

// Three frames 16 wide take 64 + 3 * (32 + 6) = 178 pixels.
int row_width(const Animation& a) {
  return label_width + int(a.frames.size()) * (a.entry.frame_width * scale + gap);
}

struct Colours {
  uint8_t back, cell, terrain_cell, white, dim;
};

// One animation: its name and size on the left, then its frames.
void draw_row(Canvas& canvas, const Animation& a, int x, int y, const Colours& c,
              const std::vector<uint8_t>& font) {
  const ManifestEntry& e = a.entry;
  canvas.text(x, y, e.base, c.white, font);
  canvas.text(x, y + 10,
              std::to_string(e.frame_width) + "x" + std::to_string(e.frame_height) + " " +
                  std::to_string(a.frames.size()),
              c.dim, font);
  x += label_width;
  for (const std::vector<uint8_t>& frame : a.frames) {
    canvas.fill(x, y, e.frame_width * scale, e.frame_height * scale,
                e.kind == Kind::sprite ? c.cell : c.terrain_cell);
    for (int fy = 0; fy < e.frame_height; ++fy)
      for (int fx = 0; fx < e.frame_width; ++fx) {
        uint8_t p = frame[size_t(fy * e.frame_width + fx)];
        // Index 0 is skipped, so the cell colour shows through.
        if (p) canvas.fill(x + fx * scale, y + fy * scale, scale, scale, p);
      }
    x += e.frame_width * scale + gap;
  }
}

}  // namespace

IndexedImage contact_sheet(const std::vector<Animation>& animations, const Palette& palette,
                           const std::vector<uint8_t>& font) {
  // Pieces and effects in the left column; terrain and the logo in the right.
  std::vector<const Animation*> left, right;
  // These pointers refer to the caller's animations and are used only during this call.
  for (const Animation& a : animations) (a.entry.kind == Kind::sprite ? left : right).push_back(&a);
  int left_w = 0, left_h = 0, right_w = 0, right_h = 0;
  for (const Animation* a : left) left_w = std::max(left_w, row_width(*a)), left_h += row_height(*a);
  for (const Animation* a : right) right_w = std::max(right_w, row_width(*a)), right_h += row_height(*a);
  IndexedImage sheet;
  sheet.palette.assign(palette.begin(), palette.end());
  sheet.width = margin + left_w + 3 * margin + right_w + margin;
  sheet.height = margin + 16 + std::max(left_h, right_h) + margin;
  Colours c{nearest(palette, {28, 28, 36}), nearest(palette, {0x4a, 0x8c, 0x3a}),
            nearest(palette, {64, 64, 72}), 15, nearest(palette, {150, 150, 160})};
  // The pixels must exist at full size before drawing, as Canvas never enlarges the image.
  sheet.pixels.assign(size_t(sheet.width) * size_t(sheet.height), c.back);
  Canvas canvas{sheet};
  canvas.text(margin, margin, "Dorplewander art: every animation, frame by frame (2x)", c.white, font);
  int y = margin + 16;
  for (const Animation* a : left) draw_row(canvas, *a, margin, y, c, font), y += row_height(*a);
  // The right column starts again at the top, just below the title.
  y = margin + 16;
  for (const Animation* a : right)
    draw_row(canvas, *a, margin + left_w + 3 * margin, y, c, font), y += row_height(*a);
  return sheet;
}

namespace {

// A picture at half its size for icons too small for it: each 2 x 2 block
// becomes its most common opaque colour (transparent when none is), so
// the small icon stays crisp pixel art rather than a blur.
std::vector<uint8_t> half_size(const std::vector<uint8_t>& pixels, int w, int h, int* hw, int* hh) {
  *hw = (w + 1) / 2, *hh = (h + 1) / 2;
  std::vector<uint8_t> half(size_t(*hw) * size_t(*hh), 0);
  for (int y = 0; y < *hh; ++y)
    for (int x = 0; x < *hw; ++x) {
      std::map<uint8_t, int> count;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
          if (2 * x + dx < w && 2 * y + dy < h)
            if (const uint8_t p = pixels[size_t((2 * y + dy) * w + 2 * x + dx)]) ++count[p];
      int best = 0;
      for (const auto& [colour, n] : count)
        if (n > best) best = n, half[size_t(y * *hw + x)] = colour;
    }
  return half;
}

}  // namespace

IndexedImage game_icon(const std::vector<Animation>& animations, const Palette& palette, int size) {
  auto find = [&animations](const char* base) -> const Animation& {
    for (const Animation& a : animations)
      if (a.entry.base == base && !a.frames.empty()) return a;
    throw Failure(std::string("the icon needs the animation ") + base);
  };
  const Animation& piece = find("dorple");
  const Animation& ground = find("grass");
  int pw = piece.entry.frame_width, ph = piece.entry.frame_height;
  std::vector<uint8_t> picture = piece.frames[0];
  const int gw = ground.entry.frame_width, gh = ground.entry.frame_height;
  // Too small for the piece with two pixels to spare: the piece at half size.
  if (std::max(pw, ph) + 2 > size) picture = half_size(picture, pw, ph, &pw, &ph);
  // The piece with a quarter of its size as a margin all round, in whole
  // pixels; an icon smaller than that is the piece on its ground, edge to edge.
  const int cells = std::min(size, std::max(pw, ph) * 3 / 2), scale = std::max(1, size / cells);
  IndexedImage icon;
  icon.palette.assign(palette.begin(), palette.end());
  icon.width = icon.height = size;
  icon.pixels.assign(size_t(size) * size_t(size), 0);
  const int x0 = (size - cells * scale) / 2, y0 = x0;
  for (int y = 0; y < cells; ++y)
    for (int x = 0; x < cells; ++x) {
      const uint8_t g = ground.frames[0][size_t((y % gh) * gw + x % gw)];
      const int ox = (cells - pw) / 2, oy = (cells - ph) / 2;
      const bool inside = x >= ox && x < ox + pw && y >= oy && y < oy + ph;
      const uint8_t p = inside ? picture[size_t((y - oy) * pw + (x - ox))] : 0;
      for (int sy = 0; sy < scale; ++sy)
        for (int sx = 0; sx < scale; ++sx)
          icon.pixels[size_t(y0 + y * scale + sy) * size_t(size) + size_t(x0 + x * scale + sx)] = p ? p : g;
    }
  return icon;
}

}  // namespace assets
