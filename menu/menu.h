// menu.h: the start menu: every way to play a few keys away from the
// window. It runs before the game's journal and network open, asks its
// keys through the game's keyboard questions (so key scripts drive it),
// draws with the kit's text and the title image, and fills the one game
// setup (game/setup.h) exactly as the command line's options would, so a
// menu game and the same game from options are the same game. Choices
// beyond the setup (continue, replay, host, join) become the options'
// values (plat_choose_*). The program's entry tells the menu what it
// cannot see itself: the journals and the network's port.
#pragma once
#include <string>
#include <vector>

#include "game/setup.h"

class animap;

// One finished or interrupted journal the Replays page offers.
struct menureplay {
  std::string path;  // the journal file
  std::string line;  // date, players, result and turns, as the page shows it
};

// What the program's entry knows for the menu.
struct menuworld {
  bool can_continue = false;        // an interrupted game waits
  std::string continue_line;        // its date and turn, for the Continue line
  std::string continue_date;        // for the resume question: its date, turn and score
  int continue_turn = 0, continue_score = 0;
  std::vector<menureplay> replays;  // newest first
  bool network = true;              // host and join are offered
  bool window_settings = true;      // fullscreen, the pixels and the scale are offered
  int port = 0;                     // the port a hosted game listens on
  std::string last_join;            // the address joined last, offered first
  // The computer's strength levels (0 hides the strength line) and the
  // one the game page starts at (--level, else the game's default).
  int levels = 0;
  int default_level = 0;
  // The maps offered by name after the classic one (then "random"), and
  // the classic map open_game opened, for the page's preview.
  std::vector<std::string> maps;
  const animap* classic_map = nullptr;
};

enum class menuchoice { play, quit };

// Runs the menu over the screen open_game opened, from its first page
// until a game is chosen (play: *setup and the options hold the choice)
// or the player quits.
menuchoice run_menu(gamesetup* setup, const menuworld& world);
