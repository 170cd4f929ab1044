// The network game against peers that break the rules (a rogue written
// here, an ENet client or host in this binary, against the game's own
// binary): an intruder on a stalled guest's seat gets nothing of the game;
// bad hellos and a flood of silent connections in the lobby cannot keep
// the real guest out; a rogue host's welcome and history, and a rogue
// guest's floods, are held to what a game can have. And two honest games
// that once failed: a game the Grumjugs win by elimination ends the same on
// both machines, and each result names the player each side really had.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/protocol.h"
#include "netgame.h"
#include "rogue.h"
#include "support/support.h"

namespace {

using netgame::GUEST_KEYS;
using netgame::HOST_KEYS;
using netgame::NetGames;
using netgame::slurp;
using rogue::good_hello;
using rogue::Rogue;
using support::RunResult;

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// What a peer that says `hello` at the host's door is told: the messages it
// gets before the host ends its connection.
std::vector<NetMessage> said_hello(int port, const NetMessage& hello, bool* dropped) {
  Rogue r;
  if (!r.connect(port)) return {};
  r.send(hello);
  std::vector<NetMessage> got = r.receive(5000);
  *dropped = r.dropped();
  return got;
}

void expect_refused(const std::vector<NetMessage>& got, bool dropped, const std::string& why,
                    const char* name) {
  ASSERT_EQ(got.size(), 1u) << name;
  EXPECT_EQ(got[0].kind, MSG_REFUSE) << name;
  EXPECT_EQ(got[0].program, why) << name;
  EXPECT_TRUE(dropped) << name;
}

// The guest is stopped for 2.5 s in the middle of a game between two
// computer players; meanwhile an intruder with a good hello and one with a
// made-up seat token are refused and told nothing of the game. The guest,
// continued, plays the game to its end, and both results name both players.
TEST_F(NetGames, AnIntruderOnAStalledSeatGetsNothing) {
  std::atomic<int> guest_pid{0};
  guest_started = [&](int pid) { guest_pid = pid; };
  auto h = host("", {"--dorples", "random"}, 120);
  auto g = std::async(std::launch::async, [&] { return guest("", {"--grumjugs", "random"}, 120); });
  const std::string journal = dir.file("host.journal");
  for (int i = 0; i < 6000 && count_of(slurp(journal), "\nkey ") < 20; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GT(guest_pid.load(), 0);
  ASSERT_EQ(kill(guest_pid, SIGSTOP), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  bool dropped = false;
  const std::vector<NetMessage> intruder = said_hello(port, good_hello(), &dropped);
  expect_refused(intruder, dropped, "this game already has its other player", "an intruder");
  const std::vector<NetMessage> thief =
      said_hello(port, good_hello(0x1234567890abcdefULL), &dropped);
  expect_refused(thief, dropped, "this game already has its other player", "a made-up token");
  ASSERT_EQ(kill(guest_pid, SIGCONT), 0);
  const RunResult gr = g.get(), hr = h.get();
  EXPECT_EQ(hr.status, 0) << hr.err;
  EXPECT_EQ(gr.status, 0) << gr.err;
  expect_same_game();
  const std::string result = slurp(dir.file("host.json"));
  EXPECT_NE(result.find("\"dorples\": \"random\", \"grumjugs\": \"random\""), std::string::npos)
      << result;
}

// In the lobby: hellos of another game, protocol and version are refused
// (each told why) while the host goes on waiting, and five connections a
// second that never say anything are dropped; the real guest, joining
// during the flood, plays the game.
TEST_F(NetGames, ALobbyOutlastsBadHellosAndSilentFloods) {
  auto h = host(HOST_KEYS);
  std::atomic<bool> flooding{true};
  std::atomic<int> silent_dropped{0};
  std::thread flood([&] {
    std::vector<std::unique_ptr<Rogue>> silent;
    while (flooding) {
      auto r = std::make_unique<Rogue>();
      if (r->connect(port, 1)) silent.push_back(std::move(r));
      for (int i = 0; i < 20; ++i)
        for (auto& s : silent)
          if (!s->dropped()) {
            s->idle(1);
            if (s->dropped()) ++silent_dropped;
          }
    }
  });
  NetMessage other_game = good_hello();
  other_game.magic = 0x12345678;
  NetMessage other_version = good_hello();
  other_version.program = "9.9.9";
  // Protocol 1's hello, whose layout this program no longer writes.
  const std::vector<uint8_t> first_protocol = {MSG_HELLO, 0x44, 0x57, 0x4e, 0x50, 1, 0, 5,
                                               '0',       '.',  '1',  '.',  '0',  1, 2, 3,
                                               4,         5,    6,    7,    8,    3};
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string why;
  };
  const Row rows[] = {
      {"another game", net_encode(other_game), "not a Dorplewander game"},
      {"another protocol", first_protocol, "network protocol 1, the host speaks 4"},
      {"another version", net_encode(other_version),
       "program version 9.9.9, the host runs " + std::string(plat_version())},
  };
  for (const Row& r : rows) {
    Rogue rogue;
    ASSERT_TRUE(rogue.connect(port)) << r.name;
    rogue.send_bytes(r.bytes);
    const std::vector<NetMessage> got = rogue.receive(5000);
    expect_refused(got, rogue.dropped(), r.why, r.name);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // the flood fills the door
  const RunResult g = guest(GUEST_KEYS);
  flooding = false;
  flood.join();
  const RunResult hr = h.get();
  EXPECT_EQ(g.status, 0) << g.err;
  EXPECT_EQ(hr.status, 0) << hr.err;
  for (const Row& r : rows)
    EXPECT_NE(hr.err.find("refused the guest: " + r.why), std::string::npos) << hr.err;
  EXPECT_GT(silent_dropped.load(), 0);
  expect_same_game();
}

// A rogue host: its welcome and the game so far it tells are held to what
// a game can have; past that the guest stops at once with one line.
TEST_F(NetGames, ARogueHostIsHeldToWhatAGameCanHave) {
  auto welcome = [](uint32_t done, uint32_t keys, uint32_t hashes) {
    NetMessage w;
    w.kind = MSG_WELCOME;
    w.host_side = 0;
    w.done = done;
    w.keys = keys;
    w.hashes = hashes;
    w.token = 7;
    return w;
  };
  struct Row {
    const char* name;
    std::function<void(Rogue&)> say;
    const char* why;
  };
  const Row rows[] = {
      {"a welcome of 2^31 - 1 questions done", [&](Rogue& r) { r.send(welcome(0x7fffffff, 0, 0)); },
       "the host sent a bad welcome"},
      {"more keys of the game so far than it said",
       [&](Rogue& r) {
         r.send(welcome(100000, 3, 0));
         r.flood(50000, [](uint32_t i) { return net_answer(i + 1, 'x'); });
       },
       "the host answered an old question again"},
      {"a key of the game so far past its questions",
       [&](Rogue& r) {
         r.send(welcome(10, 1, 0));
         r.send(net_answer(11, 'x'));
       },
       "the host sent the game so far out of order"},
      {"a flood of phase hashes",
       [&](Rogue& r) {
         r.send(welcome(0, 0, 0));
         r.flood(NET_MAX_GAME_PHASES + 10,
                 [](uint32_t i) { return net_hash(1000000 + i, PHASE_DORPLES, i); });
       },
       "the host sent phase hashes too far ahead"},
  };
  for (const Row& row : rows) {
    Rogue rogue = Rogue::host();
    auto g =
        std::async(std::launch::async, [&] { return guest(GUEST_KEYS, {}, 60, rogue.port()); });
    NetMessage hello;
    ASSERT_TRUE(rogue.accept(&hello, 30000)) << row.name;
    EXPECT_EQ(hello.kind, MSG_HELLO) << row.name;
    row.say(rogue);
    while (g.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) rogue.idle(20);
    const RunResult r = g.get();
    EXPECT_EQ(r.status, 1) << row.name;
    EXPECT_NE(r.err.find(row.why), std::string::npos) << row.name << ": " << r.err;
  }
}

// A rogue guest that takes the seat and floods the host with phase hashes
// while the host plays its own phase (a long wait): its connection ends at
// the bound, and the host goes on (it is ended then). The answers ahead
// have their bound too (Inbox, test_lockstep.cpp).
TEST_F(NetGames, AGuestsFloodsEndItsConnection) {
  struct Row {
    const char* name;
    std::function<void(Rogue&)> flood;
    const char* why;
  };
  const Row rows[] = {
      {"phase hashes far ahead",
       [](Rogue& r) {
         r.flood(NET_MAX_GAME_PHASES + 10,
                 [](uint32_t i) { return net_hash(1000000 + i, PHASE_DORPLES, i); });
       },
       "ended the guest's connection: it sent phase hashes too far ahead"},
  };
  std::string idle = "<Enter>aabcQ";
  for (int i = 0; i < 50; ++i) idle += "<wait 1000000>";
  for (const Row& row : rows) {
    port = support::free_udp_port();
    // The host, its guest gone, gives up after a second and ends by itself.
    auto h = host(idle, {"--net-wait", "1"}, 300);
    Rogue rogue;
    ASSERT_TRUE(rogue.connect(port)) << row.name;
    rogue.send(good_hello());
    const std::vector<NetMessage> welcome = rogue.receive(5000, true);
    ASSERT_EQ(welcome.size(), 1u) << row.name;
    EXPECT_EQ(welcome[0].kind, MSG_WELCOME) << row.name;
    EXPECT_NE(welcome[0].token, 0u) << row.name;
    row.flood(rogue);
    while (!rogue.dropped() && h.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
      rogue.idle(20);
    const RunResult hr = h.get();
    EXPECT_TRUE(rogue.dropped()) << row.name;
    EXPECT_NE(hr.err.find(row.why), std::string::npos) << row.name << ": " << hr.err;
    EXPECT_EQ(hr.status, 1) << row.name << ": " << hr.err;  // gave the lost guest up
  }
}

// The Grumjugs win by elimination: the last Dorple phase and the ending
// begin at one question. Both games end with status 0 and the same
// journal, and the results name the computer and the random player.
TEST_F(NetGames, AGameWonByEliminationEndsTheSameOnBoth) {
  auto h = host("", {"--dorples", "random", "1", "36"});
  const RunResult g = guest("", {"--grumjugs", "computer"});
  const RunResult hr = h.get();
  EXPECT_EQ(hr.status, 0) << hr.err;
  EXPECT_EQ(g.status, 0) << g.err;
  expect_same_game();
  const std::string journal = slurp(dir.file("host.journal"));
  EXPECT_NE(journal.find("\nend grumjugs 0 "), std::string::npos)
      << journal.substr(journal.size() - 200);
  EXPECT_NE(journal.find(" quit=0"), std::string::npos);
  const std::string result = slurp(dir.file("guest.json"));
  EXPECT_NE(result.find("\"dorples\": \"random\", \"grumjugs\": \"computer\""), std::string::npos)
      << result;
}

// With the aids on and a program playing a side, the game asks none of the
// aids' questions (one machine would count that side as a person's): the
// setup both journals keep says so, and the two games stay the same.
TEST_F(NetGames, AProgramsSideMakesTheAidsAskNothing) {
  auto h = host("", {"--aids", "--dorples", "random", "1", "36"});
  const RunResult g = guest("", {"--grumjugs", "computer"});
  const RunResult hr = h.get();
  EXPECT_EQ(hr.status, 0) << hr.err;
  EXPECT_EQ(g.status, 0) << g.err;
  expect_same_game();
  for (const char* name : {"host.journal", "guest.journal"})
    EXPECT_NE(slurp(dir.file(name)).find("\nsettings aids=on\n"), std::string::npos) << name;
}

}  // namespace
