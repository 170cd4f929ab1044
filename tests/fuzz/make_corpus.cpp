// make_corpus: writes the seed corpora of the fuzz targets with our own
// DM256 writer, into tests/fuzz/corpus/<target>/. Run once by hand after a
// change of the formats; its output is kept in the repository.
//   fuzz_corpus DIR
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/dm256/dm256.h"

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<uint8_t>;

// Set from the command line in main before the first seed is written; each put builds its path on
// it.
fs::path root;

// Creates the target's directory on demand. A failed write prints the reason and ends the program
// with status 1, so the seeds after it are not written.
void put(const std::string& target, const std::string& name, const bytes& b) {
  fs::create_directories(root / target);
  if (!dm256::write_file((root / target / name).string(), b)) {
    std::perror(name.c_str());
    std::exit(1);
  }
}

// Copies by length, so zero bytes inside a map's codes survive.
void put(const std::string& target, const std::string& name, const std::string& s) {
  put(target, name, bytes(s.begin(), s.end()));
}

bytes pattern(int w, int h) {
  bytes px(size_t(w) * h);
  // Three bytes of 255 open each run of 21, and the rest cycle through 0 to 3: bytes 0 to 2 are
  // 255, byte 3 is 15 % 4 = 3, byte 4 is 0, byte 21 is 255 again.
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i / 3) % 7 == 0 ? 255 : (i * 5) % 4);
  return px;
}

// Image seeds: control byte (bit 0 the display form) then the file without
// its first 17 bytes.
void images() {
  // An odd control byte picks the compiled form. The other bits place the drawing: 0x52 gives x =
  // 41 * 4 - 100 = 64 and y = 5 * 23 - 100 = 15.
  struct seed { const char* name; int w, h; dm256::Coding coding; uint8_t control; };
  const seed seeds[] = {
      {"planar_rle_24x24", 24, 24, dm256::Coding::rle, 0x00},
      {"compiled_rle_24x24", 24, 24, dm256::Coding::rle, 0x01},
      {"planar_raw_3x2", 3, 2, dm256::Coding::raw, 0x52},
      {"compiled_raw_13x5", 13, 5, dm256::Coding::raw, 0x2b},
      {"planar_rle_90x60", 90, 60, dm256::Coding::rle, 0xfe},
      {"compiled_rle_127x36", 127, 36, dm256::Coding::rle, 0x81},
  };
  for (const seed& s : seeds) {
    bytes px = pattern(s.w, s.h);
    bytes file = dm256::encode_image(s.w, s.h, px.data(), s.coding);
    bytes in = {s.control};
    in.insert(in.end(), file.begin() + 17, file.end());
    put("image", s.name, in);
  }
  bytes px = pattern(4, 4);
  bytes file = dm256::encode_image(4, 4, px.data());
  // Byte 17 is the first after the header line, so it lands right behind the control byte.
  file[17] = 255;  // not loadable
  bytes in = {0};
  in.insert(in.end(), file.begin() + 17, file.end());
  put("image", "not_loadable", in);
}

// Palette seeds: control byte (bit 0: the target writes the header line).
void palettes() {
  uint8_t rgb[768];
  // The remainder keeps each value within the 6 bits of a DAC entry: i = 6 gives 66 % 64 = 2.
  for (int i = 0; i < 768; ++i) rgb[i] = uint8_t((i * 11) % 64);
  bytes file = dm256::encode_palette(rgb);
  bytes whole = {0};
  whole.insert(whole.end(), file.begin(), file.end());
  put("palette", "whole_file", whole);
  bytes body = {1};
  // Skips the 19-byte header line, which the target writes itself, and stops after 300 of the 768
  // colour bytes.
  body.insert(body.end(), file.begin() + 19, file.begin() + 19 + 300);
  put("palette", "short_body", body);
}

bytes font(uint8_t first, uint8_t height, uint8_t width) {
  bytes f = {first, 0, height, width};
  // The glyph data is 2048 bytes whatever the height; the cast keeps the low 8 bits, so c = 7
  // gives 259 - 256 = 3.
  for (int c = 0; c < 2048; ++c) f.push_back(uint8_t(c * 37));
  return f;
}

void fonts() {
  put("font", "six_by_eight", font(0, 8, 6));
  put("font", "from_32", font(32, 8, 8));
  put("font", "tall_from_128", font(128, 16, 8));
}

std::string map_text(int icons, int size, int w, int h, const std::vector<std::string>& names,
                     const std::string& codes) {
  std::string s = std::to_string(icons) + "\n" + std::to_string(size) + "\n" + std::to_string(w) +
                  "\n" + std::to_string(h) + "\n";
  for (const std::string& n : names) s += n + "\n";
  return s + codes;
}

// Codes are raw bytes row by row, not digits, and stay below `icons`, which must not be zero.
std::string codes(int w, int h, int icons, bool lines) {
  std::string c;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) c += char((x * 3 + y) % icons);
    if (lines) c += "\r\n";
  }
  return c;
}

void maps() {
  put("map", "two_terrains_8x6", map_text(2, 24, 8, 6, {"a", "b"}, codes(8, 6, 2, true)));
  put("map", "four_terrains_30x20",
      map_text(4, 24, 30, 20, {"a", "b", "missing", "b"}, codes(30, 20, 4, false)));
  // Reads as 2 icons, size 24 (octal 030), 5 wide and 3 high, matching the codes call.
  put("map", "hex_and_octal",
      "0x2 030 05 0x3\ta b " + codes(5, 3, 2, false));
  // The counted constructor is needed: a "\0" literal would convert to an empty string.
  put("map", "one_square", map_text(1, 1, 1, 1, {"a"}, std::string(1, '\0')));
}

void keyscripts() {
  put("keyscript", "title_and_buying", "x aaaa bb c d 1 2 3 Q");
  put("keyscript", "arrows_and_waits", "<Up><Down><Left><Right><Home><End><PgUp><PgDn><wait 10>");
  put("keyscript", "screens_and_dumps", "T<Esc>?<Enter><state s.json><shot a.png><F1><F10><lt>");
  put("keyscript", "commands", "W w + p - D d S s R r B <Right><Space> C c <Tab><Bksp>");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_corpus DIR\n");
    return 2;
  }
  root = argv[1];
  images();
  palettes();
  fonts();
  maps();
  keyscripts();
  return 0;
}
