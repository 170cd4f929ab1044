// The fairness rules' narrowest place (mapgen) against the one the computer
// plans with (ai::narrowest), on every shipped map and on generated ones,
// with the safe zone painted at either edge: the two counts agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ai/board.h"
#include "mapgen/mapgen.h"
#include "support/support.h"

namespace fs = std::filesystem;

namespace {

// The players' board of a map with the safe zone on one edge strip, and the
// squares of the other strip, where the Dorples start.
ai::Board board_of(const mapgen::Grid& g, const mapgen::Field& f, bool safe_east,
                   std::vector<int>* start) {
  ai::Board b;
  b.width = g.width;
  b.height = g.height;
  b.terrain.assign(g.codes.size(), 1);
  b.spell.assign(g.codes.size(), 0);
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.open(x, y)) b.terrain[size_t(b.at(x, y))] = CLASS_OPEN;
  const int safe_left = safe_east ? f.right - 1 : f.left, start_left = safe_east ? f.left : f.right - 1;
  for (int y = f.top; y <= f.bottom; ++y)
    for (int dx = 0; dx < 2; ++dx) {
      b.terrain[size_t(b.at(safe_left + dx, y))] = CLASS_SAFE;
      start->push_back(b.at(start_left + dx, y));
    }
  return b;
}

void expect_same_cuts(const mapgen::Grid& g, const std::string& name) {
  const mapgen::Field f = mapgen::field_of(g);
  for (bool safe_east : {true, false}) {
    std::vector<int> start;
    const ai::Board b = board_of(g, f, safe_east, &start);
    const size_t theirs = ai::narrowest(b, ai::Occupancy(b), start, 60).size();
    const int ours = mapgen::narrowest_cut(g, f, safe_east, 61);
    EXPECT_EQ(int(theirs), ours) << name << (safe_east ? ", safe zone east" : ", safe zone west");
  }
}

}  // namespace

TEST(MapCuts, TheRulesNarrowestPlaceIsTheComputersOnEveryShippedMap) {
  std::vector<fs::path> files = {fs::path(support::dorple_data()) / "dorple.map"};
  for (const auto& e : fs::directory_iterator(fs::path(support::dorple_data()) / "maps"))
    files.push_back(e.path());
  for (const fs::path& file : files) {
    mapgen::Grid g;
    std::string error;
    ASSERT_TRUE(mapgen::decode(support::slurp(file.string()), &g, &error)) << file << ": " << error;
    expect_same_cuts(g, file.filename().string());
  }
}

TEST(MapCuts, TheRulesNarrowestPlaceIsTheComputersOnGeneratedMaps) {
  for (uint32_t seed = 0; seed < 20; ++seed)
    expect_same_cuts(mapgen::generate(seed, 30 + int(seed % 3) * 10, 20 + int(seed % 2) * 10),
                     "random:" + std::to_string(seed));
}
