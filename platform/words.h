// words.h: a line of words separated by spaces, as the journal's lines and
// an outside player's command are written, and a word that may hold
// anything (spaces, quotes, control bytes) written so that it reads back
// whole.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The words of the line: split on runs of spaces, nothing quoted.
std::vector<std::string_view> split_words(std::string_view line);

// The word as a line of words holds it: as it is when it needs nothing (not
// empty, no space or control byte, not beginning with a double quote), else
// in double quotes with \" \\ \n \r \t and \xHH escapes. Bytes from 0x80 on
// (UTF-8) stay as they are.
std::string quote_word(std::string_view word);

// Takes the next word of *line (after its spaces), as quote_word wrote it,
// into *word and off the line. False when there is none or it is malformed
// (an unknown escape, no closing quote, no space after it).
bool take_word(std::string_view* line, std::string* word);

}  // namespace plat
