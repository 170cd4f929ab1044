// recorder.cpp: the journal of the running game, appended line by line with
// write(2) so that a key is in the file (the kernel's, at least) before the
// game acts on it; fsync at every phase and at the end. The file is locked
// (flock, released when it closes) for as long as it is written.
#include "journal/recorder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "game/phase.h"
#include "platform/keysource.h"
#include "platform/platform.h"
#include "platform/safefile.h"

namespace fs = std::filesystem;

namespace {

// While this is null, phase lines carry turn 0, score 0 and the hash of no bytes.
statehash state_hash = nullptr;

// The header's lines, which are no entries: the magic, program, seed,
// points, players and settings lines and one a data file (far fewer).
constexpr size_t HEADER_LINES = 4096;

class Recorder : public KeyObserver {
 public:
  int fd = -1;
  std::string path;
  unsigned long after = 0;  // keys of questions up to this one are in the file already
  unsigned long after_frame = 0;  // the file's frame of the key at `after`
  // Added to this run's frames to give the file's (wrapping: the sum is
  // never below after_frame). Nothing when the replay kept step with the
  // game that wrote the file; a side played by another player now (a
  // program's side by the person) may count its frames differently.
  unsigned long shift = 0;

  size_t bytes = 0, lines = 0;  // in the file so far

  bool put(const std::string& line) {
    if (fd < 0) return false;
    // Never more than a reader takes: the journal ends here, the game goes on.
    if (bytes + line.size() > JOURNAL_MAX_BYTES || lines + 1 > JOURNAL_MAX_ENTRIES + HEADER_LINES)
      return stop("it is full (the most a journal holds)");
    for (size_t at = 0, end; (end = line.find('\n', at)) != std::string::npos; at = end + 1)
      if (end - at > JOURNAL_MAX_LINE) return stop("a line of it is longer than a journal holds");
    bytes += line.size();
    lines += 1;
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
    // Makes put return early from now on, which keeps the warning to one.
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

Recorder rec;
// Keeps rec from being registered twice, which would write each key twice.
bool observing = false;

bool digits(std::string_view s, size_t at, size_t n) {
  if (at + n > s.size()) return false;
  for (size_t i = at; i < at + n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// A finished (or abandoned) journal the game wrote, which it may delete.
struct Prunable {
  JournalStamp stamp;
  fs::path path;
  dev_t dev;
  ino_t ino;
};

// The journal at `p` when the game may delete it: a regular file (not a
// link) that no game holds, whose header the game wrote, finished or
// abandoned.
bool may_prune(const fs::path& p, struct stat* st) {
  std::string error;
  const int fd = journal_claim(p.string(), true, &error);
  if (fd < 0) return false;
  const std::optional<std::string> text =
      ::fstat(fd, st) == 0 ? read_journal_text(fd, &error) : std::nullopt;
  Journal j;
  const bool ok = text && read_journal(*text, &j, nullptr) && (j.finished || j.abandoned) &&
                  journal_written_here(*text, j);
  ::close(fd);
  return ok;
}

}  // namespace

// Relative paths in either variable are ignored. The result is empty when neither gives an
// absolute path.
std::string journal_directory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && *state == '/') return std::string(state) + "/dorplewander";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/state/dorplewander";
  return {};
}

// Only picks a free name and creates nothing. A second journal within the same second gets "-2"
// after the stamp.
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

bool journal_stamp(const std::string& name, JournalStamp* stamp) {
  // 2026-12-20T11-20-05.journal, or 2026-12-20T11-20-05-2.journal
  constexpr std::string_view ext = ".journal";
  if (name.size() < 19 + ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
    return false;
  const std::string_view n(name);
  if (!digits(n, 0, 4) || n[4] != '-' || !digits(n, 5, 2) || n[7] != '-' || !digits(n, 8, 2) ||
      n[10] != 'T' || !digits(n, 11, 2) || n[13] != '-' || !digits(n, 14, 2) || n[16] != '-' ||
      !digits(n, 17, 2))
    return false;
  const std::string_view rest = n.substr(19, n.size() - 19 - ext.size());
  int count = 1;
  if (!rest.empty()) {
    if (rest.size() < 2 || rest.size() > 7 || rest[0] != '-' || rest[1] == '0' ||
        !digits(rest, 1, rest.size() - 1))
      return false;
    count = std::stoi(std::string(rest.substr(1)));
  }
  stamp->time = name.substr(0, 19);
  stamp->count = count;
  return true;
}

int journal_claim(const std::string& path, bool no_links, std::string* error) {
  int fd = open_journal_file(path, true, no_links, error);
  // One that cannot be written is still played (the game goes on without
  // writing it, with one warning).
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = open_journal_file(path, false, no_links, error);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    *error = errno == EWOULDBLOCK ? JOURNAL_IN_USE : std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

bool journal_written_here(std::string_view text, const Journal& j) {
  if (j.header.program.empty()) return false;
  const std::string header = journal_header_text(j.header);
  return text.substr(0, header.size()) == header;
}

void journal_prune(const std::string& dir, size_t keep) {
  std::vector<Prunable> done;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    JournalStamp stamp;
    struct stat st {};
    if (!journal_stamp(e.path().filename().string(), &stamp) || !may_prune(e.path(), &st)) continue;
    done.push_back({stamp, e.path(), st.st_dev, st.st_ino});
  }
  if (done.size() <= keep) return;
  std::sort(done.begin(), done.end(),
            [](const Prunable& a, const Prunable& b) { return a.stamp < b.stamp; });
  for (size_t i = 0; i + keep < done.size(); ++i) {
    // Looked at again just before it goes: the same file, still free.
    struct stat st {};
    const Prunable& p = done[i];
    if (!may_prune(p.path, &st) || st.st_dev != p.dev || st.st_ino != p.ino) continue;
    ::unlink(p.path.c_str());
  }
}

void journal_set_state_hash(statehash hash) { state_hash = hash; }

namespace {

// What a journal holds when the recorder takes it on: nothing when it is
// new; a resumed one's header and keys.
struct InFile {
  unsigned long after = 0, after_frame = 0;  // the question and frame of its last key
  size_t bytes = 0, lines = 0;
};

void observe(int fd, const std::string& path, const InFile& held) {
  rec.bytes = held.bytes;
  rec.lines = held.lines;
  rec.fd = fd;
  rec.path = path;
  rec.after = held.after;
  rec.after_frame = held.after_frame;
  rec.shift = 0;
  if (!observing) key_add_observer(&rec);
  observing = true;
}

}  // namespace

namespace {

bool cannot_write(const std::string& path, int error) {
  plat_message("warning: the journal %s cannot be written: %s; the game goes on without it",
               path.c_str(), plat::open_error(error));
  return false;
}

// Opens the journal named on the command line to write, without waiting
// and without truncating it (a journal another game writes is left whole):
// -1 with errno set, plat::NOT_REGULAR for anything but a regular file. A
// FIFO no one reads would keep the game waiting for ever (opened without
// waiting, it fails with ENXIO), a device would swallow the journal.
int open_named(const std::string& path) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    if (errno == ENXIO) errno = plat::NOT_REGULAR;
    return -1;
  }
  struct stat st {};
  int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : plat::NOT_REGULAR;
  const int flags = error ? -1 : ::fcntl(fd, F_GETFL);
  if (!error && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) error = errno;
  if (error == 0) return fd;
  ::close(fd);
  errno = error;
  return -1;
}

bool start(int fd, const std::string& path, const JournalHeader& header) {
  observe(fd, path, {});
  return rec.put(journal_header_text(header));
}

}  // namespace

bool journal_start_new(const std::string& dir, const JournalHeader& header) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::string path;
  for (int tries = 0; tries < 100; ++tries) {
    path = journal_new_path(dir);
    // A new file, never one that is there already (another game's, or a link).
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX | LOCK_NB);
      if (start(fd, path, header)) return true;
      ::unlink(path.c_str());  // (its header could not be written: it holds nothing)
      return false;
    }
    if (errno != EEXIST) break;
  }
  return cannot_write(path, errno);
}

bool journal_start(const std::string& path, const JournalHeader& header) {
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  const int fd = open_named(path);
  if (fd < 0) return cannot_write(path, errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    plat_fatal(1, "%s: %s", path.c_str(), JOURNAL_IN_USE);
  if (::ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    return cannot_write(path, error);
  }
  return start(fd, path, header);
}

bool journal_continue(int fd, const std::string& path, size_t length, size_t entries,
                      unsigned long after, unsigned long frame) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) errno = EACCES;
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY || ::fcntl(fd, F_SETFL, flags | O_APPEND) != 0) {
    const int error = errno;
    ::close(fd);
    return cannot_write(path, error);
  }
  observe(fd, path, {.after = after, .after_frame = frame, .bytes = length, .lines = entries});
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

void journal_abandon(int fd) {
  const std::string line = JOURNAL_ABANDONED_LINE;
  const off_t end = ::lseek(fd, 0, SEEK_END);
  if (end < 0 || ::write(fd, line.data(), line.size()) < 0) {
    // Not marked: it is offered again next time, nothing is lost.
  }
  ::close(fd);
}
