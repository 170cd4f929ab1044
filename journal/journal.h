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
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/setup.h"

constexpr int JOURNAL_FORMAT = 1;
constexpr const char* JOURNAL_MAGIC = "dorplewander journal";

struct journalheader {
  int format = JOURNAL_FORMAT;
  std::string program;
  gamesetup game;  // the data, seed, points, players and settings lines
};

struct journalentry {
  enum kind : uint8_t { KEY, PHASE } kind = KEY;
  unsigned long question = 0;
  unsigned long frame = 0;   // KEY: the frames (flips and idle ticks) so far
  int key = 0;               // KEY: a key code, or KEY_EXTENDED | scan code
  std::string phase;         // PHASE: the phase's name
  int turn = 0;              // PHASE: the game turn
  int score = 0;             // PHASE: the score
  std::string hash;          // PHASE: the state's hash
};

struct journal {
  journalheader header;
  std::vector<journalentry> entries;
  bool finished = false;
  std::string winner;        // "dorples" or "grumjugs" when finished
  int score = 0, turns = 0;
  bool quit = false;
  bool abandoned = false;    // never offered for resuming again
  size_t keys_end = 0;       // bytes up to the end of the last key line (or the header)
};

// The key as a key-script token ("a", "<Right>", "<lt>"), or "<code N>"
// for a key no token names.
std::string journal_key_token(int key);

// The lines of a journal (each ends with a newline).
std::string journal_header_text(const journalheader& h);
std::string journal_key_line(unsigned long question, unsigned long frame, int key);
std::string journal_phase_line(unsigned long question, std::string_view phase, int turn,
                               int score, std::string_view hash);
std::string journal_end_line(std::string_view winner, int score, int turns, bool quit);
constexpr const char* JOURNAL_ABANDONED_LINE = "abandoned\n";

// Reads a journal; false with one line in *error ("line 7: ...") when it is
// not one. A last line without its newline is ignored.
bool read_journal(std::string_view text, journal* j, std::string* error);
