// Events and facing events: one pass through the animation, then out of the
// map (or off the parent) and deleted.
#include "map_fixture.h"

using namespace mapfix;

namespace {

// Event icons: 2 three frames, 3 one frame, 4 none. Facing event sets:
// 5 has facings 4, 5 and 6 of three frames; 6 has a one-frame facing 5;
// 7 has nothing.
void fill_tables() {
  animicon empty;
  event::event_icons[2] = *ring(3);
  event::event_icons[3] = *ring(1);
  event::event_icons[4] = empty;
  for (int d = 0; d < 10; d++) {
    // An entry's index is set * 10 + facing, so set 5 with facing 4 is entry 54.
    fevent::fevent_table[50 + d] = d >= 4 && d <= 6 ? *ring(3) : empty;
    fevent::fevent_table[60 + d] = d == 5 ? *ring(1) : empty;
    fevent::fevent_table[70 + d] = empty;
  }
}

class Event : public ::testing::Test {
protected:
  // The tables are static and shared by all tests, so they are filled anew before each one.
  void SetUp() override {
    fill_tables();
    map = newmap(10, 10);
  }
  animap* map = nullptr;
};

// Starts a copy of an event at (3, 4) and returns it.
animactor* start_event(animap* map, uint8_t icon, int finey = 2) {
  event tmpl;
  tmpl.map = map;
  // A kind of 255 stands for the icon number itself: icon 2 gives an event of kind 2.
  tmpl.assign_event(icon, 255);
  tmpl.addat(3, 4, 1, finey);
  // The map receives a copy of the local template, so the copy has to be looked up on the square.
  // Matching finey picks the right one when several events stand there.
  for (animactor* a = map->squares[3][4].occupants; a; a = a->next)
    if (a->finey == finey) return a;
  return nullptr;
}

animactor* start_fevent(animap* map, int set, uint8_t facing) {
  fevent tmpl;
  tmpl.map = map;
  tmpl.assign_fevent(set, 2, 255);
  tmpl.facing = facing;
  tmpl.addat(3, 4, 1, 2);
  // This takes the first occupant without searching, so the square must be empty before the call.
  return map->squares[3][4].occupants;
}

}  // namespace

TEST_F(Event, ThreeFramesAreShownOnThreeTicksThenTheEventIsGone) {
  animactor* e = start_event(map, 2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, 2);
  EXPECT_EQ(e->finex, 1);
  EXPECT_EQ(e->map, map);
  animicon_node* f = event::event_icons[2].head;
  for (int tick = 0; tick < 3; tick++) {
    // The check comes before e is read and is fatal, because an event that ended too early has
    // already been deleted. After the third advance only the map is examined, for the same reason.
    ASSERT_EQ(map->squares[3][4].occupants, e) << tick;
    EXPECT_EQ(e->frame, f) << tick;
    f = f->next;
    e->advance();
  }
  EXPECT_EQ(map->squares[3][4].occupants, nullptr);
}

TEST_F(Event, OneFrameAndFramelessEventsEndOnTheirFirstTick) {
  for (uint8_t icon : {3, 4}) {
    animactor* e = start_event(map, icon);
    ASSERT_NE(e, nullptr);
    e->advance();
    EXPECT_EQ(map->squares[3][4].occupants, nullptr) << int(icon);
  }
  for (int set : {6, 7}) {
    animactor* e = start_fevent(map, set, 5);
    ASSERT_NE(e, nullptr);
    e->advance();
    EXPECT_EQ(map->squares[3][4].occupants, nullptr) << set;
  }
}

TEST_F(Event, QueuedStepsArePerformedWhileItPlaysOnce) {
  animactor* e = start_event(map, 2);
  e->commands.addcommand(2, 2, 0, 24, 0);  // two steps of 12 pixels
  e->advance();
  EXPECT_EQ(e->finex, 13);
  e->advance();
  // A square is 24 pixels wide: finex goes from 1 to 13, then to 25, which is finex 1 in the next
  // square. The event must also move to that square's occupant list.
  EXPECT_EQ(e->x, 4);
  EXPECT_EQ(e->finex, 1);
  ASSERT_EQ(map->squares[4][4].occupants, e);
  e->advance();
  EXPECT_EQ(map->squares[4][4].occupants, nullptr);
}

TEST_F(Event, TwoCopiesOfOneTemplateStandByFiney) {
  animactor* low = start_event(map, 2, 9);
  animactor* high = start_event(map, 2, 4);
  // The smaller finey comes first in the list, although that event was added last.
  EXPECT_EQ(occupants(map, 3, 4), std::vector<animactor*>({high, low}));
  for (int i = 0; i < 3; i++) {
    high->advance();
    low->advance();
  }
  EXPECT_EQ(map->squares[3][4].occupants, nullptr);
}

TEST_F(Event, FacingEventCopyPlaysItsFacingInModeZero) {
  animactor* e = start_fevent(map, 5, 4);  // template in mode 2, copy in mode 0
  auto* fe = static_cast<fevent*>(e);
  EXPECT_EQ(fe->facing, 4);
  EXPECT_EQ(fe->kind, 5);
  // Starting at entry 54 and not 55 shows that the facing's own animation plays; for factors, mode
  // 2 shows the animation of facing 5 here.
  animicon_node* f = fevent::fevent_table[54].head;
  for (int tick = 0; tick < 3; tick++) {
    ASSERT_EQ(map->squares[3][4].occupants, e);
    EXPECT_EQ(e->frame, f);
    f = f->next;
    e->advance();
  }
  EXPECT_EQ(map->squares[3][4].occupants, nullptr);
}

TEST_F(Event, FacingEventEndsWhenAStepTurnsIt) {
  animactor* e = start_fevent(map, 5, 4);
  e->commands.addcommand(1, 0, 0, 6, 0);  // turns it to 6: a new first frame
  // The turn restarts the animation at a first frame, and that ends the event after one tick
  // instead of three.
  e->advance();
  EXPECT_EQ(map->squares[3][4].occupants, nullptr);
}

TEST_F(Event, SpawnedEffectTakesThePieceOverUntilItEnds) {
  factor piece;
  for (int d = 0; d < 10; d++) factor::ficon_table[d] = *ring(2);
  piece.assign_icon(0, 0, -1);
  place(piece, map, 2, 2, 5, 6);
  piece.turn(6);
  piece.commands.addcommand(1, 0, 0, 0, 6);
  // Allocated with new because an event deletes itself when it ends; effect must not be followed
  // after the piece's third tick.
  auto* effect = new fevent;
  effect->assign_fevent(5, 0, 255);
  piece.spawn(effect);
  EXPECT_EQ(effect->facing, 6);
  EXPECT_EQ(effect->frame, fevent::fevent_table[56].head);
  EXPECT_EQ(effect->x, 2);
  EXPECT_EQ(effect->finey, 6);
  // The effect takes on the piece's facing and position but hangs on it as its child, so it is not
  // on the square's list.
  EXPECT_EQ(occupants(map, 2, 2), std::vector<animactor*>({&piece}));
  piece.advance();
  piece.advance();
  // While the child lives, the piece's ticks go to it, and the queued command waits.
  EXPECT_EQ(piece.child, effect);
  EXPECT_EQ(piece.facing, 6);
  EXPECT_NE(piece.commands.head, nullptr);
  piece.advance();  // the effect's third tick ends it
  EXPECT_EQ(piece.child, nullptr);
  EXPECT_EQ(occupants(map, 2, 2), std::vector<animactor*>({&piece}));
  piece.advance();  // the piece ticks again: its step turns it down
  EXPECT_EQ(piece.facing, 2);
  EXPECT_EQ(piece.finey, 12);
  EXPECT_EQ(piece.commands.head, nullptr);
  // The piece is a local variable, so it leaves the map before it goes out of scope.
  piece.remove();
}
