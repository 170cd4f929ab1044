// piece_rules.h: helpers shared by the piece rules (pieces.cpp, dorples.cpp,
// grumjugs.cpp) and the commands and effects that act on pieces.
#pragma once
#include <cstdint>
#include "game/dorple.h"

// Column and row of the square a step in direction dir leads to, wrapped
// onto the piece's map: from the piece's square, or from square (x, y).
void step_target(const dorplepiece* piece, uint8_t dir, int& tx, int& ty);
void step_target_from(const animap* map, int x, int y, uint8_t dir, int& tx, int& ty);

// The first piece of the kind in the occupant list of square (x, y) of the
// map (wrapped), self excepted. Only pieces count: an effect playing in the
// square (the spell's copies share kind 1 with the DorpleWiz) is never taken
// for one.
dorplepiece* piece_in_square(animap* map, int x, int y, uint8_t kind,
                             const animactor* self = nullptr);

// The first other piece of the kind in the piece's own square.
dorplepiece* piece_here(const dorplepiece* piece, uint8_t kind);

// Puts the piece of a carrier's slot back on the carrier's square and
// empties the slot; a Passenger becomes a Grumjug again. Nothing when empty.
void put_down(dorplepiece* carrier, dorplepiece*& slot);

// Shows the one-shot effect in place of `on`. An effect still playing there
// is replaced, and deleted: nothing else owns it.
void spawn_effect(animactor* on, fevent* effect);
