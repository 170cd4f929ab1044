// boards.h: boards for the players' measures and plans, built by hand (the
// players' own model, board.h, without the game): a picture of the
// squares with the pieces on them, riders put in a buggy, and the shipped
// map's terrain.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ai/board.h"

namespace aitest {

// A board from rows of characters, one a square, the top row first:
//   .  open ground      #  rock      S  the safe zone
//   *  open ground with a spell on it
// and pieces standing on open ground (each added to its side's list in
// reading order, with no points):
//   h  the Dorplettah   d  a Dorple  n  a Dorplino  w  a DorpleWiz
//   b  a DorpleBlaster lying there   B  a set DorpleBlaster
//   J  a GrumJug        U  a GrumBuggy (empty)      K  the GrumKing
//   O  a GrumBomb lying there        X  an armed GrumBomb
ai::Board drawn(std::initializer_list<const char*> rows);

// Adds a piece of the kind standing on square (x, y), with `points`, to a
// side's list; its index there.
int put(std::vector<ai::Piece>& side, uint8_t kind, int x, int y, int points = 0);

// Puts `riders` GrumJugs (one or two) into the GrumBuggy `buggy` of the
// Grumjug list, each as a Passenger off the map with `fresh` points (a
// rider with points left attacks once it is put down in the phase); the
// buggy gets `points`.
void ride(ai::Board& b, int buggy, int riders, int points, int fresh = 1);

// The square index of (x, y).
inline int sq(const ai::Board& b, int x, int y) { return b.at(x, y); }

// The shipped map's terrain (assets/dorple.map.txt: code 0 is open ground,
// every other code blocked), the safe zone painted on the east edge as the
// game paints one.
ai::Board shipped_map();

}  // namespace aitest
