// play.h: one game from the opening of its screen to the farewell, in the
// steps the program's entry (app/main.cpp) puts the players, the journal
// and the network between.
#pragma once
#include "game/setup.h"

class animap;

// Opens the game's screen, its palette, the pieces' icons and the map
// (stopping with a message when the map cannot carry a game), then shows
// the first-start hint once. The map is the running game's (game_map).
animap* open_game();

// The game begins as set up: its aids setting, its seed, and the keyboard's
// questions counted from nothing.
void start_game(const gamesetup& setup);

// The title, the buying screen and the turns, until the game is decided.
void play_game(animap* map, const gamesetup& setup);

// The side that won the decided game: "dorples" or "grumjugs".
const char* game_winner();

// The ending, back to text and the farewell.
void close_game();
