// session.h: the journal's part in one run of the game. Before the game
// starts it decides what the journal does: play one back (--replay), go on
// with an interrupted game (--resume, or the window's question when an
// unfinished journal waits), write this game's journal, or nothing
// (--no-journal; headless runs with a key script unless --journal FILE).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/setup.h"

// An unfinished journal, for the question whether to continue it.
struct JournalSummary {
  std::string path, date;
  int turn = 0, score = 0;
};

enum class JournalMode : uint8_t { none, record, resume, replay };

// Decides and starts the journal's part; a recorded game's header is
// `setup`. A replayed or resumed game takes its setup from the journal
// (refused, with one line and status 1, when it was made by another
// version or with other data than setup's, unless --force). `ask`
// puts the question of continuing an interrupted game to the player (the
// window only) and returns true to continue. `hash` gives the game state's
// hash, turn and score at the start of every phase. --export-script writes
// the script and ends the program. A journal another game holds is never
// offered and is refused with one line; a side a journal gives to an
// outside program is played by the person (resumed) or the journal's keys
// (replayed) unless the command line names the same program again.
JournalMode journal_open(gamesetup* setup, bool (*ask)(const JournalSummary&), statehash hash);

// One journal of the directory, for the start menu's lists.
struct JournalListing {
  std::string path, date;
  std::string players[2];
  bool finished = false;
  bool held = false;   // unfinished and open in another game
  std::string winner;  // when finished
  int turns = 0, score = 0;
};
// The journals the game wrote in `dir` that it can read (at most `most`),
// newest first; none is claimed or changed.
std::vector<JournalListing> journal_listing(const std::string& dir, size_t most);

// The game has ended: its journal is finished.
void journal_close(const char* winner, int score, int turns, bool quit);
