// The players' measures of the board on boards built by hand: the ground a
// piece may step on, distances and the cost home, the chance that a square
// is attacked in the Grumjugs' next phase (from the game's fight rules and
// the buggy's steps), and the narrowest place between the Dorples and the
// safe zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "ai/board.h"
#include "ai/boards.h"

namespace {

using namespace ai;
using aitest::drawn;
using aitest::put;
using aitest::sq;

// ---- the ground and the distances --------------------------------------------

TEST(Board, TheMapWrapsForStepsAndDistances) {
  const Board b = drawn({"..........", "..........", ".........."});
  EXPECT_EQ(b.step(sq(b, 0, 0), 4), sq(b, 9, 0));
  EXPECT_EQ(b.step(sq(b, 9, 2), 3), sq(b, 0, 0));
  EXPECT_EQ(b.chebyshev(sq(b, 0, 0), sq(b, 9, 1)), 1);
  EXPECT_EQ(b.chebyshev(sq(b, 2, 0), sq(b, 7, 0)), 5);
}

// Each kind's ground by the game's step rule: rock never, open ground and
// the safe zone (with a spell or not) always, a GrumJug's square only for
// the kinds that pass GrumJugs, an armed bomb never.
TEST(Board, TheGroundOfAKindFollowsTheGamesStepRule) {
  const Board b = drawn({"#.*SJX"});
  const Occupancy o(b);
  const struct {
    uint8_t kind;
    std::vector<uint8_t> ground;
  } cases[] = {
      {K_DORPLE, {0, 1, 1, 1, 0, 0}},
      {K_DORPLETTAH, {0, 1, 1, 1, 0, 0}},
      {K_GRUMBUGGY, {0, 1, 1, 1, 1, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(step_ground(b, o, c.kind), c.ground) << "kind " << int(c.kind);
  EXPECT_EQ(jug_ground(b, o), (std::vector<uint8_t>{0, 1, 1, 0, 1, 0}));
}

// A stop square is entered but not left; the limit bounds the steps.
TEST(Board, DistancesStopAtStopSquaresAndTheLimit) {
  const Board b = drawn({"#.......#"});
  std::vector<uint8_t> pass(b.terrain.size()), stop(b.terrain.size(), 0);
  for (size_t i = 0; i < pass.size(); ++i) pass[i] = b.open(int(i));
  stop[size_t(sq(b, 4, 0))] = 1;
  const std::vector<int> d = distances(b, {sq(b, 1, 0)}, pass, &stop);
  EXPECT_EQ(d[size_t(sq(b, 4, 0))], 3);
  EXPECT_EQ(d[size_t(sq(b, 5, 0))], FAR);
  const std::vector<int> near = distances(b, {sq(b, 1, 0)}, pass, nullptr, 2);
  EXPECT_EQ(near[size_t(sq(b, 3, 0))], 2);
  EXPECT_EQ(near[size_t(sq(b, 4, 0))], FAR);
  EXPECT_EQ(first_step(b, d, sq(b, 1, 0), sq(b, 4, 0), &stop), 6);
  EXPECT_EQ(first_step(b, d, sq(b, 1, 0), sq(b, 6, 0), &stop), 0);  // beyond the stop
  EXPECT_EQ(first_step(b, d, sq(b, 1, 0), sq(b, 1, 0), &stop), 0);
}

// The cost home counts a GrumJug's square as `jugcost` steps and never
// crosses an armed bomb.
TEST(Board, TheCostHomeWeighsGrumJugsAndAvoidsBombs) {
  const Board b = drawn({"##########",  //
                         "#...J....S",  //
                         "##########"});
  const Occupancy o(b);
  const std::vector<int> cost = home_cost(b, o, 6);
  EXPECT_EQ(cost[size_t(sq(b, 8, 1))], 1);
  EXPECT_EQ(cost[size_t(sq(b, 5, 1))], 4);
  EXPECT_EQ(cost[size_t(sq(b, 3, 1))], 4 + 6 + 1);
  const Board mined = drawn({"##########",  //
                             "#...X....S",  //
                             "##########"});
  EXPECT_EQ(home_cost(mined, Occupancy(mined), 6)[size_t(sq(mined, 3, 1))], FAR);
}

// ---- danger ----------------------------------------------------------------

// An open field with no edge in reach: every square's danger for the kind.
std::vector<float> field_danger(Board b, uint8_t kind) { return danger(b, Occupancy(b), kind); }

Board open_field(int size) {
  Board b = drawn({"."});
  b.width = b.height = size;
  b.terrain.assign(size_t(size * size), CLASS_OPEN);
  b.spell.assign(b.terrain.size(), 0);
  return b;
}

// A GrumJug kills a piece next to it as the game's fight rules give: a
// Dorplino fights back (two in three), the others get a second blow after
// a miss; two GrumJugs each get their chance. Squares two away are safe.
TEST(Danger, AGrumJugThreatensTheSquaresNextToIt) {
  Board b = open_field(20);
  put(b.grumjugs, K_GRUMJUG, 10, 10);
  const struct {
    uint8_t kind;
    float chance;
  } cases[] = {{K_DORPLE, 0.97f}, {K_DORPLEWIZ, 0.97f}, {K_DORPLETTAH, 0.97f}, {K_DORPLINO, 0.67f}};
  for (const auto& c : cases) {
    const std::vector<float> d = field_danger(b, c.kind);
    for (int dir : DIRS) EXPECT_FLOAT_EQ(d[size_t(b.step(sq(b, 10, 10), dir))], c.chance);
    EXPECT_EQ(d[size_t(sq(b, 12, 10))], 0.0f);
    EXPECT_EQ(d[size_t(sq(b, 10, 10))], 0.0f);
  }
  put(b.grumjugs, K_GRUMJUG, 12, 10);
  EXPECT_FLOAT_EQ(field_danger(b, K_DORPLE)[size_t(sq(b, 11, 10))], 1 - 0.03f * 0.03f);
  EXPECT_FLOAT_EQ(field_danger(b, K_DORPLE)[size_t(sq(b, 13, 10))], 0.97f);
}

// A ridden GrumBuggy drives its BUGGY_MOVES steps and puts its riders down
// next to where it stops: on open ground every square within one more of
// it is threatened, by each rider, and nothing further. An empty buggy and
// a broken one threaten nothing.
TEST(Danger, ARiddenGrumBuggyThreatensItsStepsAndOneMore) {
  const struct {
    int riders;
    uint8_t kind, buggy;
    float chance;
  } cases[] = {
      {1, K_DORPLE, K_GRUMBUGGY, 0.8f},
      {1, K_DORPLINO, K_GRUMBUGGY, 0.6f},
      {2, K_DORPLE, K_GRUMBUGGY, 1 - 0.2f * 0.2f},
      {2, K_DORPLINO, K_GRUMBUGGY, 1 - 0.4f * 0.4f},
      {0, K_DORPLE, K_GRUMBUGGY, 0},
      {1, K_DORPLE, K_BROKEBUGGY, 0},
  };
  for (const auto& c : cases) {
    Board b = open_field(24);
    put(b.grumjugs, c.buggy, 12, 12);
    if (c.riders) aitest::ride(b, 0, c.riders, BUGGY_MOVES);
    const std::vector<float> d = field_danger(b, c.kind);
    for (int x = 0; x < b.width; ++x) {
      const int far = b.chebyshev(sq(b, x, 12), sq(b, 12, 12));
      const float want = far <= BUGGY_MOVES + 1 ? c.chance : 0;
      EXPECT_FLOAT_EQ(d[size_t(sq(b, x, 12))], want) << c.riders << " riders, x " << x;
    }
  }
}

// A spell-marked square stops the buggy where it enters it; an armed bomb
// is never driven onto.
TEST(Danger, ASpellStopsTheBuggyAndABombBlocksIt) {
  Board spelled = drawn({"###########",  //
                         "#U*.......#",  //
                         "###########"});
  aitest::ride(spelled, 0, 1, BUGGY_MOVES);
  const std::vector<float> d = danger(spelled, Occupancy(spelled), K_DORPLE);
  EXPECT_FLOAT_EQ(d[size_t(sq(spelled, 3, 1))], 0.8f);
  EXPECT_EQ(d[size_t(sq(spelled, 4, 1))], 0.0f);

  Board mined = drawn({"###########",  //
                       "#UX.......#",  //
                       "###########"});
  aitest::ride(mined, 0, 1, BUGGY_MOVES);
  EXPECT_EQ(danger(mined, Occupancy(mined), K_DORPLE)[size_t(sq(mined, 3, 1))], 0.0f);

  Board open = drawn({"###########",  //
                      "#U........#",  //
                      "###########"});
  aitest::ride(open, 0, 1, BUGGY_MOVES);
  EXPECT_FLOAT_EQ(danger(open, Occupancy(open), K_DORPLE)[size_t(sq(open, 1 + BUGGY_MOVES + 1, 1))],
                  0.8f);
}

// ---- the narrowest place -----------------------------------------------------

std::vector<int> squares(const Board& b, std::initializer_list<std::pair<int, int>> at) {
  std::vector<int> s;
  for (auto [x, y] : at) s.push_back(sq(b, x, y));
  std::sort(s.begin(), s.end());
  return s;
}

std::vector<int> cut(const Board& b, std::initializer_list<std::pair<int, int>> from, int limit) {
  std::vector<int> c = narrowest(b, Occupancy(b), squares(b, from), limit);
  std::sort(c.begin(), c.end());
  return c;
}

// A passage one square wide: every square of it cuts the Dorple off; the
// one next to the safe zone is taken.
TEST(Narrowest, OfTheSmallestCutsTheOneNextToTheSafeZone) {
  const Board b = drawn({"############",  //
                         "#......####S",  //
                         "#..........S",  //
                         "#......####S",  //
                         "############"});
  EXPECT_EQ(cut(b, {{1, 1}}, 5), squares(b, {{10, 2}}));
}

// A wall with one gap, then a wall with two: the one gap, though further
// from home. A Dorple beyond the first wall needs both gaps of the second
// cut off, which takes two squares.
const char* const TWO_WALLS[] = {"#############",  //
                                 "#...#.......S",  //
                                 "#.......#...S",  //
                                 "#...#.......S",  //
                                 "#############"};

Board two_walls() {
  return drawn({TWO_WALLS[0], TWO_WALLS[1], TWO_WALLS[2], TWO_WALLS[3], TWO_WALLS[4]});
}

TEST(Narrowest, TheFewestSquaresNotTheNearest) {
  Board b = two_walls();
  EXPECT_EQ(cut(b, {{1, 1}}, 5), squares(b, {{4, 2}}));
  EXPECT_EQ(cut(b, {{1, 1}, {6, 2}}, 5), squares(b, {{8, 1}, {8, 3}}));
  EXPECT_EQ(cut(b, {{1, 1}, {6, 2}}, 2), squares(b, {{8, 1}, {8, 3}}));
  EXPECT_TRUE(cut(b, {{1, 1}, {6, 2}}, 1).empty()) << "more squares than the limit";
}

// Two ways home that cross: the first way found takes squares both of the
// fewest need, and has to be turned back through them to find the second.
TEST(Narrowest, FindsTheFewestWhenTheFirstWayFoundMustBeTurnedBack) {
  const Board b = drawn({"#########",  //
                         "#...#...S",  //
                         "#.##....S",  //
                         "#d#.#.#.S",  //
                         "#..##..#S",  //
                         "###..#.#S",  //
                         "#########"});
  EXPECT_EQ(cut(b, {{1, 3}}, 4), squares(b, {{4, 2}, {5, 4}}));
}

// The square a Dorple stands on is never part of the cut.
TEST(Narrowest, NeverTheSquareOfTheDorplesCutOff) {
  Board b = two_walls();
  EXPECT_EQ(cut(b, {{1, 1}, {4, 2}}, 5), squares(b, {{8, 1}, {8, 3}}));
}

// An armed bomb in a gap already cuts it; a field with no way home has no cut.
TEST(Narrowest, ABombAlreadyCutsAndNoWayHomeHasNoCut) {
  Board b = two_walls();
  put(b.grumjugs, K_GRUMBOMB_SET, 8, 1);
  EXPECT_EQ(cut(b, {{6, 2}}, 5), squares(b, {{8, 3}}));
  const Board closed = drawn({"########",  //
                              "#...#..S",  //
                              "########"});
  EXPECT_TRUE(cut(closed, {{1, 1}}, 5).empty());
}

// The ground squares of `b` from which the safe zone is reached without
// entering `held`.
std::vector<uint8_t> home_side(const Board& b, const std::vector<uint8_t>& ground,
                               const std::vector<int>& held) {
  std::vector<uint8_t> pass = ground;
  for (int s : held) pass[size_t(s)] = 0;
  std::vector<int> safe;
  for (int i = 0; i < int(b.terrain.size()); ++i)
    if (b.safe(i)) safe.push_back(i);
  const std::vector<int> d = distances(b, safe, pass);
  std::vector<uint8_t> side(d.size());
  for (size_t i = 0; i < d.size(); ++i) side[i] = d[i] < FAR && pass[i];
  return side;
}

// Against every set of up to three squares on small random fields (rock,
// armed bombs, a safe-zone column, one or two Dorples): the cut is as small
// as the smallest that cuts every Dorple off, or empty when none of three
// squares does (or there is no way home to cut); and of the smallest cuts
// its safe side is the least (the one nearest the safe zone).
TEST(Narrowest, IsTheSmallestCutNearestTheSafeZoneOnRandomFields) {
  std::mt19937 rng(11);
  int cuts = 0;
  for (int round = 0; round < 200; ++round) {
    Board b = drawn({"#######S", "#......S", "#......S", "#......S", "#......S", "#######S"});
    b.terrain[size_t(sq(b, 7, 0))] = b.terrain[size_t(sq(b, 7, 5))] = 1;
    std::vector<int> candidates;
    for (int y = 1; y <= 4; ++y)
      for (int x = 1; x <= 6; ++x) {
        const int r = int(rng() % 100);
        if (r < 35) b.terrain[size_t(sq(b, x, y))] = 1;
        else if (r < 40) put(b.grumjugs, K_GRUMBOMB_SET, x, y);
        else if (r < 45) put(b.grumjugs, K_GRUMJUG, x, y);  // a GrumJug cuts nothing
      }
    const Occupancy o(b);
    std::vector<uint8_t> ground(b.terrain.size());
    for (size_t i = 0; i < ground.size(); ++i) ground[i] = b.open(int(i)) && !o.bomb[i];
    std::vector<int> from;
    for (int n = 0; n < 1 + round % 2; ++n) {
      const int s = sq(b, 1 + int(rng() % 3), 1 + int(rng() % 4));
      if (ground[size_t(s)] && std::find(from.begin(), from.end(), s) == from.end())
        from.push_back(s);
    }
    if (from.empty()) continue;
    for (size_t i = 0; i < ground.size(); ++i)
      if (ground[i] && std::find(from.begin(), from.end(), int(i)) == from.end())
        candidates.push_back(int(i));
    // Every set of up to three candidates that cuts the Dorples off, by size.
    auto cuts_off = [&](const std::vector<int>& held) {
      const std::vector<uint8_t> side = home_side(b, ground, held);
      for (int f : from)
        for (int dir : DIRS) {
          const int n = b.step(f, dir);
          if (b.safe(n) || side[size_t(n)]) return false;
        }
      return true;
    };
    const std::vector<int> cut = narrowest(b, o, from, 3);
    if (cuts_off({})) {  // no way home to cut
      EXPECT_TRUE(cut.empty()) << "round " << round;
      continue;
    }
    std::vector<std::vector<int>> smallest;
    std::vector<int> held;
    std::function<void(size_t, size_t)> choose = [&](size_t k, size_t start) {
      if (held.size() == k) {
        if (cuts_off(held)) smallest.push_back(held);
        return;
      }
      for (size_t i = start; i < candidates.size(); ++i) {
        held.push_back(candidates[i]);
        choose(k, i + 1);
        held.pop_back();
      }
    };
    for (size_t k = 1; k <= 3 && smallest.empty(); ++k) choose(k, 0);
    if (smallest.empty()) {
      EXPECT_TRUE(cut.empty()) << "round " << round;
      continue;
    }
    ++cuts;
    ASSERT_EQ(cut.size(), smallest[0].size()) << "round " << round;
    EXPECT_TRUE(cuts_off(cut)) << "round " << round;
    const std::vector<uint8_t> mine = home_side(b, ground, cut);
    for (const std::vector<int>& other : smallest) {
      const std::vector<uint8_t> theirs = home_side(b, ground, other);
      for (size_t i = 0; i < mine.size(); ++i)
        EXPECT_LE(mine[i], theirs[i]) << "round " << round;
    }
  }
  EXPECT_GT(cuts, 50);
}

// On the shipped map the Dorples' start (the west edge) is cut off from the
// safe zone on the east edge by a few squares: the gaps of the river and
// the walls, all on open ground east of the start.
TEST(Narrowest, OnTheShippedMapAFewGapsCutTheWestEdgeOff) {
  const Board b = aitest::shipped_map();
  ASSERT_GT(b.width, EAST_EDGE.right);
  std::vector<int> start;
  for (int y = WEST_EDGE.top; y <= WEST_EDGE.bottom; ++y)
    for (int x = WEST_EDGE.left; x <= WEST_EDGE.right; ++x)
      if (b.open(sq(b, x, y))) start.push_back(sq(b, x, y));
  const Occupancy o(b);
  const std::vector<int> c = narrowest(b, o, start, 12);
  ASSERT_FALSE(c.empty());
  // Held, the cut leaves the start no way home.
  std::vector<uint8_t> ground = step_ground(b, o, K_DORPLE);
  for (int s : c) {
    EXPECT_TRUE(b.open(s));
    EXPECT_GT(b.sx(s), WEST_EDGE.right);
    ground[size_t(s)] = 0;
  }
  const std::vector<int> d = distances(b, start, ground);
  for (size_t i = 0; i < d.size(); ++i)
    if (b.safe(int(i))) {
      EXPECT_EQ(d[i], FAR);
    }
  // And no square of it is needless.
  for (int s : c) {
    std::vector<uint8_t> open = ground;
    open[size_t(s)] = 1;
    const std::vector<int> through = distances(b, start, open);
    bool home = false;
    for (size_t i = 0; i < through.size(); ++i) home = home || (b.safe(int(i)) && through[i] < FAR);
    EXPECT_TRUE(home) << "square " << b.sx(s) << ", " << b.sy(s) << " is not needed";
  }
}

}  // namespace
