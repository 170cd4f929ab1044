// exec.cpp: an outside program as a side's player. The game starts it with
// pipes on its standard input and output (no shell: the command is split on
// spaces and run directly, in the directory the game was started in). For
// each question it writes one line, the game-state dump with "asking"
// ("test" or "read") and "frame", and reads one line back: one key-script
// key or token, or <none> ("no key now", only to a test). A malformed
// answer, no answer within ANSWER_SECONDS, or the program's end stops the
// game with one line naming the program and the problem, status 1.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ai/gameview.h"
#include "ai/players.h"
#include "platform/keyscript.h"
#include "platform/platform.h"
#include "platform/words.h"

extern char** environ;

namespace {

constexpr int ANSWER_SECONDS = 10;
constexpr size_t MAX_ANSWER = 256;   // longer lines are malformed
constexpr int EXIT_GRACE_MS = 1000;  // a program's time to end after its input closes
constexpr int ENDED_WAIT_MS = 500;   // after its output closed, the time to learn its status

using clock_type = std::chrono::steady_clock;

// The answer as the message shows it: printable, cut short.
std::string shown(const std::string& answer) {
  std::string s;
  for (char c : answer.substr(0, 40)) s += (c >= 0x20 && c < 0x7f) ? c : '?';
  return answer.size() > 40 ? s + "..." : s;
}

// One answer line: a key code, KEY_NONE for <none>, or -2 when malformed.
constexpr int MALFORMED = -2;

int parse_answer(const std::string& line) {
  std::string lower;
  for (char c : line) lower += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (lower == "<none>") return KEY_NONE;
  std::vector<plat::ScriptStep> steps;
  plat::ScriptError error;
  if (!plat::parse_key_script(line, &steps, &error)) return MALFORMED;
  for (const plat::ScriptStep& s : steps)
    if (s.kind != plat::ScriptStep::Key) return MALFORMED;  // waits, shots and dumps are the script's
  if (steps.size() == 1 && steps[0].value != 0) return steps[0].value;
  if (steps.size() == 2 && steps[0].value == 0) return KEY_EXTENDED | steps[1].value;
  return MALFORMED;
}

class execplayer;
std::vector<execplayer*> running;  // ended at exit: pipes closed, children reaped

class execplayer : public keysource {
 public:
  explicit execplayer(std::string label) : label_(std::move(label)) {}
  ~execplayer() override { stop(false); }

  bool start(const std::vector<std::string>& words, std::string* error) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return *error = label_ + ": cannot make a pipe: " + std::strerror(errno), false;
    if (pipe2(out, O_CLOEXEC) != 0) {
      *error = label_ + ": cannot make a pipe: " + std::strerror(errno);
      close(in[0]), close(in[1]);
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The start directory first: where it has no usable path its name is
    // the game's handle under /proc/self/fd, which the next step closes.
    posix_spawn_file_actions_addchdir_np(&actions, plat_start_directory());
    // Only its pipes and standard error: no other file the game holds open
    // (the journal, data files) reaches the program.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    const int failed = posix_spawnp(&pid_, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(in[0]);
    close(out[1]);
    if (failed) {
      close(in[1]);
      close(out[0]);
      pid_ = -1;
      *error = label_ + ": cannot start the program: " + std::strerror(failed);
      return false;
    }
    to_ = in[1];
    from_ = out[0];
    fcntl(to_, F_SETFL, O_NONBLOCK);
    fcntl(from_, F_SETFL, O_NONBLOCK);
    // A program that stopped reading gives EPIPE, not the signal.
    signal(SIGPIPE, SIG_IGN);
    running.push_back(this);
    return true;
  }

  int answer(const keyquestion& q) override {
    const std::string line =
        ai::state_line(std::string(", \"asking\": \"") + (q.blocking ? "read" : "test") +
                       "\", \"frame\": " + std::to_string(q.frame)) + "\n";
    const auto deadline = clock_type::now() + std::chrono::seconds(ANSWER_SECONDS);
    send(line, deadline);
    const std::string reply = receive(deadline);
    const int key = parse_answer(reply);
    if (key == MALFORMED)
      fail("malformed answer '" + shown(reply) + "' (one key, a key token such as <Right>, or <none>)");
    if (key == KEY_NONE && q.blocking) fail("answered <none> to a read, which needs a key");
    return key;
  }

  // Closes the pipes and reaps the child: `kill` at once, else after a
  // grace time for the program to end by itself.
  void stop(bool kill_now) {
    if (to_ >= 0) close(to_), to_ = -1;
    if (from_ >= 0) close(from_), from_ = -1;
    if (pid_ <= 0) return;
    if (kill_now) ::kill(pid_, SIGKILL);
    for (int waited = 0; waitpid(pid_, nullptr, WNOHANG) == 0; waited += 10) {
      if (waited >= EXIT_GRACE_MS) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        break;
      }
      usleep(10 * 1000);
    }
    pid_ = -1;
  }

 private:
  [[noreturn]] void fail(const std::string& problem) {
    std::fprintf(stderr, "dorplewander: %s: %s\n", label_.c_str(), problem.c_str());
    stop(true);
    plat_exit(1);
  }

  // The program's end as a message, once its output has closed: how it
  // ended, when it does so within a moment.
  [[noreturn]] void ended() {
    int status = 0;
    for (int waited = 0; pid_ > 0 && waited < ENDED_WAIT_MS; waited += 10) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        if (WIFSIGNALED(status)) fail("the program was ended by signal " + std::to_string(WTERMSIG(status)));
        fail("the program exited with status " + std::to_string(WEXITSTATUS(status)));
      }
      usleep(10 * 1000);
    }
    fail("the program ended its output");
  }

  int wait_for(int fd, short events, clock_type::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now());
    if (left.count() <= 0)
      fail("no answer within " + std::to_string(ANSWER_SECONDS) + " seconds");
    pollfd p{fd, events, 0};
    const int r = poll(&p, 1, int(left.count()));
    if (r < 0 && errno != EINTR) fail(std::string("cannot wait for the program: ") + std::strerror(errno));
    return r > 0 ? p.revents : 0;
  }

  void send(const std::string& line, clock_type::time_point deadline) {
    size_t done = 0;
    while (done < line.size()) {
      const ssize_t n = write(to_, line.data() + done, line.size() - done);
      if (n > 0) {
        done += size_t(n);
      } else if (n < 0 && errno == EPIPE) {
        ended();
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        fail(std::string("cannot write to the program: ") + std::strerror(errno));
      } else {
        wait_for(to_, POLLOUT, deadline);
      }
    }
  }

  std::string receive(clock_type::time_point deadline) {
    for (;;) {
      const size_t eol = buffer_.find('\n');
      if (eol != std::string::npos) {
        std::string reply = buffer_.substr(0, eol);
        buffer_.erase(0, eol + 1);
        if (!reply.empty() && reply.back() == '\r') reply.pop_back();
        return reply;
      }
      if (buffer_.size() > MAX_ANSWER) fail("malformed answer '" + shown(buffer_) + "' (too long)");
      char chunk[512];
      const ssize_t n = read(from_, chunk, sizeof chunk);
      if (n > 0) {
        buffer_.append(chunk, size_t(n));
      } else if (n == 0) {
        ended();
      } else if (errno != EAGAIN && errno != EINTR) {
        fail(std::string("cannot read from the program: ") + std::strerror(errno));
      } else {
        wait_for(from_, POLLIN, deadline);
      }
    }
  }

  std::string label_;
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string buffer_;
};

void stop_all() {
  for (execplayer* p : running) p->stop(false);
}

}  // namespace

keysource* make_exec(const std::string& command, const playerconfig&, std::string* error) {
  const std::string label = "exec:" + command;
  const std::vector<std::string_view> split = plat::split_words(command);
  const std::vector<std::string> words(split.begin(), split.end());
  if (words.empty()) return *error = label + ": no program named", nullptr;
  auto* player = new execplayer(label);
  if (!player->start(words, error)) {
    delete player;
    return nullptr;
  }
  static const bool registered = std::atexit(stop_all) == 0;
  (void)registered;
  return player;
}
