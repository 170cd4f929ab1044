// Actors: entering and leaving occupant lists, fine movement across squares
// and the map's edges, searches by kind and the count of one kind per square,
// ticks and substitute children.
#include <functional>

#include "map_fixture.h"

using namespace mapfix;

TEST(Actor, MapSearchWrapsCoordinatesOntoTheMap) {
  animap* map = newmap(40, 20);
  animactor a, b, c;
  a.kind = 7, b.kind = 7, c.kind = 7;
  place(a, map, 39, 19);
  place(b, map, 0, 0);
  place(c, map, 39, 5);
  struct { int x, y; animactor* want; } cases[] = {
      {-1, -1, &a}, {40, 20, &b}, {-41, 5, &c}, {79, 39, &a}, {0, -20, &b}, {1, 1, nullptr}};
  for (auto& t : cases) {
    EXPECT_EQ(map->isinsquare(t.x, t.y, 7), t.want) << t.x << ", " << t.y;
    if (t.want) {
      EXPECT_EQ(&map->square(t.x, t.y), &map->squares[t.want->x][t.want->y]);
    }
  }
  EXPECT_EQ(map->isinsquare(-1, -1, 8), nullptr);  // occupants of other kinds only
}

TEST(Actor, PutWrapsAndOrdersByFineyNewcomerFirstAmongEquals) {
  animap* map = newmap(40, 20);
  animactor a, b, c, d;
  place(a, map, -1, 20, 0, 5);  // wraps to (39, 0)
  EXPECT_EQ(a.x, 39);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(occupants(map, 39, 0), std::vector<animactor*>({&a}));
  EXPECT_EQ(a.next, nullptr);
  place(b, map, 39, 0, 0, 10);
  place(c, map, 39, 0, 0, 5);
  place(d, map, 39, 0, 0, 20);
  EXPECT_EQ(occupants(map, 39, 0), std::vector<animactor*>({&c, &a, &b, &d}));
}

TEST(Actor, ActorSearchFindsAnotherOfTheKindInListOrder) {
  animap* map = newmap(4, 4);
  animactor a, b, c;
  a.kind = 1, b.kind = 2, c.kind = 2;
  place(a, map, 2, 2, 0, 1);
  EXPECT_EQ(a.isinsquare(1), nullptr);  // the caller never matches itself
  place(b, map, 2, 2, 0, 2);
  place(c, map, 2, 2, 0, 3);
  EXPECT_EQ(a.isinsquare(2), &b);
  EXPECT_EQ(b.isinsquare(2), &c);
  EXPECT_EQ(c.isinsquare(2), &b);
  EXPECT_EQ(c.isinsquare(1), &a);
  EXPECT_EQ(map->isinsquare(2, 2, 2), &b);
}

TEST(Actor, FineMovementCrossesSquaresAndEdges) {
  struct { int x, y, fx, fy, dx, dy, wx, wy, wfx, wfy; } cases[] = {
      {0, 0, 0, 0, -1, 0, 39, 0, 23, 0},         // left over the edge
      {0, 0, 0, 0, 0, -1, 0, 19, 0, 23},         // up over the edge
      {3, 4, 5, 6, 0, 24, 3, 5, 5, 6},           // one row down, finey kept
      {39, 19, 23, 23, 1, 1, 0, 0, 0, 0},        // over the corner
      {5, 5, 0, 0, 2 * 24 + 3, 0, 7, 5, 3, 0},   // two columns and three pixels
      {5, 5, 0, 0, -51, -49, 2, 2, 21, 23},      // several squares back at once
      {0, 0, 0, 0, -100, 0, 35, 0, 20, 0},       // several squares over the edge
      {10, 10, 12, 12, 6, -6, 10, 10, 18, 6},    // inside the square
  };
  animap* map = newmap(40, 20);
  for (auto& t : cases) {
    animactor a;
    place(a, map, t.x, t.y, t.fx, t.fy);
    a.finemoverel(t.dx, t.dy);
    EXPECT_EQ(a.x, t.wx) << t.dx << ", " << t.dy;
    EXPECT_EQ(a.y, t.wy) << t.dx << ", " << t.dy;
    EXPECT_EQ(a.finex, t.wfx) << t.dx << ", " << t.dy;
    EXPECT_EQ(a.finey, t.wfy) << t.dx << ", " << t.dy;
    EXPECT_EQ(occupants(map, t.wx, t.wy), std::vector<animactor*>({&a}));
    if (t.wx != t.x || t.wy != t.y) {
      EXPECT_EQ(map->squares[t.x][t.y].occupants, nullptr);
    }
    a.remove();
  }
}

TEST(Actor, FineMovementResortsInTheNewSquare) {
  animap* map = newmap(40, 20);
  animactor low, high, mover;
  place(low, map, 3, 5, 0, 3);
  place(high, map, 3, 5, 0, 10);
  place(mover, map, 3, 4, 0, 5);
  mover.finemoverel(0, 24);
  EXPECT_EQ(occupants(map, 3, 5), std::vector<animactor*>({&low, &mover, &high}));
  EXPECT_EQ(map->squares[3][4].occupants, nullptr);
}

TEST(Actor, RemoveKeepsTheRestInOrder) {
  animap* map = newmap(4, 4);
  for (int which = 0; which < 4; which++) {  // head, middle, tail, not in the list
    animactor a[3], stray;
    for (int i = 0; i < 3; i++) place(a[i], map, 1, 1, 0, i);
    stray.map = map, stray.x = 1, stray.y = 1;
    std::vector<animactor*> want = {&a[0], &a[1], &a[2]};
    animactor* gone = which < 3 ? &a[which] : &stray;
    if (which < 3) want.erase(want.begin() + which);
    gone->remove();
    EXPECT_EQ(occupants(map, 1, 1), want) << which;
    EXPECT_EQ(gone->next, nullptr);
    for (animactor* p : want) p->remove();
  }
}

TEST(Actor, RemoveOfAnActorInAnotherListChangesNothing) {
  animap* map = newmap(4, 4);
  animactor a, b, moved;
  place(a, map, 0, 0, 0, 1);
  place(moved, map, 0, 0, 0, 2);
  place(b, map, 0, 0, 0, 3);
  moved.x = 2;  // its fields no longer name the square it stands in
  moved.remove();
  EXPECT_EQ(occupants(map, 0, 0), std::vector<animactor*>({&a, &moved, &b}));
  EXPECT_EQ(moved.next, &b);
}

TEST(Actor, TickStepsTheFrameAndPerformsOneCommand) {
  animap* map = newmap(10, 10);
  animactor::actor_icons[3] = *ring(3);
  animactor a;
  a.assign_icon(3, 255);
  EXPECT_EQ(a.kind, 3);
  EXPECT_EQ(a.iconnum, 3);
  animicon_node* first = animactor::actor_icons[3].head;
  EXPECT_EQ(a.frame, first);
  a.assign_icon(3, 9);
  EXPECT_EQ(a.kind, 9);
  place(a, map, 5, 5, 0, 0);
  a.commands.addcommand(1, 0, 0, 6, 0);
  a.commands.addcommand(0, 0, 0, 0, 0);
  a.commands.addcommand(3, 2, 0, 0, 0);
  a.advance();
  EXPECT_EQ(a.frame, first->next);
  EXPECT_EQ(a.finex, 6);
  a.advance();  // idle
  a.advance();  // a turn is idle for a plain actor
  EXPECT_EQ(a.frame, first);
  EXPECT_EQ(a.finex, 6);
  EXPECT_EQ(a.commands.head, nullptr);
  a.advance();  // empty queue: the frame still steps
  EXPECT_EQ(a.frame, first->next);
  a.remove();
}

TEST(Actor, ChildTakesTheTicksAndDrawingWhileAttached) {
  animap* map = newmap(10, 10);
  animactor parent, child;
  parent.frame = ring(3)->head;
  child.frame = ring(2)->head;
  place(parent, map, 4, 6, 7, 8);
  parent.commands.addcommand(1, 0, 0, 6, 0);
  parent.spawn(&child);
  EXPECT_EQ(parent.child, &child);
  EXPECT_EQ(child.parent, &parent);
  EXPECT_EQ(child.x, 4);
  EXPECT_EQ(child.y, 6);
  EXPECT_EQ(child.finex, 7);
  EXPECT_EQ(child.finey, 8);
  EXPECT_EQ(child.map, map);
  EXPECT_EQ(map->squares[4][6].occupants, &parent);  // the child stands in no list
  EXPECT_EQ(child.next, nullptr);
  animicon_node* pf = parent.frame;
  animicon_node* cf = child.frame;
  parent.advance();
  parent.advance();
  EXPECT_EQ(parent.frame, pf);
  EXPECT_NE(parent.commands.head, nullptr);
  EXPECT_EQ(parent.finex, 7);
  EXPECT_EQ(child.frame, cf);  // two ticks around a two-frame ring
  child.remove();              // a child is in no list: nothing happens
  EXPECT_EQ(map->squares[4][6].occupants, &parent);
  parent.child = nullptr;
  parent.advance();
  EXPECT_EQ(parent.frame, pf->next);
  EXPECT_EQ(parent.finex, 13);
  parent.remove();
}

namespace {

// True when every square's count of the counted kind matches its list.
::testing::AssertionResult counts_hold(animap* map) {
  for (int x = 0; x < map->width; x++)
    for (int y = 0; y < map->height; y++) {
      uint32_t n = 0;
      for (animactor* a : occupants(map, x, y)) n += a->kind == map->counted_kind;
      if (map->squares[x][y].counted != n)
        return ::testing::AssertionFailure() << "square (" << x << ", " << y << ") counts "
                                             << map->squares[x][y].counted << ", holds " << n;
    }
  return ::testing::AssertionSuccess();
}

}  // namespace

// The count of the counted kind follows every way an actor enters or leaves
// a list or changes its kind, and the searches skip a square without one
// and find the same actor as a walk of the list where there is one.
TEST(Actor, CountedKindFollowsListsAndKindChanges) {
  constexpr uint8_t COUNTED = 11;
  animap* map = newmap(4, 3);
  animactor a, b, c, carried;
  a.kind = COUNTED;
  place(a, map, 1, 1, 0, 5);
  place(b, map, 1, 1, 0, 2);
  map->count_kind(COUNTED);  // recounts what already stands there
  EXPECT_EQ(map->squares[1][1].counted, 1u);
  EXPECT_EQ(b.isinsquare(COUNTED), &a);
  EXPECT_EQ(a.isinsquare(COUNTED), nullptr);  // the only one is the caller

  struct step {
    const char* what;
    std::function<void()> act;
  };
  const step steps[] = {
      {"a second one enters", [&] { c.kind = COUNTED; place(c, map, 1, 1, 0, 9); }},
      {"a listed actor takes the kind", [&] { b.assign_icon(3, COUNTED); }},
      {"a listed actor loses it", [&] { a.set_kind(2); }},
      {"one steps into the next square", [&] { c.finemoverel(24, 0); }},
      {"one jumps over the edge", [&] { b.moveto(3, 2); }},
      {"one leaves its list", [&] { c.remove(); }},
      {"an actor in no list takes the kind", [&] { carried.map = map; carried.set_kind(COUNTED); }},
      {"then enters a list", [&] { place(carried, map, 1, 1, 0, 1); }},
      {"a removed one is removed again", [&] { c.remove(); }},
  };
  for (const step& s : steps) {
    s.act();
    EXPECT_TRUE(counts_hold(map)) << s.what;
    for (int x = 0; x < map->width; x++)
      for (int y = 0; y < map->height; y++) {
        animactor* first = nullptr;
        for (animactor* o : occupants(map, x, y))
          if (!first && o->kind == COUNTED) first = o;
        EXPECT_EQ(map->isinsquare(x, y, COUNTED), first) << s.what << " at " << x << ", " << y;
      }
    for (animactor* o : {&a, &b, &c, &carried}) {
      if (!o->listed) continue;
      animactor* other = nullptr;
      for (animactor* p : occupants(map, o->x, o->y))
        if (!other && p != o && p->kind == COUNTED) other = p;
      EXPECT_EQ(o->isinsquare(COUNTED), other) << s.what;
    }
  }
  a.remove();
  b.remove();
  carried.remove();
}
