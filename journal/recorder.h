// recorder.h: writes the journal of the game being played: the header at
// the start, every key the game is given (written before the game acts on
// it), the state's hash at the start of every phase (and the file synced
// there), and the end. A journal that cannot be written gives one warning
// and the game goes on without one; so does one that would grow past what
// a reader takes (JOURNAL_MAX_BYTES, JOURNAL_MAX_ENTRIES).
//
// One writer per journal: the journal being written is locked (flock) for
// the whole game, and a journal locked by another game is never written,
// offered, abandoned or pruned.
#pragma once
#include <string>
#include <vector>

#include "game/setup.h"
#include "journal/journal.h"

// The refusal of a journal another game holds.
constexpr const char* JOURNAL_IN_USE = "this game is open in another window";

// $XDG_STATE_HOME/dorplewander, else ~/.local/state/dorplewander; empty
// when neither can be named.
std::string journal_directory();

// A new file name in the directory, named by the time: 2026-12-20T11-20-05.journal
// (with -2, -3, ... when taken).
std::string journal_new_path(const std::string& dir);

// The time a journal of the directory was started, from the name the game
// gave it ("2026-12-20T11-20-05", and -2, -3 ... as a count): false for a
// name the game does not give.
struct JournalStamp {
  std::string time;  // as in the name: it sorts as the time does
  int count = 1;
  bool operator<(const JournalStamp& o) const {
    return time != o.time ? time < o.time : count < o.count;
  }
};
bool journal_stamp(const std::string& filename, JournalStamp* stamp);

// Takes the journal at `path` for this game: opened to read and write and
// locked (never through a symbolic link with `no_links`). -1 with the
// reason in *error: JOURNAL_IN_USE when another game holds it.
int journal_claim(const std::string& path, bool no_links, std::string* error);

// True when `text` is a journal this program wrote: its header is exactly
// the one the game writes.
bool journal_written_here(std::string_view text, const Journal& j);

// Keeps the newest `keep` finished journals the game wrote in the
// directory (by the time in their names) and deletes the older ones;
// unfinished ones, locked ones, symbolic links and files the game did not
// write are never deleted.
void journal_prune(const std::string& dir, size_t keep);

// The game's state hash, turn and score for the phase lines (handed down
// by the program's entry, which knows the game).
void journal_set_state_hash(statehash hash);

// Starts the journal at `path` (its directory is made when missing). False,
// with one warning line on stderr, when it cannot be written or is no
// regular file (a FIFO, a device: "not a regular file"); a journal another
// game writes ends the program with JOURNAL_IN_USE.
bool journal_start(const std::string& path, const JournalHeader& header);

// Starts a journal under a new name in `dir` (journal_new_path), made
// there for this game alone. False, with one warning line, when it cannot.
bool journal_start_new(const std::string& dir, const JournalHeader& header);


// Goes on writing a journal that was replayed, claimed (journal_claim) as
// `fd`: the file is cut to its first `length` bytes (its header and keys:
// the phase lines after the last key come again as the game reaches them)
// and keys after question `after` are appended (`entries` are in the file
// already). Their frames count on from `frame`, the journal's frame of that
// question's key, so that they never go backwards. False, with one warning,
// when it cannot be written.
bool journal_continue(int fd, const std::string& path, size_t length, size_t entries,
                      unsigned long after, unsigned long frame);

// Marks an unfinished journal, claimed as `fd`, as given up (a new game
// was chosen instead), so that it is not offered again; it is kept like a
// finished one. Closes `fd`.
void journal_abandon(int fd);

// Writes the end line and closes the journal.
void journal_finish(const char* winner, int score, int turns, bool quit);

// The journal being written, or empty.
const std::string& journal_path();
