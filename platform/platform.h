// platform.h: start-up and shut-down, the keyboard and the clock.
//
// The game above platform/ never knows which front end (window or headless)
// is running: it calls these and the graphics kit (kit.h).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Takes every option (an argument beginning with "--") out of argv and
// argc, sets up the front end they ask for and changes into the data
// directory. --help and --version print and exit 0; a bad option prints
// one line on stderr and exits 2. Positional arguments stay, in order.
void plat_init(int& argc, char** argv);

// Leaves graphics, closes the front end and ends the process.
[[noreturn]] void plat_exit(int status);

// SIGINT, SIGTERM and SIGHUP, where they would end the program at once
// (their default action: the window's own quit handlers and a signal the
// program was started ignoring stay as they are): `before` runs first,
// then the program ends by the signal as it would have. `before` must be
// safe in a signal handler; a later call replaces it.
void plat_before_ending_signal(void (*before)());

// One line on stderr: the program's prefix "dorplewander: ", the message
// (printf-style) and a newline.
void plat_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// F12 saved the window's picture as `name`: the game shows it (the aids'
// message line) through `show`; without it, or with the aids off, the
// window's title says it for a moment. Null: the title.
void plat_on_saved_picture(void (*show)(const char* name));
void (*plat_saved_picture_shower())(const char* name);

// Back to text mode, one line as plat_message, then plat_exit(status).
[[noreturn]] void plat_fatal(int status, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// True when --seed N was given; *seed is then N.
bool plat_seed(uint16_t* seed);

// The game's state dump for the key script's <state FILE>. The writer
// returns false (with a message on stderr) when the file cannot be written.
// A screen that runs before the game (the start menu) writes its own.
using StateWriter = std::function<bool(const char* path)>;
void plat_set_state_writer(StateWriter writer);

const char* plat_version();

// True when the start menu shows: always with --menu, never with
// --classic, otherwise in a window run with no key script and nothing
// that sets the game up (a side's player, --host, --join, --replay,
// --resume, the two point numbers).
bool plat_menu_shows();
// What the start menu chose beyond the game's setup, as the matching
// options would have: continue the newest interrupted game (--resume),
// replay a journal (--replay FILE), host (--host PORT --side SIDE) or
// join (--join ADDRESS) a network game.
void plat_choose_resume();
void plat_choose_replay(const char* path);
void plat_choose_host(int port, int side);
void plat_choose_join(const char* address);

// The player aids: what the settings file says, unless --aids or --classic
// set them for this run. plat_set_aids switches them and keeps the choice in
// the settings file (a file that cannot be written warns once; the game goes
// on).
bool plat_aids();
void plat_set_aids(bool on);
// Sets the aids for this run only (a replayed journal's setting).
void plat_use_aids(bool on);

// A setting of the settings file that this layer does not read itself
// ("" when the file has none), and keeping one there at once (a value is
// one line; blanks round it are not kept). The start menu keeps the
// computer's pause (ai-pause) and the address joined last (last-join).
std::string plat_setting(const char* name);
void plat_keep_setting(const char* name, const std::string& value);
// The window's settings the start menu keeps (fullscreen, square-pixels:
// on or off; scale: 1 to 16, or auto), read at start-up where the command
// line does not say otherwise; fullscreen also changes at once.
bool plat_window_setting(const char* name);  // fullscreen or square-pixels
void plat_keep_window_setting(const char* name, bool on);
int plat_scale_setting();  // 0: auto
void plat_keep_scale_setting(int scale);

// The computer's pause as the settings file keeps it for runs without
// --ai-pause, and for this run when it has none.
void plat_set_ai_pause(int frames);

// True once, in a window run without a key script that found no settings
// file: the game shows its first-start hint. The settings file is written then, so the hint is
// shown only the first time.
bool plat_take_first_start();
// The players the command line names for the Dorples (side 0) and the
// Grumjugs (side 1): "human" (the default), "computer", "random", "greedy" or
// "exec:PROGRAM [ARGS]". ai/ builds them; this layer keeps only the names.
const char* plat_player(int side);
// --fair: a game against the computer starts with the points that make it
// even (game/setup.h), unless two numbers give the points.
bool plat_fair();
// --level: the computer's level the command line gives (0: none).
int plat_level();
// --ai-pause: frames before each piece of a player that is not a person
// (not given: 20, or 42 with the aids on).
int plat_ai_pause();
// True without a window (--headless).
bool plat_headless();
// --result FILE (relative names taken from the start directory), or null.
const char* plat_result_file();
// --map: the battlefield the command line names, as given, or null.
const char* plat_map_option();
// --edit [FILE]: the map file to edit ("untitled.map" without a name), or null.
const char* plat_edit_file();
// The journal's options (file names taken from the start directory).
struct JournalOptions {
  const char* journal = nullptr;        // --journal FILE
  bool none = false;                    // --no-journal
  bool resume = false;                  // --resume [FILE]
  const char* resume_file = nullptr;    //   its FILE, or null for the newest
  const char* replay = nullptr;         // --replay FILE
  bool force = false;                   // --force
  const char* export_script = nullptr;  // --export-script FILE
  bool scripted = false;                // a key script was given
};
const JournalOptions& plat_journal_options();

// The network's options: --host [PORT] (port -1 without --host), --join
// HOST[:PORT] (null without), --side (the host's side, 0 or 1).
struct NetOptions {
  int host_port = -1;
  const char* join = nullptr;
  int side = 0;
  int wait_seconds = 60;  // --net-wait: how long a lost peer is waited for
};
const NetOptions& plat_net_options();

// The directory the program was started in (before --data moved it): the
// directory outside programs run in.
const char* plat_start_directory();

// Keyboard: a non-blocking test for a waiting key and a blocking read of one
// key code. An extended key arrives as 0 followed by its scan code.
bool key_waiting();
int key_read();

// Scan codes of the extended keys.
enum : uint8_t {
  SCAN_F1 = 0x3B, SCAN_F10 = 0x44,
  SCAN_HOME = 0x47, SCAN_UP = 0x48, SCAN_PGUP = 0x49,
  SCAN_LEFT = 0x4B, SCAN_RIGHT = 0x4D,
  SCAN_END = 0x4F, SCAN_DOWN = 0x50, SCAN_PGDN = 0x51,
};

// The pointer, which only the start menu reads: while it is wanted, each
// pointer event (the window's mouse, a script's <point>, <click>, <wheel>)
// is queued and told to the game as the extended key SCAN_MOUSE.
enum : uint8_t { MOUSE_POINT = 0, MOUSE_CLICK = 1, MOUSE_WHEEL = 2 };
constexpr uint8_t SCAN_MOUSE = 0x7F;  // below 0x80, as every scan code a script holds
struct MouseEvent {
  uint8_t kind = MOUSE_POINT;
  int x = 0, y = 0;  // in the 360 x 200 picture; a wheel's y: -1 up, 1 down
};
void plat_want_mouse(bool on);
bool plat_mouse_wanted();
void plat_push_mouse(const MouseEvent& e);
// The oldest queued pointer event; false when none waits.
bool plat_take_mouse(MouseEvent* e);

// How often the front end shows a flipped page and keeps the frame rate:
// every `every`-th flip (1, the default: each one), or never with 0, when
// frames run as fast as they can without being seen (a journal replayed to
// the point where a game stopped).
void plat_set_presenting(unsigned every);

// How far such a replay has come: `done` of `total` questions (a front end
// may show it while the frames go unseen); total 0: no replay under way.
void plat_set_progress(unsigned long done, unsigned long total);

// The clock: time in seconds.
long clock_seconds();

// Tests: plays a key script (the --keys language) through key_waiting and
// key_read without plat_init; false, with a message on stderr, when it is
// malformed. <shot FILE> names are taken as given. When the script runs out,
// the handler set with plat_on_keys_exhausted runs; it must not return (throw,
// or end the process). Without a handler the test aborts with a message.
bool plat_test_keys(const char* script);
void plat_on_keys_exhausted(void (*handler)());
