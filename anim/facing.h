// facing.h: what facing actors and facing events share inside the library.
#pragma once
#include "anim/anim.h"

// Gives a facing actor the ten animations of a set from a table of 200
// (set * 10 + facing), with the borrowing of the mode and the fallback to
// facing 5. A kind whose low byte is KIND_OF_SET makes the kind the set.
void assign_facings(factor& actor, animicon* table, int set, int mode, int kind);

// Loads the ten animations of a set into a table of 200; an empty or null
// name loads nothing.
void load_facings(animicon* table, int set, const char* const names[10]);
