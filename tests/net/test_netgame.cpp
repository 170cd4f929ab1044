// Games over the network between two real processes on loopback: a scripted
// game played to its end gives both the same journal (every key at the same
// question, every phase hash equal) and the same final state; and each fault
// ends cleanly: data that differ, a guest killed mid-phase that joins again
// and catches up, the host gone, a relay that drops and delays packets, a
// rogue guest and a flood of garbage.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <enet/enet.h>

#include "net/protocol.h"
#include "netgame.h"
#include "relay.h"
#include "support/support.h"

namespace {

using netgame::game_of;
using netgame::GUEST_KEYS;
using netgame::HOST_KEYS;
using netgame::NetGames;
using netgame::slurp;
using support::RunResult;
namespace fs = std::filesystem;

TEST_F(NetGames, AScriptedGameIsTheSameOnBothMachines) {
  auto h = host(HOST_KEYS);
  const RunResult g = guest(GUEST_KEYS);
  const RunResult hr = h.get();
  EXPECT_EQ(hr.status, 0) << hr.err;
  EXPECT_EQ(g.status, 0) << g.err;
  EXPECT_NE(hr.out.find("hosting a game on port " + std::to_string(port)), std::string::npos);
  expect_same_game();
}

// A guest with other data is refused on both sides; the host says so and
// goes on waiting, and the guest with the host's data plays the game.
TEST_F(NetGames, DataThatDifferIsRefusedOnBothSides) {
  const fs::path other = dir.file("otherdata");
  fs::copy(support::dorple_data(), other);
  { std::ofstream(other / "dorple.map", std::ios::app) << " "; }
  auto h = host(HOST_KEYS);
  const RunResult refused = guest(GUEST_KEYS, {}, 20, 0, other.string());
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("the host refused to play: the data files differ"), std::string::npos)
      << refused.err;
  const RunResult g = guest(GUEST_KEYS);
  const RunResult hr = h.get();
  EXPECT_EQ(g.status, 0) << g.err;
  EXPECT_EQ(hr.status, 0) << hr.err;
  EXPECT_NE(hr.err.find("refused the guest: the data files differ"), std::string::npos) << hr.err;
  expect_same_game();
}

// A guest killed in the middle of its phase joins again: it catches up with
// the game so far from the host and the game goes on to the same end.
TEST_F(NetGames, AKilledGuestJoinsAgainAndCatchesUp) {
  auto h = host(HOST_KEYS);
  // The first guest buys, steps, and is killed in its phase once the host
  // has its step (a long wait holds it there).
  support::RunOptions o = options(60);
  const std::string host_journal = dir.file("host.journal");
  o.stop_when = [host_journal] { return slurp(host_journal).find(" <Up>\n") != std::string::npos; };
  support::run_program(support::dorple_bin(),
                       {"--headless", "--data", support::dorple_data(), "--join",
                        "127.0.0.1:" + std::to_string(port), "--journal", dir.file("first.journal"),
                        "--keys", "<Enter>1123Q<Up><wait 1000000>"},
                       o);
  const RunResult g = guest("<Space><Space><Space><Space><Space><Space><Space><Space>");
  const RunResult hr = h.get();
  EXPECT_EQ(hr.status, 0) << hr.err;
  EXPECT_EQ(g.status, 0) << g.err;
  expect_same_game();
}

// An IPv6 address is refused in one line that says so, in either form.
TEST_F(NetGames, AnIPv6AddressIsRefusedSayingSo) {
  for (const char* join : {"::1", "[::1]:47470", "fe80::1"}) {
    const RunResult g = support::run_program(
        support::dorple_bin(),
        {"--headless", "--data", support::dorple_data(), "--no-journal", "--join", join}, options(20));
    EXPECT_EQ(g.status, 1) << join;
    EXPECT_NE(g.err.find("IPv6 is not supported; use an IPv4 address or a name"), std::string::npos)
        << join << ": " << g.err;
  }
}

// The host killed in its phase: the guest waits for it, then stops.
TEST_F(NetGames, AHostThatIsGoneEndsTheGuestsGameWithItsJournalKept) {
  auto h = host("<Enter>aabcQ<Right><wait 1000000>", {}, 5);
  const RunResult g = guest(GUEST_KEYS, {"--net-wait", "2"}, 30);
  h.get();
  EXPECT_EQ(g.status, 1);
  EXPECT_NE(g.err.find("the other player has not come back; the game is kept in " +
                       dir.file("guest.journal")),
            std::string::npos)
      << g.err;
  EXPECT_NE(slurp(dir.file("guest.journal")).find("\nkey "), std::string::npos);
}

// The relay (relay.h) drops 10 % of the packets each way and delays the
// rest by 200 ms.
TEST_F(NetGames, PacketsLostAndDelayedChangeNothing) {
  netgame::Relay r(port, 0.10, 200);
  auto h = host(HOST_KEYS, {}, 120);
  const RunResult g = guest(GUEST_KEYS, {}, 120, r.port);
  const RunResult hr = h.get();
  EXPECT_EQ(hr.status, 0) << hr.err;
  EXPECT_EQ(g.status, 0) << g.err;
  expect_same_game();
}

// A rogue at the host's port: a connection that speaks before its hello,
// one that sends bytes that are no message, while a flood of garbage
// datagrams goes on; then the real guest joins and the game is whole.
TEST_F(NetGames, RoguesAndGarbageNeverReachTheGame) {
  auto h = host(HOST_KEYS);
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(uint16_t(port));
    std::mt19937 pick(3);
    while (flooding) {
      char junk[64];
      for (char& c : junk) c = char(pick());
      sendto(s, junk, 1 + pick() % sizeof junk, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    close(s);
  });
  ASSERT_EQ(enet_initialize(), 0);
  // Connects (the host may still be starting: a slow build takes a while),
  // sends the bytes and tells whether the host ended the connection.
  auto rogue = [&](const std::vector<uint8_t>& bytes) {
    ENetHost* me = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress a;
    enet_address_set_host(&a, "127.0.0.1");
    a.port = uint16_t(port);
    ENetEvent e;
    ENetPeer* p = nullptr;
    bool connected = false, dropped = false;
    for (int attempt = 0; attempt < 10 && !connected; ++attempt) {
      if (p) enet_peer_reset(p);
      p = enet_host_connect(me, &a, 1, 0);
      connected = enet_host_service(me, &e, 2000) > 0 && e.type == ENET_EVENT_TYPE_CONNECT;
    }
    if (connected) {
      enet_peer_send(p, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
      for (int i = 0; i < 40 && !dropped; ++i)
        while (enet_host_service(me, &e, 50) > 0) {
          if (e.type == ENET_EVENT_TYPE_DISCONNECT) dropped = true;
          if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        }
    }
    enet_host_destroy(me);
    return dropped;
  };
  NetMessage early;
  early.kind = MSG_ANSWER;
  early.question = 1;
  early.key = 'Q';
  EXPECT_TRUE(rogue(net_encode(early)));
  EXPECT_TRUE(rogue({0xff, 0x00, 0x13}));
  enet_deinitialize();
  const RunResult g = guest(GUEST_KEYS);
  flooding = false;
  flood.join();
  const RunResult hr = h.get();
  EXPECT_EQ(hr.status, 0) << hr.err;
  EXPECT_EQ(g.status, 0) << g.err;
  EXPECT_NE(hr.err.find("ended the guest's connection: it spoke before saying hello"), std::string::npos)
      << hr.err;
  EXPECT_NE(hr.err.find("ended the guest's connection: it sent an unknown kind of message"),
            std::string::npos)
      << hr.err;
  expect_same_game();
}

}  // namespace
