// journal.h: a game written down as it is played. A game is fixed by its
// seed, its points, its players and settings, and the keys with the
// keyboard question each answered; a journal of those is a save, a replay
// and a bug report in one small text file, one entry a line:
//
//   dorplewander journal 1           the format and its version
//   program 0.1.0                    the program version
//   data dorple.map 9c0e...          a hash of each data file's bytes
//   seed 7
//   points 35 36
//   players human computer           the Dorples' and the Grumjugs'
//   settings aids=off                the settings that change what keys do
//   map "name" 9c0e...               a chosen battlefield and its hash (none: the classic map)
//   phase 12 dorple 1 0 5f3a...      at question 12 a phase began: its turn,
//                                    the score and the hash of the game state
//   key 15 230 <Right>               question 15, at frame 230, was answered
//                                    with a key
//   end dorples 4 12 quit=0          the game ended: winner, score, turns
//   abandoned                        the player chose a new game instead of
//                                    continuing this one
//
// A player's or a data file's name that holds a space or a control byte,
// or begins with a double quote, is written in double quotes with
// backslash escapes (plat::quote_word):
//   players "exec:python3 player.py dorples" human
// A line cut short (the machine died mid-write) ends the journal there.
//
// Every reader is bounded, so that a hostile file cannot hang or exhaust
// the game: only regular files are read, a journal is refused past
// JOURNAL_MAX_BYTES or JOURNAL_MAX_ENTRIES, a line past JOURNAL_MAX_LINE,
// and a key whose question or frame lies further beyond the one before than
// any game can reach (it would make a replay wait for ever).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/setup.h"

constexpr int JOURNAL_FORMAT = 1;
constexpr const char* JOURNAL_MAGIC = "dorplewander journal";

// The bounds of a journal (see README's "Reliability" for how they were
// chosen: a 10,000-turn game fits well inside them).
constexpr size_t JOURNAL_MAX_BYTES = 64u << 20;
constexpr size_t JOURNAL_MAX_ENTRIES = 4000000;
constexpr size_t JOURNAL_MAX_LINE = 4096;
// Frames between two keys: about 16 hours of a window left alone.
constexpr unsigned long JOURNAL_MAX_FRAME_GAP = 1ul << 22;
// A question is asked at most once a frame, with a tick between two
// questions that see no flip, so questions between keys stay below twice
// their frames; this much more is allowed.
constexpr unsigned long JOURNAL_QUESTION_SLACK = 4096;
// Echoed pieces of a journal are cut to this many characters.
constexpr size_t JOURNAL_SHOWN = 40;

struct JournalHeader {
  int format = JOURNAL_FORMAT;
  std::string program;
  gamesetup game;  // the data, seed, points, players and settings lines
};

// One key or phase line; small, since a journal may hold millions.
struct JournalEntry {
  enum Kind : uint8_t { KEY, PHASE } kind = KEY;
  unsigned long question = 0;
  unsigned long frame = 0;       // KEY: the frames (flips and idle ticks) so far
  int key = 0;                   // KEY: a key code, or KEY_EXTENDED | scan code
  int turn = 0;                  // PHASE: the game turn
  int score = 0;                 // PHASE: the score
  const char* phase = "";        // PHASE: the phase's name (from PHASES, game/phase.h)
  uint64_t hash = 0;             // PHASE: the state's hash (journal_hex gives its text)
};

struct Journal {
  JournalHeader header;
  std::vector<JournalEntry> entries;
  bool finished = false;
  std::string winner;        // "dorples" or "grumjugs" when finished
  int score = 0, turns = 0;
  bool quit = false;
  bool abandoned = false;    // never offered for resuming again
  size_t keys_end = 0;       // bytes up to the end of the last key line (or the header)
};

// A hash as its 16 lower-case hex digits, and back (false: not a hash).
std::string journal_hex(uint64_t hash);
bool journal_unhex(std::string_view text, uint64_t* hash);

// A piece of a journal for a message: cut to JOURNAL_SHOWN characters
// ("..." marks the cut), anything but printable ASCII shown as '?'.
std::string journal_shown(std::string_view token);

// The key as a key-script token ("a", "<Right>", "<lt>"), or "<code N>"
// for a key no token names.
std::string journal_key_token(int key);

// The lines of a journal (each ends with a newline).
std::string journal_header_text(const JournalHeader& h);
std::string journal_key_line(unsigned long question, unsigned long frame, int key);
std::string journal_phase_line(unsigned long question, std::string_view phase, int turn,
                               int score, std::string_view hash);
std::string journal_end_line(std::string_view winner, int score, int turns, bool quit);
constexpr const char* JOURNAL_ABANDONED_LINE = "abandoned\n";

// The bounds a reader keeps (the tests try them small).
struct JournalLimits {
  size_t bytes = JOURNAL_MAX_BYTES, entries = JOURNAL_MAX_ENTRIES, line = JOURNAL_MAX_LINE;
};

// Reads a journal; false with one line in *error ("line 7: ...") when it is
// not one. A last line without its newline is ignored.
bool read_journal(std::string_view text, Journal* j, std::string* error,
                  const JournalLimits& limits = {});

// The text of the journal open at `fd`, read from its start: none, with
// one line in *error, for anything but a regular file ("it is a FIFO")
// and for one over JOURNAL_MAX_BYTES.
std::optional<std::string> read_journal_text(int fd, std::string* error);

// Opens a journal to read (`writing`: to read and write) without waiting
// on a FIFO or a device and, with `no_links`, never through a symbolic
// link; -1 with the reason in *error.
int open_journal_file(const std::string& path, bool writing, bool no_links, std::string* error);
