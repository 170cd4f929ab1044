// mapgen.h: battlefields as grids of terrain codes, the fairness rules a
// map must pass, and a generator that builds only fair maps from a seed.
// Integers only and no unordered containers: the same seed, size and
// version give the same map on every platform. Nothing here knows the
// game; the game and the asset tool read and write the game's map format
// through encode and decode.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mapgen {

// Terrain codes of the game's legend (assets/dorple.map.txt): 0 is the only
// open ground, 3 the safe zone the game paints; every other is blocked.
enum : uint8_t {
  T_GRASS = 0, T_ROCKS = 1, T_TREE = 2, T_SAFE = 3, T_WATER = 4,
  T_BUSH = 5, T_MOUNTAIN = 6, T_WALL = 7, T_FOREST = 8,
};
constexpr int NUM_TERRAIN = 9;
// The terrain image names by code, as a generated map names them.
extern const char* const TERRAIN_NAMES[NUM_TERRAIN];

// The generator's version: a change of what a seed gives is a new version.
constexpr int GENERATOR_VERSION = 1;

// Sizes the game takes (the classic map's field fits the smallest) and the
// largest the generator and the editor make: four times the classic area.
constexpr int MIN_WIDTH = 30, MIN_HEIGHT = 20;
constexpr int MAX_WIDTH = 80, MAX_HEIGHT = 50;

struct Grid {
  int width = 0, height = 0;
  std::vector<uint8_t> codes;  // row by row from the top
  Grid() = default;
  Grid(int w, int h, uint8_t fill) : width(w), height(h), codes(size_t(w) * size_t(h), fill) {}
  uint8_t at(int x, int y) const;  // wrapped onto the grid
  void set(int x, int y, uint8_t code);
  bool open(int x, int y) const { return at(x, y) == T_GRASS; }
};

// The field: the rectangle the open ground spans. The two columns at
// either side are the start and the safe strips, the GrumKing stands at the
// middle of the top row and reinforcements arrive beside him.
struct Field {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool empty() const { return right < left; }
  int columns() const { return right - left + 1; }
  int rows() const { return bottom - top + 1; }
  int king_x() const { return (left + right) / 2; }
  int arrive_x() const { return king_x() + 1; }
};
Field field_of(const Grid& g);

// The smallest field a game is played on.
constexpr int MIN_FIELD_COLUMNS = 8, MIN_FIELD_ROWS = 4;

// One broken rule; (x, y) the square it was found at, or -1, -1.
struct Failure {
  std::string rule;
  int x = -1, y = -1;
};

// The fairness rules: the field big enough; the start and safe strips, the
// GrumKing's and the arrival square open; every square of either strip
// reaches the other; the narrowest place between the strips (the fewest
// open squares that cut them apart) neither one square nor the field's
// whole height, whichever strip is the safe zone; at least `room` open
// squares for the Grumjugs between the strips. Empty when all hold.
std::vector<Failure> check_fair(const Grid& g, int room);

// The fewest open squares outside both strips that cut every square of the
// strip `from_west` (or the east one) off the other strip, counted up to
// `limit` (limit when it takes that many or more). Steps go in eight
// directions and wrap at the grid's edges, as the game's do.
int narrowest_cut(const Grid& g, const Field& f, bool from_west, int limit);

// The open squares the Grumjugs may start on that `room` asks for.
constexpr int DEFAULT_ROOM = 100;

// A fair map of the size from the seed: the same seed and size always give
// the same grid. Sizes are clamped to MIN..MAX.
Grid generate(uint32_t seed, int width, int height);

// The game's map file bytes (the terrain names of TERRAIN_NAMES, 24-pixel
// squares) and back; decode takes any map file whose codes are below
// NUM_TERRAIN and names them as TERRAIN_NAMES does, false otherwise.
std::string encode(const Grid& g);
bool decode(const std::string& bytes, Grid* g, std::string* error);

}  // namespace mapgen
