// Start-up of the real game on the fixture data: the title screen, the
// allocation screen and its counters, the pieces bought and where they are
// placed, the command line's points, the state dump, and the start-ups that
// must stop with a message instead of crashing or hanging.
#include <algorithm>
#include <set>

#include "e2e/session.h"

using namespace e2e;
using fixture::colour_of;

namespace {

TEST(Title, ShowsTheMapAroundSquare15_5TheLogoAndThePrompt) {
  fixture::dataset data;
  session s(data, 1);
  json::value st = s.state();
  EXPECT_EQ(st["phase"].s, "title");
  EXPECT_TRUE(st["current"].is_null());
  EXPECT_EQ(st["width"].i(), 30);
  EXPECT_EQ(st["height"].i(), 20);
  EXPECT_EQ(st["squaresize"].i(), 24);
  EXPECT_EQ(st["dorples"].size(), 0u);

  support::PngImage img = s.shot();
  screen sc = screen::title(img);
  // Square (15, 5) has its bottom-right corner at (185, 140); it holds water
  // (the prompt covers its rows 120 to 127).
  EXPECT_TRUE(sc.filled(161, 128, 24, 12, fixture::TERRAIN_COLOUR[2]));
  EXPECT_TRUE(sc.filled(161, 116, 24, 4, fixture::TERRAIN_COLOUR[2]));
  EXPECT_TRUE(sc.filled(137, 128, 24, 12, fixture::TERRAIN_COLOUR[0]));  // (14, 5)
  // The view reaches 6 squares left and right: columns 9 to 21.
  EXPECT_EQ(sc.at(17, 130), fixture::TERRAIN_COLOUR[0]);
  EXPECT_EQ(sc.at(16, 130), 0);
  EXPECT_EQ(sc.at(328, 130), fixture::TERRAIN_COLOUR[0]);
  EXPECT_EQ(sc.at(329, 130), 0);
  // The rock of column 10, rows 8 to 12: column 10 covers x 41 to 64, row 8 y 188 to 211.
  EXPECT_EQ(sc.at(50, 190), fixture::TERRAIN_COLOUR[1]);
  EXPECT_TRUE(sc.filled(75, 50, fixture::LOGO_W, fixture::LOGO_H, fixture::LOGO_COLOUR));
  EXPECT_EQ(sc.text(95, 120, 26, 15), "Press a key to begin play.");
  EXPECT_EQ(sc.at(96, 125), 1);  // the text's background
}

// One allocation: the points on the command line, the keys pressed, and the
// lists that result (kind codes in list order).
struct buying {
  std::vector<std::string> points;
  const char* keys;
  std::vector<int> dorples, grumjugs;
};

TEST(Allocation, BuysWithTheKeysAndPointsOfEachSide) {
  const buying cases[] = {
      {{}, "Q", {4}, {6}},
      {{"0", "0"}, "", {4}, {6}},       // nothing to spend: no key is read
      {{"-5", "40000"}, "", {4}, {6}},  // 40000 keeps its low 16 bits: negative
      {{"6", "3"}, "cC1", {4, 1}, {6, 5}},  // "C" finds the Dorple points spent
      {{"1", "3"}, "a3", {4, 0}, {6, 8}},
      {{"5", "4"}, "dB23", {4, 2, 3}, {6, 7, 8}},  // points may end below zero
      {{"40000", "3"}, "A1", {4}, {6, 5}},
      {{"3"}, "ABCD123Q", {4, 0, 2, 1, 3}, {6, 7, 5, 8}},  // one number: 35 and 36
      {{"35", "36", "1"}, "dcbaq3Q", {4, 0, 2, 1, 3}, {6, 8}},  // "q" is not "Q"
  };
  fixture::dataset data;
  for (const buying& c : cases) {
    session s(data, 7, c.points);
    s.press(std::string("x") + c.keys);
    json::value st = s.state();
    EXPECT_EQ(st["phase"].s, "dorple") << c.keys;
    EXPECT_EQ(kinds(st, "dorples"), c.dorples) << c.keys;
    EXPECT_EQ(kinds(st, "grumjugs"), c.grumjugs) << c.keys;
  }
}

TEST(Allocation, ScreenShowsPicturesLabelsCountersAndPoints) {
  fixture::dataset data;
  session s(data, 3);
  s.press("x");
  support::PngImage first = s.shot();
  screen a = screen::title(first);
  EXPECT_EQ(s.state()["phase"].s, "allocation");
  struct row { const char* art; int x, y; int labelx; const char* label; int counterx; const char* count; };
  const row rows[] = {
      {"dorplett", 40, 40, 60, "   Dorplettah", 30, "1"},
      {"dorple", 40, 72, 60, "A: Dorple(1)", 30, "0"},
      {"dorplino", 40, 104, 60, "B: Dorplino(4)", 30, "0"},
      {"dorpwiz", 40, 136, 60, "C: DorpleWiz(6)", 30, "0"},
      {"bblast", 40, 168, 60, "D: DorpleBlaster(4)", 30, "0"},
      {"grumking", 290, 40, 180, "GrumKing", 310, "1"},
      {"cgrumjug", 290, 72, 180, "GrumJug(3)  :1", 310, "0"},
      {"grumbugg", 290, 104, 180, "GrumBuggy(3):2", 310, "0"},
      {"grumbomb", 290, 136, 180, "GrumBomb(3) :3", 310, "0"},
  };
  for (const row& r : rows) {
    EXPECT_TRUE(a.filled(r.x, r.y, 8, 8, colour_of(r.art))) << r.art;
    EXPECT_EQ(a.text(r.labelx, r.y + 6, std::string(r.label).size(), 10), r.label);
    EXPECT_EQ(a.text(r.counterx, r.y + 6, 1, 10), r.count) << r.label;
  }
  EXPECT_EQ(a.text(55, 35, 12, 10), "Points: 35  ");
  EXPECT_EQ(a.text(210, 35, 12, 10), "Points: 36  ");
  EXPECT_GT(a.count(50, 20, 50 + 30 * 8, 28, 31), 100);  // the heading, in the 8 x 8 font
  EXPECT_EQ(a.count(0, 0, 340, 200, fixture::TERRAIN_COLOUR[0]), 0);  // the title is gone

  s.press("AAB1c");
  support::PngImage later = s.shot();
  screen b = screen::title(later);
  EXPECT_EQ(b.text(30, 78, 1, 10), "2");
  EXPECT_EQ(b.text(30, 110, 1, 10), "1");
  EXPECT_EQ(b.text(30, 142, 1, 10), "1");
  EXPECT_EQ(b.text(310, 78, 1, 10), "1");
  EXPECT_EQ(b.text(55, 35, 12, 10), "Points: 23  ");
  EXPECT_EQ(b.text(210, 35, 12, 10), "Points: 33  ");
}

TEST(Allocation, PlacesEveryPieceWhereItBelongs) {
  fixture::dataset data;
  std::set<int> sides;
  for (int seed = 1; seed <= 6; ++seed) {
    session s(data, seed);
    s.press("xAAAADD1111122222333Q");
    json::value st = s.state();
    ASSERT_EQ(st["grumjugs"].size(), 13u);
    const int safe = safe_zone(st);
    ASSERT_NE(safe, -1) << seed;
    sides.insert(safe);
    for (int y = 0; y < 20; ++y)
      for (int x : {1, 2, 28, 29}) {
        bool painted = y >= 1 && y <= 19 && (x == safe || x == safe + 1);
        EXPECT_EQ(square_state(st, x, y) == 3, painted) << x << "," << y;
      }
    const int start = safe == 1 ? 28 : 1;  // the Dorples start opposite
    for (const json::value& p : st["dorples"].items) {
      EXPECT_TRUE(p["x"].i() == start || p["x"].i() == start + 1) << seed;
      EXPECT_GE(p["y"].i(), 1);
      EXPECT_LE(p["y"].i(), 19);
      EXPECT_GE(p["finex"].i(), 10);
      EXPECT_LE(p["finex"].i(), 19);
      EXPECT_TRUE(p["onmap"].b);
    }
    const json::value& king = piece(st, "grumjugs", 0);
    EXPECT_EQ(king["x"].i(), 15);
    EXPECT_EQ(king["y"].i(), 1);
    EXPECT_EQ(king["finex"].i(), 20);
    EXPECT_EQ(king["finey"].i(), 20);
    for (size_t i = 1; i < st["grumjugs"].size(); ++i) {
      const json::value& p = st["grumjugs"][i];
      int x = p["x"].i(), y = p["y"].i();
      EXPECT_GE(x, 2);
      EXPECT_LE(x, 27);
      EXPECT_GE(y, 1);
      EXPECT_LE(y, 19);
      EXPECT_EQ(square_state(st, x, y), 0) << x << "," << y;
      if (p["kind"].i() == 7) {
        EXPECT_EQ(p["finex"].i(), 23);
      }
    }
  }
  EXPECT_EQ(sides.size(), 2u) << "both sides of the map come up over the seeds";
}

TEST(StateDump, GivesEveryFieldOfEveryPiece) {
  fixture::dataset data;
  session s(data, 2, {"4", "0"});
  s.press("xD");
  json::value st = s.state();
  EXPECT_EQ(st["turns"].i(), 1);
  EXPECT_EQ(st["score"].i(), 0);
  EXPECT_TRUE(is_current(st, "dorples", 0));
  EXPECT_TRUE(st["cursor"].is_null());
  ASSERT_EQ(st["states"].size(), 20u);
  for (const json::value& row : st["states"].items) EXPECT_EQ(row.s.size(), 60u);
  EXPECT_EQ(square_state(st, 10, 8), 1);
  EXPECT_EQ(square_state(st, 18, 15), 2);
  const json::value& leader = piece(st, "dorples", 0);
  for (const char* f : {"kind", "x", "y", "finex", "finey", "movement", "facing"})
    EXPECT_EQ(leader[f].kind, json::value::number) << f;
  EXPECT_GE(leader["movement"].i(), 1);
  EXPECT_LE(leader["movement"].i(), 6);
  EXPECT_EQ(leader["facing"].i(), 5);
  EXPECT_TRUE(leader["cargo"].is_null());
  EXPECT_TRUE(leader["cargo2"].is_null());
  EXPECT_EQ(piece(st, "dorples", 1)["kind"].i(), 3);
  EXPECT_EQ(piece(st, "dorples", 1)["movement"].i(), 0);
}

// A start-up that cannot make a game: the message on stderr and status 1.
struct broken {
  const char* what;
  fixture::options data;
  const char* message;  // part of the one line on stderr
};

fixture::options without_map() {
  fixture::options o;
  o.map = false;
  return o;
}
fixture::options map_text(const std::string& text) {
  fixture::options o;
  o.map_override = text;
  return o;
}
fixture::options grid(fixture::mapgrid g) {
  fixture::options o;
  o.grid = std::move(g);
  return o;
}
// Rock everywhere in columns 2 to 27 of rows 1 to 19 but `open`.
fixture::mapgrid no_ground(std::vector<std::pair<int, int>> open = {}) {
  fixture::mapgrid g;
  for (int y = 1; y <= 19; ++y)
    for (int x = 2; x <= 27; ++x) g.set(x, y, 1);
  for (auto [x, y] : open) g.set(x, y, 0);
  return g;
}

TEST(StartUp, MapsThatCannotCarryAGameStopWithAMessage) {
  const broken cases[] = {
      {"no map file", without_map(), "dorple.map"},
      {"not a map", map_text("this is not a map\n"), "dorple.map"},
      {"29 columns", grid(fixture::mapgrid(29, 20)), "29 x 20"},
      {"19 rows", grid(fixture::mapgrid(30, 19)), "30 x 19"},
      {"no ground for the Grumjugs", grid(no_ground()), "no open square"},
  };
  for (const broken& c : cases) {
    fixture::dataset data(c.data);
    session s(data, 1);
    s.press("x<state " + data.path("never.json") + ">");
    support::RunResult r = s.run();
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_FALSE(r.timed_out) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_FALSE(std::filesystem::exists(data.path("never.json"))) << c.what;
  }
}

TEST(StartUp, GroundOnlyInColumnTwoNeverHangsTheAllocation) {
  // Column 2 is painted as safe zone on one side of the map: then there is no
  // ground left and the game stops; on the other side the game goes on.
  fixture::dataset data(grid(no_ground({{2, 7}})));
  std::set<int> statuses;
  for (int seed = 1; seed <= 8; ++seed) {
    session s(data, seed);
    s.press("xQ");
    support::RunResult r = s.run();
    EXPECT_FALSE(r.timed_out);
    statuses.insert(r.status);
    if (r.status == 1) {
      EXPECT_NE(r.err.find("no open square"), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
    }
  }
  EXPECT_EQ(statuses.size(), 2u);
}

TEST(StartUp, MissingPaletteOrFontWarnsAndGoesOn) {
  struct missing { const char* what; bool palette, font; const char* warning; } cases[] = {
      {"palette", false, true, "dm256.pal"},
      {"font", true, false, "6x8b.fnt"},
  };
  for (const missing& c : cases) {
    fixture::options o;
    o.palette = c.palette;
    o.font = c.font;
    fixture::dataset data(o);
    session s(data, 1);
    json::value st = s.state();
    EXPECT_EQ(st["phase"].s, "title") << c.what;
    support::RunResult r = s.run();
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

}  // namespace
