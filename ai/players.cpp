// players.cpp: the players the command line names, built and installed as
// the sides' key sources.
#include "ai/players.h"

#include <cstdio>
#include <string_view>

#include "platform/options.h"
#include "platform/platform.h"
#include "platform/stdlib16.h"

namespace {

constexpr std::string_view EXEC_PREFIX = "exec:";

// The random player's own seed: the game's seed and the side, so both
// sides differ and the game's random source is never drawn from.
uint32_t random_seed(KeySide side) { return dw::seed() * 2u + side + 0x9e3779b9u; }

KeySource* make_brain(const std::string& name, const PlayerConfig& config, std::string* error) {
  if (const int level = plat::player_level(name)) {
    PlayerConfig at = config;
    at.level = level;
    return make_computer(at);
  }
  if (name == "greedy") return make_greedy(config);
  if (name == "random") return make_random(config, random_seed(config.side));
  if (std::string_view(name).substr(0, EXEC_PREFIX.size()) == EXEC_PREFIX)
    return make_exec(name.substr(EXEC_PREFIX.size()), config, error);
  *error = "unknown player '" + name + "'";
  return nullptr;
}

}  // namespace

KeySource* make_player(const std::string& name, const PlayerConfig& config, std::string* error) {
  if (name == "human") return nullptr;
  KeySource* brain = make_brain(name, config, error);
  return brain ? make_paced(brain, config, name) : nullptr;
}

void install_players(const gamesetup& setup, plat::KeyRouter& keys) {
  for (KeySide side : {SIDE_DORPLES, SIDE_GRUMJUGS}) {
    PlayerConfig config;
    config.side = side;
    config.points = setup.points[side];
    config.paced = !plat_headless();
    config.pause = config.paced ? plat_ai_pause() : 0;
    const std::string& name = setup.players[side];
    std::string error;
    KeySource* player = make_player(name, config, &error);
    if (!player && name != "human") {
      std::fprintf(stderr, "dorplewander: %s\n", error.c_str());
      plat_exit(1);
    }
    keys.set_source(side, player);
  }
}
