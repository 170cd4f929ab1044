// result.cpp: the result of an ended game as one JSON object (--result FILE):
// who won, the score and turns, the seed, both sides' players and whether a
// player gave up.
#include <cstdio>
#include <string>

#include "game/dorple.h"
#include "platform/safefile.h"
#include "platform/stdlib16.h"

namespace {

// A JSON string: the player names come from the command line or a journal.
std::string quoted(const char* s) {
  std::string out = "\"";
  for (; *s; ++s) {
    const unsigned char c = static_cast<unsigned char>(*s);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

}  // namespace

bool write_result(const char* path, const std::string players[2]) {
  std::string text = "{\"winner\": \"";
  text += score >= WINNING_SCORE ? "dorples" : "grumjugs";
  text += "\", \"score\": " + std::to_string(score) + ", \"turns\": " + std::to_string(turns) +
          ", \"seed\": " + std::to_string(dw::seed()) + ", \"dorples\": " + quoted(players[0].c_str()) +
          ", \"grumjugs\": " + quoted(players[1].c_str()) +
          ", \"quit\": " + (quit_game ? "true" : "false") + "}\n";
  return plat::write_file(path, "the result file ", [&text](std::FILE* f) {
    return std::fwrite(text.data(), 1, text.size(), f) == text.size();
  });
}
