// exec.cpp: an outside program as a side's player. The game starts it with
// pipes on its standard input and output (no shell: the command is split on
// spaces and run directly, in the directory the game was started in). For
// each question it writes one line, the game-state dump with "asking"
// ("test" or "read") and "frame", and reads one line back: one key-script
// key or token, or <none> ("no key now", only to a test). A malformed
// answer, no answer within ANSWER_SECONDS, or the program's end stops the
// game with one line naming the program and the problem, status 1.
//
// The program runs in a process group of its own, and the whole group is
// ended with it: when the game ends (after a grace time for the program to
// end by itself at the end of its input), when the program is given up on,
// and on a signal that ends the game. The program's own end counts as its
// end even while a process it started still holds its pipes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "ai/gameview.h"
#include "ai/players.h"
#include "platform/keyscript.h"
#include "platform/platform.h"
#include "platform/signals.h"
#include "platform/words.h"

extern char** environ;

namespace {

constexpr int ANSWER_SECONDS = 10;
constexpr size_t MAX_ANSWER = 256;   // longer lines are malformed
constexpr int EXIT_GRACE_MS = 1000;  // a program's time to end after its input closes
constexpr int TERM_GRACE_MS = 500;   // its processes' time to end after SIGTERM, before SIGKILL
constexpr int ENDED_WAIT_MS = 500;   // after its output closed, the time to learn its status
constexpr int WATCH_MS = 50;         // while it is waited for, how often its own end is looked for

using Clock = std::chrono::steady_clock;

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

void sleep_ms(int ms) {
  const timespec t{0, long(ms) * 1000 * 1000};
  nanosleep(&t, nullptr);
}

class ExecPlayer;
// The programs started and not ended yet: ended at exit and on a signal
// that ends the game.
std::vector<ExecPlayer*> running;

void end_programs(const std::vector<ExecPlayer*>& list, int grace_ms);

class ExecPlayer : public KeySource {
 public:
  explicit ExecPlayer(std::string label) : label_(std::move(label)) {}
  ~ExecPlayer() override { stop(EXIT_GRACE_MS); }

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
    // A group of its own (its number is the program's): every process it
    // starts can be ended with it.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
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
    alive_ = true;
    to_ = in[1];
    from_ = out[0];
    fcntl(to_, F_SETFL, O_NONBLOCK);
    fcntl(from_, F_SETFL, O_NONBLOCK);
    // A program that stopped reading gives EPIPE, not the signal.
    signal(SIGPIPE, SIG_IGN);
    const plat::EndingSignalsHeld held;
    running.push_back(this);
    return true;
  }

  int answer(const KeyQuestion& q) override {
    const std::string line =
        ai::state_line(std::string(", \"asking\": \"") + (q.blocking ? "read" : "test") +
                       "\", \"frame\": " + std::to_string(q.frame)) + "\n";
    const auto deadline = Clock::now() + std::chrono::seconds(ANSWER_SECONDS);
    if (exited()) ended();
    send(line, deadline);
    const std::string reply = receive(deadline);
    const int key = parse_answer(reply);
    if (key == MALFORMED)
      fail("malformed answer '" + shown(reply) + "' (one key, a key token such as <Right>, or <none>)");
    if (key == KEY_NONE && q.blocking) fail("answered <none> to a read, which needs a key");
    return key;
  }

  // Ends the program and its processes (end_programs), after `grace_ms`
  // for it to end by itself.
  void stop(int grace_ms) { end_programs({this}, grace_ms); }

  // The steps of ending (end_programs). Those that do not change the pipes
  // or the list are safe in a signal handler.
  void close_pipes() {
    if (to_ >= 0) close(to_), to_ = -1;
    if (from_ >= 0) close(from_), from_ = -1;
  }

  // True once the program itself has ended; it is reaped then, and its
  // group keeps its number while any process in it lives.
  bool exited() {
    if (!alive_) return true;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return false;
    if (r == pid_) status_ = status, status_known_ = true;
    alive_ = false;  // reaped, or (ECHILD) not ours to wait for
    return true;
  }

  // True while the program or a process in its group lives.
  bool group_lives() const { return pid_ > 1 && (alive_ || ::kill(-pid_, 0) == 0); }

  // The signal to the group, and to the program itself should it have
  // moved to another (its number is its own until it is reaped).
  void signal_group(int sig) const {
    if (!group_lives()) return;
    ::kill(-pid_, sig);
    if (alive_ && getpgid(pid_) != pid_) ::kill(pid_, sig);
  }

  // Reaps the program (it has had SIGKILL) and forgets it.
  void forget() {
    if (alive_ && pid_ > 0) waitpid(pid_, nullptr, 0);
    alive_ = false;
    pid_ = -1;
    const plat::EndingSignalsHeld held;
    std::erase(running, this);
  }

 private:
  [[noreturn]] void fail(const std::string& problem) {
    std::fprintf(stderr, "dorplewander: %s: %s\n", label_.c_str(), problem.c_str());
    stop(0);
    plat_exit(1);
  }

  // The program's end as a message, once it has ended or its output has
  // closed: how it ended, when it does so within a moment.
  [[noreturn]] void ended() {
    for (int waited = 0; !exited() && waited < ENDED_WAIT_MS; waited += 10) sleep_ms(10);
    if (status_known_ && WIFSIGNALED(status_))
      fail("the program was ended by signal " + std::to_string(WTERMSIG(status_)));
    if (status_known_)
      fail("the program exited with status " + std::to_string(WEXITSTATUS(status_)));
    fail("the program ended its output");
  }

  // Waits for the pipe, and meanwhile for the program's own end: a process
  // it started may hold the pipe open after it.
  int wait_for(int fd, short events, Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
      fail("no answer within " + std::to_string(ANSWER_SECONDS) + " seconds");
    pollfd p{fd, events, 0};
    const int r = poll(&p, 1, int(std::min<long>(left.count(), WATCH_MS)));
    if (r < 0 && errno != EINTR) fail(std::string("cannot wait for the program: ") + std::strerror(errno));
    if (r == 0 && exited()) ended();
    return r > 0 ? p.revents : 0;
  }

  void send(const std::string& line, Clock::time_point deadline) {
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

  std::string receive(Clock::time_point deadline) {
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
  pid_t pid_ = -1;      // the program's, and its process group's
  bool alive_ = false;  // the program is not reaped yet
  int status_ = 0;      // how it ended, once status_known_
  bool status_known_ = false;
  int to_ = -1, from_ = -1;
  std::string buffer_;
};

// Waits up to `ms` for `done` to hold for every program.
template <typename Done>
void wait_until(const std::vector<ExecPlayer*>& list, int ms, Done done) {
  for (int waited = 0;; waited += 10) {
    bool all = true;
    for (ExecPlayer* p : list) all = done(p) && all;
    if (all || waited >= ms) return;
    sleep_ms(10);
  }
}

// SIGTERM to the programs' groups, then SIGKILL to those with a process
// left after TERM_GRACE_MS. Safe in a signal handler.
void end_groups(const std::vector<ExecPlayer*>& list) {
  for (ExecPlayer* p : list) p->signal_group(SIGTERM);
  wait_until(list, TERM_GRACE_MS, [](ExecPlayer* p) {
    p->exited();
    return !p->group_lives();
  });
  for (ExecPlayer* p : list) p->signal_group(SIGKILL);
}

// Closes the programs' pipes, gives them `grace_ms` to end by themselves,
// ends their groups and reaps them.
void end_programs(const std::vector<ExecPlayer*>& list, int grace_ms) {
  for (ExecPlayer* p : list) p->close_pipes();
  wait_until(list, grace_ms, [](ExecPlayer* p) { return p->exited(); });
  end_groups(list);
  for (ExecPlayer* p : list) p->forget();
}

void stop_all() { end_programs(std::vector<ExecPlayer*>(running), EXIT_GRACE_MS); }

void stop_all_on_signal() { end_groups(running); }

}  // namespace

KeySource* make_exec(const std::string& command, const PlayerConfig&, std::string* error) {
  const std::string label = "exec:" + command;
  const std::vector<std::string_view> split = plat::split_words(command);
  const std::vector<std::string> words(split.begin(), split.end());
  if (words.empty()) return *error = label + ": no program named", nullptr;
  // Before the program starts: a signal that ends the game from then on
  // ends the program too.
  plat_before_ending_signal(stop_all_on_signal);
  auto* player = new ExecPlayer(label);
  if (!player->start(words, error)) {
    delete player;
    return nullptr;
  }
  static const bool registered = std::atexit(stop_all) == 0;
  (void)registered;
  return player;
}
