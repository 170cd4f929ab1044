// mappng.h: maps as pictures, so that a map can be drawn in any paint
// program: one pixel a square, a colour per terrain kind; and the review
// sheet of the shipped maps drawn so.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "mapgen/mapgen.h"
#include "tools/assets/pngio.h"

namespace assets {

// The colour of each terrain code in a map's picture.
extern const Rgb MAP_COLOURS[mapgen::NUM_TERRAIN];

// The map as a picture: one pixel a square, palette MAP_COLOURS.
IndexedImage map_picture(const mapgen::Grid& map);

// A picture read back as a map: every pixel's colour must be one of
// MAP_COLOURS but the safe zone's, the size one the game takes; throws
// Failure naming the file and the first pixel or the size otherwise.
mapgen::Grid map_from_picture(const IndexedImage& picture, const std::string& path);

// The named maps side by side, 3 pixels a square, each headed by its name
// in the game's font.
IndexedImage map_sheet(const std::vector<std::pair<std::string, mapgen::Grid>>& maps,
                       const std::vector<uint8_t>& font);

}  // namespace assets
