// The map editor end to end: the real binary headless, driven by key
// scripts; each saved file is read back and compared with the map the keys
// should have made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "mapgen/mapgen.h"
#include "support/support.h"
#include "tools/json/json.h"

namespace fs = std::filesystem;
using namespace mapgen;

namespace {

// Runs the editor headless on `file` and feeds it `keys`; `more` goes after the fixed options. The
// result carries the exit status and stderr for the caller to check, so nothing is asserted here.
support::RunResult edit(const support::TempDir& dir, const std::string& file, const std::string& keys,
                        std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"--headless", "--seed", "3", "--data", support::dorple_data(),
                                   "--edit", file, "--keys", keys};
  args.insert(args.end(), more.begin(), more.end());
  support::RunOptions o;
  // The file name is passed on as given, so a bare name such as "m.map" lands in the test's own
  // folder only because the run starts there.
  o.cwd = dir.path().string();
  return support::run_program(support::dorple_bin(), args, o);
}

// The editor's new map: a closed first row and column, open ground beyond.
Grid fresh() {
  Grid g(MIN_WIDTH, MIN_HEIGHT, T_GRASS);
  for (int x = 0; x < g.width; ++x) g.set(x, 0, T_FOREST);
  // Runs after the forest row, so the corner (0, 0) ends as mountain. The order matters, because
  // the tests compare every square.
  for (int y = 0; y < g.height; ++y) g.set(0, y, T_MOUNTAIN);
  return g;
}

// The fresh map plus a wall down column 12 with gaps at rows 5, 10 and 15. The editor saves this
// one at the first S, where fresh() needs a second.
Grid fair_map() {
  Grid g = fresh();
  for (int y = 1; y < 20; ++y)
    if (y % 5 != 0) g.set(12, y, T_WALL);
  return g;
}

// Takes the grid by value, so `f` changes a copy and an expected map can be written as one
// expression in a table.
Grid with(Grid g, const std::function<void(Grid&)>& f) {
  f(g);
  return g;
}

}  // namespace

TEST(Editor, KeyScriptsPaintUndoResizeAndSave) {
  struct Case {
    const char* what;
    bool start_fair;   // the file exists first, holding fair_map(); otherwise none
    std::string keys;  // the cursor starts at (1, 1)
    bool saved;        // a file is there afterwards
    Grid expected;
  };
  // Maps that are not fair end their keys in SS, since the first S alone leaves them unsaved. In
  // the undo and redo case the keys paint (1, 1) and (2, 1), UU takes both back and R restores the
  // first, so only (1, 1) is water.
  const Case cases[] = {
      {"a new unfair map is not saved at the first S", false, "S", false, {}},
      {"the second S saves it", false, "SS", true, fresh()},
      {"paint rocks at (3, 2)", false, "<Right><Right><Down>1<Space>SS", true,
       with(fresh(), [](Grid& g) { g.set(3, 2, T_ROCKS); })},
      {"Tab steps from rocks to trees", false, "<Down>1<Tab><Enter>SS", true,
       with(fresh(), [](Grid& g) { g.set(1, 2, T_TREE); })},
      {"undo takes the last step back", false, "4<Space><Right><Space>USS", true,
       with(fresh(), [](Grid& g) { g.set(1, 1, T_WATER); })},
      {"undo twice, redo once", false, "4<Space><Right><Space>UURSS", true,
       with(fresh(), [](Grid& g) { g.set(1, 1, T_WATER); })},
      {"undo with nothing done changes nothing", false, "UUSS", true, fresh()},
      {"a fair map is saved at once", true, "S", true, fair_map()},
      {"quit without saving keeps the file", true, "<Right>6<Space>Q", true, fair_map()},
      {"fill the wall's stretch above the first gap", true,
       "<Right><Right><Right><Right><Right><Right><Right><Right><Right><Right><Right>8FS", true,
       with(fair_map(), [](Grid& g) {
         // Eleven steps right from (1, 1) put the cursor on the wall at (12, 1). The fill spreads
         // over joined squares of the same terrain, so the grass gap at row 5 stops it after rows
         // 1 to 4.
         for (int y = 1; y < 5; ++y) g.set(12, y, T_FOREST);
       })},
      {"fill the open ground, through the wall's gaps", true, "4FSS", true,
       with(fair_map(), [](Grid& g) {
         for (uint8_t& c : g.codes)
           if (c == T_GRASS) c = T_WATER;
       })},
      {"wider and taller, then narrower", false, "WWHwSS", true,
       with(Grid(31, 21, T_FOREST), [](Grid& g) {
         // WWHw makes 30 + 2 - 1 = 31 columns and 20 + 1 = 21 rows. The old squares keep their
         // places, and the added column 30 and row 20 are forest.
         for (int y = 0; y < 20; ++y)
           for (int x = 0; x < 30; ++x) g.set(x, y, fresh().at(x, y));
       })},
      {"no narrower than 30 x 20", false, "whSS", true, fresh()},
      {"the cursor wraps round the map", false, "<Left><Up>5<Space>SS", true,
       with(fresh(), [](Grid& g) { g.set(0, 0, T_BUSH); })},
  };
  for (const Case& c : cases) {
    support::TempDir dir;
    // The stream is a temporary that closes at the end of this statement, so the whole map is on
    // disk before the editor starts.
    if (c.start_fair) std::ofstream(dir.file("m.map"), std::ios::binary) << encode(fair_map());
    const support::RunResult r = edit(dir, "m.map", c.keys);
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    ASSERT_EQ(fs::exists(dir.file("m.map")), c.saved) << c.what;
    // The unsaved case has an empty expected grid and no file to decode, so it must stop here.
    if (!c.saved) continue;
    Grid got;
    std::string error;
    ASSERT_TRUE(decode(support::slurp(dir.file("m.map")), &got, &error)) << c.what << ": " << error;
    EXPECT_EQ(got.width, c.expected.width) << c.what;
    EXPECT_EQ(got.height, c.expected.height) << c.what;
    EXPECT_TRUE(got.codes == c.expected.codes) << c.what;
    // Nothing temporary is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << c.what;
  }
}

TEST(Editor, ASavedMapReloadsEqualAndPlaysAtOnce) {
  support::TempDir dir;
  // Four steps right from (1, 1) reach (5, 1), where 2 paints a tree.
  ASSERT_EQ(edit(dir, "m.map", "<Right><Right><Right><Right>2<Space>SS").status, 0);
  const std::string first = support::slurp(dir.file("m.map"));
  // Opened again and saved unchanged: the very same bytes.
  ASSERT_EQ(edit(dir, "m.map", "SS").status, 0);
  EXPECT_EQ(support::slurp(dir.file("m.map")), first);
  EXPECT_EQ(first, encode(with(fresh(), [](Grid& g) { g.set(5, 1, T_TREE); })));
  // P saves the change and plays the map: the game's first state is on it.
  const std::string state = dir.file("s.json");
  // A new run starts the cursor at (1, 1) again, so two down and four right paint rocks at (5, 3).
  // The keys after P go to the game, no longer to the editor.
  const support::RunResult r = edit(dir, "m.map", "<Down><Down><Right><Right><Right><Right>1<Space>SP<Enter>Q<state " + state + ">");
  ASSERT_EQ(r.status, 0) << r.err;
  const json::value s = json::parse(support::slurp(state));
  EXPECT_EQ(s["phase"].s, "dorple");
  // A state row holds two characters a square, so column 5 starts at character 10. Row 3 shows the
  // rocks just painted, row 1 the tree from the first run.
  EXPECT_EQ(s["states"][3].s.substr(10, 2), "01");
  EXPECT_EQ(s["states"][1].s.substr(10, 2), "02");
}

TEST(Editor, AFileThatIsNoMapOfTheGamesTerrainIsRefused) {
  support::TempDir dir;
  std::ofstream(dir.file("text.map")) << "not a map\n";
  // A map with a legend of its own.
  std::string other = "2\n24\n30\n20\ngrass\nrocks\n" + std::string(600, '\0');
  // This one has the layout of a map, with 600 = 30 x 20 bytes of squares, but it names just two
  // terrains.
  std::ofstream(dir.file("other.map"), std::ios::binary) << other;
  for (const char* file : {"text.map", "other.map"}) {
    // The keys would save twice if the editor did open the file, which gives the unchanged bytes
    // checked at the end their meaning.
    const support::RunResult r = edit(dir, file, "SSQ");
    EXPECT_EQ(r.status, 1) << file;
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_EQ(support::slurp(dir.file("other.map")), other);
}

TEST(Editor, TheCheckOutlinesEachFailingSquare) {
  support::TempDir dir;
  std::ofstream(dir.file("m.map"), std::ios::binary)
      << encode(with(fair_map(), [](Grid& g) { g.set(2, 3, T_WATER); }));
  const std::string before = dir.file("before.png"), after = dir.file("after.png");
  // Both pictures come from one run with only C between them, so a difference in the outline comes
  // from the check. Q then leaves without saving.
  ASSERT_EQ(edit(dir, "m.map", "<shot " + before + ">C<shot " + after + ">Q").status, 0);
  support::PngImage a, b;
  ASSERT_TRUE(support::read_png(before, &a));
  ASSERT_TRUE(support::read_png(after, &b));
  // Square (2, 3) is one right and two down of the cursor's (1, 1): its
  // outline's top edge runs along row 96 from column 168 on the screen.
  int outlined_before = 0, outlined_after = 0;
  // A square is 24 pixels wide, so columns 168 to 191 cover its whole top edge. The picture is 360
  // pixels wide, which makes row 96 start at index 96 * 360; 40 is the outline's colour index.
  for (int x = 168; x < 192; ++x) {
    outlined_before += a.indices[size_t(96 * 360 + x)] == 40;
    outlined_after += b.indices[size_t(96 * 360 + x)] == 40;
  }
  EXPECT_EQ(outlined_before, 0);
  EXPECT_EQ(outlined_after, 24);
}
