// fixture.h: a small data set for the game tests, written into a temporary
// directory: a palette, one tiny single-colour image per animation frame, a
// title image, a 30 x 20 map and a font whose glyphs spell out their own
// character codes, so that a test can read text back from the screen.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "anim/framename.h"
#include "tools/dm256/dm256.h"

namespace fixture {

// Colour of every image; frames of one animation get consecutive colours.
struct art {
  const char* name;
  int frames;
  uint8_t colour;
};

inline constexpr art ARTS[] = {
    {"dorple", 1, 150},   {"dorpwiz", 1, 151},  {"dorplino", 1, 152}, {"ubblast", 1, 153},
    {"dorplett", 1, 154}, {"grumking", 1, 156}, {"lgrumbug", 1, 157}, {"grumbugg", 1, 167},
    {"grumbom4", 1, 158}, {"grave", 1, 159},    {"bblast", 3, 160},   {"grumbomb", 1, 170},
    {"cursor", 2, 173},   {"brokebug", 1, 175}, {"house", 1, 176},    {"sgrumjug", 1, 180},
    {"lgrumjug", 1, 181}, {"cgrumjug", 1, 182}, {"grumjug", 1, 183},  {"ngrumjug", 1, 184},
    {"dorpbop", 1, 185},  {"lgrumbop", 1, 186}, {"rgrumbop", 1, 187}, {"spell", 2, 188},
};

inline uint8_t colour_of(const std::string& name) {
  for (const art& a : ARTS)
    if (name == a.name) return a.colour;
  return 0;
}

inline constexpr int PIECE_SIZE = 8;  // every piece image is 8 x 8
inline constexpr uint8_t LOGO_COLOUR = 200;
inline constexpr int LOGO_W = 16, LOGO_H = 8;
// Terrain codes 0 to 3 and the colours of their 24 x 24 images.
inline constexpr const char* TERRAIN[] = {"open", "rock", "water", "safe"};
inline constexpr uint8_t TERRAIN_COLOUR[] = {140, 141, 142, 143};

inline bool write_image(const std::string& path, int w, int h, uint8_t colour) {
  std::vector<uint8_t> pixels(size_t(w) * h, colour);
  return dm256::write_file(path, dm256::encode_image(w, h, pixels.data()));
}

// Glyph of character c: row 0 a full bar (every glyph, the space too), row 1
// the low six bits of c, row 2 the top two bits.
inline std::vector<uint8_t> font_bytes() {
  std::vector<uint8_t> f = {0, 0, 8, 6};
  for (int c = 0; c < 256; ++c) {
    uint8_t rows[8] = {0x3f, uint8_t(c & 0x3f), uint8_t(c >> 6), 0, 0, 0, 0, 0};
    f.insert(f.end(), rows, rows + 8);
  }
  return f;
}

inline std::vector<uint8_t> palette_bytes() {
  uint8_t rgb[768];
  for (int i = 0; i < 256; ++i) {
    rgb[3 * i] = uint8_t(i % 64);
    rgb[3 * i + 1] = uint8_t((i * 7) % 64);
    rgb[3 * i + 2] = uint8_t((i * 13) % 64);
  }
  return dm256::encode_palette(rgb);
}

// A map: terrain codes by [y][x].
struct mapgrid {
  int width = 30, height = 20;
  std::vector<std::vector<uint8_t>> codes;
  mapgrid(int w = 30, int h = 20) : width(w), height(h), codes(size_t(h), std::vector<uint8_t>(size_t(w), 0)) {}
  void set(int x, int y, uint8_t code) { codes[size_t(y)][size_t(x)] = code; }
};

// The standard field: open ground everywhere (column 0 too, so that a Dorple
// can walk round the world's edge into the safe zone in a few steps), some
// rock and water, and water on the title's centre square (15, 5).
inline mapgrid standard_map() {
  mapgrid m;
  for (int y = 8; y <= 12; ++y) m.set(10, y, 1);
  for (int x = 18; x <= 21; ++x) m.set(x, 15, 2);
  m.set(15, 5, 2);
  m.set(5, 19, 1);
  return m;
}

inline std::string map_text(const mapgrid& m) {
  std::string s = std::to_string(std::size(TERRAIN)) + "\n24\n" + std::to_string(m.width) + "\n" +
                  std::to_string(m.height) + "\n";
  for (const char* t : TERRAIN) s += std::string(t) + "\n";
  for (const auto& row : m.codes) {
    s.append(row.begin(), row.end());
    s += "\n";
  }
  return s;
}

// Which files to leave out or spoil.
struct options {
  bool palette = true;
  bool font = true;
  bool map = true;
  mapgrid grid = standard_map();
  std::string map_override;  // written instead of the grid when not empty
};

// A temporary data directory that is removed again with the object.
class dataset {
public:
  std::filesystem::path dir;

  explicit dataset(const options& o = options()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dorplefix-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) std::abort();
    dir = buf.data();
    write(o);
  }
  ~dataset() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  dataset(const dataset&) = delete;
  dataset& operator=(const dataset&) = delete;

  std::string path(const std::string& name) const { return (dir / name).string(); }

private:
  void write(const options& o) {
    for (const art& a : ARTS)
      for (int n = 1; n <= a.frames; ++n)
        write_image(path(frame_file_name(a.name, n)), PIECE_SIZE, PIECE_SIZE,
                    uint8_t(a.colour + n - 1));
    write_image(path("dorplog.drw"), LOGO_W, LOGO_H, LOGO_COLOUR);
    for (size_t i = 0; i < std::size(TERRAIN); ++i)
      write_image(path(std::string(TERRAIN[i]) + ".drw"), 24, 24, TERRAIN_COLOUR[i]);
    if (o.palette) dm256::write_file(path("dm256.pal"), palette_bytes());
    if (o.font) dm256::write_file(path("6x8b.fnt"), font_bytes());
    if (o.map) {
      std::ofstream f(path("dorple.map"), std::ios::binary);
      f << (o.map_override.empty() ? map_text(o.grid) : o.map_override);
    }
  }
};

// Reads text drawn with the fixture font: n cells of 6 pixels from (x, y)
// of a w-wide 8-bit picture; '?' where a cell holds no glyph in `colour`.
inline std::string read_text(const uint8_t* pixels, int w, int x, int y, int n, int colour) {
  std::string s;
  for (int i = 0; i < n; ++i, x += 6) {
    auto at = [&](int dx, int dy) { return pixels[size_t(y + dy) * w + x + dx] == colour; };
    bool bar = true;
    for (int b = 0; b < 6; ++b) bar = bar && at(b, 0);
    if (!bar) {
      s += '?';
      continue;
    }
    int c = 0;
    for (int b = 0; b < 6; ++b) c |= at(b, 1) << b;
    for (int b = 0; b < 2; ++b) c |= at(b, 2) << (6 + b);
    s += char(c);
  }
  return s;
}

}  // namespace fixture
