// grumjugs.cpp: the Grumjug side's kinds: Grumjug (the fighter), GrumBuggy
// (a vehicle with two slots), GrumBomb (an item that is set) and GrumKing.
#include "game/dorple.h"
#include "game/piece_rules.h"
#include "game/aids/aids.h"
#include "platform/stdlib16.h"

namespace {

// Takes a piece off the map into an empty slot; a Grumjug rides as a
// Passenger.
void load(dorplepiece*& slot, dorplepiece* piece) {
  piece->remove();
  if (piece->kind == K_GRUMJUG) piece->set_kind(K_PASSENGER);
  slot = piece;
}

}  // namespace

// ---- Grumjug ---------------------------------------------------------------

grumjug::grumjug() { factor::assign_icon(K_GRUMJUG, 1, KIND_OF_SET); }

void grumjug::setmovement() {
  movement = GRUMJUG_MOVES;
  if (kind == K_GRAVE) movement = 0;
}

void grumjug::pick_up() {
  dorplepiece* bomb = piece_here(this, K_GRUMBOMB);
  if (!bomb || cargo) return;
  bomb->remove();
  cargo = bomb;
}

namespace {

// The first Dorple-side piece a Grumjug attacks in square (x, y), or null.
dorplepiece* prey_in(animap* map, int x, int y) {
  for (uint8_t prey : GRUMJUG_PREY)
    if (dorplepiece* target = piece_in_square(map, x, y, prey)) return target;
  return nullptr;
}

}  // namespace

// Faces the side of the step, attacks a Dorple-side piece in the target
// square, and otherwise steps, never onto an unmarked safe-zone square.
void grumjug::move(uint8_t dir) {
  int dx, dy, tx, ty;
  getdeltas(dir, dx, dy);
  if (dx < 0) turn(4);
  if (dx > 0) turn(6);
  step_target(this, dir, tx, ty);
  switch (step_from(x, y, dir)) {
    case stepresult::attacks: attack(foe_in(tx, ty)); return;
    case stepresult::steps: dorplepiece::move(dir); return;
    case stepresult::blocked:
      if (dir != 5 && movement > 0) note_event(gameevent::step_refused, this);
      return;
  }
}

stepresult grumjug::step_from(int col, int row, uint8_t dir) const {
  int tx, ty;
  step_target_from(map, col, row, dir, tx, ty);
  if (foe_in(tx, ty)) return stepresult::attacks;
  if (kind == K_GRAVE) return stepresult::blocked;
  if (map->square(tx, ty).state == CLASS_SAFE) return stepresult::blocked;
  return dorplepiece::step_from(col, row, dir);
}

dorplepiece* grumjug::foe_in(int col, int row) const { return prey_in(map, col, row); }

int grumjug::blow_wins_up_to(uint8_t target_kind) const { return grumjug_wins_up_to(target_kind); }

int grumjug_wins_up_to(uint8_t target_kind) {
  switch (target_kind) {
    case K_DORPLINO: return 3;
    case K_DORPLE:
    case K_DORPLEWIZ:
    case K_DORPLETTAH: return 5;
    default: return 0;
  }
}

// Wins on a roll up to grumjug_wins_up_to; a higher roll hands the attack
// to the target.
void grumjug::attack(dorplepiece* target) {
  int wins_up_to = blow_wins_up_to(target->kind);
  if (wins_up_to == 0) return;
  note_event(gameevent::blow, this, target);
  int roll = dw::random(DIE_FACES) + 1;
  if (roll > wins_up_to) {
    target->attack(this);
    return;
  }
  spawn_effect(this, new grumbop);
  note_event(gameevent::fell, target, this);
  target->die();
}

// ---- GrumBuggy -------------------------------------------------------------

grumbuggy::grumbuggy() { factor::assign_icon(K_GRUMBUGGY, 1, KIND_OF_SET); }

void grumbuggy::setmovement() {
  movement = int8_t(cargo ? BUGGY_MOVES : 0);
  if (kind == K_BROKEBUGGY) movement = 0;
}

// Takes aboard a Grumjug of its square (rider first, then a second one), or
// else an unset GrumBomb; a GrumBuggy standing at 0 points can then drive 4.
void grumbuggy::pick_up() {
  dorplepiece* jug = piece_here(this, K_GRUMJUG);
  if (jug && !cargo) {
    load(cargo, jug);
  } else if (jug && !cargo2) {
    load(cargo2, jug);
  } else if (dorplepiece* bomb = piece_here(this, K_GRUMBOMB); bomb && !cargo2) {
    load(cargo2, bomb);
  }
  if (movement == 0) movement = BUGGY_MOVES;
}

// One piece per call: the load first; losing the rider stops the buggy.
void grumbuggy::drop() {
  if (cargo2) {
    put_down(this, cargo2);
  } else if (cargo) {
    put_down(this, cargo);
    movement = 0;
  }
}

// The ordinary step; a step taken onto a spell-marked square breaks the
// buggy down there.
void grumbuggy::move(uint8_t dir) {
  int tx, ty;
  step_target(this, dir, tx, ty);
  int8_t before = movement;
  dorplepiece::move(dir);
  bool taken = movement != before;  // a taken step always spends its point
  if (taken && grumbuggy::stops_on(tx, ty)) {
    factor::assign_icon(K_BROKEBUGGY, 2, KIND_OF_SET);
    note_event(gameevent::breakdown, this);
    movement = 0;
  }
}

// A spell-marked square breaks the buggy down.
bool grumbuggy::stops_on(int col, int row) const {
  return (map->square(col, row).state & SPELL_MARK) != 0;
}

// ---- GrumBomb and GrumKing ---------------------------------------------------

grumbomb::grumbomb() { factor::assign_icon(K_GRUMBOMB, 2, KIND_OF_SET); }

void grumbomb::setmovement() { movement = 0; }

// Sets the bomb; the direction does not matter.
void grumbomb::move(uint8_t) {
  factor::assign_icon(K_GRUMBOMB_SET, 2, KIND_OF_SET);
  movement = 0;
}

// A bomb never steps: its move sets it.
stepresult grumbomb::step_from(int, int, uint8_t) const { return stepresult::blocked; }

void grumbomb::pick_up() {}

grumking::grumking() { factor::assign_icon(K_GRUMKING, 2, KIND_OF_SET); }

void grumking::setmovement() { movement = 0; }

void grumking::pick_up() {}
