// exec_web.cpp: the web build's exec: player. A page cannot start outside
// programs, so the player is refused with the reason.
#include "ai/players.h"

KeySource* make_exec(const std::string& command, const PlayerConfig&, std::string* error) {
  *error = "exec:" + command + ": the web page cannot run outside programs";
  return nullptr;
}
