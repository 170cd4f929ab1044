// The rules every piece shares: directions, the step and its safe test,
// wrapping, the bomb test of each tick, the womp and death.
#include <functional>
#include <string>

#include "piece_fixture.h"

using namespace pfix;

TEST(Directions, DeltasFollowTheKeypad) {
  struct { uint8_t dir; int dx, dy; } cases[] = {
      {1, -1, 1}, {2, 0, 1},  {3, 1, 1},  {4, -1, 0}, {5, 0, 0},  {6, 1, 0},
      {7, -1, -1}, {8, 0, -1}, {9, 1, -1}, {0, 0, 0},  {10, 0, 0}, {255, 0, 0},
  };
  for (auto c : cases) {
    int dx = 99, dy = 99;
    getdeltas(c.dir, dx, dy);
    EXPECT_EQ(dx, c.dx) << int(c.dir);
    EXPECT_EQ(dy, c.dy) << int(c.dir);
  }
}

namespace {

// A mover of the step matrix: how to make it, and the points a step into the
// safe zone brings (-1: it never becomes Safe).
struct mover {
  const char* name;
  std::function<dorplepiece*(animap*, int, int)> make;
  int safe_points;
};

const mover MOVERS[] = {
    {"Dorple", [](animap* m, int x, int y) { return at<dorple>(m, x, y); }, 1},
    {"DorpleWiz", [](animap* m, int x, int y) { return at<dorplewiz>(m, x, y); }, 1},
    {"Dorplettah", [](animap* m, int x, int y) { return at<dorplettah>(m, x, y); }, 4},
    {"Dorplino", [](animap* m, int x, int y) { return at<dorplino>(m, x, y); }, 1},
    {"Grumjug", [](animap* m, int x, int y) { return at<grumjug>(m, x, y); }, -1},
    {"GrumBuggy", [](animap* m, int x, int y) { return at<grumbuggy>(m, x, y); }, -1},
};

// What stands in the target square.
struct content {
  const char* name;
  std::function<void(animap*, int, int)> make;
};

const content CONTENTS[] = {
    {"nothing", [](animap*, int, int) {}},
    {"a Grumjug", [](animap* m, int x, int y) { at<grumjug>(m, x, y); }},
    {"a Dorple", [](animap* m, int x, int y) { at<dorple>(m, x, y); }},
    {"a GrumBuggy", [](animap* m, int x, int y) { at<grumbuggy>(m, x, y); }},
    {"a GrumKing", [](animap* m, int x, int y) { at<grumking>(m, x, y); }},
    {"a Grave", [](animap* m, int x, int y) { at<dorple>(m, x, y)->die(); }},
};

struct terrain {
  uint8_t state;
  bool passable;
  bool safe;
};

const terrain TERRAINS[] = {
    {0x00, true, false},  {0x01, false, false}, {0x03, true, true},
    {0x10, true, false},  {0x11, false, false}, {0x13, true, true},
};

}  // namespace

// Every mover toward every content, terrain and point count. A step is taken
// with points left, onto open or safe ground, unless a Grumjug stands there
// (which bars all but the Grumjug side's movers). The Dorplino attacks a
// Grumjug and the Grumjug a Dorple instead of stepping; the Grumjug never
// enters the unmarked safe zone. Only a taken step makes a piece Safe, and
// only a taken step onto a spell-marked square breaks a GrumBuggy down.
TEST(Step, Matrix) {
  for (const mover& mv : MOVERS) {
    for (const content& ct : CONTENTS) {
      for (const terrain& t : TERRAINS) {
        for (int points : {1, 0, -1}) {
          std::string what = std::string(mv.name) + " with " + std::to_string(points) +
                             " toward " + ct.name + " on state " + std::to_string(t.state);
          animap* m = board(3, 3);
          m->square(2, 1).state = t.state;
          ct.make(m, 2, 1);
          dorplepiece* p = mv.make(m, 1, 1);
          p->movement = int8_t(points);
          uint8_t kind = p->kind;
          game.score = 0;
          dw::random_force(nullptr, 0);
          int win = 0;  // every attack is won on the first roll
          dw::random_force(&win, 1);

          p->move(6);

          std::string mvn = mv.name, ctn = ct.name;
          bool grum_side = mvn == "Grumjug" || mvn == "GrumBuggy";
          bool attacks = (mvn == "Dorplino" && ctn == "a Grumjug") ||
                         (mvn == "Grumjug" && ctn == "a Dorple");
          bool barred = ctn == "a Grumjug" && !grum_side;
          bool kept_out = mvn == "Grumjug" && t.state == 0x03;
          bool taken = !attacks && points > 0 && t.passable && !barred && !kept_out;
          bool safe = taken && t.safe && mv.safe_points > 0;
          bool breaks = taken && mvn == "GrumBuggy" && (t.state & 0x10);

          EXPECT_EQ(queued(p), taken ? 4 : 0) << what;
          EXPECT_EQ(p->movement, safe || breaks ? 0 : taken ? points - 1 : points) << what;
          EXPECT_EQ(p->kind, safe ? uint8_t(K_SAFE) : breaks ? uint8_t(K_BROKEBUGGY) : kind) << what;
          EXPECT_EQ(game.score, safe ? mv.safe_points : 0) << what;
          settle(m, p);
          EXPECT_EQ(p->x, taken ? 2 : 1) << what;
          dw::random_force(nullptr, 0);
        }
      }
    }
  }
  game.score = 0;
}

TEST(Step, GrumjugDoesNotBarABrokeBuggy) {
  animap* m = board(3, 3);
  at<grumjug>(m, 2, 1);
  grumbuggy* b = at<grumbuggy>(m, 1, 1);
  b->factor::assign_icon(K_BROKEBUGGY, 2, -1);
  b->movement = 2;
  b->move(6);
  EXPECT_EQ(queued(b), 4);
}

// Four commands of 6 pixels, one point spent at once, and x changing only
// when the piece crosses into the next square.
TEST(Step, CommandsAndTheMomentXChanges) {
  animap* m = board(5, 3);
  dorple* p = at<dorple>(m, 2, 1, 12, 12);
  p->movement = 3;
  p->move(4);
  EXPECT_EQ(p->movement, 2);
  ASSERT_EQ(queued(p), 4);
  for (const script_node* c = p->commands.current; c; c = c->next) {
    EXPECT_EQ(c->command, 1);
    EXPECT_EQ(c->dx, -6);
    EXPECT_EQ(c->dy, 0);
  }
  struct { int x, finex; } after[] = {{2, 6}, {2, 0}, {1, 18}, {1, 12}};
  for (auto a : after) {
    ticks(m, 1);
    EXPECT_EQ(p->x, a.x);
    EXPECT_EQ(p->finex, a.finex);
    EXPECT_EQ(p->y, 1);
  }
  EXPECT_EQ(queued(p), 0);
  EXPECT_TRUE(on_square(m, p, 1, 1));
  EXPECT_EQ(p->facing, 4);
}

// 24 pixels per step whatever the map's square size.
TEST(Step, TwentyFourPixelsOnAnyMap) {
  animap* m = keep(new animap(32, 16, 5, 3));
  dorple* p = at<dorple>(m, 1, 1, 0, 0);
  p->movement = 1;
  p->move(3);
  settle(m, p);
  EXPECT_EQ(p->x, 2);
  EXPECT_EQ(p->finex, 8);
  EXPECT_EQ(p->y, 2);
  EXPECT_EQ(p->finey, 8);
}

TEST(Step, DirectionFiveIdlesAndOthersDoNothing) {
  animap* m = board();
  dorple* p = at<dorple>(m, 1, 1);
  p->movement = 2;
  p->move(5);
  EXPECT_EQ(queued(p), 1);
  EXPECT_EQ(p->commands.current->command, 0);
  EXPECT_EQ(p->movement, 1);
  settle(m, p);
  for (uint8_t dir : {0, 10, 200}) {
    p->move(dir);
    EXPECT_EQ(queued(p), 0) << int(dir);
    EXPECT_EQ(p->movement, 1) << int(dir);
  }
}

// Targets and arrival wrap at all four edges.
TEST(Step, WrapsAtTheEdges) {
  struct { int x, y; uint8_t dir; int tx, ty; } cases[] = {
      {0, 1, 4, 4, 1}, {4, 1, 6, 0, 1}, {2, 2, 2, 2, 0}, {2, 0, 8, 2, 2}, {0, 0, 7, 4, 2},
  };
  for (auto c : cases) {
    animap* m = board(5, 3);
    dorple* p = at<dorple>(m, c.x, c.y);
    p->movement = 1;
    p->move(c.dir);
    settle(m, p);
    EXPECT_EQ(p->x, c.tx) << int(c.dir);
    EXPECT_EQ(p->y, c.ty) << int(c.dir);
    EXPECT_TRUE(on_square(m, p, c.tx, c.ty));

    // The wrapped target's ground and occupants count.
    animap* blocked = board(5, 3);
    blocked->setsquare(unsigned(c.tx), unsigned(c.ty), 1);
    dorple* q = at<dorple>(blocked, c.x, c.y);
    q->movement = 1;
    q->move(c.dir);
    EXPECT_EQ(queued(q), 0) << int(c.dir);

    animap* guarded = board(5, 3);
    at<grumjug>(guarded, c.tx, c.ty);
    dorple* r = at<dorple>(guarded, c.x, c.y);
    r->movement = 1;
    r->move(c.dir);
    EXPECT_EQ(queued(r), 0) << int(c.dir);
  }
}

// ---- the bomb test, the womp and death -------------------------------------

// A piece dies in the middle of its step, in the tick its position crosses
// into the bomb's square; what it carried lies there; the bomb stays set.
TEST(Bomb, KillsAPieceMidStep) {
  animap* m = board(5, 3);
  grumbomb* bomb = set_bomb(m, 1, 1);
  dorple* p = at<dorple>(m, 2, 1, 12, 12);
  dorpleblaster* gun = at<dorpleblaster>(m, 2, 1);
  p->pick_up();
  ASSERT_EQ(p->cargo, gun);
  p->movement = 3;
  p->move(4);

  ticks(m, 2);
  EXPECT_EQ(p->kind, K_DORPLE);
  EXPECT_EQ(p->x, 2);
  ticks(m, 1);
  EXPECT_EQ(p->x, 1);
  EXPECT_EQ(p->kind, K_GRAVE);
  EXPECT_EQ(p->movement, 0);
  EXPECT_EQ(p->cargo, nullptr);
  EXPECT_TRUE(on_square(m, gun, 1, 1));
  EXPECT_EQ(bomb->kind, K_GRUMBOMB_SET);
  EXPECT_NE(dynamic_cast<bombeat*>(bomb->child), nullptr);
  EXPECT_EQ(bomb->child->parent, bomb);

  // The grave finishes its glide inside the square.
  settle(m, p);
  EXPECT_EQ(p->x, 1);
  EXPECT_EQ(p->finex, 12);
}

// A bomb set where pieces stand kills them, its carrier too, at their next
// tick; a Grave is not womped again, so the explosion is not restarted.
TEST(Bomb, KillsThoseStandingOnItOnceAndOnlyOnce) {
  animap* m = board(5, 3);
  grumjug* carrier = at<grumjug>(m, 1, 1);
  dorple* bystander = at<dorple>(m, 1, 1);
  grumbomb* bomb = at<grumbomb>(m, 1, 1);
  carrier->pick_up();
  ASSERT_EQ(carrier->cargo, bomb);
  carrier->drop();
  ticks(m, 1);
  EXPECT_EQ(carrier->kind, K_GRUMJUG);  // not set yet
  EXPECT_EQ(bystander->kind, K_DORPLE);

  bomb->move(5);
  ticks(m, 1);
  EXPECT_EQ(carrier->kind, K_GRAVE);
  EXPECT_EQ(bystander->kind, K_GRAVE);
  EXPECT_EQ(bomb->kind, K_GRUMBOMB_SET);

  for (int i = 0; i < 50 && bomb->child; i++) ticks(m, 1);
  ASSERT_EQ(bomb->child, nullptr);
  ticks(m, 3);
  EXPECT_EQ(bomb->child, nullptr);
  EXPECT_EQ(carrier->kind, K_GRAVE);
}

// The map counts armed bombs where they are set, carried and destroyed: a
// bomb armed while carried kills where it is put down, not where it was
// armed; of two armed bombs in one square the first to tick finds the other
// and becomes a Grave, and the survivor goes on killing.
TEST(Bomb, CountFollowsBombsCarriedSetAndDestroyed) {
  animap* m = board(5, 3);
  grumjug* carrier = at<grumjug>(m, 1, 1);
  grumbomb* bomb = at<grumbomb>(m, 1, 1);
  carrier->pick_up();
  ASSERT_EQ(carrier->cargo, bomb);
  bomb->move(5);  // armed in the carrier's hands
  dorple* left_behind = at<dorple>(m, 1, 1);
  ticks(m, 1);
  EXPECT_EQ(left_behind->kind, K_DORPLE);
  EXPECT_EQ(carrier->kind, K_GRUMJUG);

  carrier->moveto(3, 1);
  dorple* there = at<dorple>(m, 3, 1);
  carrier->drop();
  ticks(m, 1);
  EXPECT_EQ(carrier->kind, K_GRAVE);
  EXPECT_EQ(there->kind, K_GRAVE);
  EXPECT_EQ(m->squares[3][1].counted, 1u);
  EXPECT_EQ(m->squares[1][1].counted, 0u);

  grumbomb* second = set_bomb(m, 3, 1);
  EXPECT_EQ(m->squares[3][1].counted, 2u);
  ticks(m, 1);
  const bool first_fell = bomb->kind == K_GRAVE;
  EXPECT_NE(first_fell, second->kind == K_GRAVE);  // exactly one of them
  EXPECT_EQ(m->squares[3][1].counted, 1u);
  dorple* late = at<dorple>(m, 3, 1);
  ticks(m, 1);
  EXPECT_EQ(late->kind, K_GRAVE);
}

namespace {
struct tracked_effect : fevent {
  static int deleted;
  ~tracked_effect() override { deleted++; }
};
int tracked_effect::deleted = 0;
}  // namespace

// A second kill while the explosion still plays restarts it; the effect it
// replaces is deleted.
TEST(Bomb, SecondKillReplacesAndDeletesTheRunningExplosion) {
  animap* m = board(5, 3);
  grumbomb* bomb = set_bomb(m, 1, 1);
  auto* running = new tracked_effect;
  bomb->spawn(running);
  dorple* victim = at<dorple>(m, 1, 1);
  tracked_effect::deleted = 0;
  victim->advance();
  EXPECT_EQ(victim->kind, K_GRAVE);
  EXPECT_EQ(tracked_effect::deleted, 1);
  EXPECT_NE(dynamic_cast<bombeat*>(bomb->child), nullptr);
}

TEST(Death, GraveKeepsItsSquareAndPutsDownItsCargo) {
  animap* m = board(5, 3);
  grumjug* g = at<grumjug>(m, 3, 2);
  grumbomb* bomb = at<grumbomb>(m, 3, 2);
  g->pick_up();
  g->movement = 1;
  g->die();
  EXPECT_EQ(g->kind, K_GRAVE);
  EXPECT_EQ(g->iconnum, K_GRAVE);
  EXPECT_EQ(g->movement, 0);
  EXPECT_EQ(g->cargo, nullptr);
  EXPECT_TRUE(on_square(m, g, 3, 2));
  EXPECT_TRUE(on_square(m, bomb, 3, 2));
  EXPECT_EQ(bomb->kind, K_GRUMBOMB);
  g->setmovement();
  EXPECT_EQ(g->movement, 0);
}

TEST(Drop, PutsTheCargoDownWithoutSpendingPoints) {
  animap* m = board(5, 3);
  dorplino* p = at<dorplino>(m, 0, 0);
  dorpleblaster* gun = at<dorpleblaster>(m, 0, 0);
  p->pick_up();
  EXPECT_FALSE(on_square(m, gun, 0, 0));
  p->movement = 2;
  p->move(6);
  settle(m, p);
  p->drop();
  EXPECT_EQ(p->cargo, nullptr);
  EXPECT_TRUE(on_square(m, gun, 1, 0));
  EXPECT_EQ(p->movement, 1);
  p->drop();  // nothing carried: nothing happens
  EXPECT_EQ(p->movement, 1);
}
