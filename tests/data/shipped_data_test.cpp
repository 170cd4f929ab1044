// Checks the data set the build writes into the data directory: every image
// the game loads, the palette, the font and the battlefield.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "anim/framename.h"
#include "support/support.h"
#include "tools/assets/gamedata.h"

namespace {

const std::string data_dir = DORPLE_DATA;

// A file that cannot be opened gives an empty vector, not an error. The size checks in the callers
// therefore also catch a missing file.
std::vector<uint8_t> slurp(const std::string& name) {
  std::ifstream in(data_dir + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool exists(const std::string& name) { return std::ifstream(data_dir + "/" + name).good(); }

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  bool ok = false;
  // There is no bounds check, so call this only for an image whose ok is true, with x and y inside
  // it. In a 24-wide image, (3, 2) is pixel 51.
  uint8_t at(int x, int y) const { return pixels[size_t(y * width + x)]; }
};

// Low byte first: 0x2C, 0x01 gives 300. A high byte of 0x80 or more gives a negative number, which
// load_image rejects as a size.
int16_t word(const std::vector<uint8_t>& b, size_t at) {
  return int16_t(b[at] | (b[at + 1] << 8));
}

// Reads a DM256 image as the game does: header, then raw or run-length data.
Image load_image(const std::string& name) {
  Image img;
  std::vector<uint8_t> b = slurp(name);
  // The size test must come first, as the comparison reads 17 bytes and the fields below lie
  // within the first 30.
  if (b.size() < 30 || std::string(b.begin(), b.begin() + 17) != "DM256 Image File ") return img;
  img.width = word(b, 22);
  img.height = word(b, 24);
  if (img.width <= 0 || img.height <= 0) return img;
  if (b[17] == 1) {
    for (size_t i = 30; i < b.size();) {
      // A byte other than 255 is one pixel; 255 starts a run of three bytes: the marker, the
      // colour, then the count. So 255, 9, 5 stands for five pixels of colour 9, and a single
      // pixel of colour 255 has to be written as 255, 255, 1.
      if (b[i] != 255) {
        img.pixels.push_back(b[i++]);
      } else {
        // A run cut off by the end of the file leaves ok false.
        if (i + 2 >= b.size()) return img;
        img.pixels.insert(img.pixels.end(), b[i + 2], b[i + 1]);
        i += 3;
      }
    }
  } else {
    img.pixels.assign(b.begin() + 30, b.end());
  }
  // The decoders do not stop at the expected size, so this comparison catches surplus pixels as
  // well as missing ones.
  img.ok = img.pixels.size() == size_t(img.width) * size_t(img.height);
  return img;
}

// The game's numbered family, frames 1 to 9.
std::vector<std::string> family(const std::string& base) {
  std::vector<std::string> names;
  for (int k = 1; k <= 9; ++k) {
    const std::string name = frame_file_name(base, k);
    // The first gap ends the family, so a frame after a missing number is not seen. Without frame
    // 1 the list is empty.
    if (!exists(name)) break;
    names.push_back(name);
  }
  return names;
}

std::vector<Image> frames(const std::string& base) {
  std::vector<Image> out;
  // Images that fail to load stay in the list with ok false, so a caller that reads pixels by
  // position must check ok first.
  for (const std::string& f : family(base)) out.push_back(load_image(f));
  return out;
}

// Every animation the icon catalogue loads.
const std::vector<std::string> pieces = {
    "dorple",   "dorpwiz",  "dorplino", "dorplett", "ubblast",  "grumking", "lgrumbug", "grumbugg",
    "grumbom4", "sgrumjug", "lgrumjug", "cgrumjug", "grumjug",  "ngrumjug", "grave",    "bblast",
    "grumbomb", "cursor",   "brokebug", "house",    "dorpbop",  "lgrumbop", "rgrumbop"};

TEST(ShippedImages, EveryCatalogueNameLoadsFramesWithinTheLimits) {
  std::vector<std::string> all = pieces;
  // "spell" is not in pieces because its size rule differs: exactly 24 x 24, where a piece may be
  // at most 20 x 20.
  all.push_back("spell");
  for (const std::string& base : all) {
    SCOPED_TRACE(base);
    std::vector<Image> f = frames(base);
    // The other tests loop over frames() and do nothing for an empty family, so this is the line
    // that insists on a first frame for each name.
    ASSERT_GE(f.size(), 1u) << "no " << base << ".drw";
    for (const Image& img : f) {
      ASSERT_TRUE(img.ok);
      // The width is rounded up to a multiple of 8 and then split over four planes. A width of 20
      // becomes 24, or 6 bytes per plane row, and that count must fit in one byte.
      int planar = (img.width + 7) / 8 * 8;
      EXPECT_LE(planar / 4, 255);
      EXPECT_LE(img.height, 255);
      EXPECT_LE(img.width * img.height + 4, 65535);
    }
  }
}

TEST(ShippedImages, PiecesFitTheirSquareAndThePanel) {
  for (const std::string& base : pieces)
    for (const Image& img : frames(base)) {
      SCOPED_TRACE(base);
      EXPECT_LE(img.width, 20);
      EXPECT_LE(img.height, 20);
      EXPECT_GE(img.width, 10);
    }
  for (const Image& img : frames("spell")) {
    EXPECT_EQ(img.width, 24);
    EXPECT_EQ(img.height, 24);
  }
}

// An effect is drawn where its spawner's own frame would be, so it must have
// the spawner's size to stay in place.
TEST(ShippedImages, EffectsMatchTheSizeOfThePieceTheyReplace) {
  struct Case {
    std::string piece;
    std::vector<std::string> effects;
  };
  // "bblast" and "grumbomb" name themselves as effects, which makes all their frames keep the size
  // of their first.
  const std::vector<Case> cases = {
      {"dorplino", {"dorpbop"}},
      {"grumjug", {"lgrumjug", "cgrumjug", "sgrumjug", "ngrumjug", "lgrumbop", "rgrumbop"}},
      {"bblast", {"bblast"}},
      {"grumbomb", {"grumbomb"}},
  };
  for (const Case& c : cases) {
    Image first = load_image(c.piece + ".drw");
    for (const std::string& e : c.effects)
      for (const Image& img : frames(e)) {
        SCOPED_TRACE(e);
        EXPECT_EQ(img.width, first.width);
        EXPECT_EQ(img.height, first.height);
      }
  }
}

TEST(ShippedImages, EveryImageFileAvoidsColour255) {
  std::vector<std::string> all = pieces;
  all.insert(all.end(), {"spell", "dorplog"});
  for (const std::string& base : all)
    for (const Image& img : frames(base)) {
      SCOPED_TRACE(base);
      // Decoded pixels are counted, not file bytes, since in run-length data a 255 byte is
      // normally just the run marker.
      EXPECT_EQ(std::count(img.pixels.begin(), img.pixels.end(), 255), 0);
    }
}

// The allocation screen's pictures (the asset tool's list) keep clear the
// columns before the text of their line, so no picture touches its text.
TEST(ShippedImages, AllocationPicturesKeepTwoColumnsBeforeTheirText) {
  for (const std::string base : assets::allocation_pictures) {
    Image first = load_image(base + ".drw");
    ASSERT_TRUE(first.ok) << base;
    // A picture narrower than the first forbidden column skips the loop and passes. In a 20-pixel
    // picture the columns at stake are 18 and 19, in line with the x 18 that the tool test below
    // expects.
    for (int x = assets::allocation_text_gap - assets::allocation_text_margin; x < first.width; ++x)
      for (int y = 0; y < first.height; ++y)
        EXPECT_EQ(first.at(x, y), 0) << base << " at x " << x << ", y " << y;
  }
}

// The asset tool refuses such a picture, naming its file: here a 20-pixel
// wide picture that fills every column stands in for each side's picture.
TEST(AssetTool, RefusesAnAllocationPictureThatReachesItsText) {
  namespace fs = std::filesystem;
  for (const char* victim : {"dorplino", "cgrumjug"}) {
    // Each victim gets its own copy of the assets, so one bad picture at a time is tried and the
    // source tree stays untouched.
    support::TempDir dir;
    const fs::path src = dir.path() / "assets";
    fs::copy(fs::path(DORPLE_SOURCE) / "assets", src, fs::copy_options::recursive);
    fs::copy_file(src / "art" / "house.png", src / "art" / (std::string(victim) + ".png"),
                  fs::copy_options::overwrite_existing);
    support::RunResult r = support::run_program(
        DORPLE_ASSETS_BIN, {"--source", src.string(), "--out", dir.file("data")});
    EXPECT_EQ(r.status, 1) << victim;
    EXPECT_NE(r.err.find(std::string(victim) + ".png: frame 1 has a pixel at x 18"), std::string::npos)
        << r.err;
  }
}

TEST(ShippedImages, TheUnsetBombIsAPlainBomb) {
  // "grumbomb" frame 4 and "grumbom4" frame 1 are the same file; the unset
  // bomb must not look like a moment of the explosion.
  std::vector<Image> unset = frames("grumbom4");
  ASSERT_GE(unset.size(), 1u);
  Image armed = load_image("grumbomb.drw");
  ASSERT_TRUE(armed.ok && unset[0].ok);
  auto opaque = [](const Image& i) { return std::count_if(i.pixels.begin(), i.pixels.end(), [](uint8_t p) { return p != 0; }); };
  // The pictures may differ in opaque pixels by less than a quarter of the armed bomb's count, in
  // whole numbers: with 102 opaque pixels the limit is 25, so a difference of 24 passes and 25
  // fails.
  EXPECT_LT(std::abs(opaque(unset[0]) - opaque(armed)), opaque(armed) / 4);
}

TEST(ShippedImages, TitleLogoFitsTheScreens) {
  Image logo = load_image("dorplog.drw");
  ASSERT_TRUE(logo.ok);
  EXPECT_LE(logo.width, 230);
  EXPECT_LE(logo.height, 34);
  EXPECT_GT(std::count(logo.pixels.begin(), logo.pixels.end(), 0), 0) << "colour 0 is its background";
  EXPECT_EQ(std::count(logo.pixels.begin(), logo.pixels.end(), 255), 0);
}

// ---------------------------------------------------------------- palette

struct Rgb6 {
  int r, g, b;
  // The weights add up to 1, so brightness keeps the 0 to 63 range of the components and white
  // comes out at 63.
  double lum() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

std::vector<Rgb6> palette() {
  std::vector<uint8_t> b = slurp("dm256.pal");
  std::vector<Rgb6> p;
  // A file of the wrong size yields an empty palette, so callers must check for 256 entries before
  // indexing.
  if (b.size() != 19 + 768) return p;
  // Three bytes per colour follow the 19-byte header; colour 10, for example, is at bytes 49 to
  // 51.
  for (size_t i = 0; i < 256; ++i) p.push_back({b[19 + i * 3], b[20 + i * 3], b[21 + i * 3]});
  return p;
}

TEST(ShippedPalette, HeaderAndSixBitColours) {
  std::vector<uint8_t> b = slurp("dm256.pal");
  ASSERT_EQ(b.size(), 787u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 19), "DM256 Palette File ");
  // VGA palette registers hold six bits per component, hence the ceiling of 63.
  for (size_t i = 19; i < b.size(); ++i) EXPECT_LE(b[i], 63);
}

TEST(ShippedPalette, TextsAndTacticalMapReadAtAGlance) {
  std::vector<Rgb6> p = palette();
  ASSERT_EQ(p.size(), 256u);
  EXPECT_EQ(p[0].r + p[0].g + p[0].b, 0) << "colour 0 is black";
  // 189 is 3 x 63, so with components capped at 63 only full white can reach it.
  EXPECT_EQ(p[15].r + p[15].g + p[15].b, 189) << "colour 15 is white";
  struct Pair {
    int text, back;
  };
  // texts on their backgrounds: panel and allocation (10, 31 on black),
  // title prompt (15 on 1), help and ending (15 on black)
  for (Pair t : {Pair{10, 0}, Pair{31, 0}, Pair{15, 1}, Pair{15, 0}})
    EXPECT_GT(p[size_t(t.text)].lum() - p[size_t(t.back)].lum(), 30) << t.text << " on " << t.back;
  // tactical map: dots on open ground and on the safe zone, terrain classes apart
  auto apart = [&](int a, int b) {
    // This is a squared distance, which avoids the root: the limit of 400 below means more than 20
    // steps apart, and 150 a little over 12.
    int dr = p[size_t(a)].r - p[size_t(b)].r, dg = p[size_t(a)].g - p[size_t(b)].g,
        db = p[size_t(a)].b - p[size_t(b)].b;
    return dr * dr + dg * dg + db * db;
  };
  for (int dot : {58, 28, 15})
    for (int ground : {43, 111}) EXPECT_GT(apart(dot, ground), 400) << dot << " on " << ground;
  EXPECT_GT(apart(58, 28), 400);
  const int classes[] = {43, 8, 63, 111};
  for (int a : classes)
    for (int b : classes)
      if (a < b) {
        // The a < b condition takes each of the six pairs once and leaves out a colour against
        // itself, whose distance of 0 would fail.
        EXPECT_GT(apart(a, b), 150) << a << " and " << b;
      }
}

// ---------------------------------------------------------------- font

TEST(ShippedFont, HeaderAndPrintableAsciiDrawn) {
  std::vector<uint8_t> f = slurp("6x8b.fnt");
  // Four header bytes plus 256 glyphs of 8 rows make 2052. This has to be fatal, as the glyph loop
  // below indexes on the strength of it.
  ASSERT_EQ(f.size(), 2052u);
  EXPECT_EQ(f[0], 0) << "first character code";
  EXPECT_EQ(f[2], 8) << "height";
  EXPECT_EQ(f[3], 6) << "width";
  std::set<std::vector<uint8_t>> shapes;
  for (int c = 32; c < 127; ++c) {
    // Glyphs start after the header, one byte per row: 'A', code 65, takes bytes 524 to 531.
    std::vector<uint8_t> glyph(f.begin() + 4 + c * 8, f.begin() + 12 + c * 8);
    bool blank = std::all_of(glyph.begin(), glyph.end(), [](uint8_t r) { return r == 0; });
    EXPECT_EQ(blank, c == 32) << "character " << c;
    // The cell is six pixels wide, in the low six bits of a row. The mask covers bit 5, the gap
    // between letters, and the two unused bits above it, which leaves five columns for the shape.
    for (uint8_t row : glyph) EXPECT_EQ(row & 0xe0, 0) << "character " << c << " leaves its gap column";
    // The set refuses a glyph it already holds, so two characters with identical rows fail here.
    EXPECT_TRUE(shapes.insert(glyph).second) << "character " << c << " looks like another";
  }
}

// ---------------------------------------------------------------- map

struct MapFile {
  int icons = 0, square = 0, width = 0, height = 0;
  std::vector<std::string> names;
  std::vector<uint8_t> codes;
  bool ok = false;
  int at(int x, int y) const { return codes[size_t(y * width + x)]; }
};

// These are the space and the control codes from tab to carriage return. Terrain codes 14 and 15
// lie just outside, so they can stand in the map as plain bytes.
bool space(uint8_t c) { return c == 32 || (c >= 9 && c <= 13); }

// Reads the map as the game does: four numbers, the names, then one byte per
// square with whitespace skipped before each.
MapFile load_map() {
  MapFile m;
  std::vector<uint8_t> b = slurp("dorple.map");
  size_t i = 0;
  auto word = [&]() {
    while (i < b.size() && space(b[i])) ++i;
    std::string w;
    while (i < b.size() && !space(b[i])) w += char(b[i++]);
    return w;
  };
  std::string head_words;
  for (int n = 0; n < 4; ++n) head_words += word() + " ";
  std::istringstream head(head_words);
  // Missing or non-numeric header words make the extraction fail, and the map is returned with ok
  // false.
  if (!(head >> m.icons >> m.square >> m.width >> m.height)) return m;
  for (int n = 0; n < m.icons; ++n) m.names.push_back(word());
  for (int n = 0; n < m.width * m.height; ++n) {
    while (i < b.size() && space(b[i])) ++i;
    // The data ran out before width x height codes were read, so ok stays false and codes is
    // short.
    if (i == b.size()) return m;
    m.codes.push_back(b[i++]);
  }
  // The last code must also be the last byte of the file: even a final newline leaves ok false,
  // because whitespace is skipped only before a code.
  m.ok = i == b.size();
  return m;
}

// The field is 29 x 19 squares. Row 0 and column 0 lie outside it, as does everything beyond x 29
// or y 19.
bool in_field(int x, int y) { return x >= 1 && x <= 29 && y >= 1 && y <= 19; }

TEST(ShippedMap, HeaderNamesAndCodes) {
  MapFile m = load_map();
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(m.square, 24);
  EXPECT_GE(m.width, 30);
  EXPECT_GE(m.height, 20);
  // Fatal, because the next line indexes the first four names.
  ASSERT_GE(m.icons, 4) << "codes 0 to 3 need their terrain";
  for (int code : {0, 1, 2, 3}) EXPECT_TRUE(exists(m.names[size_t(code)] + ".drw")) << code;
  for (uint8_t c : m.codes) {
    EXPECT_LT(c, m.icons);
    // Codes 9 to 13 cannot be used at all: load_map would skip them as whitespace and every later
    // square would shift.
    EXPECT_TRUE(c <= 8 || c == 14 || c == 15) << int(c);
    EXPECT_NE(c, 3) << "the safe zone is painted by the game";
  }
}

TEST(ShippedMap, TerrainFramesCoverTheirSquare) {
  MapFile m = load_map();
  ASSERT_TRUE(m.ok);
  std::set<uint8_t> used(m.codes.begin(), m.codes.end());
  // The file holds no code 3, but the game paints it for the safe zone, so its terrain is added by
  // hand.
  used.insert(3);
  for (uint8_t code : used) {
    const std::string& name = m.names[code];
    std::vector<Image> f = frames(name);
    ASSERT_GE(f.size(), 1u) << name;
    for (const Image& img : f) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(img.ok);
      EXPECT_LE(img.width, 127);
      EXPECT_LE(img.height, 127);
      EXPECT_LE(img.width * img.height, 4681);
      EXPECT_EQ(img.width, m.square);
      ASSERT_GE(img.height, m.square);
      int holes = 0;
      // Only the bottom square of the picture must be free of colour 0. With a height of 30 and
      // squares of 24, rows 6 to 29 are checked, and the six rows above may be transparent. The
      // height assertion keeps the first row from going negative.
      for (int y = img.height - m.square; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) holes += img.at(x, y) == 0;
      EXPECT_EQ(holes, 0);
      EXPECT_EQ(std::count(img.pixels.begin(), img.pixels.end(), 255), 0);
    }
  }
}

TEST(ShippedMap, StartSafeAndGrumjugSquaresAreOpenAndTheFieldIsClosed) {
  MapFile m = load_map();
  ASSERT_TRUE(m.ok);
  for (int y = 1; y <= 19; ++y)
    for (int x : {1, 2, 28, 29}) EXPECT_EQ(m.at(x, y), 0) << x << "," << y;
  EXPECT_EQ(m.at(15, 1), 0);
  EXPECT_EQ(m.at(16, 1), 0);
  int open = 0;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      if (!in_field(x, y)) {
        EXPECT_NE(m.at(x, y), 0) << "open outside the field at " << x << "," << y;
      }
      // This counts columns 2 to 27 over 19 rows, 494 squares, of which at least 247 must be open.
      if (x >= 2 && x <= 27 && y >= 1 && y <= 19) open += m.at(x, y) == 0;
    }
  EXPECT_GE(open * 2, 26 * 19) << "most of the field is open ground";
  // The view shows 7 squares either side and 4 above and below: where the
  // map wraps it must show scenery, never the far side of the field.
  EXPECT_GE(m.width - 30 + 1, 7 + 1);
  // The rows outside the field are row 0 and those from 20 on, height - 19 in all. Five are
  // needed, so the map must be at least 24 high; the columns work the same way and need a width of
  // 37.
  EXPECT_GE(m.height - 20 + 1, 4 + 1);
}

TEST(ShippedMap, FieldIsOneFairNetworkWithoutDeadEnds) {
  MapFile m = load_map();
  ASSERT_TRUE(m.ok);
  // The field test comes first and guards the lookup, so neighbours beyond the edge count as
  // closed and the search does not wrap round the map.
  auto open = [&](int x, int y) { return in_field(x, y) && m.at(x, y) == 0; };
  std::vector<bool> seen(m.codes.size());
  std::vector<std::pair<int, int>> todo = {{1, 1}};
  seen[size_t(m.width + 1)] = true;
  // This is a flood fill from (1, 1) over the eight directions, diagonals included. The order of
  // visits does not matter, only which squares are reached.
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (open(x + dx, y + dy) && !seen[size_t((y + dy) * m.width + x + dx)]) {
          // Squares are marked when pushed, not when popped, so none enters the list twice.
          seen[size_t((y + dy) * m.width + x + dx)] = true;
          todo.push_back({x + dx, y + dy});
        }
  }
  for (int y = 1; y <= 19; ++y)
    for (int x = 1; x <= 29; ++x) {
      // Closed squares are skipped, so the mirror check below compares open ground only: (4, y)
      // open needs (26, y) open, while two facing obstacles may be of different terrain.
      if (!open(x, y)) continue;
      EXPECT_TRUE(seen[size_t(y * m.width + x)]) << "cut off: " << x << "," << y;
      // Counts open neighbours in eight directions, leaving out the square itself; with only one,
      // the way in would be the only way out.
      int ways = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) ways += (dx || dy) && open(x + dx, y + dy);
      EXPECT_GE(ways, 2) << "dead end: " << x << "," << y;
      // the safe zone may lie on either side: the field mirrors left to right
      EXPECT_EQ(m.at(x, y), m.at(30 - x, y)) << x << "," << y;
    }
}

}  // namespace
