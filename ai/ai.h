// ai.h: the players that are not people: the computer opponent, the
// baselines it is measured against, and outside programs. Each is a key
// source (platform/keysource.h): it answers the game's keyboard questions
// with key codes, exactly as a person would, and reads the game's state,
// never the random source's future. The game does not know who answers.
#pragma once
#include <string>

#include "platform/keysource.h"

// How one side's player plays (install_players makes it from the game's setup).
struct PlayerConfig {
  KeySide side = SIDE_DORPLES;
  int points = 0;       // the side's points on the buying screen
  int pause = 20;       // frames before each piece starts (0: none, headless)
  bool paced = true;    // a window: still screens continue after a short pause
  int level = 3;        // the computer's level, 1 (beginner) to 5 (best)
};

// The game's own opponent (computer.cpp).
KeySource* make_computer(const PlayerConfig& config);

// The plain baseline (greedy.cpp): Dorple-side pieces walk the shortest
// open path toward the safe zone; Grumjug-side pieces walk toward the
// nearest Dorple-side character and attack it.
KeySource* make_greedy(const PlayerConfig& config);
