// recorder.cpp: the journal of the running game, appended line by line with
// write(2) so that a key is in the file (the kernel's, at least) before the
// game acts on it; fsync at every phase and at the end.
#include "journal/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/phase.h"
#include "platform/keysource.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

statehash state_hash = nullptr;

class recorder : public KeyObserver {
 public:
  int fd = -1;
  std::string path;
  unsigned long after = 0;  // keys of questions up to this one are in the file already
  unsigned long after_frame = 0;  // the file's frame of the key at `after`
  // Added to this run's frames to give the file's (wrapping: the sum is
  // never below after_frame).
  unsigned long shift = 0;

  bool put(const std::string& line) {
    if (fd < 0) return false;
    size_t done = 0;
    while (done < line.size()) {
      const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return stop(std::strerror(errno));
      done += size_t(n);
    }
    return true;
  }

  // A write failed mid-game: warn once and go on without a journal.
  bool stop(const char* why) {
    plat_message("warning: the journal %s cannot be written: %s; the game goes on without it",
                 path.c_str(), why);
    ::close(fd);
    fd = -1;
    return false;
  }

  void answered(const KeyQuestion& q, int key) override {
    if (q.number == after) shift = after_frame - q.frame;
    if (q.number > after) put(journal_key_line(q.number, q.frame + shift, key));
  }

  void phase_began(KeyAsker a, unsigned long questions) override {
    const char* name = asker_phase_name(a);
    if (questions < after || !name) return;
    int turn = 0, score = 0;
    const std::string hash = state_hash ? state_hash(&turn, &score) : hash_bytes("");
    put(journal_phase_line(questions + 1, name, turn, score, hash));
    if (fd >= 0) ::fsync(fd);
  }
};

recorder rec;
bool observing = false;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Finished or abandoned: a journal that will never be resumed.
bool finished(const fs::path& p) {
  const std::string text = read_file(p);
  return text.rfind("\nend ") != std::string::npos ||
         text.rfind(std::string("\n") + JOURNAL_ABANDONED_LINE) != std::string::npos;
}

}  // namespace

std::string journal_directory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && *state == '/') return std::string(state) + "/dorplewander";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/state/dorplewander";
  return {};
}

std::string journal_new_path(const std::string& dir) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &tm);
  std::string path = dir + "/" + stamp + ".journal";
  std::error_code ec;
  for (int n = 2; fs::exists(path, ec); ++n)
    path = dir + "/" + stamp + "-" + std::to_string(n) + ".journal";
  return path;
}

void journal_prune(const std::string& dir, size_t keep) {
  std::vector<fs::path> done;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".journal" && e.is_regular_file(ec) && finished(e.path()))
      done.push_back(e.path());
  if (done.size() <= keep) return;
  std::sort(done.begin(), done.end());
  for (size_t i = 0; i + keep < done.size(); ++i) fs::remove(done[i], ec);
}

void journal_set_state_hash(statehash hash) { state_hash = hash; }

namespace {

bool open_journal(const std::string& path, int flags) {
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  rec.path = path;
  rec.fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | flags, 0644);
  if (rec.fd < 0) {
    plat_message("warning: the journal %s cannot be written: %s; the game goes on without it",
                 path.c_str(), std::strerror(errno));
    return false;
  }
  if (!observing) key_add_observer(&rec);
  observing = true;
  return true;
}

}  // namespace

bool journal_start(const std::string& path, const journalheader& header) {
  rec.after = 0;
  rec.shift = 0;
  return open_journal(path, O_CREAT | O_TRUNC) && rec.put(journal_header_text(header));
}

bool journal_continue(const std::string& path, size_t length, unsigned long after,
                      unsigned long frame) {
  if (!open_journal(path, 0)) return false;
  rec.after = after;
  rec.after_frame = frame;
  rec.shift = 0;
  if (::ftruncate(rec.fd, off_t(length)) != 0) return rec.stop(std::strerror(errno));
  return true;
}

void journal_finish(const char* winner, int score, int turns, bool quit) {
  if (rec.fd < 0) return;
  rec.put(journal_end_line(winner, score, turns, quit));
  if (rec.fd < 0) return;
  ::fsync(rec.fd);
  ::close(rec.fd);
  rec.fd = -1;
}

const std::string& journal_path() { return rec.path; }

void journal_abandon(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return;
  const std::string line = JOURNAL_ABANDONED_LINE;
  if (::write(fd, line.data(), line.size()) < 0) {
    // Not marked: it is offered again next time, nothing is lost.
  }
  ::close(fd);
}
