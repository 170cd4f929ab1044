// gameview.h: the one place the players read the game: its state copied
// into their own model of the board (board.h). Read-only.
#pragma once
#include "ai/board.h"

namespace ai {

// The game as it stands now: the map's squares, both piece lists, the turn,
// the score, who is asked and the piece under command.
board read_game(keyasker asker);

}  // namespace ai
