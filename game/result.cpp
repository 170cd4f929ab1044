// result.cpp: the result of an ended game as one JSON object (--result FILE):
// who won, the score and turns, the seed, both sides' players and whether a
// player gave up.
#include <cstdio>
#include <string>

#include "game/dorple.h"
#include "platform/safefile.h"
#include "platform/stdlib16.h"

bool write_result(const char* path, const std::string players[2]) {
  std::string text = "{\"winner\": \"";
  text += game.score >= WINNING_SCORE ? "dorples" : "grumjugs";
  text += "\", \"score\": " + std::to_string(game.score) +
          ", \"turns\": " + std::to_string(game.turns) +
          ", \"seed\": " + std::to_string(dw::seed()) +
          ", \"dorples\": " + json_string(players[0].c_str()) +
          ", \"grumjugs\": " + json_string(players[1].c_str()) +
          ", \"quit\": " + (game.quit_game ? "true" : "false") + "}\n";
  return plat::write_file(path, "the result file ", [&text](std::FILE* f) {
    return std::fwrite(text.data(), 1, text.size(), f) == text.size();
  });
}
