// seat.h: a guest's seat in a network game. The host draws a token from the
// system's random source when it first welcomes its guest; only a hello that
// brings the token back takes the seat again. The guest keeps the token in a
// small file of its own (mode 0600, in the directory the program's entry
// names), so that a guest whose program died joins again as itself; the
// file goes when the game ends.
#pragma once
#include <cstdint>
#include <string>

// A token no one can guess (never 0); false when the system's random source
// cannot be read.
bool draw_seat_token(uint64_t* token);

// Where a guest keeps its seat at `join` (the --join text) in `dir`; empty
// when `dir` is.
std::string seat_file(const std::string& dir, const std::string& join);
// The token kept in the file, or 0 (none, or a file that is not one).
uint64_t read_seat(const std::string& file);
// Keeps the token in the file; false (and nothing kept) when it cannot be
// written.
bool keep_seat(const std::string& file, uint64_t token);
void forget_seat(const std::string& file);
