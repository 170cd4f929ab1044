// grumturn.cpp: the Grumjug phase and the reinforcements that arrive every
// third game turn.
#include "game/dorple.h"
#include "game/aids/aids.h"
#include "platform/stdlib16.h"

namespace {

// A new piece is put on this square, and what already stands here decides its kind.
constexpr int REINFORCEMENT_X = 16;
constexpr int REINFORCEMENT_Y = 1;

// Movement left on the side, Passengers left out so that they cannot keep
// the phase going.
int grumjug_total() {
  int total = 0;
  for (int i = 0; i < numgrumjugs; ++i)
    if (grumjugs[i]->kind != K_PASSENGER) total += grumjugs[i]->movement;
  return total;
}

void repair_buggies() {
  for (int i = 0; i < numgrumjugs; ++i)
    if (grumjugs[i]->kind == K_BROKEBUGGY) grumjugs[i]->assign_icon(K_GRUMBUGGY, 1, KIND_OF_SET);
}

}  // namespace

char grumturn(animap* map) {
  set_phase(gamephase::grumjug);
  aids_recap_begin();
  char lastkey = 0;
  int total = 0;
  for (int i = 0; i < numgrumjugs; ++i) {
    grumjugs[i]->setmovement();
    total += grumjugs[i]->movement;
  }
  // The total is taken at the start of a pass, so one more pass runs after the last point is
  // spent; it skips every piece at 0.
  while (total > 0) {
    total = grumjug_total();
    for (int i = 0; i < numgrumjugs; ++i) {
      dorplepiece* p = grumjugs[i];
      if (p->movement <= 0 || p->kind == K_GRAVE) continue;
      lastkey = commandloop(p, map);
      // Quitting leaves at once, without repairs, reinforcement or recap; turn_loop ends the game
      // on this key.
      if (lastkey == 'Q') return lastkey;
    }
  }
  // Repairs come before the reinforcement, which looks for a K_GRUMBUGGY on the arrival square: a
  // buggy broken down there has to count as one again.
  repair_buggies();
  if (game.turns % REINFORCEMENT_EVERY == 0) makenewgrumpiece(map);
  aids_recap(map);
  return lastkey;
}

void makenewgrumpiece(animap* map) {
  if (numgrumjugs >= MAX_GRUMJUGS) return;
  dorplepiece* p;
  // An empty square gets a bomb, a square with a bomb gets a buggy, and one with a buggy gets a
  // Grumjug.
  if (map->isinsquare(REINFORCEMENT_X, REINFORCEMENT_Y, K_GRUMBUGGY))
    p = new grumjug;
  else if (map->isinsquare(REINFORCEMENT_X, REINFORCEMENT_Y, K_GRUMBOMB))
    p = new grumbuggy;
  else
    p = new grumbomb;
  grumjugs[numgrumjugs] = p;
  p->finex = uint8_t(dw::random(10) + 10);
  p->finey = uint8_t(dw::random(10) + 10);
  p->map = map;
  p->put(REINFORCEMENT_X, REINFORCEMENT_Y);
  ++numgrumjugs;
  note_event(gameevent::reinforcement, p);
}
