// recorder.h: writes the journal of the game being played: the header at
// the start, every key the game is given (written before the game acts on
// it), the state's hash at the start of every phase (and the file synced
// there), and the end. A journal that cannot be written gives one warning
// and the game goes on without one.
#pragma once
#include <string>
#include <vector>

#include "game/setup.h"
#include "journal/journal.h"

// $XDG_STATE_HOME/dorplewander, else ~/.local/state/dorplewander; empty
// when neither can be named.
std::string journal_directory();

// A new file name in the directory, named by the time: 2026-12-20T11-20-05.journal
// (with -2, -3, ... when taken).
std::string journal_new_path(const std::string& dir);

// Keeps the newest `keep` finished journals of the directory (by name, which
// is by time) and deletes the older ones; unfinished ones are never deleted.
void journal_prune(const std::string& dir, size_t keep);

// The game's state hash, turn and score for the phase lines (handed down
// by the program's entry, which knows the game).
void journal_set_state_hash(statehash hash);

// Starts the journal at `path` (its directory is made when missing). False,
// with one warning line on stderr, when it cannot be written.
bool journal_start(const std::string& path, const journalheader& header);

// Goes on writing a journal that was replayed: the file is cut to its
// first `length` bytes (its header and keys: the phase lines after the last
// key come again as the game reaches them) and keys after question
// `after` are appended. Their frames count on from `frame`, the journal's
// frame of that question's key (a replay runs through its frames
// differently), so that they never go backwards. False, with one warning,
// when it cannot be written.
bool journal_continue(const std::string& path, size_t length, unsigned long after,
                      unsigned long frame);

// Marks an unfinished journal as given up (a new game was chosen instead),
// so that it is not offered again; it is kept like a finished one.
void journal_abandon(const std::string& path);

// Writes the end line and closes the journal.
void journal_finish(const char* winner, int score, int turns, bool quit);

// The journal being written, or empty.
const std::string& journal_path();
