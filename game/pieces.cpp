// pieces.cpp: the rules every piece shares: the direction table, the step
// with its safe test, the per-tick bomb test, the womp, death and the drop.
#include <cstdint>
#include "game/dorple.h"
#include "game/piece_rules.h"
#include "game/aids/aids.h"

namespace {

// Square deltas by direction code, laid out like the numeric keypad.
constexpr int8_t DELTAS[10][2] = {
    {0, 0},  {-1, 1}, {0, 1},   {1, 1},  {-1, 0},
    {0, 0},  {1, 0},  {-1, -1}, {0, -1}, {1, -1},
};

}  // namespace

void getdeltas(uint8_t dir, int& dx, int& dy) {
  dx = 0;
  dy = 0;
  if (dir > 9) return;
  dx = DELTAS[dir][0];
  dy = DELTAS[dir][1];
}

void step_target_from(const animap* map, int x, int y, uint8_t dir, int& tx, int& ty) {
  int dx, dy;
  getdeltas(dir, dx, dy);
  tx = map->wrapcolumn(x + dx);
  ty = map->wraprow(y + dy);
}

void step_target(const dorplepiece* piece, uint8_t dir, int& tx, int& ty) {
  step_target_from(piece->map, piece->x, piece->y, dir, tx, ty);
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
  if (slot->kind == K_PASSENGER) slot->set_kind(K_GRUMJUG);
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

dorplepiece* dorplepiece::foe_in(int, int) const { return nullptr; }

int dorplepiece::blow_wins_up_to(uint8_t) const { return 0; }

// Open ground and the safe zone (marked or not) take a step; a Grumjug in
// the square stops every kind but the Grumjugs' own movers.
stepresult dorplepiece::step_from(int col, int row, uint8_t dir) const {
  int tx, ty;
  step_target_from(map, col, row, dir, tx, ty);
  uint8_t terrain = map->square(tx, ty).state & uint8_t(~SPELL_MARK);
  if (!takes_steps(terrain)) return stepresult::blocked;
  if (!passes_grumjugs(kind) && map->isinsquare(tx, ty, K_GRUMJUG)) return stepresult::blocked;
  return stepresult::steps;
}

// A Dorple-side piece that reaches the safe zone is home.
bool dorplepiece::stops_on(int col, int row) const {
  uint8_t terrain = map->square(col, row).state & uint8_t(~SPELL_MARK);
  return terrain == CLASS_SAFE && kind != K_GRUMJUG && kind != K_GRUMBUGGY;
}

void dorplepiece::move(uint8_t dir) {
  if (dir < 1 || dir > 9) return;
  if (movement <= 0) return;
  if (dorplepiece::step_from(x, y, dir) != stepresult::steps) {
    if (dir != 5) note_event(gameevent::step_refused, this);
    return;
  }
  int dx, dy, tx, ty;
  getdeltas(dir, dx, dy);
  step_target(this, dir, tx, ty);

  if (dir == 5)
    commands.addcommand(CMD_IDLE, 0, 0, 0, 0);
  else
    commands.addcommand(CMD_MOVE, 4, 0, 24 * dx, 24 * dy);
  movement--;
  if (dir != 5) note_event(gameevent::step, this);

  // Only a step that was taken can bring a piece into the safe zone.
  if (dorplepiece::stops_on(tx, ty)) {
    movement = 0;
    game.score = int16_t(game.score + (kind == K_DORPLETTAH ? LEADER_HOME_SCORE : HOME_SCORE));
    note_event(gameevent::home, this);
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
  note_event(gameevent::bomb_exploded, this, dynamic_cast<dorplepiece*>(bomb));
  spawn_effect(bomb, new bombeat);
  die();
}

void count_armed_bombs(animap* map) { map->count_kind(K_GRUMBOMB_SET); }

// A Grave is never womped, so it does not look for a bomb; the map's count
// of armed bombs lets every other piece skip a square that holds none.
void dorplepiece::advance() {
  factor::advance();
  if (kind == K_GRAVE) return;
  if (animactor* bomb = isinsquare(K_GRUMBOMB_SET)) grumwomp(bomb);
}
