// gamestate.cpp: the global state of one game, read by every rule and screen,
// and where the game flow stands, for the screens and the state dump.
#include "game/dorple.h"
#include "game/events.h"
#include "platform/keysource.h"

// ---- the game: where it stands, the pieces of both sides, the title image ----

gamestate game;
int16_t numdorples = 0;
dorplepiece** dorples = nullptr;
int16_t numgrumjugs = 0;
dorplepiece** grumjugs = nullptr;
icon logo;

// ---- the flow: the map of the running game, the phase ----

animap* game_map = nullptr;

void set_phase(gamephase p) {
  game.phase = p;
  game.phase_ended = false;
  key_set_asker(phase_info(p).asker);
  note_event(gameevent::phase, nullptr);
}
