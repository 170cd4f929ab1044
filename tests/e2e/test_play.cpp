// Playing the real game on the fixture data: the status panel and the view,
// a step and its points, "W" and "B" keeping the points, the help and the
// tactical map, a blast, a spell and its marks, and the Grumjug side's
// reinforcements, riding and bomb setting.
#include "e2e/session.h"

using namespace e2e;
using fixture::colour_of;

namespace {

const std::vector<std::string> LEADERS_ONLY = {"0", "0"};

int leader_movement(const json::value& st) { return piece(st, "dorples", 0)["movement"].i(); }

// The page position of the current piece's 8 x 8 image: its bottom-right
// corner stays at (200, 125) whatever its offsets in its square.
constexpr int VIEW_X = 193, VIEW_Y = 118;

TEST(Play, PanelNamesThePieceShowsItsPointsAndTheViewFollowsIt) {
  fixture::dataset data;
  int seed = seed_where(data, LEADERS_ONLY, "x",
                        [](const json::value& st) { return leader_movement(st) >= 2; });
  session s(data, seed, LEADERS_ONLY);
  s.press("x");
  json::value st = s.state();
  EXPECT_EQ(st["phase"].s, "dorple");
  EXPECT_EQ(st["turns"].i(), 1);
  ASSERT_TRUE(is_current(st, "dorples", 0));
  const int m = leader_movement(st);
  const int x = piece(st, "dorples", 0)["x"].i(), y = piece(st, "dorples", 0)["y"].i();

  s.press("<wait 2>");  // the first frames of the game
  support::PngImage before = s.shot();
  screen a = screen::play(before);
  EXPECT_EQ(a.text(65, 210, 10, 10), "Dorplettah");
  EXPECT_EQ(a.text(170, 210, 7, 10), "Move: " + std::to_string(m));
  EXPECT_EQ(a.text(250, 210, 6, 10), "Cargo:");
  EXPECT_TRUE(a.filled(30, 200, 8, 8, colour_of("dorplett")));
  EXPECT_TRUE(a.filled(VIEW_X, VIEW_Y, 8, 8, colour_of("dorplett")));
  EXPECT_TRUE(a.filled(30, 198, 30, 2, 0));     // the panel is cleared
  EXPECT_TRUE(a.filled(370, 20, 10, 200, 0));  // and the right-hand edge

  // One step inward: one point spent, the piece a square on, the view with it.
  const int dir = x <= 2 ? 6 : 4;
  s.press(step(dir));
  json::value after = s.state();
  EXPECT_TRUE(is_current(after, "dorples", 0));
  EXPECT_EQ(piece(after, "dorples", 0)["x"].i(), x + (dir == 6 ? 1 : -1));
  EXPECT_EQ(piece(after, "dorples", 0)["y"].i(), y);
  EXPECT_EQ(leader_movement(after), m - 1);
  support::PngImage moved = s.shot();
  screen b = screen::play(moved);
  EXPECT_EQ(b.text(170, 210, 7, 10), "Move: " + std::to_string(m - 1));
  EXPECT_TRUE(b.filled(VIEW_X, VIEW_Y, 8, 8, colour_of("dorplett")));
}

TEST(Play, WaitAndBlastWithoutABlasterKeepThePoints) {
  fixture::dataset data;
  session s(data, 4, {"1", "0"});
  s.press("xA");
  const int m = leader_movement(s.state());
  struct turnstep { const char* key; int current; int leader_movement; } steps[] = {
      {"B", 1, m},        // no blaster: the loop ends, the points stay
      {"W", 0, m},        // the Dorple waits; the Dorplettah is offered again
      {"<Space>", 1, 0},  // and ends; the waiting Dorple comes back
  };
  for (const turnstep& t : steps) {
    s.press(t.key);
    json::value st = s.state();
    EXPECT_EQ(st["turns"].i(), 1) << t.key;
    EXPECT_TRUE(is_current(st, "dorples", t.current)) << t.key;
    EXPECT_EQ(leader_movement(st), t.leader_movement) << t.key;
  }
  s.press("<Space>");
  EXPECT_EQ(s.state()["turns"].i(), 2);
}

const char* const HELP[] = {
    "Arrow keys:  Movement/attack  ",
    "space, cr:  end turn (this piece)",
    "W:  wait to finish move",
    "T:  tactical map display",
    "P,+:  pick up (blaster, bomb, jug)",
    "D,-:  drop cargo carried (doesn't set)",
    "S:  set (grumbomb, dorpleblaster)",
    "R:  ride (grumjug in grumbuggy)",
    "B:  blast with dorpleblaster)  ",
    "C:  cast spell (dorplewizzes)",
};

TEST(Play, HelpAndTacticalMapAreDrawnOverTheGame) {
  fixture::dataset data;
  session s(data, 5, LEADERS_ONLY);
  s.press("x");
  json::value st = s.state();
  const int m = leader_movement(st);
  const int lx = piece(st, "dorples", 0)["x"].i(), ly = piece(st, "dorples", 0)["y"].i();

  s.press("<wait 2>?");
  support::PngImage help = s.shot();
  screen h = screen::play(help);
  EXPECT_TRUE(h.filled(95, 35, fixture::LOGO_W, fixture::LOGO_H, fixture::LOGO_COLOUR));
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(h.text(95, 100 + 10 * i, std::string(HELP[i]).size(), 15), HELP[i]);
  EXPECT_TRUE(h.filled(250, 40, 80, 50, 0));  // the cleared area
  EXPECT_NE(h.at(60, 100), 0);               // the game around it stays

  s.press("x");
  s.press("T");
  support::PngImage tac = s.shot();
  screen t = screen::play(tac);
  const int safe = safe_zone(st);
  // 2 x 2 blocks from (40, 40), their top-left pixel a dot where pieces stand
  auto block = [&](int x, int y) { return t.at(41 + 2 * x, 41 + 2 * y); };
  EXPECT_EQ(block(0, 0), 43);
  EXPECT_EQ(t.at(40, 40), 43);
  EXPECT_EQ(block(10, 8), 8);     // rock
  EXPECT_EQ(block(18, 15), 63);   // water
  EXPECT_EQ(block(safe, 5), 111);
  EXPECT_EQ(block(29, 0), 43);
  EXPECT_EQ(t.at(40 + 2 * 15, 40 + 2 * 1), 28);  // the GrumKing
  EXPECT_EQ(t.at(40 + 2 * lx, 40 + 2 * ly), 15);  // the current piece, drawn last
  // the frame, one pixel wide
  for (int x = 39; x <= 100; ++x) {
    EXPECT_EQ(t.at(x, 39), 0);
    EXPECT_EQ(t.at(x, 80), 0);
  }
  for (int y = 39; y <= 80; ++y) {
    EXPECT_EQ(t.at(39, y), 0);
    EXPECT_EQ(t.at(100, y), 0);
  }
  EXPECT_NE(t.at(101, 60), 0);

  // The key that closes it is no command; the game goes on as before.
  s.press("x");
  json::value later = s.state();
  EXPECT_TRUE(is_current(later, "dorples", 0));
  EXPECT_EQ(leader_movement(later), m);
}

// Walks the Dorplettah onto square (tx, ty), a step a look.
json::value walk_leader_to(session& s, int tx, int ty) {
  return drive(s, [&](const json::value& st) -> std::string {
    const json::value& p = piece(st, "dorples", 0);
    if (p["x"].i() == tx && p["y"].i() == ty) return "";
    if (!is_current(st, "dorples", 0)) return "<Space>";
    return step(toward(p["x"].i(), p["y"].i(), tx, ty));
  });
}

TEST(Play, BlastHurlsThePieceFromASetBlaster) {
  fixture::dataset data;
  session s(data, 6, {"4", "0"});
  s.press("xD");
  json::value st = s.state();
  const int bx = piece(st, "dorples", 1)["x"].i(), by = piece(st, "dorples", 1)["y"].i();
  st = walk_leader_to(s, bx, by);
  ASSERT_TRUE(is_current(st, "dorples", 0));

  s.press("p");
  st = s.state();
  EXPECT_EQ(piece(st, "dorples", 0)["cargo"]["index"].i(), 1);
  EXPECT_FALSE(piece(st, "dorples", 1)["onmap"].b);
  s.press("S");
  st = s.state();
  EXPECT_EQ(piece(st, "dorples", 1)["kind"].i(), 10);
  EXPECT_TRUE(piece(st, "dorples", 1)["onmap"].b);
  EXPECT_TRUE(piece(st, "dorples", 0)["cargo"].is_null());

  // Aim three rows away; a fourth press is held back by the range.
  const int dir = by <= 10 ? 2 : 8;
  const int ty = by + (dir == 2 ? 3 : -3);
  const std::string arrow = dir == 2 ? "<Down>" : "<Up>";
  s.press("B" + arrow + arrow + arrow + arrow + "Z");
  st = s.state();
  EXPECT_TRUE(is_current(st, "dorples", 0));
  ASSERT_FALSE(st["cursor"].is_null());
  EXPECT_EQ(st["cursor"]["x"].i(), bx);
  EXPECT_EQ(st["cursor"]["y"].i(), ty);
  support::PngImage aim = s.shot();
  screen a = screen::play(aim);
  EXPECT_EQ(a.text(65, 210, 11, 10), "BlastCursor");
  int c = a.at(VIEW_X + 3, VIEW_Y + 3);
  EXPECT_TRUE(c == colour_of("cursor") || c == colour_of("cursor") + 1) << c;

  s.press("<Space>");
  st = s.state();  // the next turn: the flight is over
  EXPECT_EQ(st["turns"].i(), 2);
  EXPECT_TRUE(st["cursor"].is_null());
  EXPECT_EQ(piece(st, "dorples", 0)["x"].i(), bx);
  EXPECT_EQ(piece(st, "dorples", 0)["y"].i(), ty);
  EXPECT_EQ(piece(st, "dorples", 1)["kind"].i(), 10);
  EXPECT_EQ(piece(st, "dorples", 1)["y"].i(), by);
}

bool any_mark(const json::value& st) {
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      if (square_state(st, x, y) & 0x10) return true;
  return false;
}

TEST(Play, SpellMarksLastThroughTheGrumjugPhaseOnly) {
  // The Dorplettah waits, the DorpleWiz casts; the first seed whose spell
  // succeeds.
  fixture::dataset data;
  const std::vector<std::string> points = {"6", "3"};
  const std::string keys = "xc1WC";
  int seed = seed_where(data, points, keys, any_mark);
  session s(data, seed, points);
  s.press(keys);
  json::value st = s.state();
  ASSERT_TRUE(is_current(st, "dorples", 0));
  const int wx = piece(st, "dorples", 1)["x"].i(), wy = piece(st, "dorples", 1)["y"].i();
  EXPECT_EQ(piece(st, "dorples", 1)["movement"].i(), -1);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      int ddx = std::min((x - wx + 30) % 30, (wx - x + 30) % 30);
      int ddy = std::min((y - wy + 20) % 20, (wy - y + 20) % 20);
      bool inside = ddx <= 3 && ddy <= 3;
      EXPECT_EQ((square_state(st, x, y) & 0x10) != 0, inside) << x << "," << y;
    }

  s.press("<Space>");
  st = s.state();
  EXPECT_EQ(st["phase"].s, "grumjug");
  EXPECT_TRUE(is_current(st, "grumjugs", 1));
  EXPECT_TRUE(any_mark(st));
  // The tactical map shows a marked square in its terrain's colour.
  s.press("T");
  support::PngImage tac = s.shot();
  screen t = screen::play(tac);
  const int mx = (wx + 3) % 30, my = (wy + 20 - 3) % 20;
  const int terrain = square_state(st, mx, my) & 0xef;
  const int colours[] = {43, 8, 63, 111};
  EXPECT_EQ(t.at(41 + 2 * mx, 41 + 2 * my), colours[terrain]);

  // Quitting ends the game after this phase, and the marks are gone.
  s.press("xQ");
  st = s.state();
  EXPECT_EQ(st["phase"].s, "ending");
  EXPECT_EQ(st["turns"].i(), 1);
  EXPECT_FALSE(any_mark(st));
}

TEST(Play, ReinforcementsRideAndABombSetWhenTheLoopEnds) {
  fixture::dataset data;
  session s(data, 8, LEADERS_ONLY);
  s.press("x");
  // Nobody on the Grumjug side moves for nine turns; a reinforcement comes
  // to (16, 1) at the end of turns 3, 6 and 9: bomb, buggy, Grumjug.
  const std::vector<int> arrivals[] = {{6, 8}, {6, 8, 7}, {6, 8, 7, 5}};
  for (int t = 0; t < 3; ++t) {
    s.press("<Space><Space><Space>");
    json::value st = s.state();
    EXPECT_EQ(st["turns"].i(), 3 * t + 4);
    EXPECT_EQ(st["phase"].s, "dorple");
    EXPECT_EQ(kinds(st, "grumjugs"), arrivals[t]);
    for (size_t i = 1; i < st["grumjugs"].size(); ++i) {
      EXPECT_EQ(st["grumjugs"][i]["x"].i(), 16);
      EXPECT_EQ(st["grumjugs"][i]["y"].i(), 1);
    }
  }

  // Turn 10: the Grumjug boards the buggy, which takes the bomb and drives.
  s.press("<Space>");
  json::value st = s.state();
  ASSERT_EQ(st["phase"].s, "grumjug");
  ASSERT_TRUE(is_current(st, "grumjugs", 3));
  s.press("R");
  st = s.state();
  EXPECT_TRUE(is_current(st, "grumjugs", 2));
  EXPECT_EQ(piece(st, "grumjugs", 3)["kind"].i(), 21);
  EXPECT_FALSE(piece(st, "grumjugs", 3)["onmap"].b);
  EXPECT_EQ(piece(st, "grumjugs", 2)["cargo"]["index"].i(), 3);
  EXPECT_EQ(piece(st, "grumjugs", 2)["movement"].i(), 4);

  s.press("p" + step(2) + step(2) + step(2) + step(2) + "<wait 12>");
  st = s.state();
  EXPECT_TRUE(is_current(st, "grumjugs", 2));  // held open by its Passenger
  EXPECT_EQ(piece(st, "grumjugs", 2)["y"].i(), 5);
  EXPECT_EQ(piece(st, "grumjugs", 2)["cargo2"]["index"].i(), 1);
  support::PngImage panel = s.shot();
  screen p = screen::play(panel);
  EXPECT_EQ(p.text(65, 210, 9, 10), "GrumBuggy");
  EXPECT_EQ(p.text(170, 210, 8, 10), "Move: -1");
  EXPECT_TRUE(p.filled(30, 200, 8, 8, colour_of("grumbugg")));
  EXPECT_TRUE(p.filled(300, 200, 8, 8, colour_of("cgrumjug")));  // the Passenger
  EXPECT_TRUE(p.filled(340, 200, 8, 8, colour_of("grumbom4")));  // the bomb
  EXPECT_TRUE(p.filled(VIEW_X, VIEW_Y, 8, 8, colour_of("grumbugg")));

  s.press("S");
  st = s.state();
  const json::value& bomb = piece(st, "grumjugs", 1);
  EXPECT_EQ(bomb["kind"].i(), 8);  // dropped, not armed while the loop runs
  EXPECT_TRUE(bomb["onmap"].b);
  EXPECT_EQ(bomb["y"].i(), 5);
  EXPECT_TRUE(piece(st, "grumjugs", 2)["cargo2"].is_null());

  s.press("<Space><wait 2>");  // and a frame of the next turn
  st = s.state();
  EXPECT_EQ(st["turns"].i(), 11);
  EXPECT_EQ(piece(st, "grumjugs", 1)["kind"].i(), 11);  // armed
  EXPECT_EQ(piece(st, "grumjugs", 2)["kind"].i(), 9);   // and the buggy in its square
}

}  // namespace
