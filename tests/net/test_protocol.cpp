// The network messages: each kind written and read back; damaged, cut,
// lengthened and out-of-range messages refused; a guest's hello checked
// against the host's magic, protocol, version and data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/protocol.h"

namespace {

netmessage of(netkind kind) {
  netmessage m;
  m.kind = kind;
  return m;
}

TEST(NetProtocol, EveryKindReadsBackAsWritten) {
  std::vector<netmessage> all;
  netmessage hello = of(MSG_HELLO);
  hello.program = "0.1.0";
  hello.data = 0x0123456789abcdefULL;
  hello.persons = 2;
  all.push_back(hello);
  netmessage w = of(MSG_WELCOME);
  w.game.seed = 65535;
  w.game.points[0] = -5;
  w.game.points[1] = 30000;
  w.host_side = 1;
  w.person = false;
  w.done = 900;
  w.keys = 12;
  w.hashes = 3;
  w.game.settings = "aids=on";
  all.push_back(w);
  netmessage a = of(MSG_ANSWER);
  a.question = 77;
  a.key = 0x148;
  all.push_back(a);
  a.key = -1;
  a.count = 500;
  all.push_back(a);
  netmessage h = of(MSG_HASH);
  h.question = 3;
  h.hash = ~0ULL;
  all.push_back(h);
  netmessage bye = of(MSG_BYE);
  bye.program = "the game is over";
  all.push_back(bye);
  for (const netmessage& m : all) {
    const std::vector<uint8_t> bytes = net_encode(m);
    netmessage back;
    std::string error;
    ASSERT_TRUE(net_decode(bytes.data(), bytes.size(), &back, &error)) << int(m.kind) << error;
    EXPECT_EQ(net_encode(back), bytes) << int(m.kind);
  }
}

// The welcome's bytes are what every peer reads: its fields in their order
// and widths, little-endian. The setup's players and data are each
// machine's own and never sent.
TEST(NetProtocol, AWelcomeHasItsWireBytes) {
  netmessage w = of(MSG_WELCOME);
  w.game.seed = 0x1234;
  w.game.points[0] = 35;
  w.game.points[1] = -2;
  w.game.settings = "aids=on";
  w.host_side = 1;
  w.person = true;
  w.done = 0x01020304;
  w.keys = 5;
  w.hashes = 6;
  const std::vector<uint8_t> bytes = {
      MSG_WELCOME, 0x34, 0x12, 35, 0, 0xfe, 0xff, 1, 1, 4, 3, 2, 1, 5, 0, 0, 0, 6, 0, 0, 0,
      7, 'a', 'i', 'd', 's', '=', 'o', 'n'};
  EXPECT_EQ(net_encode(w), bytes);
  w.game.players[0] = "exec:python3 bot.py";
  w.game.data = {{"dorple.map", "0123456789abcdef"}};
  EXPECT_EQ(net_encode(w), bytes);
}

TEST(NetProtocol, DamagedMessagesAreRefused) {
  auto answer = [](uint32_t q, int16_t key, uint16_t count) {
    netmessage m = of(MSG_ANSWER);
    m.question = q;
    m.key = key;
    m.count = count;
    return net_encode(m);
  };
  std::vector<uint8_t> hello = net_encode(of(MSG_HELLO));
  std::vector<uint8_t> long_hello = hello;
  long_hello.push_back(0);
  std::vector<uint8_t> bad_text = net_encode([] {
    netmessage m = of(MSG_BYE);
    m.program = "ab";
    return m;
  }());
  bad_text[2] = '\n';
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"unknown kind", {99, 1, 2}},
      {"kind zero", {0}},
      {"hello cut short", std::vector<uint8_t>(hello.begin(), hello.end() - 1)},
      {"hello too long", long_hello},
      {"answer to question 0", answer(0, 'a', 1)},
      {"a key out of range", answer(5, 0x200, 1)},
      {"a run of keys", answer(5, 'a', 2)},
      {"a run of nothing", answer(5, -1, 0)},
      {"a question past the range", answer(0x7fffffff, -1, 10)},
      {"a text with a control byte", bad_text},
      {"a text longer than it says", {MSG_BYE, 10, 'a', 'b'}},
      {"a welcome with more keys than questions", [] {
         netmessage m = of(MSG_WELCOME);
         m.done = 3;
         m.keys = 4;
         return net_encode(m);
       }()},
  };
  for (const Case& c : cases) {
    netmessage m;
    std::string error;
    EXPECT_FALSE(net_decode(c.bytes.data(), c.bytes.size(), &m, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(NetProtocol, AHelloIsCheckedAgainstTheHost) {
  netmessage good = of(MSG_HELLO);
  good.program = "0.1.0";
  good.data = 42;
  struct Case {
    const char* name;
    void (*change)(netmessage&);
    const char* why;
  };
  const Case cases[] = {
      {"the same game", [](netmessage&) {}, ""},
      {"another magic", [](netmessage& m) { m.magic = 1; }, "not a Dorplewander game"},
      {"another protocol", [](netmessage& m) { m.protocol = 9; }, "network protocol 9, the host speaks 1"},
      {"another version", [](netmessage& m) { m.program = "0.2.0"; },
       "program version 0.2.0, the host runs 0.1.0"},
      {"other data", [](netmessage& m) { m.data = 43; }, "the data files differ from the host's"},
  };
  for (const Case& c : cases) {
    netmessage m = good;
    c.change(m);
    EXPECT_EQ(net_check_hello(m, "0.1.0", 42), c.why) << c.name;
  }
}

}  // namespace
