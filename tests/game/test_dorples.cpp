// The Dorple side's kinds: their points, the blaster pick-up, and the
// Dorplino's attack instead of a step.
#include <functional>

#include "piece_fixture.h"

using namespace pfix;

TEST(DorpleKinds, ConstructorsGiveKindAndSet) {
  struct { std::function<dorplepiece*()> make; uint8_t kind; } cases[] = {
      {[] { return keep(new dorple); }, K_DORPLE},
      {[] { return keep(new dorple(K_CURSOR)); }, K_CURSOR},
      {[] { return keep(new dorplewiz); }, K_DORPLEWIZ},
      {[] { return keep(new dorplino); }, K_DORPLINO},
      {[] { return keep(new dorpleblaster); }, K_BLASTER},
      {[] { return keep(new dorplettah); }, K_DORPLETTAH},
  };
  for (auto& c : cases) {
    dorplepiece* p = c.make();
    EXPECT_EQ(p->kind, c.kind);
    EXPECT_EQ(p->iconnum, c.kind);
    EXPECT_EQ(p->facing, 5);
    EXPECT_EQ(p->movement, 0);
    EXPECT_EQ(p->cargo, nullptr);
    EXPECT_EQ(p->cargo2, nullptr);
  }
}

// A living piece rolls 1 to 6; Safe pieces, Graves and blasters get 0.
TEST(DorpleKinds, SetMovement) {
  struct { std::function<dorplepiece*()> make; int roll, points; } cases[] = {
      {[] { return keep(new dorple); }, 1, 1},
      {[] { return keep(new dorplewiz); }, 6, 6},
      {[] { return keep(new dorplino); }, 3, 3},
      {[] { return keep(new dorplettah); }, 4, 4},
      {[] { auto* p = keep(new dorple); p->factor::assign_icon(K_SAFE, 2, -1); return p; }, 5, 0},
      {[] { auto* p = keep(new dorplettah); p->die(); return p; }, 5, 0},
      {[] { return keep(new dorpleblaster); }, 5, 0},
      {[] { auto* p = keep(new dorpleblaster); p->factor::assign_icon(K_BLASTER_SET, 2, -1); return p; }, 5, 0},
  };
  for (auto& c : cases) {
    dorplepiece* p = c.make();
    p->movement = -1;
    rolls({c.roll});
    p->setmovement();
    EXPECT_EQ(p->movement, c.points) << int(p->kind);
    dw::random_force(nullptr, 0);
  }
}

// The first unset blaster in the square's order is taken, once; a set one
// is never taken.
TEST(DorplePickUp, FirstUnsetBlasterIntoAnEmptySlot) {
  animap* m = board();
  dorplewiz* w = at<dorplewiz>(m, 2, 1, 12, 20);
  dorpleblaster* set = at<dorpleblaster>(m, 2, 1, 12, 2);
  set->factor::assign_icon(K_BLASTER_SET, 2, -1);
  dorpleblaster* first = at<dorpleblaster>(m, 2, 1, 12, 5);
  dorpleblaster* second = at<dorpleblaster>(m, 2, 1, 12, 9);
  w->movement = 2;

  w->pick_up();
  EXPECT_EQ(w->cargo, first);
  EXPECT_FALSE(on_square(m, first, 2, 1));
  EXPECT_EQ(w->movement, 2);

  w->pick_up();
  EXPECT_EQ(w->cargo, first);
  EXPECT_TRUE(on_square(m, second, 2, 1));
  EXPECT_TRUE(on_square(m, set, 2, 1));

  animap* m2 = board();
  dorple* d = at<dorple>(m2, 0, 0);
  at<dorpleblaster>(m2, 0, 0)->factor::assign_icon(K_BLASTER_SET, 2, -1);
  at<dorpleblaster>(m2, 1, 0);  // not in the piece's square
  d->pick_up();
  EXPECT_EQ(d->cargo, nullptr);
}

// Toward a Grumjug the Dorplino attacks whatever its points, and spends none.
TEST(Dorplino, AttacksInsteadOfSteppingWhateverItsPoints) {
  for (int points : {3, 0, -1}) {
    animap* m = board();
    dorplino* p = at<dorplino>(m, 1, 1);
    grumjug* g = at<grumjug>(m, 0, 0);
    p->movement = int8_t(points);
    rolls({2});
    p->move(7);
    EXPECT_TRUE(consumed_all()) << points;
    EXPECT_EQ(g->kind, K_GRAVE) << points;
    EXPECT_EQ(p->movement, points);
    EXPECT_EQ(queued(p), 0);
    EXPECT_EQ(p->x, 1);
  }
}

// A Dorplino that is a Grave does not step.
TEST(Dorplino, GraveDoesNotStep) {
  animap* m = board();
  dorplino* p = at<dorplino>(m, 1, 1);
  p->die();
  p->movement = 2;
  p->move(6);
  EXPECT_EQ(queued(p), 0);
  EXPECT_EQ(p->movement, 2);
}

// An effect playing in a square is not a piece: a Grumjug looking for a
// DorpleWiz there does not take the spell's animation for one.
TEST(Targets, EffectsInASquareAreNotPieces) {
  animap* m = board();
  grumjug* g = at<grumjug>(m, 1, 1);
  dorplewiz* w = at<dorplewiz>(m, 2, 1, 12, 23);
  event spell;
  spell.map = m;
  spell.assign_event(1, 255);
  spell.addat(2, 1, 23, 23);  // ahead of the wizard in the square's order
  animactor* first = m->isinsquare(2, 1, K_DORPLEWIZ);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first, w);
  g->movement = 1;
  rolls({1});
  g->move(6);
  EXPECT_TRUE(consumed_all());
  EXPECT_EQ(w->kind, K_GRAVE);
  EXPECT_EQ(queued(g), 0);
}
