// netplay_web.cpp: the web build's network game. A page cannot open the
// network game's UDP connections, so --host and --join are refused with the
// reason; without them the game is played on this machine as always.
#include "net/netplay.h"

#include "platform/platform.h"

bool net_open(gamesetup*, statehash, const std::string& (*)()) {
  const NetOptions& o = plat_net_options();
  if (o.host_port >= 0 || o.join)
    plat_fatal(2, "the web page cannot play over the network (--host, --join)");
  return false;
}

void net_install() {}
