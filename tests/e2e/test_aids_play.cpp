// The aids' questions in the real game: the status line naming who leads
// which side, the key after the buying used up, the fight preview with its
// chance (cancelled: the piece stays; confirmed: the fight is fought), E
// ending the phase after its question, and the end of a won Dorple phase by
// itself. With --classic none of it is asked.
#include "e2e/session.h"

using namespace e2e;

namespace {

const std::vector<std::string> AIDS = {"--aids"};
constexpr int LINE_X = 56, LINE_Y = 199, STATUS = 10, QUESTION = 15;
constexpr int ROCK = 1, DORPLINO = 2, GRUMJUG = 5, GRAVE = 9;

// Rock but for column 3, where the GrumJug is placed: the Dorples start in
// columns 1 and 2 or 28 and 29 whatever the ground.
fixture::options column_three() {
  fixture::options o;
  for (int y = 0; y < o.grid.height; ++y)
    for (int x = 0; x < o.grid.width; ++x) o.grid.set(x, y, x == 3 ? 0 : ROCK);
  return o;
}

int dist(const json::value& a, const json::value& b) {
  const int dx = std::abs(a["x"].i() - b["x"].i()), dy = std::abs(a["y"].i() - b["y"].i());
  return dx > dy ? dx : dy;
}

// Ten Dorplinos and one GrumJug; the key after the buying is used up.
const std::string BUY = "<Enter>bbbbbbbbbb1x";

// Index of a Dorplino next to the GrumJug (grumjugs[1]), or -1.
int dorplino_next_to_the_jug(const json::value& st) {
  for (size_t i = 0; i < st["dorples"].size(); ++i) {
    const json::value& p = st["dorples"][i];
    if (p["kind"].i() == DORPLINO && dist(p, piece(st, "grumjugs", 1)) == 1) return int(i);
  }
  return -1;
}

// The game at the Dorplino next to the GrumJug, in command; the step toward
// the jug is returned.
std::string to_the_fight(session& s) {
  json::value st = drive(s, [](const json::value& now) -> std::string {
    const int i = dorplino_next_to_the_jug(now);
    return i >= 0 && is_current(now, "dorples", i) ? "" : "<Space>";
  });
  const json::value& jug = piece(st, "grumjugs", 1);
  const json::value& me = piece(st, "dorples", st["current"]["index"].i());
  return step(toward(me["x"].i(), me["y"].i(), jug["x"].i(), jug["y"].i()));
}

TEST(AidsAsk, TheStatusLineNamesWhoLeadsTheSide) {
  fixture::dataset data;
  session s(data, 3, {"5", "3"});
  s.options = {"--aids", "--grumjugs", "computer"};
  s.press("<Enter>Ab1x<wait 3>");
  const support::PngImage img = s.shot();
  EXPECT_EQ(screen::play(img).text(LINE_X, LINE_Y, 36, STATUS),
            "Turn 1 You: Dorples Home 0/4 D:3 G:2");
  // The buying screen marks the side the person buys for.
  session buying(data, 3, {"5", "3"});
  buying.options = s.options;
  buying.press("<Enter>");
  EXPECT_EQ(screen::title(buying.shot()).text(130, 35, 5, 31), "(you)");
  session both(data, 3, {"5", "3"});
  both.options = AIDS;
  both.press("<Enter>Ab1x<wait 3>");
  EXPECT_EQ(screen::play(both.shot()).text(LINE_X, LINE_Y, 31, STATUS),
            "Turn 1 Dorples Home 0/4 D:3 G:2");
}

// However the buying ends, with the aids the next key is the screen's: the
// Dorplettah is still in command with all her points.
TEST(AidsAsk, TheKeyAfterTheBuyingIsUsedUp) {
  fixture::dataset data;
  for (const char* buy : {"<Enter>Ab1<Enter>", "<Enter>AQ<Enter>"}) {
    session s(data, 5, {"5", "3"});
    s.options = AIDS;
    s.press(buy);
    const json::value st = s.state();
    EXPECT_EQ(st["phase"].s, "dorple") << buy;
    EXPECT_TRUE(is_current(st, "dorples", 0)) << buy;
    // The classic: the Enter ends her turn.
    session classic(data, 5, {"5", "3"});
    classic.options = {"--classic"};
    classic.press(buy);
    EXPECT_FALSE(is_current(classic.state(), "dorples", 0)) << buy;
  }
}

TEST(AidsAsk, AFightIsPreviewedAndFoughtOnlyOnEnter) {
  fixture::dataset data(column_three());
  const std::vector<std::string> points = {"40", "3"};
  const int seed = seed_where(data, points, BUY,
                              [](const json::value& st) { return dorplino_next_to_the_jug(st) >= 0; },
                              1, AIDS);
  session s(data, seed, points);
  s.options = AIDS;
  s.press(BUY);
  const std::string toward_jug = to_the_fight(s);
  const json::value before = s.state();
  const int me = before["current"]["index"].i();

  // The question and its chance: a Dorplino against a GrumJug, blow for
  // blow at 3 in 6 each, wins 2 in 3.
  s.press(toward_jug);
  EXPECT_EQ(screen::play(s.shot()).text(LINE_X, LINE_Y, 43, QUESTION),
            "Attack the GrumJug: you win 2 in 3. Enter/N");
  // N: nothing happened; the Dorplino is still in command where it stood.
  session cancelled(data, seed, points);
  cancelled.options = s.options;
  cancelled.keys = s.keys;
  cancelled.press("n<wait 3>");
  const json::value after = cancelled.state();
  EXPECT_TRUE(is_current(after, "dorples", me));
  EXPECT_EQ(piece(after, "grumjugs", 1)["kind"].i(), GRUMJUG);
  for (const char* f : {"x", "y", "movement"})
    EXPECT_EQ(piece(after, "dorples", me)[f].i(), piece(before, "dorples", me)[f].i()) << f;
  // Enter: the fight is fought till one of them falls.
  s.press("<Enter><wait 20>");
  const json::value fought = s.state();
  EXPECT_TRUE(piece(fought, "grumjugs", 1)["kind"].i() == GRAVE ||
              piece(fought, "dorples", me)["kind"].i() == GRAVE);

  // The journal of both plays back to the same phases.
  support::TempDir dir;
  for (const session* g : {&cancelled, &s}) {
    const std::string journal = dir.file("fight.journal");
    std::vector<std::string> args = {"--headless", "--aids", "--seed", std::to_string(seed),
                                     "--data", data.dir.string(), "--journal", journal,
                                     "--keys", g->keys, points[0], points[1]};
    ASSERT_EQ(support::run_program(support::dorple_bin(), args).status, 0);
    const support::RunResult r = support::run_program(
        support::dorple_bin(), {"--headless", "--data", data.dir.string(), "--replay", journal});
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

TEST(AidsAsk, TheClassicStepsIntoTheFightAtOnce) {
  fixture::dataset data(column_three());
  const std::vector<std::string> points = {"40", "3"};
  const std::string buy = "<Enter>bbbbbbbbbb1";
  const std::vector<std::string> classic = {"--classic"};
  const int seed = seed_where(data, points, buy,
                              [](const json::value& st) { return dorplino_next_to_the_jug(st) >= 0; },
                              1, classic);
  session s(data, seed, points);
  s.options = classic;
  s.press(buy);
  const std::string toward_jug = to_the_fight(s);
  const int me = s.state()["current"]["index"].i();
  s.press(toward_jug + "<wait 20>");
  const json::value fought = s.state();
  EXPECT_TRUE(piece(fought, "grumjugs", 1)["kind"].i() == GRAVE ||
              piece(fought, "dorples", me)["kind"].i() == GRAVE);
}

// E asks; N keeps the phase, Enter ends the turn of every piece still to
// move. With the aids off, E does nothing.
TEST(AidsAsk, EEndsThePhaseAfterItsQuestion) {
  fixture::dataset data;
  const std::vector<std::string> points = {"5", "3"};
  session s(data, 4, points);
  s.options = AIDS;
  s.press("<Enter>AAAAA1x<wait 3>E");
  EXPECT_EQ(screen::play(s.shot()).text(LINE_X, LINE_Y, 31, QUESTION),
            "End the Dorples' phase? Enter/N");
  session kept(data, 4, points);
  kept.options = s.options;
  kept.keys = s.keys;
  kept.press("n<wait 3>");
  EXPECT_EQ(kept.state()["phase"].s, "dorple");
  EXPECT_TRUE(is_current(kept.state(), "dorples", 0));
  s.press("<Enter><wait 3>");
  const json::value st = s.state();
  EXPECT_EQ(st["phase"].s, "grumjug");
  EXPECT_EQ(st["turns"].i(), 1);
  for (const json::value& p : st["dorples"].items) EXPECT_LE(p["movement"].i(), 0);

  session classic(data, 4, points);
  classic.options = {"--classic"};
  classic.press("<Enter>AAAAA1E<Enter><wait 3>");
  EXPECT_EQ(classic.state()["phase"].s, "dorple");
}

// After the story card, the ending page: who won (for the person against
// the computer), the score, the turns, each side's pieces. A game given up
// in its first turn: the computer's Grumjugs win.
TEST(AidsAsk, TheEndingPageSaysWhoWonAndTheFigures) {
  fixture::dataset data;
  session s(data, 5, {"5", "3"});
  s.options = {"--aids", "--grumjugs", "computer"};
  s.press("<Enter>Ab1x<wait 3>QYx");
  EXPECT_EQ(s.state()["phase"].s, "ending");
  const support::PngImage img = s.shot();
  const screen page = screen::title(img);
  constexpr int X = 6, Y = 4, H = 9, TEXT = 15, HEAD = 31;
  EXPECT_EQ(page.text(X, Y, 18, HEAD), "The computer wins.");
  EXPECT_EQ(page.text(X, Y + H, 22, TEXT), "The game was given up.");
  EXPECT_EQ(page.text(X, Y + 3 * H, 31, TEXT), "Score 0 (4 wins), after 1 turn.");
  EXPECT_EQ(page.text(X, Y + 6 * H, 31, TEXT), "  home 0, fallen 0, still out 3");
  EXPECT_EQ(page.text(X, Y + 8 * H, 28, TEXT), "  fallen 0, still standing 2");
  // The classic ends on the story card.
  session classic(data, 5, {"5", "3"});
  classic.options = {"--classic", "--grumjugs", "computer"};
  classic.press("<Enter>Ab1<wait 3>Q");
  EXPECT_NE(screen::title(classic.shot()).text(X, Y, 18, HEAD), "The computer wins.");
}

// After the computer's Grumjug phase, a recap over the view: the turn, the
// pieces that moved, the fights. Not in the classic.
TEST(AidsAsk, TheComputersPhaseIsRecapped) {
  fixture::dataset data;
  constexpr int RECAP_X = 74, RECAP_Y = 47, HEAD = 31, TEXT = 15;
  for (const char* mode : {"--aids", "--classic"}) {
    session s(data, 3, {"5", "3"});
    s.options = {mode, "--grumjugs", "computer"};
    s.press(std::string("<Enter>Ab1") + (mode == std::string("--aids") ? "x" : "") + "<wait 3>");
    drive(s, [](const json::value& st) -> std::string {
      return st["phase"].s == "dorple" ? "<Space><wait 2>" : "";
    });
    s.press("<wait 60>");
    const support::PngImage img = s.shot();
    const screen sc = screen::play(img);
    if (mode == std::string("--aids")) {
      EXPECT_EQ(sc.text(RECAP_X, RECAP_Y, 21, HEAD), "The Grumjugs' turn 1:");
      EXPECT_NE(sc.text(RECAP_X, RECAP_Y + 9, 36, TEXT).find(" moved, 0 GrumBuggies drove"),
                std::string::npos);
      EXPECT_EQ(sc.text(RECAP_X, RECAP_Y + 18, 9, TEXT), "No fights");
    } else {
      EXPECT_NE(sc.text(RECAP_X, RECAP_Y, 21, HEAD), "The Grumjugs' turn 1:");
    }
  }
}

// The Dorplettah home makes the score: with the aids the rest of the
// Dorples' phase ends by itself and the game ends; the classic waits for a
// key for each of the other pieces.
TEST(AidsAsk, AWonDorplePhaseEndsByItself) {
  fixture::dataset data;
  for (const char* mode : {"--aids", "--classic"}) {
    const bool aids = mode == std::string("--aids");
    session s(data, 11, {"3", "0"});
    s.options = {mode};
    s.press(aids ? "xAAAx" : "xAAA");
    const json::value st = drive(s, [](const json::value& now) -> std::string {
      if (now["score"].i() >= 4 || now["phase"].s == "ending") return "";
      const json::value& c = now["current"];
      if (c.is_null() || c["side"].s != "dorples") return "<Space>";
      return c["index"].i() == 0 ? step(safe_zone(now) == 1 ? 6 : 4) : "<Space>";
    });
    s.press("<wait 20>");
    const json::value after = s.state();
    EXPECT_EQ(after["score"].i(), 4) << mode;
    EXPECT_EQ(after["phase"].s, aids ? "ending" : "dorple") << mode;
  }
}

}  // namespace
