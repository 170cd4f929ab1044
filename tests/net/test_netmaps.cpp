// Network games on a chosen map between real processes: the guest plays
// the host's map, found by its name and checked against its fingerprint; a
// guest whose map of that name differs, or that has none, stops with one
// line; a host refuses to offer an unfair map, or a file by its path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mapgen/mapgen.h"
#include "net/protocol.h"
#include "netgame.h"
#include "support/support.h"

namespace {

using netgame::GUEST_KEYS;
using netgame::HOST_KEYS;
using netgame::NetGames;
using netgame::slurp;
using support::RunResult;
namespace fs = std::filesystem;

// The journal's map line, or "".
std::string map_line(const std::string& journal) {
  const std::string j = slurp(journal);
  const size_t at = j.find("\nmap ");
  return at == std::string::npos ? "" : j.substr(at + 1, j.find('\n', at + 1) - at - 1);
}

}  // namespace

TEST_F(NetGames, BothMachinesPlayTheHostsShippedOrGeneratedMap) {
  for (const char* map : {"fords", "random:12"}) {
    auto h = host(HOST_KEYS, {"--map", map});
    const RunResult g = guest(GUEST_KEYS);
    const RunResult hr = h.get();
    EXPECT_EQ(hr.status, 0) << map << ": " << hr.err;
    EXPECT_EQ(g.status, 0) << map << ": " << g.err;
    expect_same_game();
    EXPECT_EQ(map_line(dir.file("guest.journal")).substr(0, 4 + std::string(map).size()),
              "map " + std::string(map))
        << map;
    fs::remove(dir.file("host.journal"));
    fs::remove(dir.file("guest.journal"));
    port = support::free_udp_port();
  }
}

TEST_F(NetGames, AGuestWithoutTheHostsMapStopsInOneLine) {
  // The host's own map, in its player's maps folder; one guest has another
  // map of that name, the other none.
  const fs::path mine = fs::path(dir.file("home")) / ".local/share/dorplewander/maps";
  fs::create_directories(mine);
  fs::copy_file(support::dorple_data() + "/maps/maze.map", mine / "mine.map");
  const fs::path theirs = fs::path(dir.file("home2")) / ".local/share/dorplewander/maps";
  fs::create_directories(theirs);
  fs::copy_file(support::dorple_data() + "/maps/fords.map", theirs / "mine.map");
  struct Case {
    std::string home, message;
  };
  const Case cases[] = {{dir.file("home2"), "the map mine is not the one this game was set up with"},
                        {dir.file("home3"), "no map named 'mine'"}};
  for (const Case& c : cases) {
    port = support::free_udp_port();
    auto h = host(HOST_KEYS, {"--map", "mine"}, 10);
    support::RunOptions o;
    o.env = {"XDG_STATE_HOME=" + dir.file("state2"), "HOME=" + c.home};
    o.timeout_seconds = 30;
    const RunResult g = support::run_program(
        support::dorple_bin(),
        {"--headless", "--data", support::dorple_data(), "--join", "127.0.0.1:" + std::to_string(port),
         "--no-journal", "--keys", GUEST_KEYS},
        o);
    EXPECT_EQ(g.status, 1) << g.err;
    EXPECT_NE(g.err.find(c.message), std::string::npos) << g.err;
    EXPECT_EQ(std::count(g.err.begin(), g.err.end(), '\n'), 1) << g.err;
    const RunResult hr = h.get();
    EXPECT_FALSE(hr.timed_out) << hr.err;
  }
}

TEST_F(NetGames, AHostRefusesAnUnfairMapOrAFileBeforeItWaits) {
  // An open map in the player's maps folder, and a fair one as a file.
  std::string open = "9\n24\n30\n20\n";
  for (const char* n : mapgen::TERRAIN_NAMES) open += std::string(n) + "\n";
  open += std::string(600, '\0');
  const fs::path mine = fs::path(dir.file("home")) / ".local/share/dorplewander/maps";
  fs::create_directories(mine);
  std::ofstream(mine / "open.map", std::ios::binary) << open;
  fs::copy_file(support::dorple_data() + "/maps/fords.map", dir.file("fords-copy.map"));
  struct Case {
    std::string map;
    int status;
    const char* message;
  };
  const Case cases[] = {{"open", 1, "a network game is played on fair maps only"},
                        {dir.file("fords-copy.map"), 2, "a network game plays maps by name"}};
  for (const Case& c : cases) {
    auto h = host(HOST_KEYS, {"--map", c.map}, 20);
    const RunResult hr = h.get();
    EXPECT_EQ(hr.status, c.status) << c.map;
    EXPECT_FALSE(hr.timed_out) << c.map;
    EXPECT_NE(hr.err.find(c.message), std::string::npos) << hr.err;
    EXPECT_EQ(std::count(hr.err.begin(), hr.err.end(), '\n'), 1) << hr.err;
  }
}

TEST(NetMaps, AWelcomeCarriesAChosenMapAndAClassicOneEndsBefore) {
  NetMessage w;
  w.kind = MSG_WELCOME;
  w.host_player = "human";
  const std::vector<uint8_t> classic = net_encode(w);
  w.game.map = "random:3:30x20:v1";
  w.game.map_hash = "0123456789abcdef";
  const std::vector<uint8_t> chosen = net_encode(w);
  EXPECT_EQ(chosen.size(), classic.size() + 2 + w.game.map.size() + 16);
  EXPECT_TRUE(std::equal(classic.begin(), classic.end(), chosen.begin()));
  NetMessage back;
  std::string error;
  ASSERT_TRUE(net_decode(chosen.data(), chosen.size(), &back, &error)) << error;
  EXPECT_EQ(back.game.map, w.game.map);
  EXPECT_EQ(back.game.map_hash, w.game.map_hash);
  ASSERT_TRUE(net_decode(classic.data(), classic.size(), &back, &error)) << error;
  EXPECT_EQ(back.game.map, "");
  // A map without its fingerprint, or an empty name, is no welcome.
  struct Case {
    const char* what;
    std::string map, hash;
  };
  const Case bad[] = {{"short hash", "fords", "0123"}, {"no name", "", "0123456789abcdef"}};
  for (const Case& c : bad) {
    std::vector<uint8_t> bytes = classic;
    bytes.push_back(uint8_t(c.map.size()));
    bytes.insert(bytes.end(), c.map.begin(), c.map.end());
    bytes.push_back(uint8_t(c.hash.size()));
    bytes.insert(bytes.end(), c.hash.begin(), c.hash.end());
    EXPECT_FALSE(net_decode(bytes.data(), bytes.size(), &back, &error)) << c.what;
  }
}
