// gamestate.cpp: the global state of one game, read by every rule and screen,
// and where the game flow stands, for the screens and the state dump.
#include "game/dorple.h"
#include "platform/keysource.h"

// ---- the game: score, turn, the pieces of both sides, the title image ----

int16_t score = 0;
int16_t turns = 0;
int16_t numdorples = 0;
dorplepiece** dorples = nullptr;
int16_t numgrumjugs = 0;
dorplepiece** grumjugs = nullptr;
icon logo;

// ---- the flow: phase, map, the piece in command, the blast being aimed ----

gamephase phase = gamephase::title;
animap* game_map = nullptr;
dorplepiece* current_piece = nullptr;
bool aiming = false;
int16_t aim_x = 0;
int16_t aim_y = 0;
bool quit_game = false;
int16_t allocation_points[2] = {};

void set_phase(gamephase p) {
  static const keyasker askers[] = {keyasker::title, keyasker::allocation, keyasker::dorple_phase,
                                    keyasker::grumjug_phase, keyasker::ending};
  phase = p;
  key_set_asker(askers[static_cast<int>(p)]);
}
