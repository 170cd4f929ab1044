// The fault plan: games between two real processes through the relay
// (relay.h) while the link breaks: cut for seconds at a chosen question
// while either side is in command and during the buying, or losing a
// share of its datagrams for a whole game; or a player who thinks for
// seconds on a screen that blocks. Each must end in the same journal and
// the same result on both machines.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/protocol.h"
#include "netgame.h"
#include "platform/keysource.h"
#include "platform/platform.h"
#include "relay.h"
#include "support/support.h"

namespace {

using netgame::GUEST_KEYS;
using netgame::HOST_KEYS;
using netgame::NetGames;
using netgame::Relay;
using support::RunResult;

struct Fault {
  const char* name;
  uint32_t question;  // the cut begins with the answer to this question
  int key;
  bool to_host;       // sent by the guest
  int cut_ms;         // 0: no cut
  double loss;
  bool rejoins;       // the cut outlasts the connection: the guest joins again
};

constexpr int UP = KEY_EXTENDED | SCAN_UP, RIGHT = KEY_EXTENDED | SCAN_RIGHT;

// The moments (the questions of the scripted game): the guest's step, with
// the guest in command; the host's step, with the host in command; the
// host's purchases (the first goes out with the guest's welcome, which is
// lost with it) and the guest's, both buying; the host's quit (its game
// ends first and must wait until the guest's has the quit). A cut of 5 s is outlived by
// the connection; 8 s is past it, which is all a join again needs (one
// cut of 20 s shows the length does not matter).
const Fault FAULTS[] = {
    {"GuestInCommand5s", 57, UP, true, 5000, 0, false},
    {"GuestInCommand20s", 57, UP, true, 20000, 0, true},
    {"HostInCommand8s", 12, RIGHT, false, 8000, 0, true},
    {"WelcomeLost8s", 2, 'a', false, 8000, 0, true},
    {"HostBuying8s", 4, 'b', false, 8000, 0, true},
    {"GuestBuying8s", 8, '1', true, 8000, 0, true},
    {"HostQuitsWhileGuestLags8s", 78, 'Q', false, 8000, 0, true},
    {"Loss20PercentWholeGame", 0, 0, false, 0, 0.20, false},
    {"Loss30PercentWholeGame", 0, 0, false, 0, 0.30, false},
};

// DORPLE_NET_CUT_MS sets every cut's length (the figures in
// docs/performance.md run the plan with 20 s and 50 s).
int cut_ms(const Fault& f) {
  const char* e = std::getenv("DORPLE_NET_CUT_MS");
  return f.cut_ms && e ? std::atoi(e) : f.cut_ms;
}

class LinkFaults : public NetGames, public ::testing::WithParamInterface<Fault> {};

TEST_P(LinkFaults, EndInTheSameGameOnBothMachines) {
  const Fault& f = GetParam();
  const int ms = cut_ms(f);
  std::vector<Relay::Cut> plan;
  if (ms) plan.push_back({net_answer(f.question, int16_t(f.key)), f.to_host, ms});
  Relay r(port, f.loss, 20, plan);
  // Heavy loss stretches a game (ENet's retries back off): seconds as a
  // rule, once over 40 s on a loaded machine.
  const double timeout = (f.loss > 0 ? 120 : 40) + ms / 1000.0;
  auto h = host(HOST_KEYS, {}, timeout);
  const RunResult g = guest(GUEST_KEYS, {}, timeout, r.port);
  const RunResult hr = h.get();
  const auto ended = Relay::Clock::now();
  EXPECT_EQ(r.cuts_begun(), ms ? 1 : 0);
  if (f.rejoins && ms == f.cut_ms) {
    EXPECT_GE(r.hellos(), 2) << "the guest never joined again";
  }
  EXPECT_EQ(hr.status, 0) << hr.err;
  EXPECT_EQ(g.status, 0) << g.err;
  expect_same_game();
  if (ms) {
    // An upper bound of the time to recover: the rest of the game is a
    // few milliseconds of headless play.
    const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(ended - r.healed_at());
    std::printf("both games ended %ld ms after the link came back; %s", long(after.count()),
                hr.out.substr(std::min(hr.out.size(), hr.out.find("network:"))).c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Plan, LinkFaults, ::testing::ValuesIn(FAULTS),
                         [](const auto& info) { return std::string(info.param.name); });

// A player who thinks (<think MS>) on each screen that waits for a key
// alone: the buying, the phase in command, the tactical map, the help.
// The connection is served meanwhile: it outlives the think (no join
// again, though 8 s of silence end an unserved one).
struct Think {
  const char* name;
  std::string host_keys, guest_keys;
};

std::string with_think(std::string keys, const std::string& after, const std::string& insert) {
  const size_t at = keys.find(after);
  return keys.insert(at + after.size(), insert);
}

const std::string THINK = "<think 8000>";
const Think THINKS[] = {
    {"HostBuying", with_think(HOST_KEYS, "<Enter>", THINK), GUEST_KEYS},
    {"GuestBuying", HOST_KEYS, with_think(GUEST_KEYS, "<Enter>", THINK)},
    {"HostInCommand", with_think(HOST_KEYS, "aabcQ", THINK), GUEST_KEYS},
    {"GuestInCommand", HOST_KEYS, with_think(GUEST_KEYS, "1123Q", THINK)},
    {"HostTacticalMap", with_think(HOST_KEYS, "aabcQ", "T" + THINK + "<Space>"), GUEST_KEYS},
    {"GuestHelp", HOST_KEYS, with_think(GUEST_KEYS, "1123Q", "?" + THINK + "<Space>")},
};

class LongThinks : public NetGames, public ::testing::WithParamInterface<Think> {};

TEST_P(LongThinks, NeverEndTheConnection) {
  const Think& t = GetParam();
  Relay r(port, 0, 0);
  auto h = host(t.host_keys, {}, 60);
  const RunResult g = guest(t.guest_keys, {}, 60, r.port);
  const RunResult hr = h.get();
  EXPECT_EQ(hr.status, 0) << hr.err;
  EXPECT_EQ(g.status, 0) << g.err;
  EXPECT_EQ(r.hellos(), 1) << "the guest joined again";
  expect_same_game();
}

INSTANTIATE_TEST_SUITE_P(Plan, LongThinks, ::testing::ValuesIn(THINKS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
