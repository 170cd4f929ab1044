// netgame.h: the fixture of the network games between real processes on
// loopback: a host and a guest of the game's own binary, their journals
// and results in a fresh directory, and the comparison of the two games.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/support.h"

namespace netgame {

using support::RunResult;

using support::slurp;


// The journal's entries without the frames (each machine counts its own
// idle ticks), without its data lines and without its players (each
// machine's journal names its own, and a person's place for the other's).
inline std::string game_of(const std::string& journal) {
  std::istringstream in(slurp(journal));
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.rfind("data ", 0) == 0 || line.rfind("players ", 0) == 0) continue;
    if (line.rfind("key ", 0) == 0) {
      std::istringstream w(line);
      std::string k, q, f, token;
      w >> k >> q >> f;
      std::getline(w, token);
      line = k + " " + q + token;
    }
    out += line + "\n";
  }
  return out;
}

// The host plays the Dorples, the guest the Grumjugs; both write the result.
inline const char* const HOST_KEYS =
    "<Enter>aabcQ<Right><wait 10><Space>C<wait 30><Space><Space><Space><Space><Space>"
    "<Left><wait 10><Space><Space><Space><Space><Space><Space>Q";
inline const char* const GUEST_KEYS =
    "<Enter>1123Q<Up><wait 10><Space><Space><Space><Space><Space><Space><Space><Space>";

class NetGames : public ::testing::Test {
 protected:
  support::TempDir dir;
  int port = support::free_udp_port();
  std::function<void(int pid)> guest_started;  // told the guest's process id
  std::function<bool()> host_stop_when;        // true: the host is ended now
  std::string guest_home;                      // the guest's own HOME (empty: the host's)

  support::RunOptions options(double timeout = 60) const {
    support::RunOptions o;
    o.env = {"XDG_STATE_HOME=" + dir.file("state"), "HOME=" + dir.file("home")};
    o.timeout_seconds = timeout;
    return o;
  }
  std::future<RunResult> host(const std::string& keys, std::vector<std::string> more = {},
                              double timeout = 60) const {
    std::vector<std::string> args = {"--headless", "--seed", "5", "--data", support::dorple_data(),
                                     "--host", std::to_string(port), "--journal", dir.file("host.journal"),
                                     "--keys", keys, "--result", dir.file("host.json")};
    args.insert(args.end(), more.begin(), more.end());
    support::RunOptions o = options(timeout);
    o.stop_when = host_stop_when;
    auto f = std::async(std::launch::async, [args, o] {
      return support::run_program(support::dorple_bin(), args, o);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return f;
  }
  RunResult guest(const std::string& keys, std::vector<std::string> more = {}, double timeout = 60,
                  int to_port = 0, const std::string& data = support::dorple_data(),
                  const std::string& journal = "guest.journal") const {
    std::vector<std::string> args = {"--headless", "--data", data, "--join",
                                     "127.0.0.1:" + std::to_string(to_port ? to_port : port),
                                     "--journal", dir.file(journal),
                                     "--keys", keys, "--result", dir.file("guest.json")};
    args.insert(args.end(), more.begin(), more.end());
    support::RunOptions o = options(timeout);
    if (!guest_home.empty()) o.env[1] = "HOME=" + guest_home;
    o.started = guest_started;
    return support::run_program(support::dorple_bin(), args, o);
  }
  void expect_same_game() const {
    const std::string h = game_of(dir.file("host.journal")), g = game_of(dir.file("guest.journal"));
    EXPECT_FALSE(h.empty());
    EXPECT_TRUE(h == g) << "host:\n" << h.substr(0, 2000) << "\nguest:\n" << g.substr(0, 2000);
    EXPECT_NE(h.find("\nend "), std::string::npos);
    EXPECT_FALSE(slurp(dir.file("host.json")).empty());
    EXPECT_EQ(slurp(dir.file("host.json")), slurp(dir.file("guest.json")));
  }
};

}  // namespace netgame
