// The two phases of a game turn: movement handed out, the command passes
// and the totals that end them, quitting, and the Grumjug phase's repair
// and reinforcements; the phases: who each asks and its name.
#include <string>

#include "flow_fixture.h"

using namespace pfix;
using flow::keys;
using flow::keys_used_up;
using flow::side;

namespace {

class turns_test : public flow::game {};

// Forces the movement rolls (1 to 6) of the Dorple-side setmovement calls.
void moves(std::initializer_list<int> points) {
  static std::vector<int> results;
  results.clear();
  for (int p : points) results.push_back(p - 1);
  dw::random_force(results.data(), int(results.size()));
}

TEST_F(turns_test, WaitingPieceIsOfferedAgainUntilATotalOfZero) {
  // 3, 1, 1 and 1 points: the first waits, the others step once each and
  // stand at -1; the second pass offers the first again, it waits once more,
  // and the phase ends after that pass with its 3 points left over.
  dorple* a = at<dorple>(map, 5, 2);
  dorple* b = at<dorple>(map, 5, 4);
  dorple* c = at<dorple>(map, 5, 6);
  dorple* d = at<dorple>(map, 5, 8);
  side(dorples, numdorples, {a, b, c, d});
  moves({3, 1, 1, 1});
  keys("W <Right><wait 20> <Right><wait 20> <Right><wait 20> W");
  EXPECT_EQ(dorpleturn(map), 4);
  EXPECT_TRUE(keys_used_up());
  EXPECT_EQ(a->movement, 3);
  EXPECT_EQ(b->movement, -1);
  EXPECT_EQ(::game.phase, gamephase::dorple);
}

TEST_F(turns_test, PiecesKeepingPointsAreOfferedAgainAfterThePass) {
  // "W" and "B" without a blaster keep the points: the piece comes back
  // after the rest of the pass, even when every other piece is done.
  dorple* a = at<dorple>(map, 5, 2);
  dorple* b = at<dorple>(map, 5, 4);
  side(dorples, numdorples, {a, b});
  moves({3, 2});
  keys("B <Space> W <Right><wait 8><Space>");
  EXPECT_EQ(dorpleturn(map), 2);
  EXPECT_TRUE(keys_used_up());
  EXPECT_EQ(a->x, 6);
  EXPECT_EQ(a->movement, 0);
  EXPECT_EQ(b->movement, 0);
}

TEST_F(turns_test, DorplePhaseCountsCharactersAndSkipsTheRest) {
  // Graves, Safe Dorples and blasters get no points and are never offered;
  // only Dorple characters are counted.
  dorple* grave = at<dorple>(map, 1, 1);
  grave->die();
  dorple* safe = at<dorple>(map, 2, 1);
  safe->assign_icon(K_SAFE, 2, 255);
  dorpleblaster* blaster = at<dorpleblaster>(map, 3, 1);
  dorplino* fighter = at<dorplino>(map, 4, 1);
  side(dorples, numdorples, {grave, safe, blaster, fighter});
  moves({2, 2, 2});
  keys("<Space>");
  EXPECT_EQ(dorpleturn(map), 1);
  EXPECT_TRUE(keys_used_up());
  EXPECT_EQ(blaster->movement, 0);
}

TEST_F(turns_test, NoDorpleCharacterLeftEndsThePhaseWithoutAKey) {
  dorple* grave = at<dorple>(map, 1, 1);
  grave->die();
  side(dorples, numdorples, {grave, at<dorpleblaster>(map, 2, 2)});
  keys("");
  EXPECT_EQ(dorpleturn(map), 0);
}

TEST_F(turns_test, QuitEndsEitherPhaseAtOnce) {
  dorple* a = at<dorple>(map, 5, 2);
  dorple* b = at<dorple>(map, 5, 4);
  side(dorples, numdorples, {a, b});
  moves({3, 3});
  keys("Q");
  EXPECT_EQ(dorpleturn(map), 0);
  EXPECT_EQ(b->movement, 3);  // never offered

  // Quitting the Grumjug phase: no repair and no reinforcement.
  ::game.turns = 3;
  grumjug* j = at<grumjug>(map, 8, 8);
  grumbuggy* broke = at<grumbuggy>(map, 9, 9);
  broke->assign_icon(K_BROKEBUGGY, 2, 255);
  side(grumjugs, numgrumjugs, {at<grumking>(map, 15, 1), j, broke});
  keys("Q");
  EXPECT_EQ(grumturn(map), 'Q');
  EXPECT_EQ(broke->kind, K_BROKEBUGGY);
  EXPECT_EQ(numgrumjugs, 3);
}

TEST_F(turns_test, PassengersDoNotKeepTheGrumjugPhaseGoing) {
  // Only Passengers have points: one pass, each returns at once, the phase
  // ends; with nobody commanded the last key is none.
  grumbuggy* g = at<grumbuggy>(map, 6, 6);
  grumjug* rider = at<grumjug>(map, 6, 6);
  g->pick_up();
  g->assign_icon(K_BROKEBUGGY, 2, 255);  // so that the buggy gets no points
  side(grumjugs, numgrumjugs, {at<grumking>(map, 15, 1), g, rider});
  ::game.turns = 1;
  keys("");
  EXPECT_EQ(grumturn(map), 'd');  // the last loop that ran was the Passenger's
  EXPECT_EQ(rider->movement, 1);
  EXPECT_EQ(g->kind, K_GRUMBUGGY);  // repaired at the end of the phase
  EXPECT_EQ(::game.phase, gamephase::grumjug);

  side(grumjugs, numgrumjugs, {at<grumking>(map, 15, 1)});
  EXPECT_EQ(grumturn(map), 0);
}

TEST_F(turns_test, BoardedBuggyDrivesInTheNextPass) {
  grumbuggy* g = at<grumbuggy>(map, 6, 6);
  grumjug* j = at<grumjug>(map, 6, 6);
  side(grumjugs, numgrumjugs, {at<grumking>(map, 15, 1), g, j});
  ::game.turns = 1;
  keys("R <Right><wait 8><Right><wait 8><Space>");
  EXPECT_EQ(grumturn(map), ' ');
  EXPECT_TRUE(keys_used_up());
  EXPECT_EQ(g->x, 8);
  EXPECT_EQ(g->cargo, j);
}

TEST_F(turns_test, ReinforcementsEveryThirdTurnBombBuggyGrumjug) {
  side(grumjugs, numgrumjugs, {at<grumking>(map, 15, 1)});
  const uint8_t expected[] = {K_GRUMBOMB, K_GRUMBUGGY, K_GRUMJUG, K_GRUMJUG};
  for (::game.turns = 1; ::game.turns <= 12; ++::game.turns) {
    keys(::game.turns > 9 ? "<Space>" : "");  // the Grumjug of turn 9 moves from turn 10 on
    grumturn(map);
    ASSERT_EQ(numgrumjugs, 1 + ::game.turns / 3) << ::game.turns;
  }
  for (int i = 0; i < 4; ++i) {
    dorplepiece* p = grumjugs[1 + i];
    EXPECT_EQ(p->kind, expected[i]) << i;
    EXPECT_TRUE(on_square(map, p, 16, 1)) << i;
    EXPECT_GE(p->finex, 10);
    EXPECT_LE(p->finex, 19);
  }
}

TEST_F(turns_test, ReinforcementKindFollowsSquare16_1) {
  struct { bool buggy, bomb; uint8_t kind; } cases[] = {
      {false, false, K_GRUMBOMB},
      {false, true, K_GRUMBUGGY},
      {true, false, K_GRUMJUG},
      {true, true, K_GRUMJUG},
  };
  for (auto c : cases) {
    animap* m = board(30, 20);
    side(grumjugs, numgrumjugs, {});
    if (c.buggy) at<grumbuggy>(m, 16, 1);
    if (c.bomb) at<grumbomb>(m, 16, 1);
    makenewgrumpiece(m);
    ASSERT_EQ(numgrumjugs, 1);
    EXPECT_EQ(grumjugs[0]->kind, c.kind);
  }
}

TEST_F(turns_test, NoReinforcementsOnceTheListHoldsAHundred) {
  side(grumjugs, numgrumjugs, {});
  for (int i = 0; i < 99; ++i) makenewgrumpiece(map);
  EXPECT_EQ(numgrumjugs, 99);
  makenewgrumpiece(map);
  makenewgrumpiece(map);
  EXPECT_EQ(numgrumjugs, 100);
}

// Each phase has the keyboard ask its side, and the journal's phase lines
// name it as the state dump does: both names are read back from files.
TEST_F(turns_test, EachPhaseAsksItsSideAndTheJournalNamesItAsTheDump) {
  const struct {
    gamephase phase;
    KeyAsker asker;
    const char* name;
  } cases[] = {
      {gamephase::title, KeyAsker::title, "title"},
      {gamephase::allocation, KeyAsker::allocation, "allocation"},
      {gamephase::dorple, KeyAsker::dorple_phase, "dorple"},
      {gamephase::grumjug, KeyAsker::grumjug_phase, "grumjug"},
      {gamephase::ending, KeyAsker::ending, "ending"},
  };
  const gamephase was = ::game.phase;
  for (const auto& c : cases) {
    set_phase(c.phase);
    EXPECT_EQ(key_asker(), c.asker) << c.name;
    EXPECT_STREQ(asker_phase_name(key_asker()), c.name);
    EXPECT_NE(state_json(true, "").find(std::string("\"phase\": \"") + c.name + "\""),
              std::string::npos)
        << c.name;
  }
  EXPECT_EQ(asker_phase_name(KeyAsker::still), nullptr);  // a still screen is no phase
  set_phase(was);
}

}  // namespace
