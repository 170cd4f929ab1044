// support.cpp: the shared test helpers.
#include "support/support.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace support {

// Gives tests their contact with the outside world: build paths, palette images, child processes,
// scratch directories, a private X display and loopback ports. Most failures come back as a return
// value or stored text, but a TempDir that cannot be created aborts the program. run_program and
// PrivateX both fork, exec and reap their child, and talk to it over close-on-exec pipes. After
// the first run_program call that gets its pipes, SIGPIPE stays ignored in the whole test process.
std::string dorple_bin() { return DORPLE_BIN; }
std::string dorple_data() { return DORPLE_DATA; }
std::string source_dir() { return DORPLE_SOURCE; }

bool read_png(const std::string& path, PngImage* image, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return fail(std::strerror(errno));
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // setjmp returns 0 at first; a later libpng error jumps back here with a non-zero value, so this
  // branch cleans up for creation and decoding failures alike.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return fail("not a readable PNG");
  }
  png_init_io(png, f);
  png_read_info(png, info);
  PngImage img;
  img.width = static_cast<int>(png_get_image_width(png, info));
  img.height = static_cast<int>(png_get_image_height(png, info));
  img.bit_depth = png_get_bit_depth(png, info);
  img.color_type = png_get_color_type(png, info);
  const bool indexed = img.color_type == PNG_COLOR_TYPE_PALETTE;
  if (indexed) {
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count))
      for (int i = 0; i < count; ++i)
        img.palette.insert(img.palette.end(), {colours[i].red, colours[i].green, colours[i].blue});
    // Unpacks 1, 2 and 4-bit pixels to one byte each, which the row copy below relies on: a row of
    // 10 one-bit pixels grows from 2 bytes to 10. bit_depth keeps the header's value.
    if (img.bit_depth < 8) png_set_packing(png);
  }
  png_uint_32 rx = 0, ry = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &rx, &ry, &unit)) {
    img.has_phys = true;
    img.phys_x = rx;
    img.phys_y = ry;
    img.phys_unit = unit;
  }
  // Has to come after the packing request and before png_get_rowbytes, which otherwise reports the
  // packed row size.
  png_read_update_info(png, info);
  const size_t rowbytes = png_get_rowbytes(png, info);
  std::vector<uint8_t> data(rowbytes * static_cast<size_t>(img.height));
  std::vector<png_bytep> rows(static_cast<size_t>(img.height));
  for (int y = 0; y < img.height; ++y) rows[static_cast<size_t>(y)] = data.data() + rowbytes * y;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  if (!indexed) return fail("not a palette image");
  img.indices.resize(static_cast<size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y)
    std::memcpy(img.indices.data() + static_cast<size_t>(y) * img.width, rows[static_cast<size_t>(y)],
                static_cast<size_t>(img.width));
  *image = std::move(img);
  return true;
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options) {
  RunResult result;
  int in[2], out[2], err[2];
  // Close-on-exec leaves the program only the copies that dup2 makes on 0, 1 and 2. If it
  // inherited the write end of its own input, it would never see end of file there.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) {
    result.err = "pipe failed";
    return result;
  }
  std::vector<std::string> argv_s{program};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into argv_s, which must stay unchanged until execv.
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    // Removal comes first, so a name in both lists ends up with the value from env.
    for (const std::string& e : options.unset_env) unsetenv(e.c_str());
    for (const std::string& e : options.env) putenv(const_cast<char*>(e.c_str()));
    if (options.in_child) options.in_child();
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
  }
  // While the parent held a write end of out or err, reading them would never reach end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (options.started && pid > 0) options.started(pid);
  // Feed standard input, then close it (ignore a child that does not read).
  signal(SIGPIPE, SIG_IGN);
  size_t fed = 0;
  // A blocking write of a large input could deadlock: the child stuck on a full output pipe, the
  // parent stuck here instead of draining it.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(options.timeout_seconds * 1000));
  int in_fd = in[1];
  if (options.stdin_text.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  bool out_open = true, err_open = true;
  // The loop ends when both outputs reach end of file, not when the child exits.
  while (out_open || err_open) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || (options.stop_when && options.stop_when())) {
      // A stop asked for by stop_when before the deadline leaves timed_out false.
      result.timed_out = left.count() <= 0;
      kill(pid, options.kill_signal);
      break;
    }
    // poll skips negative descriptors, so finished streams drop out while the indexes stay fixed.
    pollfd fds[3] = {{out_open ? out[0] : -1, POLLIN, 0},
                     {err_open ? err[0] : -1, POLLIN, 0},
                     {in_fd, POLLOUT, 0}};
    const long wait_ms = options.stop_when ? std::min<long>(50, left.count()) : long(left.count());
    if (poll(fds, 3, static_cast<int>(wait_ms)) < 0 && errno != EINTR) break;
    char buf[65536];
    for (int i = 0; i < 2; ++i) {
      // A hang-up can arrive with output still in the pipe, so reading goes on until read returns
      // no data.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
      } else {
        (i == 0 ? out_open : err_open) = false;
      }
    }
    if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = write(in_fd, options.stdin_text.data() + fed, options.stdin_text.size() - fed);
      if (n > 0) fed += static_cast<size_t>(n);
      if (n < 0 || fed == options.stdin_text.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by SIGKILL (9) gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so the string itself becomes the directory's name.
  std::string pattern = (std::filesystem::temp_directory_path() / "dorple-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, a failed removal is ignored instead of throwing from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// Xvfb writes the display number it took to -displayfd's descriptor.
PrivateX::PrivateX(const std::string& screen) {
  int fd[2];
  if (pipe2(fd, O_CLOEXEC)) {
    why_not_ = "pipe failed";
    return;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    const int w = dup(fd[1]);  // without close-on-exec
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    const std::string w_text = std::to_string(w);
    execlp("Xvfb", "Xvfb", "-displayfd", w_text.c_str(), "-screen", "0", screen.c_str(),
           "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With this copy closed, a server that dies early gives end of file at once instead of using up
  // the poll limit.
  close(fd[1]);
  std::string number;
  pollfd p{fd[0], POLLIN, 0};
  char c;
  while (poll(&p, 1, 10000) > 0 && read(fd[0], &c, 1) == 1 && c != '\n') number += c;
  close(fd[0]);
  if (pid < 0 || number.empty()) {
    why_not_ = "Xvfb is not installed or did not start (tools/setup.sh installs it)";
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    return;
  }
  // Set only once a display number has arrived, so running() implies a filled display().
  pid_ = pid;
  display_ = ":" + number;
}

PrivateX::~PrivateX() { kill(); }

void PrivateX::kill() {
  // Makes a second call harmless, as when the destructor follows an explicit kill().
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

bool write_text(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  return static_cast<bool>(f);
}

int loopback_udp_socket(int* port) {
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero here, so the system picks a free one, which getsockname then reads
  // back.
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  return s;
}

int free_udp_port() {
  int port = 0;
  close(loopback_udp_socket(&port));
  return port;
}

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace support
