// pieces.cpp: the rules every piece shares: the direction table, the step
// with its safe test, the per-tick bomb test, the womp, death and the drop.
#include <cstdint>
#include "game/dorple.h"
#include "game/piece_rules.h"

namespace {

// Square deltas by direction code, laid out like the numeric keypad.
constexpr int8_t DELTAS[10][2] = {
    {0, 0},  {-1, 1}, {0, 1},   {1, 1},  {-1, 0},
    {0, 0},  {1, 0},  {-1, -1}, {0, -1}, {1, -1},
};

// Kinds that a Grumjug in the target square does not stop.
bool passes_grumjugs(uint8_t kind) {
  return kind == K_GRUMJUG || kind == K_GRUMBUGGY || kind == K_BROKEBUGGY;
}

}  // namespace

void getdeltas(uint8_t dir, int& dx, int& dy) {
  dx = 0;
  dy = 0;
  if (dir > 9) return;
  dx = DELTAS[dir][0];
  dy = DELTAS[dir][1];
}

void step_target(const dorplepiece* piece, uint8_t dir, int& tx, int& ty) {
  int dx, dy;
  getdeltas(dir, dx, dy);
  tx = piece->map->wrapcolumn(piece->x + dx);
  ty = piece->map->wraprow(piece->y + dy);
}

dorplepiece* piece_in_square(animap* map, int x, int y, uint8_t kind, const animactor* self) {
  for (animactor* a = map->square(x, y).occupants; a; a = a->next) {
    if (a == self || a->kind != kind) continue;
    if (auto* piece = dynamic_cast<dorplepiece*>(a)) return piece;
  }
  return nullptr;
}

dorplepiece* piece_here(const dorplepiece* piece, uint8_t kind) {
  return piece_in_square(piece->map, piece->x, piece->y, kind, piece);
}

void put_down(dorplepiece* carrier, dorplepiece*& slot) {
  if (!slot) return;
  slot->put(carrier->x, carrier->y);
  if (slot->kind == K_PASSENGER) slot->kind = K_GRUMJUG;
  slot = nullptr;
}

void spawn_effect(animactor* on, fevent* effect) {
  if (animactor* old = on->child) {
    on->child = nullptr;
    delete old;
  }
  on->spawn(effect);
}

dorplepiece::dorplepiece() = default;

void dorplepiece::setmovement() {}

void dorplepiece::attack(dorplepiece*) {}

void dorplepiece::move(uint8_t dir) {
  if (dir < 1 || dir > 9) return;
  int dx, dy, tx, ty;
  getdeltas(dir, dx, dy);
  step_target(this, dir, tx, ty);
  uint8_t terrain = map->square(tx, ty).state & uint8_t(~SPELL_MARK);
  if (movement <= 0) return;
  if (terrain != CLASS_OPEN && terrain != CLASS_SAFE) return;
  if (!passes_grumjugs(kind) && map->isinsquare(tx, ty, K_GRUMJUG)) return;

  if (dir == 5)
    commands.addcommand(CMD_IDLE, 0, 0, 0, 0);
  else
    commands.addcommand(CMD_MOVE, 4, 0, 24 * dx, 24 * dy);
  movement--;

  // Only a step that was taken can bring a piece into the safe zone.
  if (terrain == CLASS_SAFE && kind != K_GRUMJUG && kind != K_GRUMBUGGY) {
    movement = 0;
    score = int16_t(score + (kind == K_DORPLETTAH ? 4 : 1));
    factor::assign_icon(K_SAFE, 2, KIND_OF_SET);
  }
}

void dorplepiece::drop() {
  if (!cargo) return;
  cargo->put(x, y);
  cargo = nullptr;
}

void dorplepiece::die() {
  factor::assign_icon(K_GRAVE, 2, K_GRAVE);
  // Nothing carried stays off the map: both slots are emptied, riders
  // become Grumjugs again.
  put_down(this, cargo);
  put_down(this, cargo2);
  movement = 0;
}

void dorplepiece::grumwomp(animactor* bomb) {
  if (kind == K_GRAVE) return;
  spawn_effect(bomb, new bombeat);
  die();
}

void dorplepiece::advance() {
  factor::advance();
  animactor* bomb = isinsquare(K_GRUMBOMB_SET);
  if (bomb && kind != K_GRAVE) grumwomp(bomb);
}
