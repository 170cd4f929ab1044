// The fairness rules on small maps that break one rule each, the shipped
// maps against the rules, the generator: the same map for a seed on every
// run (kept as expected files), and only fair maps; and the map names a
// network game takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/maps.h"
#include "mapgen/mapgen.h"
#include "support/support.h"

namespace fs = std::filesystem;
using namespace mapgen;

namespace {

// A 30 x 20 map: closed row 0 and column 0, open field 1..29 x 1..19, and a
// line of rocks down column 10 with gaps in rows `gaps`.
Grid with_line(std::vector<int> gaps) {
  // The order matters: the gaps are cut last, since the rocks laid before them would fill them
  // again. With no gaps the line closes the map from row 1 down, and row 0 is closed already.
  Grid g(30, 20, T_GRASS);
  for (int x = 0; x < 30; ++x) g.set(x, 0, T_FOREST);
  for (int y = 0; y < 20; ++y) g.set(0, y, T_MOUNTAIN);
  for (int y = 1; y < 20; ++y) g.set(10, y, T_ROCKS);
  for (int y : gaps) g.set(10, y, T_GRASS);
  return g;
}

// Looks for a failure whose text contains part. A negative x accepts it at whatever place and
// leaves y unread; otherwise both coordinates must match.
bool any_rule(const std::vector<Failure>& fs_, const std::string& part, int x, int y) {
  for (const Failure& f : fs_)
    if (f.rule.find(part) != std::string::npos && (x < 0 || (f.x == x && f.y == y))) return true;
  return false;
}

std::string text_of(const Grid& g) {
  // Indexed by terrain code, so the characters must stay in the order of the codes; the extra
  // element holds the closing null. The expected maps on disk are kept in this form, so changing a
  // character here makes them all differ.
  static const char CHARS[NUM_TERRAIN + 1] = ".#TS~hM=F";
  std::string s;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) s += CHARS[g.at(x, y)];
    s += '\n';
  }
  return s;
}

}  // namespace

TEST(Fairness, EachRuleIsCaughtWhereItBreaks) {
  struct Case {
    const char* what;
    Grid grid;
    const char* rule;  // part of the failure; "" for a fair map
    int x, y;          // where, or -1
  };
  // Takes the grid by value, so fair itself stays unchanged for the next case.
  auto edit = [](Grid g, auto f) { f(g); return g; };
  const Grid fair = with_line({4, 9, 14});
  const Case cases[] = {
      {"fair: three gaps", fair, "", -1, -1},
      {"too small", Grid(29, 20, T_GRASS), "maps are", -1, -1},
      {"too large", Grid(81, 20, T_GRASS), "maps are", -1, -1},
      {"no open ground", Grid(30, 20, T_ROCKS), "a field needs", -1, -1},
      {"safe zone drawn", edit(fair, [](Grid& g) { g.set(5, 5, T_SAFE); }), "painted by the game", 5, 5},
      {"start column blocked", edit(fair, [](Grid& g) { g.set(2, 7, T_WATER); }), "start or safe column", 2, 7},
      {"safe column blocked", edit(fair, [](Grid& g) { g.set(28, 19, T_TREE); }), "start or safe column", 28, 19},
      {"king's square blocked", edit(fair, [](Grid& g) { g.set(15, 1, T_WALL); }), "GrumKing", 15, 1},
      {"no way across", with_line({}), "cannot reach", -1, -1},
      {"a single gap", with_line({9}), "single square", -1, -1},
      {"nothing narrows", edit(fair, [](Grid& g) { for (int y = 1; y < 20; ++y) g.set(10, y, T_GRASS); }),
       "whole height", -1, -1},
      {"no room for the Grumjugs", edit(fair, [](Grid& g) {
         // Fills columns 3 to 27 but leaves rows 9 and 14 as two corridors, so there is still a
         // way across and more than one square to cross by. Squares 15 and 16 of row 1 stay open
         // so that the king's square is not blocked as well. What is left is too small for the
         // Grumjugs.
         for (int y = 1; y < 20; ++y)
           for (int x = 3; x <= 27; ++x)
             if (y != 9 && y != 14 && !(y == 1 && (x == 15 || x == 16))) g.set(x, y, T_MOUNTAIN);
       }), "Grumjugs need", -1, -1},
  };
  for (const Case& c : cases) {
    const std::vector<Failure> got = check_fair(c.grid, DEFAULT_ROOM);
    if (c.rule[0] == 0) {
      EXPECT_TRUE(got.empty()) << c.what << ": " << (got.empty() ? "" : got[0].rule);
    } else {
      // Other failures may be reported beside the expected one; it only has to be among them.
      EXPECT_TRUE(any_rule(got, c.rule, c.x, c.y))
          << c.what << ": " << (got.empty() ? "no failure" : got[0].rule) << "\n" << text_of(c.grid);
    }
  }
}

TEST(Fairness, TheNarrowestCutCountsTheGapsBothWaysAndCornerSteps) {
  const Grid three = with_line({4, 9, 14});
  EXPECT_EQ(narrowest_cut(three, field_of(three), true, 99), 3);
  EXPECT_EQ(narrowest_cut(three, field_of(three), false, 99), 3);
  // The real cut is 3, but a limit of 2 ends the count there, so a result equal to the limit means
  // "at least this many".
  EXPECT_EQ(narrowest_cut(three, field_of(three), true, 2), 2) << "the limit stops the count";
  // The line steps aside at row 9: its two halves touch at a corner only,
  // and a diagonal step passes between them.
  Grid corner = with_line({4});
  // From row 9 down the rocks move from column 10 to column 11, with a gap at row 14. That gives
  // three ways through: row 4, row 14, and the diagonal step between (10,9) and (11,8), past the
  // touching rocks at (10,8) and (11,9). Counting straight steps alone would give 2.
  for (int y = 9; y < 20; ++y) {
    corner.set(10, y, T_GRASS);
    corner.set(11, y, y == 14 ? T_GRASS : T_ROCKS);
  }
  EXPECT_EQ(narrowest_cut(corner, field_of(corner), true, 99), 3) << text_of(corner);
}

TEST(ShippedMaps, EveryMapLoadsAndIsFair) {
  // The classic map lies outside the maps directory, so the loop below would not find it.
  std::vector<fs::path> files = {fs::path(support::dorple_data()) / "dorple.map"};
  for (const auto& e : fs::directory_iterator(fs::path(support::dorple_data()) / "maps"))
    files.push_back(e.path());
  // Without this a nearly empty maps directory would pass, as the loop would have little to check.
  ASSERT_GE(files.size(), 7u);
  for (const fs::path& f : files) {
    Grid g;
    std::string error;
    ASSERT_TRUE(decode(support::slurp(f.string()), &g, &error)) << f << ": " << error;
    const std::vector<Failure> unfair = check_fair(g, DEFAULT_ROOM);
    EXPECT_TRUE(unfair.empty()) << f << ": " << (unfair.empty() ? "" : unfair[0].rule);
  }
  // The islands' only crossing runs over the map's top edge: closed there,
  // no start square reaches the other side.
  Grid islands;
  std::string error;
  ASSERT_TRUE(decode(support::slurp(support::dorple_data() + "/maps/islands.map"), &islands, &error));
  // Closes row 0 from column 6 to 37 in memory only; the map just passed as fair must now fail.
  for (int x = 6; x <= 37; ++x) islands.set(x, 0, T_WATER);
  EXPECT_TRUE(any_rule(check_fair(islands, DEFAULT_ROOM), "cannot reach", -1, -1)) << text_of(islands);
}

TEST(Generator, TheSameSeedGivesTheSameMapKeptAsExpectedFiles) {
  struct Case {
    uint32_t seed;
    int width, height;
  };
  // Seed 4000000000 is above 2147483647, so it would show a seed handled as a signed 32-bit number
  // somewhere on the way.
  const Case cases[] = {{1, 30, 20}, {2, 30, 20}, {77, 40, 25}, {65535, 30, 20},
                        {4000000000u, 60, 36}, {9, 80, 50}};
  const fs::path dir = fs::path(support::source_dir()) / "tests" / "mapgen" / "expected";
  for (const Case& c : cases) {
    const std::string name = "random-" + std::to_string(c.seed) + "-" + std::to_string(c.width) +
                             "x" + std::to_string(c.height) + "-v" +
                             std::to_string(GENERATOR_VERSION) + ".txt";
    const std::string got = text_of(generate(c.seed, c.width, c.height));
    // A second call in the same run catches state carried over from the first.
    EXPECT_EQ(got, text_of(generate(c.seed, c.width, c.height))) << name;
    // The write comes before the comparison, and the temporary stream closes at the end of this
    // statement, so the file is complete when it is read back. With the variable set, the
    // comparison below therefore checks against the text just written.
    if (std::getenv("DORPLE_WRITE_EXPECTED")) std::ofstream(dir / name) << got;
    EXPECT_EQ(got, support::slurp((dir / name).string()))
        << name << ": the generator made another map for this seed; a change of what a seed "
                   "gives is a new GENERATOR_VERSION (DORPLE_WRITE_EXPECTED=1 writes the files)";
  }
}

TEST(Generator, EveryGeneratedMapIsFairAndEncodesToTheGamesFormat) {
  // The suite's share; DORPLE_MAPGEN_MAPS=10000 runs the 10,000 of docs/maps.md.
  const char* count = std::getenv("DORPLE_MAPGEN_MAPS");
  // Text that is not a number gives 0 maps, and then the river check at the end fails instead of
  // the test passing on nothing.
  const uint32_t maps = count ? uint32_t(std::strtoul(count, nullptr, 10)) : 200;
  int river_maps = 0;
  for (uint32_t seed = 0; seed < maps; ++seed) {
    // Widths run from 30 to 78 in steps of 12 and heights from 20 to 50 in steps of 10. As 5 and 4
    // share no factor, 20 seeds in a row cover all 20 pairs; seed 7 gives 30 + 2 * 12 = 54 by 20 +
    // 3 * 10 = 50.
    const int w = 30 + int(seed % 5) * 12, h = 20 + int(seed % 4) * 10;
    const Grid g = generate(seed, w, h);
    ASSERT_EQ(g.width, w);
    ASSERT_EQ(g.height, h);
    const std::vector<Failure> unfair = check_fair(g, DEFAULT_ROOM);
    // unfair[0] is evaluated only when the assertion fails, and then the list has a first element.
    ASSERT_TRUE(unfair.empty()) << seed << ": " << unfair[0].rule << "\n" << text_of(g);
    Grid back;
    std::string error;
    ASSERT_TRUE(decode(encode(g), &back, &error)) << error;
    EXPECT_EQ(back.codes, g.codes);
    // Adds up water squares over all the maps, not maps with a river; the check below needs only
    // to know that there was some water.
    for (uint8_t c : g.codes) river_maps += c == T_WATER;
  }
  EXPECT_GT(river_maps, 0);
}

TEST(Generator, SizesAreClampedToWhatTheGameTakes) {
  // A size out of range is moved to the nearest limit, not refused, and width and height are both
  // checked at either end.
  EXPECT_EQ(generate(5, 10, 10).width, MIN_WIDTH);
  EXPECT_EQ(generate(5, 10, 10).height, MIN_HEIGHT);
  EXPECT_EQ(generate(5, 500, 500).width, MAX_WIDTH);
  EXPECT_EQ(generate(5, 500, 500).height, MAX_HEIGHT);
}

TEST(MapNames, ANetworkGameTakesMapsByNameNeverAPath) {
  struct Case {
    const char* name;
    bool by_name;
  };
  // The empty name passes, and so does a generator name with its colons. A slash, a space or a dot
  // is enough to turn a name down, even in "fords.map", whose bare form "fords" is taken.
  const Case cases[] = {{"", true},          {"fords", true},         {"my-map_2", true},
                        {"random:1:30x20:v1", true}, {"/etc/passwd", false}, {"../fords", false},
                        {"maps/fords", false}, {"a b", false},        {".hidden", false},
                        {"fords.map", false}};
  for (const Case& c : cases) EXPECT_EQ(map_by_name(c.name), c.by_name) << c.name;
}
