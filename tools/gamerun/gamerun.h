// gamerun.h: running the game binary from the tools that play many headless
// games (randplay, arena): each game in a directory of its own with its
// output in files there, many at once, each with a time limit, and the
// ways a finished game fails whatever the tool checks besides.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace gamerun {

// Starts args[0] with the arguments in `dir`: standard input from
// /dev/null, standard output and error into dir/stdout.txt and
// dir/stderr.txt. The process id.
inline pid_t start(const std::filesystem::path& dir, std::vector<std::string> args) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(126);
  const int in = open("/dev/null", O_RDONLY);
  const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0) _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// Why a finished game failed, from its wait status and standard error, or
// "": killed at the time limit, a sanitizer report, a signal, a non-zero
// exit (with the first line it wrote).
inline std::string failure(bool killed, int status, const std::string& err) {
  if (killed) return "did not end within the time limit (killed)";
  for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:",
                             "UndefinedBehaviorSanitizer"})
    if (err.find(report) != std::string::npos) return std::string("sanitizer report (") + report + ")";
  if (!WIFEXITED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) != 0)
    return "exit status " + std::to_string(WEXITSTATUS(status)) + ": " + err.substr(0, err.find('\n'));
  return "";
}

// Runs games 0 to n - 1, at most `jobs` at once: launch(i) starts game i
// and gives its process id; finished(i, status, killed) is called as each
// ends, a game past `timeout` seconds being killed first.
template <class Launch, class Finished>
void run_all(int n, int jobs, double timeout, Launch launch, Finished finished) {
  using clock = std::chrono::steady_clock;
  struct running { int game; pid_t pid; clock::time_point deadline; bool killed; };
  std::vector<running> now;
  int next = 0;
  while (next < n || !now.empty()) {
    while (next < n && int(now.size()) < jobs) {
      const int game = next++;
      const auto deadline = clock::now() + std::chrono::milliseconds(long(timeout * 1000));
      now.push_back({game, launch(game), deadline, false});
    }
    int status = 0;
    const pid_t done = waitpid(-1, &status, WNOHANG);
    if (done <= 0) {
      for (running& r : now)
        if (!r.killed && clock::now() > r.deadline) {
          kill(r.pid, SIGKILL);
          r.killed = true;
        }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    auto it = std::find_if(now.begin(), now.end(), [&](const running& r) { return r.pid == done; });
    if (it == now.end()) continue;
    const running r = *it;
    now.erase(it);
    finished(r.game, status, r.killed);
  }
}

}  // namespace gamerun
