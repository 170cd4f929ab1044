// The Grumjug side's kinds: the Grumjug's attacks and the exchanges with the
// Dorplino, the GrumBuggy's boarding, drops and breakdown, bomb and king.
#include <functional>
#include <utility>

#include "piece_fixture.h"

using namespace pfix;

TEST(GrumKinds, ConstructorsAndPoints) {
  struct {
    std::function<dorplepiece*()> make;
    uint8_t kind;
    int points;
  } cases[] = {
      {[] { return keep(new grumjug); }, K_GRUMJUG, 1},
      {[] { auto* p = keep(new grumjug); p->die(); return p; }, K_GRAVE, 0},
      {[] { return keep(new grumbuggy); }, K_GRUMBUGGY, 0},
      {[] { auto* b = keep(new grumbuggy); b->cargo = keep(new grumjug); return b; }, K_GRUMBUGGY, 4},
      {[] {
         auto* b = keep(new grumbuggy);
         b->cargo = keep(new grumjug);
         b->factor::assign_icon(K_BROKEBUGGY, 2, -1);
         return b;
       }, K_BROKEBUGGY, 0},
      {[] { return keep(new grumbomb); }, K_GRUMBOMB, 0},
      {[] { auto* b = keep(new grumbomb); b->move(5); return b; }, K_GRUMBOMB_SET, 0},
      {[] { return keep(new grumking); }, K_GRUMKING, 0},
  };
  for (auto& c : cases) {
    dorplepiece* p = c.make();
    EXPECT_EQ(p->kind, c.kind);
    p->movement = -1;
    p->setmovement();
    EXPECT_EQ(p->movement, c.points) << int(c.kind);
  }
}

// The first Dorple-side kind present by the order Dorplino, Dorplettah,
// DorpleWiz, Dorple is attacked; stepping sideways turns the Grumjug first.
TEST(Grumjug, PicksItsTargetAndFacesTheSide) {
  enum who { DORPLE, WIZ, DORPLINO, LEADER };
  struct {
    std::vector<who> there;
    who target;
    uint8_t dir;
    uint8_t facing;
  } cases[] = {
      {{DORPLE, DORPLINO}, DORPLINO, 4, 4},
      {{LEADER, DORPLINO}, DORPLINO, 9, 6},
      {{DORPLE, WIZ}, WIZ, 6, 6},
      {{WIZ, LEADER, DORPLE}, LEADER, 8, 5},
      {{DORPLE}, DORPLE, 1, 4},
  };
  for (auto& c : cases) {
    animap* m = board();
    grumjug* g = at<grumjug>(m, 2, 1);
    int dx, dy;
    getdeltas(c.dir, dx, dy);
    dorplepiece* pieces[4] = {};
    for (who w : c.there) {
      int x = 2 + dx, y = 1 + dy;
      pieces[w] = w == DORPLE ? static_cast<dorplepiece*>(at<dorple>(m, x, y))
                  : w == WIZ  ? at<dorplewiz>(m, x, y)
                  : w == DORPLINO ? static_cast<dorplepiece*>(at<dorplino>(m, x, y))
                                  : at<dorplettah>(m, x, y);
    }
    g->movement = 1;
    rolls({1});
    g->move(c.dir);
    EXPECT_TRUE(consumed_all());
    for (who w : c.there) EXPECT_EQ(pieces[w]->kind == K_GRAVE, w == c.target) << int(w);
    EXPECT_EQ(g->facing, c.facing);
    EXPECT_EQ(g->movement, 1);
    EXPECT_EQ(queued(g), 0);
    auto* hit = dynamic_cast<grumbop*>(g->child);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->facing, c.facing);
  }
}

// A Grumjug attacks nothing but the four Dorple characters, and rolls for
// nothing else.
TEST(Grumjug, AttacksOnlyDorpleCharacters) {
  animap* m = board();
  grumjug* g = at<grumjug>(m, 1, 1);
  dorplepiece* others[] = {at<grumking>(m, 2, 1), at<grumjug>(m, 2, 1),
                           at<dorpleblaster>(m, 2, 1), at<grumbuggy>(m, 2, 1)};
  rolls({});
  for (dorplepiece* o : others) {
    uint8_t kind = o->kind;
    g->attack(o);
    EXPECT_EQ(o->kind, kind);
  }
  EXPECT_TRUE(consumed_all());
  EXPECT_EQ(g->child, nullptr);
}

// A failed attack on a Dorple costs nothing and can be tried again.
TEST(Grumjug, AttacksADorpleAgainAfterSixes) {
  animap* m = board();
  grumjug* g = at<grumjug>(m, 1, 1);
  dorple* d = at<dorple>(m, 1, 2);
  g->movement = 1;
  rolls({6, 6, 3});
  g->move(2);
  EXPECT_EQ(d->kind, K_DORPLE);
  g->move(2);
  EXPECT_EQ(d->kind, K_DORPLE);
  EXPECT_EQ(g->child, nullptr);
  g->move(2);
  EXPECT_EQ(d->kind, K_GRAVE);
  EXPECT_TRUE(consumed_all());
  EXPECT_EQ(g->movement, 1);
  EXPECT_NE(dynamic_cast<grumbop*>(g->child), nullptr);
}

// One attack between a Dorplino and a Grumjug is an exchange of rolls that
// ends with one of them dead and the winner playing its hit.
TEST(Exchange, DorplinoAndGrumjug) {
  struct {
    const char* name;
    bool dorplino_attacks;
    std::vector<int> rolls;
    bool dorplino_wins;
  } cases[] = {
      {"Dorplino wins at once", true, {3}, true},
      {"Dorplino attacks, the Grumjug strikes back", true, {5, 2}, false},
      {"Dorplino attacks, two strikes back", true, {4, 4, 1}, true},
      {"Grumjug wins at once", false, {3}, false},
      {"Grumjug attacks, the Dorplino strikes back", false, {4, 1}, true},
      {"Grumjug attacks 5, Dorplino 6, Grumjug 2", false, {5, 6, 2}, false},
  };
  for (auto& c : cases) {
    animap* m = board();
    dorplino* d = at<dorplino>(m, 1, 1);
    grumjug* g = at<grumjug>(m, 2, 1);
    d->movement = 2;
    g->movement = 1;
    std::vector<int> results;
    for (int r : c.rolls) results.push_back(r - 1);
    results.push_back(SENTINEL);
    dw::random_force(results.data(), int(results.size()));
    if (c.dorplino_attacks)
      d->move(6);
    else
      g->move(4);
    EXPECT_TRUE(consumed_all()) << c.name;
    dorplepiece* winner = c.dorplino_wins ? static_cast<dorplepiece*>(d) : g;
    dorplepiece* loser = c.dorplino_wins ? static_cast<dorplepiece*>(g) : d;
    EXPECT_EQ(loser->kind, K_GRAVE) << c.name;
    EXPECT_NE(winner->kind, K_GRAVE) << c.name;
    EXPECT_EQ(loser->child, nullptr) << c.name;
    EXPECT_EQ(dynamic_cast<dorpbop*>(d->child) != nullptr, c.dorplino_wins) << c.name;
    EXPECT_EQ(dynamic_cast<grumbop*>(g->child) != nullptr, !c.dorplino_wins) << c.name;
    EXPECT_EQ(winner->movement, c.dorplino_wins ? 2 : 1) << c.name;
    EXPECT_EQ(loser->movement, 0) << c.name;
  }
}

// The hit plays in place of the winner once; the winner's own queue waits
// and runs afterwards.
TEST(Exchange, HitPlaysOnceThenThePieceIsBack) {
  animap* m = board();
  grumjug* g = at<grumjug>(m, 2, 1);
  dorple* d = at<dorple>(m, 1, 1);
  g->commands.addcommand(0, 0, 0, 0, 0);
  rolls({1});
  g->move(4);
  ASSERT_NE(g->child, nullptr);
  for (int i = 0; i < 50 && g->child; i++) {
    EXPECT_EQ(queued(g), 1);
    ticks(m, 1);
  }
  EXPECT_EQ(g->child, nullptr);
  EXPECT_EQ(d->kind, K_GRAVE);
  ticks(m, 1);
  EXPECT_EQ(queued(g), 0);
  dw::random_force(nullptr, 0);
}

TEST(Grumjug, PicksUpAnUnsetBombOnly) {
  animap* m = board();
  grumjug* g = at<grumjug>(m, 1, 1);
  grumbomb* armed = at<grumbomb>(m, 1, 1, 12, 2);
  armed->move(5);
  grumbomb* loose = at<grumbomb>(m, 1, 1, 12, 8);
  grumbomb* another = at<grumbomb>(m, 1, 1, 12, 9);
  g->pick_up();
  EXPECT_EQ(g->cargo, loose);
  EXPECT_FALSE(on_square(m, loose, 1, 1));
  g->pick_up();
  EXPECT_EQ(g->cargo, loose);
  EXPECT_TRUE(on_square(m, another, 1, 1));
  EXPECT_EQ(loose->kind, K_GRUMBOMB);
}

// ---- GrumBuggy -------------------------------------------------------------

// Rider first, a second Grumjug next, a bomb only into a free second slot;
// a buggy at 0 points can drive 4 afterwards, one at -1 or with points
// keeps them.
TEST(GrumBuggy, BoardingOrderAndSlots) {
  animap* m = board();
  grumbuggy* b = at<grumbuggy>(m, 2, 1);
  grumjug* first = at<grumjug>(m, 2, 1, 12, 3);
  grumjug* second = at<grumjug>(m, 2, 1, 12, 6);
  grumbomb* bomb = at<grumbomb>(m, 2, 1, 12, 9);
  b->setmovement();
  EXPECT_EQ(b->movement, 0);

  b->pick_up();
  EXPECT_EQ(b->cargo, first);
  EXPECT_EQ(first->kind, K_PASSENGER);
  EXPECT_EQ(first->iconnum, K_GRUMJUG);  // keeps its looks
  EXPECT_FALSE(on_square(m, first, 2, 1));
  EXPECT_EQ(b->movement, 4);

  b->movement = 2;
  b->pick_up();
  EXPECT_EQ(b->cargo2, second);
  EXPECT_EQ(second->kind, K_PASSENGER);
  EXPECT_EQ(b->movement, 2);

  b->movement = -1;
  b->pick_up();  // both slots full: the bomb stays
  EXPECT_TRUE(on_square(m, bomb, 2, 1));
  EXPECT_EQ(b->movement, -1);
}

TEST(GrumBuggy, TakesABombIntoTheSecondSlot) {
  animap* m = board();
  grumbuggy* b = at<grumbuggy>(m, 2, 1);
  grumbomb* bomb = at<grumbomb>(m, 2, 1, 12, 3);
  grumjug* rider = at<grumjug>(m, 2, 1, 12, 6);
  b->pick_up();
  EXPECT_EQ(b->cargo, rider);
  b->pick_up();
  EXPECT_EQ(b->cargo2, bomb);
  EXPECT_EQ(bomb->kind, K_GRUMBOMB);

  // Without a Grumjug in the square a bomb goes into the second slot too.
  animap* m2 = board();
  grumbuggy* empty = at<grumbuggy>(m2, 0, 0);
  grumbomb* lone = at<grumbomb>(m2, 0, 0);
  empty->pick_up();
  EXPECT_EQ(empty->cargo, nullptr);
  EXPECT_EQ(empty->cargo2, lone);
  EXPECT_EQ(empty->movement, 4);
}

// Puts a rider and a load (a bomb or a second Grumjug) on the buggy's
// square and takes both aboard.
static std::pair<grumjug*, dorplepiece*> load_buggy(animap* m, grumbuggy* b, bool bomb_load) {
  grumjug* rider = at<grumjug>(m, b->x, b->y, 12, 3);
  dorplepiece* load = bomb_load ? static_cast<dorplepiece*>(at<grumbomb>(m, b->x, b->y, 12, 6))
                                : at<grumjug>(m, b->x, b->y, 12, 6);
  b->pick_up();
  b->pick_up();
  return {rider, load};
}

// One piece per drop, the load first; riders leave as Grumjugs; losing the
// rider stops the buggy.
TEST(GrumBuggy, DropOrder) {
  struct { bool bomb_load; } cases[] = {{false}, {true}};
  for (auto c : cases) {
    animap* m = board();
    grumbuggy* b = at<grumbuggy>(m, 1, 1);
    auto [rider, load] = load_buggy(m, b, c.bomb_load);
    ASSERT_EQ(b->cargo, rider);
    ASSERT_EQ(b->cargo2, load);
    b->movement = 4;
    b->move(6);
    settle(m, b);

    b->drop();
    EXPECT_TRUE(on_square(m, load, 2, 1));
    EXPECT_EQ(load->kind, c.bomb_load ? K_GRUMBOMB : K_GRUMJUG);
    EXPECT_EQ(b->cargo2, nullptr);
    EXPECT_EQ(b->cargo, rider);
    EXPECT_EQ(b->movement, 3);

    b->drop();
    EXPECT_TRUE(on_square(m, rider, 2, 1));
    EXPECT_EQ(rider->kind, K_GRUMJUG);
    EXPECT_EQ(b->cargo, nullptr);
    EXPECT_EQ(b->movement, 0);

    b->movement = 2;
    b->drop();
    EXPECT_EQ(b->movement, 2);
  }
}

// Only a step taken onto a spell-marked square breaks the buggy down; the
// riders stay aboard.
TEST(GrumBuggy, Breakdown) {
  struct {
    uint8_t state;
    int points;
    bool moves;
    bool breaks;
  } cases[] = {
      {0x10, 4, true, true},  {0x13, 4, true, true},   {0x11, 4, false, false},
      {0x10, 0, false, false}, {0x10, -1, false, false}, {0x00, 4, true, false},
      {0x03, 4, true, false},
  };
  for (auto c : cases) {
    animap* m = board();
    grumbuggy* b = at<grumbuggy>(m, 1, 1);
    grumjug* rider = at<grumjug>(m, 1, 1);
    b->pick_up();
    m->square(1, 0).state = c.state;
    b->movement = int8_t(c.points);
    b->move(8);
    settle(m, b);
    EXPECT_EQ(b->y, c.moves ? 0 : 1) << int(c.state) << " " << c.points;
    EXPECT_EQ(b->kind, c.breaks ? K_BROKEBUGGY : K_GRUMBUGGY) << int(c.state) << " " << c.points;
    if (c.breaks) {
      EXPECT_EQ(b->movement, 0);
    }
    EXPECT_EQ(b->cargo, rider);
  }
}

// A GrumBuggy that dies puts both carried pieces on its square, riders as
// Grumjugs.
TEST(GrumBuggy, DeathPutsEverythingCarriedDown) {
  struct { bool bomb_load; } cases[] = {{false}, {true}};
  for (auto c : cases) {
    animap* m = board();
    grumbuggy* b = at<grumbuggy>(m, 3, 2);
    auto [rider, load] = load_buggy(m, b, c.bomb_load);
    b->die();
    EXPECT_EQ(b->kind, K_GRAVE);
    EXPECT_EQ(b->cargo, nullptr);
    EXPECT_EQ(b->cargo2, nullptr);
    EXPECT_TRUE(on_square(m, rider, 3, 2));
    EXPECT_TRUE(on_square(m, load, 3, 2));
    EXPECT_EQ(rider->kind, K_GRUMJUG);
    EXPECT_EQ(load->kind, c.bomb_load ? K_GRUMBOMB : K_GRUMJUG);
  }
}

TEST(GrumBombAndKing, SetAndIdle) {
  animap* m = board();
  grumbomb* bomb = at<grumbomb>(m, 1, 1);
  grumking* king = at<grumking>(m, 1, 1);
  at<grumbomb>(m, 1, 1);
  bomb->movement = 3;
  bomb->move(6);  // sets the bomb; no step
  EXPECT_EQ(bomb->kind, K_GRUMBOMB_SET);
  EXPECT_EQ(bomb->iconnum, K_GRUMBOMB_SET);
  EXPECT_EQ(bomb->movement, 0);
  EXPECT_EQ(queued(bomb), 0);
  bomb->pick_up();
  king->pick_up();
  EXPECT_EQ(bomb->cargo, nullptr);
  EXPECT_EQ(king->cargo, nullptr);
}
