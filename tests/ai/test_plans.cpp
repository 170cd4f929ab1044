// The computer's decisions, one key at a time, in small positions built by
// hand where the right key is plain: the Dorple side's steps home, its
// fights, spells, blasts and waits; the Grumjug side's attacks, buggies,
// bombs and posts; what it buys; and the end of a piece whose keys change
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ai/boards.h"
#include "ai/plan.h"

namespace {

using namespace ai;
using aitest::drawn;
using aitest::put;
using aitest::ride;
using aitest::sq;

// The board asked of the side, the piece `current` of its list under
// command, in the first turn.
Board asked(Board b, KeyAsker side, int current) {
  b.asker = side;
  b.current = current;
  b.turns = 1;
  return b;
}

int dorple_key_of(const Board& b) {
  Memory m;
  return dorple_key(b, m);
}

int grumjug_key_of(const Board& b) {
  Memory m;
  return grumjug_key(b, m);
}

// The direction a step key goes in, or 0 for other keys.
int direction(int key) {
  for (int dir : DIRS)
    if (dir_key(dir) == key) return dir;
  return 0;
}

// The square a step key leads to from `from`.
int after(const Board& b, int from, int key) { return b.step(from, direction(key)); }

// ---- the Dorple side ---------------------------------------------------------

TEST(DorplePlan, APieceNextToTheSafeZoneStepsHome) {
  Board b = drawn({"#######",  //
                   "#....dS",  //
                   "#######"});
  b.dorples[0].movement = 3;
  EXPECT_EQ(dorple_key_of(asked(b, KeyAsker::dorple_phase, 0)), dir_key(6));
}

// Two ways home equally short, one past a GrumJug: the Dorplettah, with one
// point, ends her move on the other.
TEST(DorplePlan, TheDorplettahEndsHerMoveAwayFromAGrumJug) {
  Board b = drawn({"########",  //
                   "#J######",  //
                   "#.######",  //
                   "S#h#####",  //
                   "#.######",  //
                   "########"});
  b.dorples[0].movement = 1;
  EXPECT_EQ(dorple_key_of(asked(b, KeyAsker::dorple_phase, 0)), dir_key(1));
}

// A GrumJug blocks the only way: a Dorplino next to it attacks it (a step
// into it); a Dorple with the same points stays where the GrumJug cannot
// reach it at once.
TEST(DorplePlan, ADorplinoAttacksTheGrumJugInItsWay) {
  Board b = drawn({"#########",  //
                   "#.nJ...S#",  //
                   "#########"});
  b.dorples[0].movement = 2;
  EXPECT_EQ(dorple_key_of(asked(b, KeyAsker::dorple_phase, 0)), dir_key(6));
  b.dorples[0].kind = K_DORPLE;
  EXPECT_EQ(dorple_key_of(asked(b, KeyAsker::dorple_phase, 0)), dir_key(4));
}

// A DorpleWiz casts where a GrumBuggy stands in the spell's area
// (SPELL_RADIUS squares each way); one further off, it walks toward it
// when it has the points, and does not cast where it stands.
TEST(DorplePlan, ADorpleWizCastsOnAGrumBuggyInItsArea) {
  const Board field = drawn({"################",  //
                             "#..............S",  //
                             "#..............S",  //
                             "#..............S",  //
                             "#..............S",  //
                             "#..............S",  //
                             "################"});
  const struct {
    int away, points;
    bool casts;
  } cases[] = {{SPELL_RADIUS, 1, true},
               {1, 1, true},
               {SPELL_RADIUS + 1, 1, false},
               {SPELL_RADIUS + 1, 3, false}};
  for (const auto& c : cases) {
    Board b = field;
    put(b.dorples, K_DORPLEWIZ, 2, 3, c.points);
    put(b.grumjugs, K_GRUMBUGGY, 2 + c.away, 3);
    const Board q = asked(b, KeyAsker::dorple_phase, 0);
    const int key = dorple_key_of(q);
    EXPECT_EQ(key == 'C', c.casts) << c.away << " away, " << c.points << " points";
    if (!c.casts && c.points > 1) {
      const int buggy = sq(q, 2 + c.away, 3);
      ASSERT_NE(direction(key), 0);
      EXPECT_LT(q.chebyshev(after(q, sq(q, 2, 3), key), buggy), c.away);
    }
  }
}

// Late in a game a DorpleWiz casts only on buggies that can drive in the
// Grumjugs' next phase (a GrumJug beside one to board it), not on empty
// ones far from every GrumJug: such a spell only ends its turn.
TEST(DorplePlan, LateInTheGameAWizIgnoresBuggiesNoGrumJugCanDrive) {
  Board b = drawn({"################",  //
                   "#..............S",  //
                   "#.w.U..........S",  //
                   "#..............S",  //
                   "#..............S",  //
                   "#.........J....S",  //
                   "################"});
  b.dorples[0].movement = 1;
  Board q = asked(b, KeyAsker::dorple_phase, 0);
  EXPECT_EQ(dorple_key_of(q), 'C');
  q.turns = 60;
  EXPECT_NE(dorple_key_of(q), 'C');
  put(q.grumjugs, K_GRUMJUG, 5, 3);
  EXPECT_EQ(dorple_key_of(q), 'C');
}

// With no way home, the Dorplettah sets the blaster she carries, and fires
// one set where she stands, aimed over the wall (BLAST_RANGE squares); the
// aim is then walked to the target and confirmed. On a blaster lying
// unset she picks it up.
TEST(DorplePlan, TheDorplettahBlastsOverAWallThatBlocksHerWayHome) {
  Board b = drawn({"##########",  //
                   "#...#....S",  //
                   "#.h.#....S",  //
                   "#...#....S",  //
                   "##########"});
  b.dorples[0].movement = 2;
  b.dorples[0].cargo = K_BLASTER;
  EXPECT_EQ(dorple_key_of(asked(b, KeyAsker::dorple_phase, 0)), 'S');

  b.dorples[0].cargo = NOTHING;
  put(b.dorples, K_BLASTER_SET, 2, 2);
  Board q = asked(b, KeyAsker::dorple_phase, 0);
  Memory m;
  ASSERT_EQ(dorple_key(q, m), 'B');
  EXPECT_LE(q.chebyshev(m.blast_target, sq(q, 2, 2)), BLAST_RANGE);
  EXPECT_GT(q.sx(m.blast_target), 4);
  q.aiming = true;
  q.aimx = 2;
  q.aimy = 2;
  for (int k = 0; k < 2 * BLAST_RANGE && sq(q, q.aimx, q.aimy) != m.blast_target; ++k) {
    int dx, dy;
    getdeltas(uint8_t(direction(dorple_key(q, m))), dx, dy);
    ASSERT_TRUE(dx || dy);
    q.aimx += dx;
    q.aimy += dy;
  }
  EXPECT_EQ(sq(q, q.aimx, q.aimy), m.blast_target);
  EXPECT_EQ(dorple_key(q, m), ' ');

  b.dorples[1].kind = K_BLASTER;
  EXPECT_EQ(dorple_key_of(asked(b, KeyAsker::dorple_phase, 0)), 'p');
}

// When GrumJugs block every way home, a piece with empty hands walks to a
// DorpleBlaster out of its reach (to hop them) rather than stand before the
// blockers; with a way open it walks home.
TEST(DorplePlan, APieceCutOffByGrumJugsFetchesABlaster) {
  Board b = drawn({"############",  //
                   "#.....#....S",  //
                   "#...h.J....S",  //
                   "#.....#....S",  //
                   "#b....#....S",  //
                   "############"});
  b.dorples[0].movement = 2;
  const int from = sq(b, 4, 2), blaster = sq(b, 1, 4);
  const Board q = asked(b, KeyAsker::dorple_phase, 0);
  EXPECT_LT(q.chebyshev(after(q, from, dorple_key_of(q)), blaster), q.chebyshev(from, blaster))
      << dorple_key_of(q);
  b.grumjugs.clear();
  const Board open = asked(b, KeyAsker::dorple_phase, 0);
  EXPECT_GT(open.sx(after(open, from, dorple_key_of(open))), 4);
}

// A blast over a held wall that lands next to a GrumJug is not worth it
// early in a game; late, when waiting would run the game to its limit, the
// Dorples take the chance.
TEST(DorplePlan, LateInTheGameABlastPastAGrumJugIsTaken) {
  Board b = drawn({"###########",  //
                   "#....#....S",  //
                   "#..d.J....S",  //
                   "#....#....S",  //
                   "###########"});
  b.dorples[0].movement = 2;
  b.dorples[0].cargo = K_BLASTER;
  Board q = asked(b, KeyAsker::dorple_phase, 0);
  EXPECT_NE(dorple_key_of(q), 'S');
  q.turns = 400;
  EXPECT_EQ(dorple_key_of(q), 'S');
  // A game the Dorples cannot win any more (one Dorple, the score 0) is
  // not drawn out: soon after the careful turns the blast is taken. With
  // the score at 3 that Dorple wins the game, and it is still careful.
  b.dorples[0].kind = K_DORPLE;
  q = asked(b, KeyAsker::dorple_phase, 0);
  q.turns = 51;
  EXPECT_EQ(dorple_key_of(q), 'S');
  q.score = WINNING_SCORE - HOME_SCORE;
  EXPECT_NE(dorple_key_of(q), 'S');
  q.turns = 201;
  EXPECT_EQ(dorple_key_of(q), 'S');
}

// A Dorple to move before a Dorplino with a GrumJug to fight waits (W)
// once in the phase; asked again, it moves.
TEST(DorplePlan, APieceWaitsOnceForADorplinoToClearTheWay) {
  Board b = drawn({"###########",  //
                   "#d.nJ....S#",  //
                   "###########"});
  b.dorples[0].movement = 2;
  b.dorples[1].movement = 2;
  const Board q = asked(b, KeyAsker::dorple_phase, 0);
  Memory m;
  EXPECT_EQ(dorple_key(q, m), 'W');
  EXPECT_EQ(dorple_key(q, m), dir_key(6));
  Board next = q;
  next.turns = 2;
  EXPECT_EQ(dorple_key(next, m), 'W') << "a new turn";
}

// Keys that change nothing: after STALE_LIMIT of them the piece's move is
// ended (space); a change of the piece, or another piece, counts afresh.
// Both sides share the count.
TEST(Plans, APieceWhoseKeysChangeNothingEndsItsMove) {
  Board b = drawn({"#######",  //
                   "#d...dS",  //
                   "#######"});
  b.dorples[0].movement = b.dorples[1].movement = 3;
  Board q = asked(b, KeyAsker::dorple_phase, 1);
  Memory m;
  for (int k = 0; k <= STALE_LIMIT; ++k) ASSERT_EQ(dorple_key(q, m), dir_key(6)) << k;
  EXPECT_EQ(dorple_key(q, m), ' ');
  q.dorples[1].movement = 2;
  EXPECT_EQ(dorple_key(q, m), dir_key(6)) << "the piece changed";
  for (int k = 0; k < STALE_LIMIT; ++k) dorple_key(q, m);
  EXPECT_EQ(dorple_key(q, m), ' ');
  q.current = 0;
  EXPECT_NE(dorple_key(q, m), ' ') << "another piece";

  Board g = drawn({"#######",  //
                   "#dJ...#",  //
                   "#######"});
  const Board r = asked(g, KeyAsker::grumjug_phase, 0);
  for (int k = 0; k <= STALE_LIMIT; ++k) ASSERT_EQ(grumjug_key(r, m), dir_key(4)) << k;
  EXPECT_EQ(grumjug_key(r, m), ' ');
}

// ---- the Grumjug side --------------------------------------------------------

// A GrumJug attacks the piece worth most next to it: the Dorplettah before
// a DorpleWiz, a Dorple, a Dorplino. In a square where several stand, the
// game attacks the first of GRUMJUG_PREY, and that one is what it is worth.
TEST(GrumjugPlan, AGrumJugAttacksTheDorplettahFirst) {
  const struct {
    uint8_t west, east;
    int dir;
  } cases[] = {
      {K_DORPLE, K_DORPLETTAH, 6}, {K_DORPLETTAH, K_DORPLEWIZ, 4}, {K_DORPLEWIZ, K_DORPLE, 4},
      {K_DORPLINO, K_DORPLE, 6},   {K_DORPLE, K_DORPLINO, 4},
  };
  for (const auto& c : cases) {
    Board b = drawn({"#######",  //
                     "#..J..#",  //
                     "#######"});
    put(b.dorples, c.west, 2, 1);
    put(b.dorples, c.east, 4, 1);
    EXPECT_EQ(grumjug_key_of(asked(b, KeyAsker::grumjug_phase, 0)), dir_key(c.dir))
        << int(c.west) << " west, " << int(c.east) << " east";
  }
  Board b = drawn({"#######",  //
                   "#..J..#",  //
                   "#######"});
  put(b.dorples, K_DORPLE, 2, 1);
  put(b.dorples, K_DORPLINO, 4, 1);
  put(b.dorples, K_DORPLETTAH, 4, 1);
  EXPECT_EQ(grumjug_key_of(asked(b, KeyAsker::grumjug_phase, 0)), dir_key(4))
      << "a Dorplino in front of the Dorplettah";
}

// A GrumJug with nobody next to it boards a GrumBuggy in its square, or
// picks up a GrumBomb lying there.
TEST(GrumjugPlan, AGrumJugBoardsABuggyOrPicksUpABomb) {
  const Board field = drawn({"##############",  //
                             "#............S",  //
                             "#d...........S",  //
                             "#............S",  //
                             "##############"});
  const struct {
    uint8_t item;
    int key;
  } cases[] = {{K_GRUMBUGGY, 'R'}, {K_GRUMBOMB, 'p'}};
  for (const auto& c : cases) {
    Board b = field;
    put(b.grumjugs, K_GRUMJUG, 8, 2, 1);
    put(b.grumjugs, c.item, 8, 2);
    EXPECT_EQ(grumjug_key_of(asked(b, KeyAsker::grumjug_phase, 0)), c.key);
  }
}

// From the hard level on, a GrumJug near an empty GrumBuggy walks to it to
// board it (the buggy is the Grumjugs' fast piece); below that it keeps to
// the Dorples' way.
TEST(GrumjugPlan, TheHardLevelsSendAGrumJugToBoardAnEmptyBuggy) {
  Board b = drawn({"##############",  //
                   "#......U.....S",  //
                   "#.............",  //
                   "#.............",  //
                   "#d...........S",  //
                   "#............S",  //
                   "##############"});
  put(b.grumjugs, K_GRUMJUG, 7, 3, 1);
  for (int level = 1; level <= 5; ++level) {
    Memory m;
    m.skill = skill_of(level, 1);
    const int key = grumjug_key(asked(b, KeyAsker::grumjug_phase, 1), m);
    EXPECT_EQ(key == dir_key(8), level >= 4) << "level " << level << ", key " << key;
  }
}

// A GrumJug carrying a bomb on a Dorple's way home sets it (S), then steps
// off it. (Another GrumJug holds the corridor's end.)
TEST(GrumjugPlan, AGrumJugSetsABombOnTheWayAndStepsOff) {
  Board b = drawn({"###########",  //
                   "#d..J...J.S",  //
                   "###########"});
  b.grumjugs[0].movement = 1;
  b.grumjugs[0].cargo = K_GRUMBOMB;
  const Board q = asked(b, KeyAsker::grumjug_phase, 0);
  Memory m;
  EXPECT_EQ(grumjug_key(q, m), 'S');
  const int key = grumjug_key(q, m);
  ASSERT_NE(direction(key), 0);
  EXPECT_NE(after(q, sq(q, 4, 1), key), sq(q, 4, 1));
}

// No bomb is set off the Dorples' way, nor where the carrier could not step
// off it (unset bombs on both sides).
TEST(GrumjugPlan, NoBombOffTheWayOrWhereTheCarrierIsBoxedIn) {
  const struct {
    const char* why;
    std::vector<const char*> rows;
    int jug;
  } cases[] = {
      {"off the way", {"###########", "#.........S", "#d........S", "#...J.....S", "###########"}, 0},
      {"boxed in", {"############", "#d.OJO...J.S", "############"}, 1},
  };
  for (const auto& c : cases) {
    Board b = c.rows.size() == 5 ? drawn({c.rows[0], c.rows[1], c.rows[2], c.rows[3], c.rows[4]})
                                 : drawn({c.rows[0], c.rows[1], c.rows[2]});
    Piece& jug = b.grumjugs[size_t(c.jug)];
    ASSERT_EQ(jug.kind, K_GRUMJUG) << c.why;
    jug.movement = 1;
    jug.cargo = K_GRUMBOMB;
    EXPECT_NE(grumjug_key_of(asked(b, KeyAsker::grumjug_phase, c.jug)), 'S') << c.why;
  }
}

// The only gap in a wall between the Dorple and home, which the GrumJug
// reaches first: it walks to it and holds it.
TEST(GrumjugPlan, AGrumJugHoldsTheNarrowestPlace) {
  Board b = drawn({"############",  //
                   "#d.....#...S",  //
                   "#..........S",  //
                   "#......#...S",  //
                   "############"});
  put(b.grumjugs, K_GRUMJUG, 6, 3, 1);
  EXPECT_EQ(grumjug_key_of(asked(b, KeyAsker::grumjug_phase, 0)), dir_key(9));
  b.grumjugs[0].x = 7;
  b.grumjugs[0].y = 2;
  EXPECT_EQ(grumjug_key_of(asked(b, KeyAsker::grumjug_phase, 0)), ' ');
}

// A field with the safe zone along the top; the bottom row is rock.
Board north_home() {
  return drawn({"SSSSSSSSSSSSSSSS",  //
                "................", "................", "................", "................",
                "................", "................", "................", "................",
                "................", "................", "................",  //
                "################"});
}

// Plays the keys of the GrumBuggy `buggy` as the game would take its steps
// (a point each), until a key that is not a step; that key.
int drive(Board& b, int buggy, Memory& m) {
  for (int k = 0; k <= 2 * BUGGY_MOVES; ++k) {
    const int key = grumjug_key(b, m);
    Piece& p = b.grumjugs[size_t(buggy)];
    if (!direction(key)) return key;
    EXPECT_GT(p.movement, 0) << "a step without points";
    int dx, dy;
    getdeltas(uint8_t(direction(key)), dx, dy);
    p.x = int16_t(p.x + dx);
    p.y = int16_t(p.y + dy);
    --p.movement;
  }
  return KEY_NONE;
}

// A GrumBuggy whose rider can still attack drives to put the rider down
// next to a Dorple (D): as far as its BUGGY_MOVES points take it, and at
// once when it stands there, even with its points spent.
TEST(GrumjugPlan, AGrumBuggyDrivesItsPointsToDropItsRiderNextToADorple) {
  for (int away : {1, 2, BUGGY_MOVES + 1}) {
    Board b = north_home();
    put(b.dorples, K_DORPLE, 5 + away, 10);
    const int buggy = put(b.grumjugs, K_GRUMBUGGY, 5, 10 - away / 2);
    ride(b, buggy, 1, BUGGY_MOVES);
    Board q = asked(b, KeyAsker::grumjug_phase, buggy);
    Memory m;
    EXPECT_EQ(drive(q, buggy, m), 'D') << away << " away";
    const Piece& p = q.grumjugs[size_t(buggy)];
    EXPECT_EQ(q.chebyshev(sq(q, p.x, p.y), sq(q, 5 + away, 10)), 1) << away << " away";
    EXPECT_EQ(p.movement, BUGGY_MOVES - std::max(away - 1, 0)) << away << " away";
  }
  Board b = north_home();
  put(b.dorples, K_DORPLE, 6, 10);
  const int buggy = put(b.grumjugs, K_GRUMBUGGY, 5, 10);
  ride(b, buggy, 1, -1);  // the points spent and the move ended: still asked
  EXPECT_EQ(grumjug_key_of(asked(b, KeyAsker::grumjug_phase, buggy)), 'D');
}

// Riders that have no points left are not put down: the buggy drives on,
// never onto a spell.
TEST(GrumjugPlan, AGrumBuggyWithSpentRidersDrivesOnButNotOntoASpell) {
  Board b = north_home();
  put(b.dorples, K_DORPLE, 10, 10);
  const int buggy = put(b.grumjugs, K_GRUMBUGGY, 5, 10);
  ride(b, buggy, 1, BUGGY_MOVES, 0);
  Board q = asked(b, KeyAsker::grumjug_phase, buggy);
  const int at = sq(q, 5, 10);
  const int first = grumjug_key_of(q);
  ASSERT_NE(direction(first), 0);
  q.spell[size_t(after(q, at, first))] = 1;
  const int second = grumjug_key_of(q);
  ASSERT_NE(direction(second), 0);
  EXPECT_EQ(q.spell[size_t(after(q, at, second))], 0);
}

// ---- the plain baseline --------------------------------------------------------

// The baseline's Dorple-side pieces walk the shortest way home; where
// GrumJugs block every way, a Dorplino steps into the one in its way (an
// attack) and the others end their move rather than step into it.
TEST(GreedyPlan, DorplesWalkHomeAndOnlyADorplinoStepsIntoAGrumJug) {
  const struct {
    const char* row;
    uint8_t kind;
    int key;
  } cases[] = {
      {"#d...S", K_DORPLE, dir_key(6)},   {"#.dJ.S", K_DORPLE, ' '},
      {"#.dJ.S", K_DORPLINO, dir_key(6)}, {"#d.J.S", K_DORPLE, dir_key(6)},
  };
  for (const auto& c : cases) {
    Board b = drawn({"######", c.row, "######"});
    b.dorples[0].kind = c.kind;
    b.dorples[0].movement = 2;
    EXPECT_EQ(greedy_dorple_key(asked(b, KeyAsker::dorple_phase, 0)), c.key) << c.row;
    b.dorples[0].movement = 0;
    EXPECT_EQ(greedy_dorple_key(asked(b, KeyAsker::dorple_phase, 0)), ' ') << c.row;
  }
}

// The baseline's GrumJugs attack a Dorple-side character next to them, even
// with no points, and else walk toward the nearest one.
TEST(GreedyPlan, GrumJugsAttackNextToThemAndWalkToTheNearest) {
  const struct {
    const char* row;
    int points, key;
  } cases[] = {
      {"#.Jd..#", 0, dir_key(6)}, {"#dJ...#", 1, dir_key(4)},    {"#d..J.d", 1, dir_key(6)},
      {"#d...J#", 1, dir_key(4)}, {"#d...J#", 0, ' '},          {"#....J#", 1, ' '},
  };
  for (const auto& c : cases) {
    Board b = drawn({"#######", c.row, "#######"});
    b.grumjugs[0].movement = int8_t(c.points);
    EXPECT_EQ(greedy_grumjug_key(asked(b, KeyAsker::grumjug_phase, 0)), c.key) << c.row;
  }
}

// ---- buying --------------------------------------------------------------------

// What each side buys, by the buying screen's keys: every point is spent
// (the last purchase may take the points below zero, as the screen allows
// while any are left).
TEST(Purchases, EachSideBuysItsForcesWithAllItsPoints) {
  const struct {
    int points;
    std::map<int, int> dorples, grumjugs;
  } cases[] = {
      {0, {}, {}},
      {5, {{'A', 5}}, {{'1', 2}}},
      {6, {{'C', 1}}, {{'2', 1}, {'1', 1}}},
      {35, {{'C', 1}, {'D', 1}, {'B', 2}, {'A', 17}}, {{'2', 1}, {'1', 11}}},
      {36, {{'C', 2}, {'B', 2}, {'A', 16}}, {{'2', 1}, {'1', 11}}},
      {66, {{'C', 3}, {'D', 1}, {'B', 4}, {'A', 28}}, {{'2', 2}, {'1', 20}}},
  };
  for (const auto& c : cases) {
    std::map<int, int> d, g;
    for (int key : dorple_purchases(c.points)) ++d[key];
    for (int key : grumjug_purchases(c.points)) ++g[key];
    EXPECT_EQ(d, c.dorples) << c.points << " points";
    EXPECT_EQ(g, c.grumjugs) << c.points << " points";
  }
}

}  // namespace

// ---- levels ------------------------------------------------------------------

// A lower level errs among good moves, never in ways that look broken: at
// every level and for many games' chances, a Dorple in the open with
// points steps (never stands still, never into rock or water), one beside
// the safe zone steps home, and a GrumJug beside the Dorplettah attacks her.
TEST(Levels, EveryLevelMovesSoundly) {
  Board open = aitest::shipped_map();
  const int from = put(open.dorples, K_DORPLE, 12, 9, 5);
  put(open.grumjugs, K_GRUMJUG, 5, 5);
  Board home = drawn({"#######",  //
                      "#....dS",  //
                      "#######"});
  home.dorples[0].movement = 4;
  Board fight = drawn({"#########",  //
                       "#..hJ...S",  //
                       "#########"});
  fight.grumjugs[0].movement = 1;
  for (int level = 1; level <= 5; ++level)
    for (uint32_t seed = 0; seed < 40; ++seed) {
      SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
      Memory m;
      m.skill = skill_of(level, seed);
      const Board q = asked(open, KeyAsker::dorple_phase, from);
      const int key = dorple_key(q, m);
      ASSERT_NE(direction(key), 0) << key;
      EXPECT_TRUE(q.open(after(q, sq(q, 12, 9), key)));
      Memory h;
      h.skill = m.skill;
      EXPECT_EQ(dorple_key(asked(home, KeyAsker::dorple_phase, 0), h), dir_key(6));
      Memory g;
      g.skill = m.skill;
      EXPECT_EQ(grumjug_key(asked(fight, KeyAsker::grumjug_phase, 0), g), dir_key(4));
    }
}

// The levels differ where they say: the chance of the lower two is the
// game's (the same seed errs alike), the normal level and above never err.
TEST(Levels, TheChanceIsTheGamesAndOnlyTheLowerLevelsErr) {
  for (int level = 1; level <= 5; ++level) {
    const Skill s = skill_of(level, 7), again = skill_of(level, 7), other = skill_of(level, 8);
    double most = 0;
    bool differs = false;
    for (int what = 0; what < 200; ++what) {
      EXPECT_EQ(s.error(3, 1, what), again.error(3, 1, what));
      EXPECT_GE(s.error(3, 1, what), 0);
      EXPECT_LE(s.error(3, 1, what), s.noise);
      most = std::max(most, s.error(3, 1, what));
      differs = differs || s.error(3, 1, what) != other.error(3, 1, what);
    }
    EXPECT_EQ(most > 0, level < 3) << level;
    EXPECT_EQ(differs, level < 3) << level;
  }
  EXPECT_EQ(skill_of(0, 1).level, 1);
  EXPECT_EQ(skill_of(9, 1).level, 5);
}
