// mappng.cpp: a map's picture both ways and the sheet of maps.
#include "tools/assets/mappng.h"

#include <algorithm>

namespace assets {

// Ties terrain codes to colours for the whole file: the position of a row is its terrain code, so
// map_picture and map_sheet use codes directly as palette indices, while map_from_picture searches
// the table for a pixel's colour. Keep the rows in code order and their colours distinct, since
// that search keeps the last match. Changing a colour makes pictures drawn with the old one
// unreadable.
const Rgb MAP_COLOURS[mapgen::NUM_TERRAIN] = {
    {72, 160, 56},   // grass
    {140, 140, 140}, // rocks
    {24, 110, 40},   // tree
    {232, 200, 96},  // safe (never in a map)
    {40, 96, 208},   // water
    {136, 184, 72},  // bush
    {120, 96, 80},   // mountain
    {176, 72, 56},   // wall
    {16, 72, 32},    // forest
};

IndexedImage map_picture(const mapgen::Grid& map) {
  IndexedImage img;
  img.width = map.width;
  img.height = map.height;
  img.pixels = map.codes;
  img.palette.assign(std::begin(MAP_COLOURS), std::end(MAP_COLOURS));
  return img;
}

// Matches by colour, not by palette index, so a paint program may reorder the palette: if index 0
// holds {40, 96, 208}, the square still becomes code 4.
mapgen::Grid map_from_picture(const IndexedImage& p, const std::string& path) {
  if (p.width < mapgen::MIN_WIDTH || p.height < mapgen::MIN_HEIGHT || p.width > mapgen::MAX_WIDTH ||
      p.height > mapgen::MAX_HEIGHT)
    throw Failure(path + ": the picture is " + std::to_string(p.width) + " x " +
                  std::to_string(p.height) + " pixels; a map is " + std::to_string(mapgen::MIN_WIDTH) +
                  " x " + std::to_string(mapgen::MIN_HEIGHT) + " to " +
                  std::to_string(mapgen::MAX_WIDTH) + " x " + std::to_string(mapgen::MAX_HEIGHT));
  mapgen::Grid g(p.width, p.height, mapgen::T_GRASS);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t index = p.at(x, y);
      int code = -1;
      // An index beyond the palette leaves code at -1 and fails like an unknown colour.
      if (index < p.palette.size())
        for (int c = 0; c < mapgen::NUM_TERRAIN; ++c)
          if (c != mapgen::T_SAFE && p.palette[index] == MAP_COLOURS[c]) code = c;
      if (code < 0)
        throw Failure(path + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                      ") has a colour that is no terrain kind's");
      g.set(x, y, uint8_t(code));
    }
  return g;
}

IndexedImage map_sheet(const std::vector<std::pair<std::string, mapgen::Grid>>& maps,
                       const std::vector<uint8_t>& font) {
  constexpr int scale = 3, margin = 8, label = 12, columns = 2;
  constexpr int cell_w = mapgen::MAX_WIDTH * scale + margin, cell_h = mapgen::MAX_HEIGHT * scale + label + margin;
  // Rounds up, so 5 maps take (5 + 1) / 2 = 3 rows; no maps give 0 rows and a sheet of margin
  // only.
  const int rows = int(maps.size() + columns - 1) / columns;
  IndexedImage img;
  img.width = margin + columns * cell_w;
  img.height = margin + rows * cell_h;
  img.palette.assign(std::begin(MAP_COLOURS), std::end(MAP_COLOURS));
  // Taken before the two colours are appended, so black and white follow the terrain codes and map
  // squares need no translation.
  const uint8_t black = uint8_t(img.palette.size()), white = uint8_t(black + 1);
  img.palette.push_back({0, 0, 0});
  img.palette.push_back({255, 255, 255});
  img.pixels.assign(size_t(img.width) * size_t(img.height), black);
  // Drops pixels outside the sheet, so a long heading is cut at the right edge instead of writing
  // past its row.
  auto put = [&](int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < img.width && y < img.height)
      img.pixels[size_t(y) * size_t(img.width) + size_t(x)] = c;
  };
  for (size_t i = 0; i < maps.size(); ++i) {
    const int left = margin + int(i % columns) * cell_w, top = margin + int(i / columns) * cell_h;
    const auto& [name, g] = maps[i];
    int x = left;
    for (unsigned char ch : name + "  " + std::to_string(g.width) + " x " + std::to_string(g.height)) {
      // Glyphs follow a 4-byte header, 8 bytes each, with bit 0 the leftmost column: 'A' (65)
      // starts at byte 4 + 65 * 8 = 524.
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 6; ++col)
          if (font[4 + size_t(ch) * 8 + size_t(row)] & (1 << col)) put(x + col, top + row, white);
      x += 6;
    }
    // Integer division repeats each square: xx 0 to 2 reads column 0, 3 to 5 column 1.
    for (int y = 0; y < g.height * scale; ++y)
      for (int xx = 0; xx < g.width * scale; ++xx) put(left + xx, top + label + y, g.at(xx / scale, y / scale));
  }
  return img;
}

}  // namespace assets
