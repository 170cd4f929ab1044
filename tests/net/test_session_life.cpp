// The network session's objects in this process: a transport let go
// gives its port back, and a session that never opened leaves nothing
// behind it (the key router's waiting hook, the exit hook's session), so a
// second one starts clean.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "net/session.h"
#include "net/transport.h"
#include "platform/keyrouter.h"

namespace {

TEST(NetTransport, ATransportLetGoGivesItsPortBack) {
  uint16_t port = 0;
  {
    NetTransport first;
    ASSERT_TRUE(first.listen(0, 1));
    port = first.port();
    ASSERT_NE(port, 0);
    NetTransport second;
    EXPECT_FALSE(second.listen(port, 1)) << "the port is the first's while it lives";
  }
  NetTransport again;
  EXPECT_TRUE(again.listen(port, 1));
}

TEST(NetSessions, ASessionComesAndGoesCleanly) {
  plat::KeyRouter keys;
  for (int i = 0; i < 2; ++i) {
    NetSession s(keys, NetConfig{});
    EXPECT_EQ(s.state(), NetState::waiting);
  }
  // The states' names, which a broken move between them is reported by.
  std::set<std::string> names;
  for (NetState st : {NetState::waiting, NetState::hello, NetState::catching_up, NetState::playing,
                      NetState::lost, NetState::closed})
    names.insert(net_state_name(st));
  EXPECT_EQ(names.size(), 6u);
  EXPECT_EQ(names.count("catching up"), 1u);
}

}  // namespace
