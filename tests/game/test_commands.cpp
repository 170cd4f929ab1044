// The command loop of one piece: the key map, keys lost while a piece is
// busy, the pause after the last point, the loop held open by items, setting
// bombs and blasters, riding, the blast's aiming and flight, and the spell.
#include <string>

#include "flow_fixture.h"

using namespace pfix;
using flow::frames;
using flow::keys;
using flow::keys_used_up;

namespace {

class commands : public flow::game {};

TEST_F(commands, ArrowStepsAndKeysWhileBusyAreLost) {
  struct { const char* script; int x, y; int movement; char last; } cases[] = {
      {"<Right><wait 8><Space>", 6, 5, 0, ' '},
      {"<Right><Right><wait 8><Space>", 6, 5, 0, ' '},  // the second is read while walking
      {"<PgDn><wait 8><Home><wait 8><Enter>", 5, 5, 0, '\r'},
      {"<End><wait 8>Q", 4, 6, 0, 'Q'},
      {"<Up><wait 8>W", 5, 4, 2, 'W'},
      {"<F1><wait 2>B", 5, 5, 3, 'B'},  // no blaster: the loop ends, the points stay
      {"CR<wait 2>W", 5, 5, 3, 'W'},    // neither a DorpleWiz nor a Grumjug
  };
  for (auto c : cases) {
    dorple* p = at<dorple>(map, 5, 5);
    p->movement = 3;
    keys(c.script);
    EXPECT_EQ(commandloop(p, map), c.last) << c.script;
    EXPECT_EQ(p->x, c.x) << c.script;
    EXPECT_EQ(p->y, c.y) << c.script;
    EXPECT_EQ(p->movement, c.movement) << c.script;
    EXPECT_TRUE(keys_used_up()) << c.script;
    p->remove();
  }
}

TEST_F(commands, LastPointPausesTenFramesThenEnds) {
  dorple* p = at<dorple>(map, 5, 5);
  p->movement = 1;
  keys("<Right>");
  frames();
  EXPECT_EQ(commandloop(p, map), 0);  // an arrow key is no plain key
  EXPECT_EQ(p->movement, -1);
  EXPECT_EQ(p->x, 6);
  // the frame of the key, then exactly ten more while the step plays out
  EXPECT_EQ(frames(), 1u + 10u);
  EXPECT_TRUE(keys_used_up());
}

TEST_F(commands, ItemsInTheSquareHoldTheLoopOpen) {
  // After the last step onto an unset GrumBomb's square the loop stays open
  // with -1 points: "W" does not close it, the space does.
  at<grumbomb>(map, 6, 5);
  dorple* p = at<dorple>(map, 5, 5);
  p->movement = 1;
  keys("<Right><wait 20>W<wait 2>W<wait 2><Space>");
  EXPECT_EQ(commandloop(p, map), ' ');
  EXPECT_EQ(p->movement, 0);
  EXPECT_TRUE(keys_used_up());

  // A carried unset DorpleBlaster holds it open as well, and "B" closes it.
  dorpleblaster* b = at<dorpleblaster>(map, 3, 3);
  dorple* q = at<dorple>(map, 3, 3);
  q->movement = 1;
  keys("+<wait 2><Down><wait 20>W<wait 2>B");
  EXPECT_EQ(commandloop(q, map), 'B');
  EXPECT_EQ(q->cargo, b);
  EXPECT_EQ(q->movement, -1);
  EXPECT_TRUE(keys_used_up());
}

TEST_F(commands, PassengerReturnsAtOnceWithoutAFrame) {
  grumjug* j = at<grumjug>(map, 5, 5);
  j->kind = K_PASSENGER;
  j->movement = 1;
  keys("");
  frames();
  EXPECT_EQ(commandloop(j, map), 'd');
  EXPECT_EQ(frames(), 0u);
  EXPECT_EQ(j->movement, 1);
}

TEST_F(commands, PieceKilledInItsLoopEndsAfterThatFrame) {
  set_bomb(map, 6, 5);
  dorple* p = at<dorple>(map, 5, 5);
  p->movement = 4;
  keys("<Right><wait 20>");
  commandloop(p, map);
  EXPECT_EQ(p->kind, K_GRAVE);
  EXPECT_EQ(p->x, 6);
  EXPECT_TRUE(keys_used_up());
}

// An end key read while the piece was still stepping is lost but stays the
// last key; a piece that dies in that step still leaves command at once, so
// the keys after it are the next piece's. (A dead GrumBuggy that then took
// "p" gave itself 4 points it could never spend: the Grumjug phase never
// ended.)
TEST_F(commands, PieceKilledAfterALostEndKeyTakesNoMoreKeys) {
  struct { const char* what; dorplepiece* (*make)(animap*); } cases[] = {
      {"GrumBuggy with a rider", [](animap* m) -> dorplepiece* {
         auto* buggy = at<grumbuggy>(m, 5, 5);
         at<grumjug>(m, 5, 5);
         buggy->pick_up();
         return buggy;
       }},
      {"Dorplino", [](animap* m) -> dorplepiece* {
         auto* d = at<dorplino>(m, 5, 5);
         d->movement = 3;
         return d;
       }},
  };
  for (auto& c : cases) {
    SetUp();
    set_bomb(map, 6, 5);
    dorplepiece* p = c.make(map);
    keys("<Right><Enter><wait 12>p");
    EXPECT_EQ(commandloop(p, map), '\r') << c.what;
    EXPECT_EQ(p->kind, K_GRAVE) << c.what;
    EXPECT_EQ(p->movement, 0) << c.what;
    EXPECT_EQ(p->cargo, nullptr) << c.what;
    EXPECT_FALSE(keys_used_up()) << c.what;  // "p" is still there
  }
}

TEST_F(commands, PickUpDropAndSetABlaster) {
  dorpleblaster* b = at<dorpleblaster>(map, 5, 5);
  dorple* p = at<dorple>(map, 5, 5);
  p->movement = 3;
  keys("p<wait 2><Right><wait 8>-<wait 2>+<wait 2>S<wait 2><Space>");
  commandloop(p, map);
  EXPECT_EQ(b->kind, K_BLASTER_SET);
  EXPECT_EQ(p->cargo, nullptr);
  EXPECT_TRUE(on_square(map, b, 6, 5));
}

// What the state dump would see while the loop still runs.
int seen_bomb_kind = -1;
dorplepiece* watched = nullptr;
bool watch(const char*) {
  seen_bomb_kind = watched->kind;
  return true;
}

TEST_F(commands, BombSetWithSIsArmedWhenTheLoopEnds) {
  grumjug* j = at<grumjug>(map, 5, 5);
  grumbomb* bomb = at<grumbomb>(map, 5, 5);
  j->movement = 1;
  watched = bomb;
  plat_set_state_writer(watch);
  keys("+<wait 2>S<wait 2><state mid><Up>");
  commandloop(j, map);
  EXPECT_EQ(seen_bomb_kind, K_GRUMBOMB);  // dropped, not yet armed
  EXPECT_EQ(bomb->kind, K_GRUMBOMB_SET);
  EXPECT_TRUE(on_square(map, bomb, 5, 5));
  EXPECT_EQ(j->y, 4);

  // Of two bombs carried, the one in the second slot is the one set.
  grumbuggy* g = at<grumbuggy>(map, 9, 9);
  grumbomb* first = keep(new grumbomb);
  grumbomb* second = keep(new grumbomb);
  first->map = second->map = map;
  g->cargo = first;
  g->cargo2 = second;
  g->movement = 2;
  keys("S<wait 2><Space>");
  commandloop(g, map);
  EXPECT_EQ(second->kind, K_GRUMBOMB_SET);
  EXPECT_EQ(first->kind, K_GRUMBOMB);
}

TEST_F(commands, RideBoardsTheGrumjugAndEndsItsLoop) {
  grumbuggy* g = at<grumbuggy>(map, 5, 5);
  grumjug* j = at<grumjug>(map, 5, 5);
  j->movement = 1;
  keys("r");
  EXPECT_EQ(commandloop(j, map), 'r');
  EXPECT_EQ(g->cargo, j);
  EXPECT_EQ(j->kind, K_PASSENGER);
  EXPECT_EQ(j->movement, -1);
  EXPECT_EQ(g->movement, 4);
  EXPECT_TRUE(keys_used_up());
}

TEST_F(commands, RideOfASecondGrumjugBoardsTheFirst) {
  // The presser stays in the buggy's square, which holds its loop open.
  grumbuggy* g = at<grumbuggy>(map, 5, 5);
  grumjug* first = at<grumjug>(map, 5, 5, 12, 10);
  grumjug* second = at<grumjug>(map, 5, 5, 12, 14);
  second->movement = 1;
  keys("R<wait 15><Space>");
  EXPECT_EQ(commandloop(second, map), ' ');
  EXPECT_EQ(g->cargo, first);
  EXPECT_EQ(first->kind, K_PASSENGER);
  EXPECT_EQ(second->kind, K_GRUMJUG);
  EXPECT_EQ(second->movement, 0);
  EXPECT_TRUE(keys_used_up());
}

struct aim {
  int x, y;
  const char* keys;
  int tx, ty;
};

TEST_F(commands, BlastAimsWithinRangeAndOnTheMap) {
  const aim cases[] = {
      {10, 10, "<Right><Right><Right><Right><Right>", 13, 10},
      {10, 10, "<Home><Home><Home><Home><Up>", 7, 7},
      {10, 10, "xQ?T<Down><PgDn>", 11, 12},  // letters neither move nor end it
      {1, 5, "<Left><Left>", 0, 5},
      {28, 18, "<PgDn><PgDn><PgDn>", 29, 19},  // held on the map's last column and row
      {29, 19, "<Right><Down>", 29, 19},
      {10, 10, "", 10, 10},  // the shooter's own square
  };
  for (const aim& c : cases) {
    dorple* shooter = at<dorple>(map, c.x, c.y);
    dorpleblaster* b = at<dorpleblaster>(map, c.x, c.y);
    b->assign_icon(K_BLASTER_SET, 2, 255);
    shooter->movement = 3;
    std::string script = std::string("B") + c.keys + "<Space>";
    keys(script.c_str());
    EXPECT_EQ(commandloop(shooter, map), 'B') << script;
    EXPECT_EQ(shooter->x, c.tx) << script;
    EXPECT_EQ(shooter->y, c.ty) << script;
    EXPECT_EQ(shooter->movement, -1) << script;
    EXPECT_TRUE(keys_used_up()) << script;
    EXPECT_FALSE(::game.aiming);
    for (int x = 0; x < 30; ++x)
      for (int y = 0; y < 20; ++y) EXPECT_EQ(map->isinsquare(x, y, K_CURSOR), nullptr);
    shooter->remove();
    b->remove();
  }
}

TEST_F(commands, BlastFlightTakesSixOfItsEightFrames) {
  dorple* shooter = at<dorple>(map, 10, 10);
  dorpleblaster* b = at<dorpleblaster>(map, 10, 10);
  b->assign_icon(K_BLASTER_SET, 2, 255);
  shooter->movement = 2;
  keys("<Right><Right><Down><Space>");
  frames();
  blast(shooter, b);
  EXPECT_EQ(frames(), 4u + 8u);
  EXPECT_EQ(shooter->x, 12);
  EXPECT_EQ(shooter->y, 11);
  EXPECT_EQ(shooter->commands.current, nullptr);
  EXPECT_EQ(shooter->movement, 0);
  EXPECT_EQ(b->kind, K_BLASTER_SET);
}

bool record_aim(const char*) {
  EXPECT_TRUE(game.aiming);
  EXPECT_EQ(game.current_piece, watched);
  seen_bomb_kind = game.aim_x * 100 + game.aim_y;
  return true;
}

TEST_F(commands, CursorStandsOnTheTargetWhileAiming) {
  dorple* shooter = at<dorple>(map, 10, 10);
  dorpleblaster* b = at<dorpleblaster>(map, 10, 10);
  b->assign_icon(K_BLASTER_SET, 2, 255);
  shooter->movement = 2;
  watched = shooter;
  plat_set_state_writer(record_aim);
  keys("B<Left><Up><state s>x<Space>");
  commandloop(shooter, map);
  EXPECT_EQ(seen_bomb_kind, 9 * 100 + 9);
}

TEST_F(commands, SpellMarksTheAreaAcrossTheEdgesAndBreaksBuggies) {
  dorplewiz* w = at<dorplewiz>(map, 1, 10);
  grumbuggy* near1 = at<grumbuggy>(map, 28, 8, 23, 10);
  grumbuggy* near2 = at<grumbuggy>(map, 28, 8, 23, 14);
  grumbuggy* far = at<grumbuggy>(map, 5, 10);
  w->movement = 3;
  const int success = 3;
  dw::random_force(&success, 1);
  keys("C");
  commandloop(w, map);
  EXPECT_EQ(w->movement, -1);
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < 20; ++y) {
      bool inside = (x >= 28 || x <= 4) && y >= 7 && y <= 13;
      EXPECT_EQ(map->square(x, y).state, inside ? 0x10 : 0) << x << "," << y;
    }
  EXPECT_EQ(near1->kind, K_BROKEBUGGY);
  EXPECT_EQ(near2->kind, K_GRUMBUGGY);  // only the first of the square breaks down
  EXPECT_EQ(far->kind, K_GRUMBUGGY);
}

TEST_F(commands, FailedSpellMarksNothingButSpendsThePoints) {
  for (int roll : {4, 5}) {
    dorplewiz* w = at<dorplewiz>(map, 8, 8);
    grumbuggy* g = at<grumbuggy>(map, 9, 9);
    w->movement = 5;
    dw::random_force(&roll, 1);
    keys("c");
    commandloop(w, map);
    EXPECT_EQ(w->movement, -1);
    EXPECT_EQ(g->kind, K_GRUMBUGGY);
    for (int x = 0; x < 30; ++x)
      for (int y = 0; y < 20; ++y) EXPECT_EQ(map->square(x, y).state, 0);
    w->remove();
    g->remove();
  }
}

}  // namespace
