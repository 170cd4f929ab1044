// The event messages the rules tell the aids: who fell in a fight, a piece
// home, a GrumBuggy breaking down; and none with the aids off.
#include <string>

#include "game/aids/aids.h"
#include "game/piece_rules.h"
#include "piece_fixture.h"
#include "platform/platform.h"

namespace {

using pfix::at;

// The line the aids show after `play`, from a fresh start with the aids on.
template <class F>
std::string message_after(F play) {
  plat_set_aids(false);
  aids_toggle();  // on, with no message left over
  const int16_t saved = game.score;
  game.score = 0;
  play();
  game.score = saved;
  const char* m = aids_message();
  std::string text = m ? m : "";
  plat_set_aids(false);
  return text;
}

TEST(AidMessages, FightsHomeAndBreakdowns) {
  struct eventcase {
    const char* what;
    void (*play)();
    const char* message;
  };
  const eventcase cases[] = {
      {"a Dorplino strikes a GrumJug down",
       [] {
         animap* m = pfix::board();
         dorplino* d = at<dorplino>(m, 1, 1);
         at<grumjug>(m, 2, 1);
         // One roll, right at the winning limit; consumed_all() fails if the fight took fewer or
         // more.
         pfix::rolls({DORPLINO_WINS_UP_TO});
         d->move(6);
         EXPECT_TRUE(pfix::consumed_all());
       },
       "Fight: GrumJug fell to a Dorplino"},
      {"a GrumJug's blow fails and the Dorplino strikes back",
       [] {
         animap* m = pfix::board();
         at<dorplino>(m, 2, 1);
         grumjug* g = at<grumjug>(m, 1, 1);
         // The 6 makes the GrumJug's own blow fail, the 1 lets the Dorplino's answer succeed, so
         // the mover is the one that falls.
         pfix::rolls({6, 1});
         g->move(6);
         EXPECT_TRUE(pfix::consumed_all());
       },
       "Fight: GrumJug fell to a Dorplino"},
      {"a GrumJug strikes a Dorple down",
       [] {
         animap* m = pfix::board();
         at<dorple>(m, 2, 1);
         grumjug* g = at<grumjug>(m, 1, 1);
         pfix::rolls({5});
         g->move(6);
         EXPECT_TRUE(pfix::consumed_all());
       },
       "Fight: Dorple fell to a GrumJug"},
      {"a Dorple steps home",
       [] {
         animap* m = pfix::board();
         // Indexed x first, then y: this is the square right of (1, 1), where move(6) leads.
         m->squares[2][1].state = CLASS_SAFE;
         dorple* d = at<dorple>(m, 1, 1);
         d->movement = 2;
         d->move(6);
       },
       "Dorple is home safe! Score 1"},
      {"a GrumBuggy drives onto a spell mark",
       [] {
         animap* m = pfix::board();
         m->squares[2][1].state = SPELL_MARK;
         grumbuggy* b = at<grumbuggy>(m, 1, 1);
         // The rider must stand in the buggy's square before pick_up(); no points are set by hand,
         // as boarding supplies them.
         at<grumjug>(m, 1, 1);
         b->pick_up();
         b->move(6);
       },
       "A GrumBuggy broke down"},
  };
  for (const eventcase& c : cases) EXPECT_EQ(message_after(c.play), c.message) << c.what;
}

TEST(AidMessages, NoneWithTheAidsOff) {
  plat_set_aids(false);
  animap* m = pfix::board();
  m->squares[2][1].state = CLASS_SAFE;
  dorple* d = at<dorple>(m, 1, 1);
  d->movement = 1;
  const int16_t saved = game.score;
  d->move(6);
  game.score = saved;
  EXPECT_EQ(aids_message(), nullptr);
}

}  // namespace

namespace {

// The fight preview's chance, from the pieces' own blow rules: blow for
// blow till one falls; a target that cannot strike back survives a miss.
TEST(AidFightOdds, BlowForBlowFromThePiecesRules) {
  animap* map = pfix::board();
  dorplepiece* const lino = pfix::at<dorplino>(map, 0, 0);
  dorplepiece* const jug = pfix::at<grumjug>(map, 1, 0);
  dorplepiece* const plain = pfix::at<dorple>(map, 2, 0);
  dorplepiece* const leader = pfix::at<dorplettah>(map, 3, 0);
  struct Case {
    const dorplepiece* striker;
    const dorplepiece* target;
    int wins, in;
  };
  const Case cases[] = {
      {lino, jug, 2, 3},    // 3 in 6 each: 18 of 27
      {jug, lino, 2, 3},
      {jug, plain, 5, 6},   // a Dorple strikes nothing back
      {jug, leader, 5, 6},
      {plain, jug, 0, 1},   // a Dorple strikes nothing
  };
  for (const Case& c : cases) {
    const fightodds o = fight_odds(c.striker, c.target);
    EXPECT_EQ(o.wins, c.wins) << int(c.striker->kind) << " on " << int(c.target->kind);
    EXPECT_EQ(o.in, c.in) << int(c.striker->kind) << " on " << int(c.target->kind);
  }
}

}  // namespace
