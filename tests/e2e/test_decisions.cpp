// The computer's decisions where the right move is plain, played by the
// real game on small fixture maps: rock everywhere but the few squares a
// position needs, so that the random placing can only put the pieces there.
// The other side is a person whose key script ends its pieces' turns and
// takes state dumps; a seed is searched for that gives the position (the
// search is the game's own placing, so the position holds by construction).
#include <future>

#include "e2e/session.h"

using namespace e2e;

namespace {

constexpr int ROCK = 1;
constexpr int GRAVE = 9, SAFE_DORPLE = 14, BROKEN_BUGGY = 13, PASSENGER = 21;

struct square {
  int x, y;
};

// A map of rock but for the open squares given.
fixture::options rock_map(std::initializer_list<square> open) {
  fixture::options o;
  for (int y = 0; y < o.grid.height; ++y)
    for (int x = 0; x < o.grid.width; ++x) o.grid.set(x, y, ROCK);
  for (square s : open) o.grid.set(s.x, s.y, 0);
  return o;
}

// One side played by the computer, the other by the key script.
struct match {
  const fixture::dataset& data;
  std::string computer;  // "--dorples" or "--grumjugs"
  std::vector<std::string> points;

  // Plays the seed; the dumps the script names are read back by name. A
  // probe may meet a seed whose safe zone covers the map's only open
  // square (the game refuses it); a game played for the test may not.
  std::map<std::string, json::value> play(int seed, const std::string& keys,
                                          bool probe = false) const {
    support::TempDir out;
    std::string script = keys;
    for (size_t at = 0; (at = script.find("<state ", at)) != std::string::npos; at += 7)
      script.insert(at + 7, out.path().string() + "/");
    std::vector<std::string> args = {"--headless", "--seed", std::to_string(seed), "--data",
                                     data.dir.string(), computer, "computer", "--keys", script};
    args.insert(args.end(), points.begin(), points.end());
    const support::RunResult r = support::run_program(support::dorple_bin(), args);
    if (!probe) {
      EXPECT_EQ(r.status, 0) << r.err;
    }
    std::map<std::string, json::value> dumps;
    for (const auto& entry : std::filesystem::directory_iterator(out.path()))
      dumps[entry.path().filename().string()] = json::parse(slurp(entry.path().string()));
    return dumps;
  }

  // The first seed from `first` on whose game passes `good` on the dump
  // "t1.json" taken by `keys`; several seeds are tried at once.
  template <class F>
  int seed_where(const std::string& keys, F good, int first = 1) const {
    constexpr int BATCH = 8, SEEDS = 4000;
    for (int from = first; from < first + SEEDS; from += BATCH) {
      std::vector<std::future<bool>> tries;
      for (int seed = from; seed < from + BATCH; ++seed)
        tries.push_back(std::async(std::launch::async, [=, this] {
          auto dumps = play(seed, keys, true);
          return dumps.count("t1.json") && good(dumps["t1.json"]);
        }));
      for (int i = 0; i < BATCH; ++i)
        if (tries[size_t(i)].get()) return from + i;
    }
    ADD_FAILURE() << "no seed gives the position the test needs";
    return 1;
  }
};

const json::value& dorple(const json::value& st, int i) { return piece(st, "dorples", i); }
const json::value& grumjug(const json::value& st, int i) { return piece(st, "grumjugs", i); }

bool at(const json::value& p, square s) { return p["x"].i() == s.x && p["y"].i() == s.y; }

int chebyshev(const json::value& p, square s) {
  return std::max(std::abs(p["x"].i() - s.x), std::abs(p["y"].i() - s.y));
}

bool safe_zone_right(const json::value& st) { return st["states"][1].s.substr(2 * 28, 4) == "0303"; }

}  // namespace

// The only way home is the square (0, 10) and round the map's edge into the
// safe zone on the other side. A Dorple that rolled a 1 next to it steps
// onto it; the next turn, one step from home, it steps home.
TEST(Decisions, ADorpleOneStepFromHomeStepsHome) {
  const square gate{0, 10}, jug{20, 10};
  fixture::dataset data(rock_map({gate, jug}));
  const match m{data, "--dorples", {"1", "3"}};
  const std::string buy = "<Enter>1<state t1.json>";
  const int seed = m.seed_where(buy, [&](const json::value& st) {
    // The Dorple next to the gate with one point; the Dorplettah stuck.
    return chebyshev(dorple(st, 1), gate) == 1 && dorple(st, 1)["movement"].i() == 1 &&
           chebyshev(dorple(st, 0), gate) > 1;
  });
  auto dumps = m.play(seed, buy + "<Space><state t2.json><Space><state t3.json>");
  ASSERT_TRUE(dumps.count("t2.json") && dumps.count("t3.json"));
  EXPECT_TRUE(at(dorple(dumps["t2.json"], 1), gate));
  EXPECT_EQ(dumps["t2.json"]["turns"].i(), 2);
  EXPECT_EQ(dorple(dumps["t3.json"], 1)["kind"].i(), SAFE_DORPLE);
  EXPECT_EQ(dumps["t3.json"]["score"].i(), 1);
}

// From (2, 10) two equally short ways lead home, over (1, 9) or (1, 11);
// a GrumJug stands at (2, 8), next to (1, 9). With one point the
// Dorplettah ends on (1, 11).
TEST(Decisions, TheDorplettahKeepsAwayFromAGrumJugWhenAnEquallyShortWayIsSafe) {
  const square start{2, 10}, upper{1, 9}, lower{1, 11}, gate{0, 10}, jug{2, 8};
  fixture::dataset data(rock_map({upper, lower, gate, jug}));
  const match m{data, "--dorples", {"0", "3"}};
  const std::string buy = "<Enter>1<state t1.json>";
  const int seed = m.seed_where(buy, [&](const json::value& st) {
    return at(dorple(st, 0), start) && dorple(st, 0)["movement"].i() == 1 && safe_zone_right(st);
  });
  auto dumps = m.play(seed, buy + "<Space><state t2.json>");
  ASSERT_TRUE(dumps.count("t2.json"));
  const json::value& her = dorple(dumps["t2.json"], 0);
  EXPECT_TRUE(at(her, lower)) << "she ended at " << her["x"].i() << ", " << her["y"].i();
  EXPECT_EQ(chebyshev(her, jug), 3);
}

// The GrumJug stands on the only open square; the Dorplettah starts next to
// it and her player ends her turn at once. The GrumJug attacks her until she
// falls, and the Grumjugs win when the Dorples' next turn finds nobody.
TEST(Decisions, AGrumJugNextToTheDorplettahAttacksHer) {
  const square jug{3, 10};
  fixture::dataset data(rock_map({jug}));
  const match m{data, "--grumjugs", {"0", "3"}};
  const int seed = m.seed_where("<Enter><Space><state t1.json>", [&](const json::value& st) {
    return chebyshev(dorple(st, 0), jug) == 1 && st["dorples"].size() == 1;
  });
  auto dumps = m.play(seed, "<Enter><Space><wait 2000><state end.json>");
  ASSERT_TRUE(dumps.count("end.json"));
  EXPECT_EQ(dorple(dumps["end.json"], 0)["kind"].i(), GRAVE);
  EXPECT_EQ(dumps["end.json"]["phase"].s, "ending");
  EXPECT_EQ(dumps["end.json"]["turns"].i(), 2);
}

// A GrumBuggy and a GrumJug share the only open square, far from the
// Dorplettah: the GrumJug boards the buggy.
TEST(Decisions, AGrumJugBoardsAGrumBuggyWhenTheNearestDorpleIsFar) {
  const square place{20, 10};
  fixture::dataset data(rock_map({place}));
  const match m{data, "--grumjugs", {"0", "6"}};
  auto dumps = m.play(1, "<Enter><Space><state t1.json><wait 300><state t2.json>");
  ASSERT_TRUE(dumps.count("t1.json") && dumps.count("t2.json"));
  const json::value& st = dumps["t1.json"];
  ASSERT_EQ(st["grumjugs"].size(), 3u);  // the GrumKing, the buggy, the GrumJug
  EXPECT_GE(chebyshev(dorple(st, 0), place), 8);

  const json::value& after = dumps["t2.json"];
  EXPECT_EQ(after["turns"].i(), 2);
  EXPECT_EQ(grumjug(after, 2)["kind"].i(), PASSENGER);
  ASSERT_FALSE(grumjug(after, 1)["cargo"].is_null());
  EXPECT_EQ(grumjug(after, 1)["cargo"]["index"].i(), 2);
}

// Two GrumBuggies stand within three squares of a DorpleWiz that cannot
// move: it casts at once. The spell works four times in six, so over six
// such games a buggy breaks down in some, and in every game the DorpleWiz
// ends its turn where it stands (a wizard that did not cast would too, but
// then no buggy would ever break).
TEST(Decisions, ADorpleWizCastsWhenTwoGrumBuggiesStandInItsArea) {
  const square place{4, 10};
  fixture::dataset data(rock_map({place}));
  const match m{data, "--dorples", {"6", "9"}};
  const std::string buy = "<Enter>221<state t1.json>";
  int broken = 0;
  for (int game = 0, seed = 0; game < 6; ++game) {
    seed = m.seed_where(buy, [&](const json::value& st) {
      return chebyshev(dorple(st, 1), place) <= 3;
    }, seed + 1);
    auto dumps = m.play(seed, buy + "<wait 200><state t2.json>");
    ASSERT_TRUE(dumps.count("t1.json") && dumps.count("t2.json"));
    const json::value& wiz = dorple(dumps["t2.json"], 1);
    EXPECT_EQ(wiz["kind"].i(), 1);
    EXPECT_EQ(wiz["x"].i(), dorple(dumps["t1.json"], 1)["x"].i());
    EXPECT_EQ(wiz["y"].i(), dorple(dumps["t1.json"], 1)["y"].i());
    EXPECT_LE(wiz["movement"].i(), 0);
    EXPECT_EQ(dumps["t2.json"]["phase"].s, "grumjug");
    // The spell breaks down the first GrumBuggy of each square of its area.
    broken += grumjug(dumps["t2.json"], 1)["kind"].i() == BROKEN_BUGGY ||
              grumjug(dumps["t2.json"], 2)["kind"].i() == BROKEN_BUGGY;
  }
  EXPECT_GT(broken, 0);
}
