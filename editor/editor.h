// editor.h: the map editor (--edit [FILE]): the map drawn as in play, a
// cursor moved with the direction keys, a terrain kind chosen and painted or
// filled, the map's size set, many steps undone and redone, the fairness
// rules checked with each failure shown on the map, and the map saved
// whole (written beside and renamed). It edits maps in the game's own
// terrain legend (mapgen::TERRAIN_NAMES), 30 x 20 to 80 x 50 squares, and
// reads its keys as the game does, so a key script drives it headless.
// Keys: the direction keys move the cursor; Tab or a terrain code (0 grass,
// 1 rocks, 2 tree, 4 water, 5 bush, 6 mountain, 7 wall, 8 forest) chooses
// the brush; space or Enter paints, F fills the cursor's region; W and w,
// H and h make the map a column or row wider or narrower; U undoes, R
// redoes; C checks the fairness rules; S saves (an unfair map only when S
// is pressed again after the warning); P saves and plays it; Q or Esc ends.
#pragma once
#include <string>

// Edits FILE (named from the directory the game was started in; a new map
// of 30 x 20 squares when there is none) until Q or Esc, or until P has
// saved it to be played: then *play is the saved file's path. The exit
// status: 0; a file that cannot be edited stops with one line, status 1.
int edit_map(const char* file, std::string* play);
