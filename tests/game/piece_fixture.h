// piece_fixture.h: helpers of the piece tests: small maps, pieces placed on
// them, forced rolls and animation ticks.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "anim/anim.h"
#include "support/support.h"
#include "game/dorple.h"
#include "platform/stdlib16.h"

namespace pfix {

using support::keep;

// A map of open ground with room for the terrain codes 0 to 0x1f, counting
// its armed bombs as the game's map does.
inline animap* board(int width = 5, int height = 3) {
  animap* m = keep(new animap(32, 24, width, height));
  EXPECT_TRUE(m->built()) << m->error;
  count_armed_bombs(m);
  return m;
}

// A new piece of class P put on square (x, y).
template <class P>
P* at(animap* map, int x, int y, int finex = 12, int finey = 12) {
  P* p = keep(new P);
  p->map = map;
  p->finex = uint8_t(finex);
  p->finey = uint8_t(finey);
  p->put(x, y);
  return p;
}

// A set GrumBomb on square (x, y).
inline grumbomb* set_bomb(animap* map, int x, int y) {
  grumbomb* b = at<grumbomb>(map, x, y);
  b->move(5);
  return b;
}

// Commands still queued on an actor.
inline int queued(const animactor* a) {
  int n = 0;
  for (const script_node* c = a->commands.current; c; c = c->next) n++;
  return n;
}

// The occupants of a square, in list order.
inline std::vector<animactor*> occupants(animap* map, int x, int y) {
  std::vector<animactor*> list;
  for (animactor* a = map->square(x, y).occupants; a; a = a->next) list.push_back(a);
  return list;
}

inline bool on_square(animap* map, const animactor* a, int x, int y) {
  for (animactor* o : occupants(map, x, y))
    if (o == a) return true;
  return false;
}

// The next die rolls (1 to 6) of random(6) + 1, followed by a sentinel so
// that a test can see every forced roll was used: consumed_all() then holds.
constexpr int SENTINEL = 4242;
inline void rolls(std::initializer_list<int> list) {
  std::vector<int> results;
  for (int r : list) results.push_back(r - 1);
  results.push_back(SENTINEL);
  dw::random_force(results.data(), int(results.size()));
}
inline bool consumed_all() {
  bool ok = dw::random(6) == SENTINEL;
  dw::random_force(nullptr, 0);
  return ok;
}

// n animation ticks of the whole map.
inline void ticks(animap* map, int n) {
  for (int i = 0; i < n; i++) map->advance();
}

// Ticks until the actor's queue is empty (at most 20).
inline void settle(animap* map, const animactor* a) {
  for (int i = 0; i < 20 && a->commands.current; i++) map->advance();
}

}  // namespace pfix
