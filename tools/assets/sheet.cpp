// sheet.cpp: the contact sheet, every animation frame by frame at twice the
// game's size, each row headed by its base name in the game's own font.
#include <algorithm>

#include "tools/assets/gamedata.h"

namespace assets {

namespace {

constexpr int scale = 2;
constexpr int margin = 8;
constexpr int label_width = 64;
constexpr int gap = 6;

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
  void fill(int x0, int y0, int w, int h, uint8_t colour) {
    for (int y = std::max(0, y0); y < std::min(image.height, y0 + h); ++y)
      for (int x = std::max(0, x0); x < std::min(image.width, x0 + w); ++x)
        image.pixels[size_t(y) * size_t(image.width) + size_t(x)] = colour;
  }
  void text(int x, int y, const std::string& s, uint8_t colour, const std::vector<uint8_t>& font) {
    for (unsigned char ch : s) {
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 6; ++col)
          if (font[4 + size_t(ch) * 8 + size_t(row)] & (1 << col)) fill(x + col, y + row, 1, 1, colour);
      x += 6;
    }
  }
};

int row_height(const Animation& a) { return std::max(a.entry.frame_height * scale, 20) + gap; }

}  // namespace

IndexedImage contact_sheet(const std::vector<Animation>& animations, const Palette& palette,
                           const std::vector<uint8_t>& font) {
  IndexedImage sheet;
  sheet.palette.assign(palette.begin(), palette.end());
  int width = 0, height = margin + 12;
  for (const Animation& a : animations) {
    int frames = int(a.frames.size());
    width = std::max(width, label_width + frames * (a.entry.frame_width * scale + gap));
    height += row_height(a);
  }
  sheet.width = width + 2 * margin;
  sheet.height = height + margin;
  uint8_t back = nearest(palette, {28, 28, 36});
  uint8_t cell = nearest(palette, {0x4a, 0x8c, 0x3a});  // grass, as the game shows pieces
  uint8_t terrain_cell = nearest(palette, {64, 64, 72});
  uint8_t white = 15, dim = nearest(palette, {150, 150, 160});
  sheet.pixels.assign(size_t(sheet.width) * size_t(sheet.height), back);
  Canvas canvas{sheet};
  canvas.text(margin, margin, "Dorplewander art: every animation, frame by frame (2x)", white, font);
  int y = margin + 16;
  for (const Animation& a : animations) {
    const ManifestEntry& e = a.entry;
    canvas.text(margin, y, e.base, white, font);
    canvas.text(margin, y + 10,
                std::to_string(e.frame_width) + "x" + std::to_string(e.frame_height) + " " +
                    std::to_string(a.frames.size()),
                dim, font);
    int x = margin + label_width;
    for (const std::vector<uint8_t>& frame : a.frames) {
      uint8_t under = e.kind == Kind::sprite ? cell : terrain_cell;
      canvas.fill(x, y, e.frame_width * scale, e.frame_height * scale, under);
      for (int fy = 0; fy < e.frame_height; ++fy)
        for (int fx = 0; fx < e.frame_width; ++fx) {
          uint8_t p = frame[size_t(fy * e.frame_width + fx)];
          if (p) canvas.fill(x + fx * scale, y + fy * scale, scale, scale, p);
        }
      x += e.frame_width * scale + gap;
    }
    y += row_height(a);
  }
  return sheet;
}

}  // namespace assets
