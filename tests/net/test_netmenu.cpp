// A network game set up from the start menus of two real processes on
// loopback: the host chooses its side on the Network page (the test names
// the port with --host, which the menu's host line then listens on), the
// guest types the host's address on the Join page.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "netgame.h"
#include "support/support.h"

namespace {

using netgame::GUEST_KEYS;
using netgame::HOST_KEYS;
using netgame::NetGames;
using support::RunResult;

TEST_F(NetGames, TheMenusOfTwoProcessesHostAndJoinOneGame) {
  const std::string address = "127.0.0.1:" + std::to_string(port);
  const std::vector<std::string> common = {"--headless", "--menu", "--data", support::dorple_data()};
  std::vector<std::string> host_args = common;
  host_args.insert(host_args.end(),
                   {"--seed", "5", "--host", std::to_string(port), "--journal",
                    dir.file("host.journal"), "--result", dir.file("host.json"), "--keys",
                    std::string("ND") + HOST_KEYS});
  std::vector<std::string> guest_args = common;
  guest_args.insert(guest_args.end(),
                    {"--journal", dir.file("guest.journal"), "--result", dir.file("guest.json"),
                     "--keys", "NJ" + address + "<Enter>" + GUEST_KEYS});
  const support::RunOptions o = options();
  auto hosted = std::async(std::launch::async, [&] {
    return support::run_program(support::dorple_bin(), host_args, o);
  });
  const RunResult g = support::run_program(support::dorple_bin(), guest_args, o);
  const RunResult h = hosted.get();
  EXPECT_EQ(h.status, 0) << h.err;
  EXPECT_EQ(g.status, 0) << g.err;
  expect_same_game();
}

}  // namespace
