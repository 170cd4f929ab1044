// gameview.h: the one place the players read the game: its state copied
// into their own model of the board (board.h), the few facts the pacing
// asks at every question, and the state dump. Read-only.
#pragma once
#include <string>

#include "ai/board.h"

class dorplepiece;

namespace ai {

// The game as it stands now: the map's squares, both piece lists, the turn,
// the score, who is asked and the piece under command.
Board read_game(KeyAsker asker);

// What the pacing layer reads at every question, without copying the
// board: the side's points left on the buying screen, the game turn, the
// piece under command (null between pieces; only compared, never read
// through), whether that piece moves (its command script runs) and
// whether it is busy (it moves, or an effect it started still plays).
int points_left(KeySide side);
int game_turn();
const dorplepiece* piece_in_command();
bool piece_moving();
bool piece_busy();

// Whether a blast is being aimed.
bool blast_aimed();

// The game state's dump on one line, with `extra` fields at its end.
std::string state_line(const std::string& extra);

}  // namespace ai
