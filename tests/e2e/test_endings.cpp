// The end of the real game: the Dorple ending when the score exceeds 3, the
// Grumjug ending otherwise (also at a score of exactly 3, and after "Q"),
// and the farewell on the console.
#include <functional>

#include "e2e/session.h"

using namespace e2e;
using fixture::colour_of;

namespace {

const char* const DORPLE_ENDING[] = {
    "And so, their new homesteads est-",
    "ablished, the Dorples settled down",
    "to a long, peaceful, happy life; ",
    "and only poems and stories now tell",
    "of the epic Dorplewander.",
};

const char* const GRUMJUG_ENDING[] = {
    "What the Rotsnort plague had failed",
    "to do, the happy Grumjugs had",
    "done, and they rejoiced, hopping",
    "in mad dances as they celebrated",
    "their victory over the invasive and",
    "terrifying Dorplewander.",
};

// Walks each offered Dorple-side piece of `walkers` round the world's edge
// (the map wraps, and column 0 is open) into the safe zone; every other
// piece ends its turn. Once the score is `quit_at`, "Q".
std::function<std::string(const json::value&)> walk_home(std::vector<int> walkers, int quit_at) {
  return [=](const json::value& st) -> std::string {
    if (st["phase"].s == "ending") return "";
    if (st["score"].i() >= quit_at) return "Q";
    const json::value& c = st["current"];
    if (c.is_null() || c["side"].s != "dorples") return "<Space>";
    for (int w : walkers)
      if (c["index"].i() == w) return step(safe_zone(st) == 1 ? 6 : 4);
    return "<Space>";
  };
}

struct ending {
  const char* name;
  std::vector<std::string> points;
  const char* buy;
  std::vector<int> walkers;
  int quit_at;
  int score;
  const char* leader;  // the picture at (90, 90)
  std::vector<const char*> lines;
};

TEST(Endings, ScoreChoosesTheStoryAndTheFarewellFollows) {
  const ending cases[] = {
      {"the Dorplettah home: 4", {"0", "0"}, "", {0}, 99, 4, "dorplett",
       {std::begin(DORPLE_ENDING), std::end(DORPLE_ENDING)}},
      {"three Dorples home, then Q: 3", {"3", "0"}, "AAA", {1, 2, 3}, 3, 3, "grumking",
       {std::begin(GRUMJUG_ENDING), std::end(GRUMJUG_ENDING)}},
      {"Q at once", {"0", "0"}, "", {}, 0, 0, "grumking",
       {std::begin(GRUMJUG_ENDING), std::end(GRUMJUG_ENDING)}},
  };
  fixture::dataset data;
  for (const ending& e : cases) {
    session s(data, 11, e.points);
    s.press(std::string("x") + e.buy);
    json::value st = drive(s, walk_home(e.walkers, e.quit_at));
    EXPECT_EQ(st["phase"].s, "ending") << e.name;
    EXPECT_EQ(st["score"].i(), e.score) << e.name;
    EXPECT_TRUE(st["current"].is_null()) << e.name;

    support::PngImage img = s.shot();
    screen sc = screen::play(img);
    EXPECT_TRUE(sc.filled(95, 55, fixture::LOGO_W, fixture::LOGO_H, fixture::LOGO_COLOUR)) << e.name;
    EXPECT_TRUE(sc.filled(90, 90, 8, 8, colour_of(e.leader))) << e.name;
    for (size_t i = 0; i < e.lines.size(); ++i)
      EXPECT_EQ(sc.text(95, 120 + 10 * int(i), std::string(e.lines[i]).size(), 15), e.lines[i])
          << e.name;
    EXPECT_TRUE(sc.filled(270, 60, 60, 50, 0)) << e.name;  // the cleared area

    support::RunResult r = s.run("x");
    EXPECT_EQ(r.status, 0) << e.name << ": " << r.err;
    EXPECT_EQ(r.out.rfind("Thank you for playing Dorplewander!\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("MIT"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("issue tracker"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "") << e.name;
  }
}

TEST(Endings, QuitInTheGrumjugPhaseEndsTheGameAfterIt) {
  fixture::dataset data;
  session s(data, 12, {"0", "3"});
  s.press("x1<Space>");
  json::value st = s.state();
  ASSERT_EQ(st["phase"].s, "grumjug");
  s.press("Q");
  st = s.state();
  EXPECT_EQ(st["phase"].s, "ending");
  EXPECT_EQ(st["turns"].i(), 1);
  support::RunResult r = s.run("x");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Thank you for playing Dorplewander!\n", 0), 0u) << r.out;
}

}  // namespace
