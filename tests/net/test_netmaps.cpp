// Network games on a chosen map between real processes: the guest plays
// the host's map, found by its name and checked against its fingerprint; a
// guest whose map of that name differs, or that has none, is sent the
// host's in the handshake and keeps it under its fingerprint; a rogue
// host's map is checked and bounded; a host refuses to offer an unfair
// map, or a file by its path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <fstream>
#include <string>
#include <vector>

#include "mapgen/mapgen.h"
#include "game/setup.h"
#include "net/protocol.h"
#include "netgame.h"
#include "rogue.h"
#include "support/support.h"

namespace {

using netgame::GUEST_KEYS;
using netgame::HOST_KEYS;
using netgame::NetGames;
using netgame::slurp;
using rogue::Rogue;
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

TEST_F(NetGames, AGuestWithoutTheHostsMapGetsItFromTheHost) {
  // The host's own map in its player's maps folder, and a shipped one the
  // guest's data lacks; one guest has another map of the host's map's name.
  const fs::path mine = fs::path(dir.file("home")) / ".local/share/dorplewander/maps";
  fs::create_directories(mine);
  fs::copy_file(support::dorple_data() + "/maps/maze.map", mine / "mine.map");
  const fs::path theirs = fs::path(dir.file("home2")) / ".local/share/dorplewander/maps";
  fs::create_directories(theirs);
  fs::copy_file(support::dorple_data() + "/maps/fords.map", theirs / "mine.map");
  const std::string data = dir.file("data");
  fs::copy(support::dorple_data(), data, fs::copy_options::recursive);
  fs::remove(fs::path(data) / "maps" / "fords.map");
  struct Case {
    const char* map;
    std::string home, data, file;
  };
  const Case cases[] = {{"mine", dir.file("home3"), support::dorple_data(), "maps/maze.map"},
                        {"mine", dir.file("home2"), support::dorple_data(), "maps/maze.map"},
                        {"fords", dir.file("home4"), data, "maps/fords.map"}};
  for (const Case& c : cases) {
    port = support::free_udp_port();
    guest_home = c.home;
    auto h = host(HOST_KEYS, {"--map", c.map});
    const RunResult g = guest(GUEST_KEYS, {}, 60, 0, c.data);
    const RunResult hr = h.get();
    EXPECT_EQ(hr.status, 0) << c.home << ": " << hr.err;
    EXPECT_EQ(g.status, 0) << c.home << ": " << g.err;
    expect_same_game();
    EXPECT_EQ(map_line(dir.file("guest.journal")), map_line(dir.file("host.journal"))) << c.home;
    // Kept under its fingerprint, and nothing else written.
    const fs::path received = fs::path(c.home) / ".local/share/dorplewander/maps/received";
    std::vector<fs::path> kept;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(received, ec)) kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u) << c.home;
    const std::string bytes = slurp(support::dorple_data() + "/" + c.file);
    EXPECT_EQ(kept[0].filename().string(), hash_bytes(bytes) + ".map");
    EXPECT_EQ(slurp(kept[0].string()), bytes);
    // The guest's journal plays back on the map it kept.
    support::RunOptions o = options();
    o.env[1] = "HOME=" + c.home;
    const RunResult replay = support::run_program(
        support::dorple_bin(),
        {"--headless", "--data", c.data, "--replay", dir.file("guest.journal")}, o);
    EXPECT_EQ(replay.status, 0) << c.home << ": " << replay.err;
    fs::remove(dir.file("host.journal"));
    fs::remove(dir.file("guest.journal"));
  }
  EXPECT_EQ(slurp((theirs / "mine.map").string()), slurp(support::dorple_data() + "/maps/fords.map"));
  guest_home.clear();
}

// A rogue host's map: its bytes not the fingerprint's, larger than any map
// a game sends, in pieces past what its welcome said or past the bound, or
// out of order. The guest stops with one line and writes nothing.
TEST_F(NetGames, ARogueHostsMapIsRefusedInOneLine) {
  auto welcome = [](uint32_t size) {
    NetMessage w;
    w.kind = MSG_WELCOME;
    w.token = 7;
    w.game.map = "mine";
    w.game.map_hash = hash_bytes("a map of ten");
    w.map_size = size;
    return w;
  };
  struct Row {
    const char* name;
    std::function<void(Rogue&)> say;
    const char* why;
  };
  const Row rows[] = {
      {"bytes that are not the fingerprint's",
       [&](Rogue& r) {
         r.send(welcome(12));
         r.send(net_map_piece(0, "a map of 10!"));
       },
       "the host's map does not match its fingerprint"},
      {"a map larger than any", [&](Rogue& r) { r.send(welcome(NET_MAX_MAP + 1)); },
       "the host sent a map larger than the largest a game sends"},
      {"pieces past the welcome's size",
       [&](Rogue& r) {
         r.send(welcome(1000));
         r.send(net_map_piece(0, std::string(NET_MAP_PIECE, 'm')));
         r.send(net_map_piece(NET_MAP_PIECE, std::string(NET_MAP_PIECE, 'm')));
       },
       "the host sent more of its map than its welcome said"},
      {"a piece past the bound",
       [&](Rogue& r) {
         r.send(welcome(NET_MAX_MAP));
         r.send(net_map_piece(NET_MAX_MAP, "m"));
       },
       "the host sent a map piece past the largest map a game sends"},
      {"a piece out of order",
       [&](Rogue& r) {
         r.send(welcome(1000));
         r.send(net_map_piece(10, "m"));
       },
       "the host sent its map out of order"},
      {"the game so far before the map",
       [&](Rogue& r) {
         r.send(welcome(1000));
         r.send(net_answer(1, 'x'));
       },
       "the host sent its map out of order"},
  };
  const fs::path maps = fs::path(dir.file("home")) / ".local/share/dorplewander";
  for (const Row& row : rows) {
    Rogue rogue = Rogue::host();
    auto g =
        std::async(std::launch::async, [&] { return guest(GUEST_KEYS, {}, 60, rogue.port()); });
    NetMessage hello;
    ASSERT_TRUE(rogue.accept(&hello, 30000)) << row.name;
    row.say(rogue);
    while (g.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) rogue.idle(20);
    const RunResult r = g.get();
    EXPECT_EQ(r.status, 1) << row.name;
    EXPECT_NE(r.err.find(row.why), std::string::npos) << row.name << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << row.name << ": " << r.err;
    EXPECT_FALSE(fs::exists(maps)) << row.name;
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
  EXPECT_EQ(chosen.size(), classic.size() + 2 + w.game.map.size() + 16 + 4);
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
  // (Each is read whole, with its map's size, when it is good.)
  {
    std::vector<uint8_t> bytes = classic;
    bytes.push_back(5);
    bytes.insert(bytes.end(), {'f', 'o', 'r', 'd', 's', 16});
    bytes.insert(bytes.end(), w.game.map_hash.begin(), w.game.map_hash.end());
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    EXPECT_TRUE(net_decode(bytes.data(), bytes.size(), &back, &error)) << error;
  }
  for (const Case& c : bad) {
    std::vector<uint8_t> bytes = classic;
    bytes.push_back(uint8_t(c.map.size()));
    bytes.insert(bytes.end(), c.map.begin(), c.map.end());
    bytes.push_back(uint8_t(c.hash.size()));
    bytes.insert(bytes.end(), c.hash.begin(), c.hash.end());
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    EXPECT_FALSE(net_decode(bytes.data(), bytes.size(), &back, &error)) << c.what;
  }
}
