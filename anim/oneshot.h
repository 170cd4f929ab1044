// oneshot.h: what events and facing events share inside the library.
#pragma once
#include "anim/anim.h"

// Gives a new copy of a one-shot event its place: square, pixel offsets
// (their low bytes) and the model's map.
void place_copy(animactor* copy, const animactor& model, int x, int y, int finex, int finey);

// Ends a one-shot event that has played: its parent shows itself again, or
// it leaves its square; then it is deleted. The caller must not touch it
// afterwards.
void end_oneshot(animactor* e);
