// gamedata.cpp: reading and checking the asset sources, and encoding the
// font and map files of the game.
#include "tools/assets/gamedata.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "anim/framename.h"

namespace assets {

namespace {

// Turns the text and PNG sources of the game's art into checked data, and encodes the font and the
// map as bytes. An entry from read_manifest tells load_animation how to cut an image strip into
// frames, and check_allocation_margin tests the resulting animation. A map goes from read_map,
// which resolves characters to codes, through check_map, which tests the layout, to encode_map,
// which checks nothing itself. Bad input is answered by throwing a Failure that names the path,
// plus the line where one text line is at fault, so no partial result is returned.
std::string at_line(const std::string& path, int line) {
  return path + ":" + std::to_string(line) + ": ";
}

// Entry i holds line i + 1 of the file, which the error messages rely on. A trailing carriage
// return is dropped, so files with Windows line ends pass the exact comparisons and row widths
// below.
std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure(path + ": cannot be opened: " + std::strerror(errno));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool blank_or_comment(const std::string& line) {
  size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos || line[first] == '#';
}

// Takes digits with an optional minus, and leaves value alone on failure. The six-character cap
// limits the range to -99999 to 999999, so std::stoi cannot overflow.
bool parse_int(const std::string& word, int& value) {
  if (word.empty() || word.size() > 6) return false;
  size_t start = word[0] == '-' ? 1 : 0;
  if (start == word.size()) return false;
  for (size_t i = start; i < word.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
  value = std::stoi(word);
  return true;
}

// A base name the game can turn into file names: 1 to 8 lower-case letters
// or digits.
bool good_base(const std::string& base) {
  if (base.empty() || base.size() > 8) return false;
  return std::all_of(base.begin(), base.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

}  // namespace

Palette read_gpl(const std::string& path) {
  std::vector<std::string> lines = read_lines(path);
  if (lines.empty() || lines[0] != "GIMP Palette")
    throw Failure(path + ": not a GIMP palette (first line must be \"GIMP Palette\")");
  Palette palette{};
  int count = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (blank_or_comment(line) || line.rfind("Name:", 0) == 0 || line.rfind("Columns:", 0) == 0)
      continue;
    // Anything after the third number, such as a colour name, is left unread.
    std::istringstream words(line);
    int r = -1, g = -1, b = -1;
    if (!(words >> r >> g >> b) || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
      throw Failure(at_line(path, int(i) + 1) + "expected three numbers 0 to 255");
    // Tested before the store, because a 257th colour would land beyond the last index, 255.
    if (count == 256) throw Failure(at_line(path, int(i) + 1) + "more than 256 colours");
    palette[size_t(count++)] = {uint8_t(r), uint8_t(g), uint8_t(b)};
  }
  if (count != 256)
    throw Failure(path + ": has " + std::to_string(count) + " colours, the game needs 256");
  return palette;
}

std::vector<ManifestEntry> read_manifest(const std::string& path) {
  std::vector<std::string> lines = read_lines(path);
  std::vector<ManifestEntry> entries;
  // Bases must be unique because the output file names are built from them.
  std::set<std::string> bases;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (blank_or_comment(lines[i])) continue;
    std::istringstream words(lines[i]);
    // Missing words stay empty and fail the checks below, and a fifth word lands in extra, so a
    // line needs exactly four.
    std::string kind, base, w, h, extra;
    words >> kind >> base >> w >> h >> extra;
    ManifestEntry e;
    e.line = int(i) + 1;
    std::string where = at_line(path, e.line);
    if (kind == "sprite") e.kind = Kind::sprite;
    else if (kind == "terrain") e.kind = Kind::terrain;
    else if (kind == "logo") e.kind = Kind::logo;
    else throw Failure(where + "kind must be sprite, terrain or logo, not \"" + kind + "\"");
    if (!good_base(base))
      throw Failure(where + "base name \"" + base + "\" must be 1 to 8 lower-case letters or digits");
    if (!parse_int(w, e.frame_width) || !parse_int(h, e.frame_height) || e.frame_width < 1 ||
        e.frame_height < 1 || !extra.empty())
      throw Failure(where + "expected: kind base frame-width frame-height");
    if (!bases.insert(base).second) throw Failure(where + "base name \"" + base + "\" given twice");
    e.base = base;
    entries.push_back(e);
  }
  return entries;
}

// Frames are numbered from 1 here, while the frame vectors count from 0.
std::vector<std::string> family_names(const std::string& base, int frames) {
  std::vector<std::string> names;
  for (int k = 1; k <= frames; ++k) names.push_back(frame_file_name(base, k));
  return names;
}

namespace {

void check_limits(const ManifestEntry& e, const std::string& path) {
  int w = e.frame_width, h = e.frame_height;
  std::string size = std::to_string(w) + "x" + std::to_string(h);
  if (((w + 7) / 8 * 8) / 4 > 255 || h > 255)
    throw Failure(path + ": frames of " + size + " exceed the planar bitmap limits (width 1020, height 255)");
  // The pixels and four further bytes must fit a 16-bit count: 256x255 gives 65,284 and passes,
  // 264x255 gives 67,324 and does not.
  if (w * h + 4 > 65535) throw Failure(path + ": frames of " + size + " exceed 65,531 pixels");
  if (e.kind == Kind::terrain && (w > 127 || h > 127 || w * h > 4681))
    throw Failure(path + ": terrain frames of " + size +
                  " exceed the compiled bitmap limits (sides 127, 4,681 pixels)");
}

// Only colours that some pixel uses are compared, so unused entries of the image's own palette may
// differ or be absent.
void check_colours(const IndexedImage& image, const Palette& palette, const std::string& path) {
  std::array<bool, 256> used{};
  for (uint8_t p : image.pixels) used[p] = true;
  if (used[never_index]) {
    auto it = std::find(image.pixels.begin(), image.pixels.end(), never_index);
    // The width splits this offset back into a position: in an image 40 wide, offset 85 is x 5, y
    // 2.
    size_t at = size_t(it - image.pixels.begin());
    throw Failure(path + ": uses colour 255, which the game never sets (first at x " +
                  std::to_string(at % size_t(image.width)) + ", y " +
                  std::to_string(at / size_t(image.width)) + ")");
  }
  for (int i = 0; i < 256; ++i) {
    if (!used[size_t(i)]) continue;
    // Comes before the comparison because a PNG palette may hold fewer than 256 entries.
    if (size_t(i) >= image.palette.size())
      throw Failure(path + ": uses colour " + std::to_string(i) + " beyond its own palette");
    if (image.palette[size_t(i)] != palette[size_t(i)])
      throw Failure(path + ": colour " + std::to_string(i) +
                    " differs from the game palette (was the palette reordered?)");
  }
}

}  // namespace

// The strip holds its frames side by side at full height. Size, frame count and colours are
// checked before any frame is cut, which keeps the copy loop inside the image. The square
// parameter matters only for terrain.
Animation load_animation(const ManifestEntry& e, const std::string& path, const Palette& palette,
                         int square) {
  IndexedImage image = read_indexed_png(path);
  check_limits(e, path);
  if (image.height != e.frame_height)
    throw Failure(path + ": is " + std::to_string(image.height) + " pixels high, the manifest says " +
                  std::to_string(e.frame_height));
  // A strip 96 wide with frames of 24 gives 4 frames. Entries from read_manifest have a width of
  // at least 1, so the division is defined.
  if (image.width % e.frame_width != 0)
    throw Failure(path + ": width " + std::to_string(image.width) +
                  " is not a whole number of frames " + std::to_string(e.frame_width) + " wide");
  int frames = image.width / e.frame_width;
  if (frames < 1 || frames > max_frames)
    throw Failure(path + ": has " + std::to_string(frames) + " frames, at most 9 are loaded");
  if (e.kind == Kind::logo && frames != 1) throw Failure(path + ": the logo must be one frame");
  check_colours(image, palette, path);

  Animation a;
  a.entry = e;
  a.files = e.kind == Kind::logo ? std::vector<std::string>{e.base + ".drw"}
                                 : family_names(e.base, frames);
  // Two frames with the same file name leave the set smaller than the list, and the later file
  // would replace the earlier one.
  std::set<std::string> unique(a.files.begin(), a.files.end());
  if (unique.size() != a.files.size())
    throw Failure(path + ": " + std::to_string(frames) + " frames of \"" + e.base +
                  "\" would overwrite its own first frame (" + e.base +
                  ".drw); keep it below that frame number");
  for (int f = 0; f < frames; ++f) {
    std::vector<uint8_t> px(size_t(e.frame_width) * size_t(e.frame_height));
    // With frames 24 wide, pixel x 5 of the third frame (f = 2) comes from strip column 53.
    for (int y = 0; y < e.frame_height; ++y)
      for (int x = 0; x < e.frame_width; ++x)
        px[size_t(y * e.frame_width + x)] = image.at(f * e.frame_width + x, y);
    a.frames.push_back(std::move(px));
  }
  if (e.kind != Kind::terrain) return a;
  // Also keeps the loop starts below from going negative.
  if (e.frame_width < square || e.frame_height < square)
    throw Failure(path + ": terrain frames must cover the whole " + std::to_string(square) +
                  "-pixel square");
  // Colour 0 is transparent. Only the bottom right square of each frame is tested: for a 40x36
  // frame and a 32-pixel square that is columns 8 to 39 and rows 4 to 35. Parts above or to the
  // left of it may have gaps.
  for (int f = 0; f < frames; ++f)
    for (int y = e.frame_height - square; y < e.frame_height; ++y)
      for (int x = e.frame_width - square; x < e.frame_width; ++x)
        if (a.frames[size_t(f)][size_t(y * e.frame_width + x)] == 0)
          throw Failure(path + ": frame " + std::to_string(f + 1) + " has a transparent pixel at x " +
                        std::to_string(f * e.frame_width + x) + ", y " + std::to_string(y) +
                        " inside its square (the page is not cleared under terrain)");
  return a;
}

// Applies only to bases listed in allocation_pictures, and only to their first frame; other
// animations return at once.
void check_allocation_margin(const Animation& a, const std::string& png_path) {
  const ManifestEntry& e = a.entry;
  if (a.frames.empty() || std::none_of(std::begin(allocation_pictures), std::end(allocation_pictures),
                                       [&](const char* base) { return e.base == base; }))
    return;
  // Columns from here to the frame's right edge must be colour 0. A frame no wider than this
  // passes without a pixel being looked at.
  const int first = allocation_text_gap - allocation_text_margin;
  for (int x = first; x < e.frame_width; ++x)
    for (int y = 0; y < e.frame_height; ++y)
      if (a.frames[0][size_t(y * e.frame_width + x)] != 0)
        throw Failure(png_path + ": frame 1 has a pixel at x " + std::to_string(x) + ", y " +
                      std::to_string(y) + "; the allocation screen shows this frame with text " +
                      std::to_string(allocation_text_gap) + " columns right of its left edge, so " +
                      "columns " + std::to_string(first) + " and up must stay clear");
}

// Produces 2,052 bytes: a 4-byte header, then 8 one-byte rows for each of 256 codes. A character
// that is not drawn stays all zero, which the last loop tolerates only outside 32 to 126.
std::vector<uint8_t> read_font(const std::string& path) {
  std::vector<std::string> lines = read_lines(path);
  std::vector<uint8_t> font(4 + 256 * 8, 0);
  font[2] = 8;  // height; the first character code (bytes 0 and 1) is 0
  font[3] = 6;  // width
  std::array<bool, 256> drawn{};
  for (size_t i = 0; i < lines.size(); ++i) {
    if (blank_or_comment(lines[i])) continue;
    std::istringstream words(lines[i]);
    std::string word, number;
    words >> word >> number;
    int code = -1;
    if (word != "char" || !parse_int(number, code) || code < 0 || code > 255)
      throw Failure(at_line(path, int(i) + 1) + "expected \"char <code 0 to 255>\"");
    if (drawn[size_t(code)]) throw Failure(at_line(path, int(i) + 1) + "character drawn twice");
    drawn[size_t(code)] = true;
    // The eight lines after a "char" line are taken as pixels, so a leading '#' is ink here and
    // not a comment, and a blank line is an error.
    for (int row = 0; row < 8; ++row) {
      size_t n = i + 1 + size_t(row);
      if (n >= lines.size() || lines[n].size() != 6 ||
          lines[n].find_first_not_of(".#") != std::string::npos)
        throw Failure(at_line(path, int(n) + 1) + "expected a row of 6 characters, '#' or '.'");
      uint8_t bits = 0;
      // The leftmost pixel is bit 0, so "#....#" becomes 1 + 32 = 33.
      for (int x = 0; x < 6; ++x)
        if (lines[n][size_t(x)] == '#') bits = uint8_t(bits | (1 << x));
      // Row 0 of code 65 goes to byte 4 + 65 * 8 = 524.
      font[4 + size_t(code) * 8 + size_t(row)] = bits;
    }
    // Together with the loop's own step this passes the "char" line and its 8 rows; otherwise the
    // rows would be read as comments or as bad "char" lines.
    i += 8;
  }
  for (int c = 32; c < 127; ++c)
    if (!drawn[size_t(c)])
      throw Failure(path + ": printable character " + std::to_string(c) + " ('" + char(c) +
                    "') is not drawn");
  return font;
}

// Works in two stages: legend lines up to the word "map", then the grid to the end of the file.
// Each grid character is replaced by its terrain code and stored row by row, so square (x, y) is
// at y * width + x.
MapSource read_map(const std::string& path) {
  std::vector<std::string> lines = read_lines(path);
  MapSource map;
  std::map<char, int> legend;
  size_t i = 0;
  for (; i < lines.size(); ++i) {
    if (blank_or_comment(lines[i])) continue;
    std::istringstream words(lines[i]);
    std::string word, a, b, c, extra;
    words >> word >> a >> b >> c >> extra;
    std::string where = at_line(path, int(i) + 1);
    // i stays on this line and the grid loop starts after it; an i at the end of the list means
    // there was no such line.
    if (word == "map") break;
    if (word == "square") {
      if (!parse_int(a, map.square) || map.square < 8 || map.square > 127 || !b.empty())
        throw Failure(where + "expected \"square <pixels>\"");
      continue;
    }
    int code = -1;
    if (word != "terrain" || !parse_int(a, code) || b.size() != 1 || c.empty() || !extra.empty())
      throw Failure(where + "expected \"terrain <code> <character> <base name>\"");
    if (code < 0 || code > 15 || (code >= 9 && code <= 13))
      throw Failure(where + "terrain code " + a +
                    " cannot be used (codes 9 to 13 cannot be stored, 16 and up carry the spell mark)");
    if (!good_base(c)) throw Failure(where + "bad terrain base name \"" + c + "\"");
    if (legend.count(b[0])) throw Failure(where + "character '" + b + "' given twice");
    if (size_t(code) < map.names.size() && map.names[size_t(code)] != "-")
      throw Failure(where + "terrain code " + a + " given twice");
    // Legend lines may come in any order. Naming only codes 0 and 2 gives three names, with "-" at
    // position 1 to mark the gap.
    if (map.names.size() <= size_t(code)) map.names.resize(size_t(code) + 1, "-");
    map.names[size_t(code)] = c;
    legend[b[0]] = code;
  }
  if (i == lines.size()) throw Failure(path + ": no \"map\" line before the grid");
  if (map.square == 0) throw Failure(path + ": no \"square <pixels>\" line");
  if (map.names.empty() || map.names[0] == "-") throw Failure(path + ": terrain code 0 has no name");
  // Comments are not recognised in the grid, so '#' can serve as a terrain character; only empty
  // lines are skipped.
  for (size_t n = i + 1; n < lines.size(); ++n) {
    const std::string& row = lines[n];
    if (row.empty()) continue;
    if (map.width == 0) map.width = int(row.size());
    if (int(row.size()) != map.width)
      throw Failure(at_line(path, int(n) + 1) + "row is " + std::to_string(row.size()) +
                    " squares wide, the first row " + std::to_string(map.width));
    // Codes are stored only through the legend, so each has a place in names, which check_map
    // indexes by code.
    for (size_t x = 0; x < row.size(); ++x) {
      auto it = legend.find(row[x]);
      if (it == legend.end())
        throw Failure(at_line(path, int(n) + 1) + "character '" + std::string(1, row[x]) +
                      "' in column " + std::to_string(x) + " is not in the legend");
      map.codes.push_back(uint8_t(it->second));
    }
    ++map.height;
  }
  return map;
}

namespace {

std::string square_name(int x, int y) {
  return "square (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Only code 0 is open ground; any other code counts as closed in these checks.
bool open(uint8_t code) { return code == 0; }

// Field: columns 1 to 29, rows 1 to 19; everything else closes it.
bool in_field(int x, int y) { return x >= 1 && x <= 29 && y >= 1 && y <= 19; }

// Looks at the eight surrounding squares. The field test comes before the lookup, so squares
// beyond the field never count, and corner (1, 1) can reach 3 at most.
int open_neighbours(const MapSource& m, int x, int y) {
  int n = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if ((dx || dy) && in_field(x + dx, y + dy) && open(m.at(x + dx, y + dy))) ++n;
  return n;
}

// Spreads from (1, 1) over open squares, diagonals included, then looks for an open one that was
// not reached. check_map calls it last, when the map is known to be large enough and (1, 1) to be
// open.
void check_connected(const MapSource& m, const std::string& path) {
  std::vector<bool> seen(m.codes.size(), false);
  std::vector<std::pair<int, int>> todo = {{1, 1}};
  seen[size_t(m.width + 1)] = true;
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int nx = x + dx, ny = y + dy;
        size_t at = size_t(ny * m.width + nx);
        if (in_field(nx, ny) && open(m.at(nx, ny)) && !seen[at]) {
          // Marking a square when it is pushed, not when it is popped, puts it on the list only
          // once.
          seen[at] = true;
          todo.push_back({nx, ny});
        }
      }
  }
  for (int y = 1; y <= 19; ++y)
    for (int x = 1; x <= 29; ++x)
      if (open(m.at(x, y)) && !seen[size_t(y * m.width + x)])
        throw Failure(path + ": open " + square_name(x, y) + " cannot be reached from square (1, 1)");
}

}  // namespace

// The size test comes first because later loops use fixed columns up to 29 and rows up to 19,
// whatever the map's size. The first broken rule ends the check.
void check_map(const MapSource& m, const std::string& path) {
  if (m.width < 30 || m.height < 20)
    throw Failure(path + ": the map is " + std::to_string(m.width) + "x" + std::to_string(m.height) +
                  " squares, the game needs at least 30x20");
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      uint8_t code = m.at(x, y);
      if (m.names[code] == "-")
        throw Failure(path + ": " + square_name(x, y) + " uses terrain code " + std::to_string(code) +
                      " which has no name");
      if (code == 3)
        throw Failure(path + ": " + square_name(x, y) +
                      " is safe zone; the game paints the safe zone itself");
      if (!in_field(x, y) && open(code))
        throw Failure(path + ": " + square_name(x, y) +
                      " is open but lies outside the field (columns 1-29, rows 1-19): the map wraps");
    }
  for (int y = 1; y <= 19; ++y)
    for (int x : {1, 2, 28, 29})
      if (!open(m.at(x, y)))
        throw Failure(path + ": " + square_name(x, y) + " must be open ground (start and safe columns)");
  for (int x : {15, 16})
    if (!open(m.at(x, 1)))
      throw Failure(path + ": " + square_name(x, 1) + " must be open ground (GrumKing, reinforcements)");
  // The area is 26 columns by 19 rows, 494 squares, so 247 open ones pass and 246 do not.
  int open_count = 0;
  for (int y = 1; y <= 19; ++y)
    for (int x = 2; x <= 27; ++x) open_count += open(m.at(x, y));
  if (open_count * 2 < 26 * 19)
    throw Failure(path + ": only " + std::to_string(open_count) +
                  " open squares in columns 2-27, rows 1-19; keep at least half of them open");
  // A square with one open neighbour can be left only the way it was entered, so two are required;
  // diagonal ones count.
  for (int y = 1; y <= 19; ++y)
    for (int x = 1; x <= 29; ++x)
      if (open(m.at(x, y)) && open_neighbours(m, x, y) < 2)
        throw Failure(path + ": open " + square_name(x, y) + " is a dead end");
  check_connected(m, path);
}

std::vector<uint8_t> encode_map(const MapSource& m) {
  std::string head = std::to_string(m.names.size()) + "\n" + std::to_string(m.square) + "\n" +
                     std::to_string(m.width) + "\n" + std::to_string(m.height) + "\n";
  for (const std::string& name : m.names) head += name + "\n";
  std::vector<uint8_t> out(head.begin(), head.end());
  out.insert(out.end(), m.codes.begin(), m.codes.end());
  return out;
}

}  // namespace assets
