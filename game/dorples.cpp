// dorples.cpp: the Dorple side's kinds: Dorple, DorpleWiz, Dorplino (the
// fighter), DorpleBlaster (an item) and Dorplettah (the leader).
#include "game/dorple.h"
#include "game/piece_rules.h"
#include "game/aids/aids.h"
#include "platform/stdlib16.h"

dorple::dorple() { factor::assign_icon(K_DORPLE, 2, KIND_OF_SET); }

dorple::dorple(int set) { factor::assign_icon(set, 2, KIND_OF_SET); }

void dorple::setmovement() {
  movement = int8_t(dw::random(DORPLE_MOVES_MAX) + 1);
  if (kind == K_GRAVE || kind == K_SAFE) movement = 0;
}

// Takes an unset DorpleBlaster lying in the piece's square, for free.
void dorple::pick_up() {
  dorplepiece* blaster = piece_here(this, K_BLASTER);
  if (!blaster || cargo) return;
  blaster->remove();
  cargo = blaster;
}

dorplewiz::dorplewiz() : dorple(K_DORPLEWIZ) {}

dorplino::dorplino() : dorple(K_DORPLINO) {}

// A Grumjug in the target square is attacked, whatever the points left;
// otherwise the ordinary step.
void dorplino::move(uint8_t dir) {
  int tx, ty;
  step_target(this, dir, tx, ty);
  if (step_from(x, y, dir) == stepresult::attacks) {
    attack(foe_in(tx, ty));
    return;
  }
  if (kind != K_GRAVE && movement > 0) dorplepiece::move(dir);
}

stepresult dorplino::step_from(int col, int row, uint8_t dir) const {
  int tx, ty;
  step_target_from(map, col, row, dir, tx, ty);
  if (foe_in(tx, ty)) return stepresult::attacks;
  return dorplepiece::step_from(col, row, dir);
}

dorplepiece* dorplino::foe_in(int col, int row) const {
  return piece_in_square(map, col, row, K_GRUMJUG);
}

int dorplino::blow_wins_up_to(uint8_t) const { return DORPLINO_WINS_UP_TO; }

// A roll of 1 to DORPLINO_WINS_UP_TO wins; a higher one lets the Grumjug
// strike back.
void dorplino::attack(dorplepiece* target) {
  note_event(gameevent::blow, this, target);
  int roll = dw::random(DIE_FACES) + 1;
  if (roll > blow_wins_up_to(target->kind)) {
    target->attack(this);
    return;
  }
  spawn_effect(this, new dorpbop);
  note_event(gameevent::fell, target, this);
  target->die();
}

dorpleblaster::dorpleblaster() : dorple(K_BLASTER) {}

void dorpleblaster::setmovement() { movement = 0; }

dorplettah::dorplettah() : dorple(K_DORPLETTAH) {}
