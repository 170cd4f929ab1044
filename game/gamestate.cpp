// gamestate.cpp: the global state of one game, read by every rule and screen.
#include "game/dorple.h"

int16_t score = 0;
int16_t turns = 0;
int16_t numdorples = 0;
dorplepiece** dorples = nullptr;
int16_t numgrumjugs = 0;
dorplepiece** grumjugs = nullptr;
icon logo;
