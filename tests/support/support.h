// support.h: helpers every test suite shares: reading PNG files back,
// running a program with a time limit, temporary directories, and the
// paths of the build.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace support {

// The dorplewander binary, the built data directory, the repository root.
std::string dorple_bin();
std::string dorple_data();
std::string source_dir();

// The whole file's bytes (empty when it cannot be read).
std::string slurp(const std::string& path);

struct PngImage {
  int width = 0, height = 0;
  int bit_depth = 0, color_type = 0;          // as in the file's header
  std::vector<uint8_t> indices;               // width * height palette indices
  std::vector<uint8_t> palette;               // 3 bytes per entry, 8-bit channels
  bool has_phys = false;
  uint32_t phys_x = 0, phys_y = 0;            // pixels per unit
  int phys_unit = 0;
};

// Reads an 8-bit (or smaller) palette PNG; false with *error otherwise.
bool read_png(const std::string& path, PngImage* image, std::string* error = nullptr);

struct RunOptions {
  std::string cwd;                            // empty: the current directory
  std::string stdin_text;                     // fed to the program, then closed
  std::vector<std::string> env;               // extra "NAME=value" entries
  std::vector<std::string> unset_env;         // names taken out of the environment
  double timeout_seconds = 60;
  int kill_signal = 9;                        // sent at the time limit (SIGKILL)
  // Asked about every 50 ms while the program runs: true sends kill_signal
  // now (a test that stops a program once it has reached some point).
  std::function<bool()> stop_when;
  // Called in the child just before the program starts (async-signal-safe
  // calls only, such as setrlimit): the limits it runs under.
  std::function<void()> in_child;
  // Called with the program's process id once it has started (a test that
  // stops and continues it).
  std::function<void(int pid)> started;
};

struct RunResult {
  int status = -1;         // exit status; 128 + n after signal n
  bool timed_out = false;  // killed after the time limit
  std::string out, err;
};

// Runs the program with the arguments (no shell), capturing its output.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options = {});

// A UDP socket bound to a free port on loopback; *port is the port.
int loopback_udp_socket(int* port);
// A UDP port on loopback that was free a moment ago (taken and given back).
int free_udp_port();

// A fresh directory, removed with everything in it when destroyed.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A private X server (Xvfb) with one screen ("1920x1080x24"), on a display
// number it picks itself; none when Xvfb is not installed or did not start.
class PrivateX {
 public:
  explicit PrivateX(const std::string& screen);
  ~PrivateX();  // ends the server
  PrivateX(const PrivateX&) = delete;
  PrivateX& operator=(const PrivateX&) = delete;
  bool running() const { return pid_ > 0; }
  const std::string& display() const { return display_; }  // ":N"
  const std::string& why_not() const { return why_not_; }
  void kill();  // kills the server at once (SIGKILL) and waits for it

 private:
  int pid_ = -1;
  std::string display_, why_not_;
};

// Writes text or bytes to a file; false on failure.
bool write_text(const std::string& path, const std::string& text);

// Keeps an object the game never frees (maps, pieces, frame rings) reachable
// until the program ends, so that leak checking stays quiet; returns it.
template <class T>
T* keep(T* p) {
  static auto* kept = new std::vector<void*>;
  kept->push_back(p);
  return p;
}

}  // namespace support
