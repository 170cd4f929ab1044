// platform.cpp: start-up and shut-down: the options, the key script, the
// data directory, the front end; the clock and the seed.
#include "platform/platform.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef DORPLE_COVERAGE
// gcov's runtime writes its counters; its header declares it without C linkage.
extern "C" void __gcov_dump(void);
#endif

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/frontend.h"
#include "platform/sound.h"
#include "platform/keyboard.h"
#include "platform/kit.h"
#include "platform/options.h"
#include "platform/settings.h"
#include "platform/safefile.h"

#ifndef DORPLE_VERSION
#define DORPLE_VERSION "0"
#endif
#ifndef DORPLE_BUILD_DATA
#define DORPLE_BUILD_DATA ""
#endif
#ifndef DORPLE_INSTALL_DATA
#define DORPLE_INSTALL_DATA ""  // the data's fixed place (the web page's file system)
#endif
#ifndef DORPLE_DATA_FROM_PROGRAM
#define DORPLE_DATA_FROM_PROGRAM ""  // the installed data's place from the program's folder
#endif

namespace fs = std::filesystem;

namespace plat {

FrontEnd* front = nullptr;

namespace {

std::optional<uint16_t> seed_option;
Options given;  // the options of plat_init, for the accessors
int positional = 0;  // arguments that were no options (the two point numbers)
bool any_option = false;  // some option was given (the web page: its query string)
std::string start_dir = ".";

class Headless final : public FrontEnd {
 public:
  void flipped() override {}
  void idle() override {}
  bool has_live_keys() const override { return false; }
  bool live_key_waiting() override { return false; }
  int live_key_read() override { return -1; }
  void close() override {}
};

// Feeds --keys or the --keys-file to the reader as it is read, so that a
// bad byte is reported at once; a file that cannot be read is a usage error.
KeyScript read_script(const Options& o) {
  ScriptReader reader;
  auto refused = [&] { plat_fatal(2, "key script: %s", reader.error().message.c_str()); };
  if (o.keys && !reader.feed(*o.keys)) refused();
  if (o.keys_file) {
    const std::string& name = *o.keys_file;
    const int fd = name == "-" ? 0 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) plat_fatal(2, "cannot read --keys-file %s: %s", name.c_str(), std::strerror(errno));
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) reader.reserve(size_t(st.st_size));
    static char chunk[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) plat_fatal(2, "cannot read --keys-file %s: %s", name.c_str(), std::strerror(errno));
      if (n == 0) break;
      if (!reader.feed(std::string_view(chunk, size_t(n)))) refused();
    }
    if (fd != 0) ::close(fd);
  }
  if (!reader.finish()) refused();
  return reader.take();
}

// Standard output could not be written (a full device, a closed stream):
// one line and a failing status, whatever the run's own status was.
void check_stdout(int status) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return;
  const int e = errno;
  plat_message("cannot write standard output%s%s", e ? ": " : "", e ? std::strerror(e) : "");
  std::_Exit(status ? status : 1);
}

[[noreturn]] void print_and_exit(const char* text) {
  std::fputs(text, stdout);
  check_stdout(0);
  std::exit(0);
}

bool holds_map(const fs::path& dir) {
  std::error_code ec;
  return !dir.empty() && fs::is_regular_file(dir / "dorple.map", ec);
}

// Where installed data may be, in order: beside the program (an installed
// tree finds its own data wherever it was installed or moved to), the XDG
// data folders, the data's fixed place.
std::vector<fs::path> installed_data() {
  std::vector<fs::path> dirs;
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && *DORPLE_DATA_FROM_PROGRAM)
    dirs.push_back((program.parent_path() / DORPLE_DATA_FROM_PROGRAM).lexically_normal());
  const char* xdg = std::getenv("XDG_DATA_DIRS");
  std::string_view list = xdg && *xdg ? xdg : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    const size_t colon = std::min(list.find(':'), list.size());
    const fs::path dir(list.substr(0, colon));
    if (dir.is_absolute()) dirs.push_back(dir / "dorplewander");
    list.remove_prefix(std::min(colon + 1, list.size()));
  }
  if (*DORPLE_INSTALL_DATA) dirs.push_back(DORPLE_INSTALL_DATA);
  return dirs;
}

// --data DIR, else the current directory when it holds dorple.map, else the
// installed data, else the build tree's data; empty: stay where we are.
fs::path data_directory(const Options& o) {
  if (o.data) {
    std::error_code ec;
    if (!fs::is_directory(*o.data, ec))
      plat_fatal(2, "bad value '%s' for --data: not a directory (see --help)", o.data->c_str());
    return *o.data;
  }
  if (holds_map(".")) return {};
  for (const fs::path& dir : installed_data())
    if (holds_map(dir)) return dir;
  if (holds_map(DORPLE_BUILD_DATA)) return DORPLE_BUILD_DATA;
  return {};
}

void close_front() {
  close_sound();
  if (!front) return;
  front->close();
  delete front;
  front = nullptr;
}

}  // namespace
}  // namespace plat

namespace {
void (*saved_picture_shower)(const char*) = nullptr;
}  // namespace

void plat_on_saved_picture(void (*show)(const char* name)) { saved_picture_shower = show; }
void (*plat_saved_picture_shower())(const char* name) { return saved_picture_shower; }

void plat_init(int& argc, char** argv) {
  using namespace plat;
  Options o;
  std::string error;
  const int all_arguments = argc;
  if (!parse_options(argc, argv, &o, &error)) plat_fatal(2, "%s", error.c_str());
  if (o.help) print_and_exit(usage_text());
  if (o.version) print_and_exit((std::string("dorplewander ") + plat_version() + "\n").c_str());
  // An export plays the journal through without showing it: never a window.
  if (o.export_script) o.headless = true;
  KeyScript steps = read_script(o);
  // Files the game writes are named from the directory it was started in:
  // the script's through a handle on it, the options' by its name.
  set_write_directory_here();
  catch_file_size_signal();
  start_dir = write_directory_name();
  const bool by_handle = start_dir.rfind("/proc/", 0) == 0;
  for (std::optional<std::string>* name :
       {&o.result, &o.journal, &o.replay, &o.export_script, &o.resume, &o.sound_log,
        &o.sound_wav}) {
    if (!*name || (*name)->empty()) continue;
    const fs::path named = fs::path(start_dir) / **name;
    **name = by_handle ? named.string() : named.lexically_normal().string();
  }
  const fs::path data = data_directory(o);
  if (!data.empty()) {
    std::error_code ec;
    fs::current_path(data, ec);
    if (ec) plat_fatal(2, "cannot enter --data %s: %s", data.c_str(), ec.message().c_str());
  }
  seed_option = o.seed;
  positional = argc - 1;
  any_option = argc != all_arguments;
  init_settings(o, start_dir);
  if (plat_window_setting("fullscreen")) o.fullscreen = true;
  if (plat_window_setting("square-pixels")) o.square_pixels = true;
  if (o.scale == 0) o.scale = plat_scale_setting();
  given = o;
  if (o.headless) {
    front = make_headless();
  } else {
    front = open_window(o, &error);
    if (!front) plat_fatal(1, "%s", error.c_str());
  }
  std::atexit(close_front);
  set_key_script(std::move(steps), true);
}

void plat_exit(int status) {
  plat::close_front();
  plat::check_stdout(status);
  std::exit(status);
}

namespace {

// The work before an ending signal; a signal handler reaches it only
// through a static.
void (*before_ending_signal)() = nullptr;

void ending_signal(int sig) {
  if (before_ending_signal) before_ending_signal();
#ifdef DORPLE_COVERAGE
  __gcov_dump();  // a run the signal ends still counts in the coverage report
#endif
  signal(sig, SIG_DFL);
  raise(sig);  // held until the handler returns, then ends the program
}

}  // namespace

void plat_before_ending_signal(void (*before)()) {
  before_ending_signal = before;
  struct sigaction ending = {};
  ending.sa_handler = ending_signal;
  sigemptyset(&ending.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending.sa_mask, s);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old;
    if (sigaction(s, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO)) continue;
    if (old.sa_handler == SIG_DFL) sigaction(s, &ending, nullptr);
  }
}

namespace {

// Formats the whole line first, so that it reaches stderr in one write.
void message_line(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  std::string text(length > 0 ? size_t(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  std::fprintf(stderr, "dorplewander: %s\n", text.c_str());
}

}  // namespace

void plat_message(const char* format, ...) {
  va_list args;
  va_start(args, format);
  message_line(format, args);
  va_end(args);
}

void plat_fatal(int status, const char* format, ...) {
  x_text_mode();
  va_list args;
  va_start(args, format);
  message_line(format, args);
  va_end(args);
  plat_exit(status);
}

bool plat_seed(uint16_t* seed) {
  if (!plat::seed_option) return false;
  if (seed) *seed = *plat::seed_option;
  return true;
}

const char* plat_version() { return DORPLE_VERSION; }

const char* plat_player(int side) {
  return side == 0 || side == 1 ? plat::given.players[side].c_str() : "human";
}

// The pause given, else the one the settings file keeps (the start menu
// sets it), else the classic 20 frames; with the aids 42 (0.6 s), time to
// follow each piece (Esc skips the rest of the phase's pauses).
int plat_ai_pause() {
  if (plat::given.ai_pause >= 0) return plat::given.ai_pause;
  const std::string kept = plat_setting("ai-pause");
  char* end = nullptr;
  const long n = kept.empty() ? -1 : std::strtol(kept.c_str(), &end, 10);
  if (end && *end == '\0' && n >= 0 && n <= 700) return int(n);
  return plat_aids() ? 42 : 20;
}

void plat_set_ai_pause(int frames) {
  plat::given.ai_pause = frames;
  plat_keep_setting("ai-pause", std::to_string(frames));
}

bool plat_fair() { return plat::given.fair; }
int plat_level() { return plat::given.level; }

bool plat_headless() { return plat::given.headless; }

const char* plat_edit_file() {
  if (!plat::given.edit) return nullptr;
  return plat::given.edit->empty() ? "untitled.map" : plat::given.edit->c_str();
}
const char* plat_map_option() { return plat::given.map ? plat::given.map->c_str() : nullptr; }
const char* plat_result_file() { return plat::given.result ? plat::given.result->c_str() : nullptr; }

const char* plat_sound_log() { return plat::given.sound_log ? plat::given.sound_log->c_str() : nullptr; }

const char* plat_sound_wav() { return plat::given.sound_wav ? plat::given.sound_wav->c_str() : nullptr; }

long clock_seconds() { return static_cast<long>(std::time(nullptr)); }

plat::FrontEnd* plat::make_headless() { return new Headless; }


const char* plat_start_directory() { return plat::start_dir.c_str(); }

const JournalOptions& plat_journal_options() {
  static JournalOptions j;
  const plat::Options& o = plat::given;
  j.journal = o.journal ? o.journal->c_str() : nullptr;
  j.none = o.no_journal;
  j.resume = o.resume.has_value();
  j.resume_file = o.resume && !o.resume->empty() ? o.resume->c_str() : nullptr;
  j.replay = o.replay ? o.replay->c_str() : nullptr;
  j.force = o.force;
  j.export_script = o.export_script ? o.export_script->c_str() : nullptr;
  j.scripted = o.keys || o.keys_file;
  return j;
}

const NetOptions& plat_net_options() {
  static NetOptions n;
  const plat::Options& o = plat::given;
  n.host_port = o.host_port.value_or(-1);
  n.join = o.join ? o.join->c_str() : nullptr;
  n.side = o.side;
  n.wait_seconds = o.net_wait;
  return n;
}

bool plat_menu_shows() {
  const plat::Options& o = plat::given;
  if (o.aids.has_value() && !*o.aids) return false;  // --classic
  if (o.menu) return true;
  const bool sets_up = o.players[0] != "human" || o.players[1] != "human" || o.host_port ||
                       o.join || o.replay || o.resume || plat::positional != 0;
#ifdef __EMSCRIPTEN__
  if (plat::any_option) return false;  // the page's query string sets the game up
#endif
  return !o.headless && !o.keys && !o.keys_file && !sets_up;
}

void plat_choose_resume() { plat::given.resume = std::string(); }
void plat_choose_replay(const char* path) { plat::given.replay = std::string(path); }
void plat_choose_host(int port, int side) {
  plat::given.host_port = port;
  plat::given.side = side;
}
void plat_choose_join(const char* address) { plat::given.join = std::string(address); }

namespace {
bool mouse_wanted = false;
std::deque<MouseEvent> mouse_events;
constexpr size_t MAX_MOUSE_EVENTS = 64;
}  // namespace

void plat_want_mouse(bool on) {
  mouse_wanted = on;
  mouse_events.clear();
}
bool plat_mouse_wanted() { return mouse_wanted; }
void plat_push_mouse(const MouseEvent& e) {
  if (mouse_wanted && mouse_events.size() < MAX_MOUSE_EVENTS) mouse_events.push_back(e);
}
bool plat_take_mouse(MouseEvent* e) {
  if (mouse_events.empty()) return false;
  *e = mouse_events.front();
  mouse_events.pop_front();
  return true;
}

bool plat_window_setting(const char* name) { return plat_setting(name) == "on"; }

void plat_keep_window_setting(const char* name, bool on) {
  plat_keep_setting(name, on ? "on" : "off");
  if (std::string_view(name) == "fullscreen" && plat::front) plat::front->set_fullscreen(on);
}

int plat_scale_setting() {
  const std::string kept = plat_setting("scale");
  char* end = nullptr;
  const long n = kept.empty() ? 0 : std::strtol(kept.c_str(), &end, 10);
  return end && *end == '\0' && n >= 1 && n <= 16 ? int(n) : 0;
}

void plat_keep_scale_setting(int scale) {
  plat_keep_setting("scale", scale >= 1 && scale <= 16 ? std::to_string(scale) : "auto");
}
