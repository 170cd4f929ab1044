// netplay_web.cpp: the web build's network game. A page cannot open the
// network game's UDP connections, so --host and --join are refused with the
// reason; without them the game is played on this machine as always.
#include "net/netplay.h"

#include "platform/platform.h"

std::unique_ptr<NetGame> net_open(plat::KeyRouter&, const NetConfig& config, gamesetup*) {
  if (config.host_port >= 0 || !config.join.empty())
    plat_fatal(2, "the web page cannot play over the network (--host, --join)");
  return nullptr;
}
