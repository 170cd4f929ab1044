// seat.cpp: the seat's token, drawn with getrandom, and the guest's seat
// file, written whole (a temporary file renamed into place).
#include "net/seat.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Draws the host's token and keeps the guest's copy on disk as 16 hex digits and a newline. Zero
// means "no seat" throughout: draw_seat_token never yields it, and read_seat returns it for a file
// it cannot accept. This helper loops because getrandom may be interrupted or deliver fewer bytes
// than asked.
bool random_bytes(void* to, size_t n) {
  auto* p = static_cast<unsigned char*>(to);
  while (n > 0) {
    const ssize_t got = getrandom(p, n, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= size_t(got);
  }
  return true;
}

}  // namespace

bool draw_seat_token(uint64_t* token) {
  do {
    if (!random_bytes(token, sizeof *token)) return false;
  } while (*token == 0);
  return true;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a directory, then a --join text
std::string seat_file(const std::string& dir, const std::string& join) {
  if (dir.empty()) return {};
  std::string name = "seat-";
  for (const char c : join) {
    // Other characters become '_', a slash included, so the name stays within dir: "host:4000"
    // gives "seat-host_4000".
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-';
    name += plain ? c : '_';
  }
  return dir + "/" + name;
}

uint64_t read_seat(const std::string& file) {
  if (file.empty()) return 0;
  // A symbolic link is refused, and opening a pipe does not block.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[32] = {};
  // Asks for more than 17 bytes so that a longer file shows itself by its count.
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n != 17 || text[16] != '\n') return 0;
  text[16] = 0;
  char* end = nullptr;
  const uint64_t token = std::strtoull(text, &end, 16);
  // Parsing must reach the 16th character; a stray letter earlier gives 0.
  return end == text + 16 ? token : 0;
}

bool keep_seat(const std::string& file, uint64_t token) {
  if (file.empty()) return false;
  std::error_code ec;
  // An error here is ignored, since the open below then fails.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  const std::string temporary = file + ".new";
  const int fd =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  char text[32];
  // Padded to the width read_seat expects: 255 becomes "00000000000000ff".
  const int len =
      std::snprintf(text, sizeof text, "%016llx\n", static_cast<unsigned long long>(token));
  const bool ok = ::write(fd, text, size_t(len)) == len;
  // The close comes first so it runs even after a failed write; the rename happens only when both
  // succeeded, leaving an earlier seat untouched otherwise.
  if (::close(fd) != 0 || !ok || ::rename(temporary.c_str(), file.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

void forget_seat(const std::string& file) {
  if (!file.empty()) ::unlink(file.c_str());
}
