// result.cpp: the result of an ended game as one JSON object (--result FILE):
// who won, the score and turns, the seed, both sides' players and whether a
// player gave up.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/dorple.h"
#include "platform/stdlib16.h"

namespace {

// A JSON string: the player names come from the command line.
std::string quoted(const char* s) {
  std::string out = "\"";
  for (; *s; ++s) {
    const unsigned char c = static_cast<unsigned char>(*s);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// Writes the text to a temporary file of its own beside `path`, then
// renames it over `path`, so a reader sees the whole file or none.
bool write_whole(const char* path, const std::string& text) {
  std::string temporary = std::string(path) + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd >= 0) fchmod(fd, 0644);  // as an ordinary new file, not mkstemp's 0600
  std::FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (fd >= 0 && !f) close(fd);
  bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f && std::fclose(f) != 0) ok = false;
  if (ok && std::rename(temporary.c_str(), path) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "dorplewander: cannot write the result file %s: %s\n", path,
                 std::strerror(errno));
    if (fd >= 0) std::remove(temporary.c_str());
  }
  return ok;
}

}  // namespace

bool write_result(const char* path, const std::string players[2]) {
  std::string text = "{\"winner\": \"";
  text += score > 3 ? "dorples" : "grumjugs";
  text += "\", \"score\": " + std::to_string(score) + ", \"turns\": " + std::to_string(turns) +
          ", \"seed\": " + std::to_string(dw::seed()) + ", \"dorples\": " + quoted(players[0].c_str()) +
          ", \"grumjugs\": " + quoted(players[1].c_str()) +
          ", \"quit\": " + (quit_game ? "true" : "false") + "}\n";
  return write_whole(path, text);
}
