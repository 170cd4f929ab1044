// Facing actors: the animations of a set with the borrowing by mode, and a
// tick's turning to the direction of each command.
#include "map_fixture.h"

using namespace mapfix;

namespace {

// Set 17: all ten facings with three frames each; set 18: only facings 4, 5
// and 6; set 19: only facing 5.
constexpr int ALL = 17, SIDES = 18, FRONT = 19;

void fill_sets() {
  for (int d = 0; d < 10; d++) {
    animicon empty;
    factor::ficon_table[ALL * 10 + d] = *ring(3);
    factor::ficon_table[SIDES * 10 + d] = d >= 4 && d <= 6 ? *ring(3) : empty;
    factor::ficon_table[FRONT * 10 + d] = d == 5 ? *ring(3) : empty;
  }
}

animicon_node* first(int set, int facing) { return factor::ficon_table[set * 10 + facing].head; }

class Factor : public ::testing::Test {
protected:
  void SetUp() override { fill_sets(); }
};

}  // namespace

TEST_F(Factor, FacingsBorrowByModeAndFallBackToFacingFive) {
  struct { int set, mode; const char* source; } cases[] = {
      // source: the facing whose animation each facing 0..9 shows
      {ALL, 0, "0123456789"},   {ALL, 1, "0456456456"},   {ALL, 2, "0555555555"},
      {ALL, 3, "0426456486"},   {ALL, 7, "0123456789"},   {SIDES, 0, "5555456555"},
      {SIDES, 1, "5456456456"}, {SIDES, 3, "5456456456"}, {FRONT, 0, "5555555555"},
      {FRONT, 1, "5555555555"}, {FRONT, 3, "5555555555"},
  };
  for (auto& t : cases) {
    factor f;
    f.assign_icon(t.set, t.mode, -1);
    for (int d = 0; d < 10; d++)
      EXPECT_EQ(f.dirframes[d], first(t.set, t.source[d] - '0'))
          << "set " << t.set << " mode " << t.mode << " facing " << d;
    EXPECT_EQ(f.frame, f.dirframes[5]);
  }
}

TEST_F(Factor, AssignSetsKindIconAndFrameOfTheFacing) {
  struct { int kind; uint8_t want; } kinds[] = {{-1, ALL}, {255, ALL}, {0x1ff, ALL}, {7, 7}, {0x105, 5}};
  for (auto& k : kinds) {
    factor f;
    f.assign_icon(ALL, 0, k.kind);
    EXPECT_EQ(f.kind, k.want) << k.kind;
    EXPECT_EQ(f.iconnum, ALL);
  }
  factor f;
  f.facing = 12;
  f.assign_icon(ALL, 0, -1);
  EXPECT_EQ(f.facing, 5);
  f.turn(4);
  f.frame = f.frame->next;
  f.assign_icon(ALL, 0, -1);  // reassigning keeps the facing and restarts it
  EXPECT_EQ(f.facing, 4);
  EXPECT_EQ(f.frame, first(ALL, 4));
  f.turn(10);  // no such facing: nothing changes
  EXPECT_EQ(f.facing, 4);
  EXPECT_EQ(f.frame, first(ALL, 4));
}

TEST_F(Factor, StepsTurnToTheirDirection) {
  struct { int dx, dy; uint8_t facing; } cases[] = {
      {-6, -6, 7}, {-6, 0, 4}, {-6, 6, 1}, {0, -6, 8}, {0, 0, 5},
      {0, 6, 2},   {6, -6, 9}, {6, 0, 6},  {6, 6, 3},  {-1, 30, 1},
  };
  animap* map = newmap(10, 10);
  for (auto& t : cases) {
    factor f;
    f.assign_icon(ALL, 0, -1);
    f.turn(t.facing == 6 ? 4 : 6);
    place(f, map, 5, 5, 10, 10);
    f.commands.addcommand(1, 0, 0, t.dx, t.dy);
    f.advance();
    EXPECT_EQ(f.facing, t.facing) << t.dx << ", " << t.dy;
    EXPECT_EQ(f.frame, first(ALL, t.facing)) << t.dx << ", " << t.dy;
    EXPECT_EQ(f.x * 24 + f.finex, 5 * 24 + 10 + t.dx);
    EXPECT_EQ(f.y * 24 + f.finey, 5 * 24 + 10 + t.dy);
    EXPECT_EQ(f.commands.head, nullptr);
    f.remove();
  }
}

TEST_F(Factor, ModeOneDiagonalShowsTheSideAnimation) {
  animap* map = newmap(10, 10);
  factor f;
  f.assign_icon(SIDES, 1, -1);
  place(f, map, 5, 5, 10, 10);
  f.commands.addcommand(1, 0, 0, 6, -6);
  f.advance();
  EXPECT_EQ(f.facing, 9);
  EXPECT_EQ(f.frame, first(SIDES, 6));
  f.remove();
}

TEST_F(Factor, CommandsZeroOneThreeAndTheEmptyQueue) {
  animap* map = newmap(10, 10);
  factor f;
  f.assign_icon(ALL, 0, -1);
  place(f, map, 5, 5, 10, 10);
  f.turn(4);
  f.commands.addcommand(0, 0, 0, 0, 0);
  f.commands.addcommand(0, 0, 0, 0, 0);
  f.advance();  // turns to the viewer and restarts that animation
  EXPECT_EQ(f.facing, 5);
  EXPECT_EQ(f.frame, first(ALL, 5));
  f.advance();  // already facing the viewer: the frame steps on
  EXPECT_EQ(f.frame, first(ALL, 5)->next);
  f.advance();  // empty queue: back to the first frame, the facing stays
  EXPECT_EQ(f.frame, first(ALL, 5));
  EXPECT_EQ(f.facing, 5);
  f.commands.addcommand(1, 0, 0, 6, 0);
  f.commands.addcommand(1, 0, 0, 6, 0);
  f.advance();
  EXPECT_EQ(f.frame, first(ALL, 6));
  f.advance();  // same direction: the animation plays on
  EXPECT_EQ(f.frame, first(ALL, 6)->next);
  f.commands.addcommand(3, 2, 0, 0, 0);
  f.commands.addcommand(3, 2, 0, 0, 0);
  f.commands.addcommand(3, 0x108, 0, 0, 0);  // the low byte of param
  f.advance();
  EXPECT_EQ(f.facing, 2);
  EXPECT_EQ(f.frame, first(ALL, 2));
  f.advance();
  EXPECT_EQ(f.frame, first(ALL, 2)->next);
  f.advance();
  EXPECT_EQ(f.facing, 8);
  EXPECT_EQ(f.x, 5);
  EXPECT_EQ(f.finex, 22);
  f.remove();
}
