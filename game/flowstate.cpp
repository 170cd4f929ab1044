// flowstate.cpp: where the game flow stands, for the screens and the state dump.
#include "game/dorple.h"

gamephase phase = gamephase::title;
animap* game_map = nullptr;
dorplepiece* current_piece = nullptr;
bool aiming = false;
int16_t aim_x = 0;
int16_t aim_y = 0;
