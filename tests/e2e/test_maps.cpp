// Battlefields chosen with --map, end to end on the built data: every
// shipped map sets up its own field and plays a computer game to its end;
// the journal keeps the map and replays it; a player's map by name; a
// generated map from its seed; bad choices refused in one line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mapgen/mapgen.h"
#include "support/support.h"
#include "tools/json/json.h"

namespace fs = std::filesystem;

namespace {

// Runs the game headless on the built data with `more` added. `o` lets a test set the environment,
// as the journal test does for the player's own maps.
support::RunResult game(const std::vector<std::string>& more, const support::RunOptions& o = {}) {
  std::vector<std::string> args = {"--headless", "--data", support::dorple_data()};
  args.insert(args.end(), more.begin(), more.end());
  return support::run_program(support::dorple_bin(), args, o);
}

// Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. After a
// failed decode the caller still gets a grid, and the failure is already recorded.
mapgen::Grid grid_of(const std::string& file) {
  mapgen::Grid g;
  std::string error;
  EXPECT_TRUE(mapgen::decode(support::slurp(file), &g, &error)) << file << ": " << error;
  return g;
}

std::string map_file(const std::string& name) {
  return name == "classic" ? support::dorple_data() + "/dorple.map"
                           : support::dorple_data() + "/maps/" + name + ".map";
}

// Returns the first line that starts with the word `first` and a space, or "" when there is none.
// The space keeps a longer word with the same beginning from matching.
std::string journal_line(const std::string& journal, const std::string& first) {
  std::istringstream in(support::slurp(journal));
  for (std::string line; std::getline(in, line);)
    if (line.rfind(first + " ", 0) == 0) return line;
  return "";
}

// Names as --map takes them; map_file() turns each into its path, and "classic" alone lies outside
// the maps folder.
const char* const SHIPPED[] = {"classic", "skirmish", "meadow",  "fords",
                               "maze",    "highlands", "islands", "expanse"};

}  // namespace

TEST(Maps, EveryShippedMapSetsUpItsFieldAndPlaysToTheEnd) {
  support::TempDir dir;
  for (const char* name : SHIPPED) {
    const mapgen::Grid g = grid_of(map_file(name));
    // The expected field is worked out from the map file itself, then held against what the game
    // reports.
    const mapgen::Field f = mapgen::field_of(g);
    const std::string state = dir.file(std::string(name) + ".json");
    const std::string shot = dir.file(std::string(name) + ".png");
    // People at both sides: nothing bought, the first Dorple question.
    support::RunResult r = game({"--seed", "4", "--map", name, "--keys",
                                 "<Enter>Q<state " + state + ">T<shot " + shot + ">"});
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    const json::value s = json::parse(support::slurp(state));
    EXPECT_EQ(s["width"].n, g.width) << name;
    EXPECT_EQ(s["height"].n, g.height) << name;
    // The safe zone is one edge strip of the field, whole; the Dorples
    // stand on the other, the GrumKing at the top's middle.
    int safe_west = 0, safe_east = 0, safe_elsewhere = 0;
    // Each square takes two characters of its row, so square x starts at 2 * x; "03" marks the
    // safe zone. A strip is two columns wide and runs from f.top to f.bottom, both included.
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const bool safe = s["states"][size_t(y)].s.substr(size_t(2 * x), 2) == "03";
        const bool west = y >= f.top && y <= f.bottom && (x == f.left || x == f.left + 1);
        const bool east = y >= f.top && y <= f.bottom && (x == f.right || x == f.right - 1);
        // The conditional picks one of the three counters and the increment applies to that one.
        if (safe) (west ? safe_west : east ? safe_east : safe_elsewhere)++;
      }
    EXPECT_EQ(safe_elsewhere, 0) << name;
    // All 2 * rows squares must be on one side and none on the other, so a zone with a hole or one
    // split between the edges fails.
    EXPECT_TRUE((safe_west == 2 * f.rows() && safe_east == 0) ||
                (safe_east == 2 * f.rows() && safe_west == 0))
        << name << ": " << safe_west << " west, " << safe_east << " east";
    // The left column of the strip facing the safe zone: f.right - 1 when the zone is west, f.left
    // when it is east. The Dorples may stand in this column or the next.
    const int start = safe_west ? f.right - 1 : f.left;
    for (const json::value& p : s["dorples"].items) {
      EXPECT_GE(p["x"].n, start) << name;
      EXPECT_LE(p["x"].n, start + 1) << name;
      EXPECT_GE(p["y"].n, f.top) << name;
      EXPECT_LE(p["y"].n, f.bottom) << name;
    }
    // The GrumKing is the first Grumjug in the state.
    EXPECT_EQ(s["grumjugs"][0]["x"].n, f.king_x()) << name;
    EXPECT_EQ(s["grumjugs"][0]["y"].n, f.top) << name;
    support::PngImage img;
    EXPECT_TRUE(support::read_png(shot, &img)) << name;
    // The computer against itself plays the map to its end.
    const std::string result = dir.file(std::string(name) + ".result");
    r = game({"--seed", "4", "--map", name, "--ai", "both", "--result", result});
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    const json::value res = json::parse(support::slurp(result));
    EXPECT_TRUE(res["winner"].s == "dorples" || res["winner"].s == "grumjugs") << name;
  }
}

TEST(Maps, TheJournalKeepsTheMapAndItsReplayRefusesAnotherMap) {
  support::TempDir dir;
  const fs::path maps = dir.path() / "share" / "dorplewander" / "maps";
  fs::create_directories(maps);
  fs::copy_file(map_file("fords"), maps / "mine.map");
  support::RunOptions o;
  // Points the game's data folder into the temporary one, so --map mine finds the copy of fords
  // made above. The replays get the same environment, as they need to find that map again.
  o.env = {"XDG_DATA_HOME=" + (dir.path() / "share").string()};
  struct Case {
    std::string map, recorded;  // --map, and the name the journal keeps ("" none)
  };
  // The default map leaves no map line, whether named or not. A path is recorded in its normalised
  // form, and a bare "random" gets the game's seed, the size and the generator version: with
  // --seed 9 it becomes random:9:30x20:v1.
  const Case cases[] = {{"", ""},
                        {"classic", ""},
                        {"fords", "fords"},
                        {"mine", "mine"},
                        {maps.string() + "/../maps/mine.map", (maps / "mine.map").string()},
                        {"random", "random:9:30x20:v1"},
                        {"random:300:44x26", "random:300:44x26:v1"}};
  int n = 0;
  for (const Case& c : cases) {
    // Journals are numbered from 1 in the order of the table, so "mine" writes 4.journal. The
    // refusal check below uses that name, and a case put in before "mine" would shift it.
    const std::string journal = dir.file(std::to_string(++n) + ".journal");
    std::vector<std::string> args = {"--seed", "9", "--ai", "both", "--journal", journal};
    if (!c.map.empty()) args.insert(args.end(), {"--map", c.map});
    support::RunResult r = game(args, o);
    ASSERT_EQ(r.status, 0) << c.map << ": " << r.err;
    const std::string line = journal_line(journal, "map");
    if (c.recorded.empty()) {
      EXPECT_EQ(line, "") << c.map;
    } else {
      // The line ends in one more field after the name. Cutting at the last space removes it and
      // would keep a path that has spaces of its own.
      EXPECT_EQ(line.substr(0, line.rfind(' ')), "map " + c.recorded) << c.map;
    }
    r = game({"--replay", journal}, o);
    EXPECT_EQ(r.status, 0) << c.map << ": " << r.err;
  }
  // The player's map changed since: its replay is refused in one line.
  std::string bytes = support::slurp((maps / "mine.map").string());
  // Changes one byte near the end and keeps the file's length. It relies on fords not holding a 1
  // at that place already.
  bytes[bytes.size() - 30] = '\x01';
  std::ofstream(maps / "mine.map", std::ios::binary) << bytes;
  support::RunResult r = game({"--replay", dir.file("4.journal")}, o);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the map mine is not the one this game was set up with"), std::string::npos)
      << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(Maps, AGeneratedMapIsTheSameForItsSeed) {
  support::TempDir dir;
  std::string states[3];
  const char* const maps[3] = {"random:17", "random:17", "random:18"};
  for (int i = 0; i < 3; ++i) {
    const std::string file = dir.file(std::to_string(i) + ".json");
    const std::string keys = "<state " + file + ">";
    // The game's seed differs in each run (1, 2, 3) while the first two name map seed 17. Equal
    // terrain there shows that it comes from the map's seed and not from the game's.
    support::RunResult r = game({"--seed", std::to_string(1 + i), "--map", maps[i], "--keys", keys});
    ASSERT_EQ(r.status, 0) << r.err;
    const json::value s = json::parse(support::slurp(file));
    for (const json::value& row : s["states"].items) states[i] += row.s;
  }
  EXPECT_EQ(states[0], states[1]);
  EXPECT_NE(states[0], states[2]);
  // Two characters a square over 30 x 20 squares makes 1200, so a random map without a size is 30
  // x 20.
  EXPECT_EQ(states[0].size(), size_t(2 * 30 * 20));
}

TEST(Maps, BadChoicesAreRefusedInOneLine) {
  support::TempDir dir;
  const std::string fifo = dir.file("fifo.map");
  // Opening a pipe for reading normally blocks until a writer comes, so a game that simply opened
  // it would hang here instead of refusing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(dir.file("text.map")) << "this is not a map\n";
  {
    std::ofstream big(dir.file("big.map"));
    // Writing one byte after seeking 5 MB in makes a file just over 5 MB, past the 4 MB limit,
    // without writing all of it. The block closes the stream before the game runs.
    big.seekp(5 << 20);
    big << 'x';
  }
  std::string small = "9\n24\n30\n20\n";
  for (const char* n : mapgen::TERRAIN_NAMES) small += std::string(n) + "\n";
  small += std::string(600, '\0');  // every square open: no closed edge at all
  // Not in the table below, since this map is accepted; the last run of the test plays it.
  std::ofstream(dir.file("open.map"), std::ios::binary) << small;
  struct Case {
    std::string map;
    int status;
    std::string message;
  };
  // Status 2 goes with a choice that is refused by its name, size or kind of file, and 1 with a
  // file that is read but is no map. `message` need only appear somewhere in the error line.
  const Case cases[] = {
      {"nosuch", 2, "no map named 'nosuch' and no such file (maps: classic, "},
      {"random:x", 2, "random, random:SEED or random:SEED:WIDTHxHEIGHT"},
      {"random:1:20x20", 2, "sizes 30x20 to 80x50"},
      {"random:1:30x20:v9", 2, "made by generator version 9"},
      {dir.path().string(), 2, "cannot be opened"},
      {fifo, 2, "not a regular file"},
      {dir.file("big.map"), 2, "larger than 4 MB"},
      {dir.file("text.map"), 1, "text.map"},
  };
  for (const Case& c : cases) {
    support::RunResult r = game({"--seed", "1", "--map", c.map, "--keys", "<Enter>Q"});
    EXPECT_EQ(r.status, c.status) << c.map << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.map << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.map << ": " << r.err;
    // Refusals belong on stderr alone, so stdout must stay empty.
    EXPECT_EQ(r.out, "") << c.map;
  }
  // A map open everywhere plays (its field is the whole map), though it is
  // no fair map.
  support::RunResult r = game({"--seed", "1", "--map", dir.file("open.map"), "--ai", "both"});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Maps, AnExportedScriptNamesTheMapAndPlaysTheSameGame) {
  support::TempDir dir;
  const std::string journal = dir.file("g.journal"), script = dir.file("g.keys");
  support::RunResult r = game({"--seed", "12", "--map", "maze", "--ai", "both", "--journal", journal,
                               "--result", dir.file("first.json")});
  ASSERT_EQ(r.status, 0) << r.err;
  // The replay writes the script and prints the command line that plays it, which the next checks
  // look at.
  r = game({"--replay", journal, "--export-script", script});
  ASSERT_EQ(r.status, 0) << r.err;
  // The command must start with the map, since the script holds keys only and would play a
  // different game on another field. The 35 and 36 at its end are the two sides' points.
  EXPECT_EQ(r.out.rfind("dorplewander --map maze ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find(" --seed 12 --keys-file " + script + " 35 36"), std::string::npos) << r.out;
  // Plays the script on the same seed and map and writes a second result to set beside the first.
  r = game({"--seed", "12", "--map", "maze", "--ai", "both", "--keys-file", script, "--result",
            dir.file("again.json")});
  ASSERT_EQ(r.status, 0) << r.err;
  const json::value a = json::parse(support::slurp(dir.file("first.json")));
  const json::value b = json::parse(support::slurp(dir.file("again.json")));
  // Winner, score and number of turns stand for the whole game here; other fields of the result
  // are not compared.
  EXPECT_EQ(a["winner"].s, b["winner"].s);
  EXPECT_EQ(a["score"].n, b["score"].n);
  EXPECT_EQ(a["turns"].n, b["turns"].n);
}
