// gamedata.h: the asset tool's sources (palette, manifest, images, font, map),
// their checks, and the game's data files built from them.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/assets/pngio.h"

namespace assets {

using Palette = std::array<Rgb, 256>;

// How the game shows an image: a piece or effect (planar bitmap), a terrain
// frame (compiled bitmap) or the title logo (planar bitmap, single file).
enum class Kind { sprite, terrain, logo };

struct ManifestEntry {
  Kind kind = Kind::sprite;
  std::string base;
  int frame_width = 0;
  int frame_height = 0;
  int line = 0;
};

// One animation cut into frames, each frame_width * frame_height indices.
struct Animation {
  ManifestEntry entry;
  std::vector<std::vector<uint8_t>> frames;
  std::vector<std::string> files;  // frame file names, without directory
};

struct MapSource {
  int square = 0;
  int width = 0;
  int height = 0;
  std::vector<std::string> names;  // terrain base name by code ("-" for no icon)
  std::vector<uint8_t> codes;      // row by row from the top
  uint8_t at(int x, int y) const { return codes[size_t(y) * size_t(width) + size_t(x)]; }
};

constexpr int max_frames = 9;
constexpr uint8_t never_index = 255;

// The allocation screen (game/allocate.cpp) draws the first frame of each
// piece's facing-5 animation with the text of its line (the label, or the
// counter on the Grumjugs' side) starting 20 columns to the right of the
// picture's left edge. Those frames keep the last 2 of the 20 columns clear.
inline constexpr const char* allocation_pictures[] = {
    "dorplett", "dorple", "dorplino", "dorpwiz", "bblast",
    "grumking", "cgrumjug", "grumbugg", "grumbomb"};
constexpr int allocation_text_gap = 20;
constexpr int allocation_text_margin = 2;

// Refuses an allocation screen picture whose first frame reaches into the
// margin before its text; names the file and the first such pixel.
void check_allocation_margin(const Animation& a, const std::string& png_path);

Palette read_gpl(const std::string& path);
std::vector<ManifestEntry> read_manifest(const std::string& path);

// File names of the frames of a family: base.drw, then the number after the
// base (or in place of its 8th letter).
std::vector<std::string> family_names(const std::string& base, int frames);

// Cuts and checks one animation's PNG against the palette and the limits.
Animation load_animation(const ManifestEntry& entry, const std::string& png_path,
                         const Palette& palette, int square);

// The font text: 256 glyphs of 8 rows of 6 columns; file bytes with header.
std::vector<uint8_t> read_font(const std::string& path);

MapSource read_map(const std::string& path);
// The game's layout rules; throws Failure naming the file and the square.
void check_map(const MapSource& map, const std::string& path);
std::vector<uint8_t> encode_map(const MapSource& map);

// The game's icon, size x size (the web page's, the desktop's): a Dorple
// (the first frame of "dorple") on a square of grass (of "grass"), scaled
// by whole pixels; below 20 pixels the Dorple at half size.
IndexedImage game_icon(const std::vector<Animation>& animations, const Palette& palette, int size);

// The review sheet: every animation frame by frame with its name.
IndexedImage contact_sheet(const std::vector<Animation>& animations, const Palette& palette,
                           const std::vector<uint8_t>& font);

}  // namespace assets
