// safefile.cpp: reading only regular data files, and writing every file
// whole or not at all (a temporary name in the same directory, synced and
// renamed on success, removed on failure; then the directory synced).
#include "platform/safefile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/signals.h"

namespace plat {
namespace {

int write_dir = AT_FDCWD;
std::string write_dir_name = ".";


// What is being written, for the one line that says why it failed.
struct Job {
  const char* what;
  const char* path;  // as the caller named it
  const std::function<bool(std::FILE*)>& fill;
};

// The directory part of a path opened as a handle, and the last part.
struct Place {
  int dir = -1;
  bool owned = false;
  std::string base;
  ~Place() {
    if (owned) ::close(dir);
  }
};

bool find_place(const char* given, Place* p) {
  // "sub/../b.png" names b.png beside the start, whether or not sub exists;
  // under /proc (a handle's name) ".." must leave the directory the handle
  // names, so there the kernel resolves it.
  const bool handle = std::string_view(given).substr(0, 6) == "/proc/";
  const std::string path =
      handle ? std::string(given) : std::filesystem::path(given).lexically_normal().string();
  const size_t slash = path.rfind('/');
  p->base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (p->base.empty() || p->base == "." || p->base == "..") return errno = EISDIR, false;
  if (slash == std::string::npos) {
    p->dir = write_dir;
    return true;
  }
  const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  p->dir = ::openat(write_dir, dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  p->owned = p->dir >= 0;
  return p->owned;
}

// The name of `p`'s directory that the kernel resolves as it is ("" for
// the working directory), for names relative to it.
std::string handle_name(const Place& p) {
  return p.dir == AT_FDCWD ? std::string() : "/proc/self/fd/" + std::to_string(p.dir) + "/";
}

bool complain(const Job& job, int e) {
  if (e)
    plat_message("cannot write %s%s: %s", job.what, job.path, open_error(e));
  else
    plat_message("cannot write %s%s", job.what, job.path);
  return false;
}

// A new file under a free temporary name beside the final one, with the
// final file's permissions when it exists.
int create_temporary(const Place& p, const struct stat* old, std::string* name) {
  static std::minstd_rand pick(static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(time(nullptr)));
  const mode_t mode = old ? (old->st_mode & 07777) : 0666;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%06x~", static_cast<unsigned>(pick() & 0xffffff));
    name->assign(1, '.');
    name->append(p.base, 0, 200);
    name->append(suffix);
    const int fd = ::openat(p.dir, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      if (old) (void)::fchmod(fd, mode);  // the umask may have taken bits away
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Gives the temporary file its final name; `exclusive` never replaces one.
bool put_in_place(const Place& p, const std::string& temporary, bool exclusive) {
  if (!exclusive) return ::renameat(p.dir, temporary.c_str(), p.dir, p.base.c_str()) == 0;
#ifdef RENAME_NOREPLACE  // not in the web build's C library
  if (::renameat2(p.dir, temporary.c_str(), p.dir, p.base.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
#ifdef __EMSCRIPTEN__
  // The web page's memory file system has no second links (linkat always
  // fails, EMLINK) and nothing else writes in it meanwhile: a rename where
  // no file stands is as good.
  struct stat st;
  if (::fstatat(p.dir, p.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return errno = EEXIST, false;
  return ::renameat(p.dir, temporary.c_str(), p.dir, p.base.c_str()) == 0;
#endif
  // A file system without that rename: a second link cannot replace either.
  if (::linkat(p.dir, temporary.c_str(), p.dir, p.base.c_str(), 0) != 0) return false;
  ::unlinkat(p.dir, temporary.c_str(), 0);
  return true;
}

// Makes the directory's new entry durable: without it a power loss soon
// after the rename can bring back the old name, or an empty file. A
// directory that cannot be opened for reading, or a file system that cannot
// sync one (EINVAL, EBADF), has nothing more to do; a real failure (EIO) is
// said.
bool sync_directory(const Place& p) {
  const int fd = ::openat(p.dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EBADF;
  const int e = errno;
  ::close(fd);
  return errno = e, ok;
}

// Runs `fill` on an open descriptor and syncs the file to the disk; errno
// holds the first failure's reason.
bool fill_stream(int fd, const std::function<bool(std::FILE*)>& fill) {
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    const int e = errno;
    ::close(fd);
    return errno = e, false;
  }
  errno = 0;
  bool ok = fill(f);
  int e = errno;
  if (ok && (std::fflush(f) != 0 || std::ferror(f))) ok = false, e = errno;
  if (ok && ::fsync(fd) != 0 && errno != EINVAL) ok = false, e = errno;
  if (std::fclose(f) != 0 && ok) ok = false, e = errno;
  errno = e;
  return ok;
}

// A regular file reached by a name that is no directory entry (a handle's
// name under /proc of a deleted file) is written in place. Opened without
// waiting, and written only once it proves to be a regular file.
bool write_through(const Place& p, const Job& job) {
  const int fd =
      ::openat(p.dir, p.base.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return complain(job, errno);
  struct stat st;
  const int e = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : NOT_REGULAR;
  if (e) {
    ::close(fd);
    return complain(job, e);
  }
  const EndingSignalsHeld hold;  // a regular file: the old one or the new one, never torn
  if (::fcntl(fd, F_SETFL, 0) != 0 || ::ftruncate(fd, 0) != 0) {
    const int failed = errno;
    ::close(fd);
    return complain(job, failed);
  }
  if (!fill_stream(fd, job.fill)) return complain(job, errno);
  return true;
}

// A new file under a temporary name, synced and renamed over the final one
// when it is complete, removed when anything failed; then the directory is
// synced.
bool replace(const Place& p, const struct stat* old, const Job& job, bool exclusive) {
  const EndingSignalsHeld hold;  // a regular file: the old one or the new one, never torn
  std::string temporary;
  const int fd = create_temporary(p, old, &temporary);
  if (fd < 0) return complain(job, errno);
  if (!fill_stream(fd, job.fill) || !put_in_place(p, temporary, exclusive)) {
    const int e = errno;
    ::unlinkat(p.dir, temporary.c_str(), 0);
    if (exclusive && e == EEXIST) return errno = EEXIST, false;
    return complain(job, e);
  }
  if (!sync_directory(p)) {
    plat_message("cannot sync the directory of %s%s: %s", job.what, job.path, std::strerror(errno));
    return false;
  }
  return true;
}

bool is_link(const Place& p) {
  struct stat st;
  return ::fstatat(p.dir, p.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// The absolute name of the regular file `st` that a link leads to.
bool follow_link(const Place& p, const struct stat& st, std::string* target) {
  const std::string name = handle_name(p) + p.base;
  char resolved[PATH_MAX];
  struct stat found;
  if (!::realpath(name.c_str(), resolved) || ::lstat(resolved, &found) != 0 ||
      found.st_dev != st.st_dev || found.st_ino != st.st_ino)
    return false;
  *target = resolved;
  return true;
}

// What a link that leads to no file yet names, taken from the link's own
// directory as the kernel would.
bool link_target(const Place& p, std::string* target) {
  char text[PATH_MAX];
  const ssize_t n = ::readlinkat(p.dir, p.base.c_str(), text, sizeof text - 1);
  if (n <= 0) return false;
  *target = text[0] == '/' ? std::string(text, size_t(n)) : handle_name(p) + std::string(text, size_t(n));
  return true;
}

constexpr int MAX_LINKS = 40;  // as the kernel allows in one name

bool write_named(const char* name, const Job& job, bool exclusive, int links) {
  Place p;
  if (!find_place(name, &p)) return complain(job, errno);
  struct stat st;
  if (::fstatat(p.dir, p.base.c_str(), &st, 0) == 0) {
    if (exclusive) return errno = EEXIST, false;
    // A FIFO or a device could wait for ever or swallow the file: refused.
    if (!S_ISREG(st.st_mode)) return complain(job, S_ISDIR(st.st_mode) ? EISDIR : NOT_REGULAR);
    if (!is_link(p)) return replace(p, &st, job, false);
    // The file a link names is replaced, the link kept; a link that names
    // no file in a directory (a handle's /proc name) is written through.
    std::string target;
    Place q;
    if (!follow_link(p, st, &target)) return write_through(p, job);
    if (!find_place(target.c_str(), &q)) return complain(job, errno);
    return replace(q, &st, job, false);
  }
  if (errno != ENOENT) return complain(job, errno);
  if (!is_link(p)) return replace(p, nullptr, job, exclusive);
  // A link to a file that is not there yet: the file is made where it
  // leads, whole or not at all like any other.
  std::string target;
  if (links >= MAX_LINKS) return complain(job, ELOOP);
  if (!link_target(p, &target)) return complain(job, errno);
  return write_named(target.c_str(), job, exclusive, links + 1);
}

void file_size_exceeded(int) {}

}  // namespace

std::FILE* open_regular(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st;
  std::FILE* f = nullptr;
  if (::fstat(fd, &st) != 0) {
  } else if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    errno = NOT_REGULAR;
  } else if (::fcntl(fd, F_SETFL, 0) == 0) {
    f = ::fdopen(fd, "rb");
  }
  if (!f) {
    const int e = errno;
    ::close(fd);
    errno = e;
  }
  return f;
}

const char* open_error(int error) {
  return error == NOT_REGULAR ? "not a regular file" : std::strerror(error);
}

bool write_file(const char* path, const char* what, const std::function<bool(std::FILE*)>& fill,
                bool exclusive) {
  return write_named(path, Job{what, path, fill}, exclusive, 0);
}

void catch_file_size_signal() {
  // A handler, not SIG_IGN, so that programs the game starts get the
  // default back.
  struct sigaction sa {};
  sa.sa_handler = file_size_exceeded;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGXFSZ, &sa, nullptr);
}

void set_write_directory_here() {
  // Should even this fail, relative names fail rather than land elsewhere.
  write_dir = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  char here[PATH_MAX];
  if (::getcwd(here, sizeof here))
    write_dir_name = here;
  else if (write_dir >= 0)
    write_dir_name = "/proc/self/fd/" + std::to_string(write_dir);
}

std::string write_directory_name() { return write_dir_name; }

}  // namespace plat
