// options.h: the command line's options (every argument beginning with
// "--"), taken out of argv before the game sees its arguments.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The port a network game is hosted on and joined at unless one is given.
constexpr int NET_DEFAULT_PORT = 47470;

namespace plat {

struct Options {
  bool help = false, version = false;
  bool headless = false, fullscreen = false, square_pixels = false;
  bool from_menu = false;  // started by the desktop entry: screenshots to the pictures folder
  std::optional<bool> aids;  // --aids (true) or --classic (false): this run only
  bool menu = false;         // --menu: the start menu in any run (not with --classic)
  int scale = 0;  // 0: the largest whole scale that fits the desktop
  std::optional<uint16_t> seed;
  std::optional<std::string> data, keys, keys_file;
  std::optional<std::string> settings;  // --settings FILE
  // The sides' players, Dorples first: "human", "computer", "random",
  // "greedy" or "exec:PROGRAM [ARGS]" (ai/ builds them; this layer only
  // checks the form).
  std::string players[2] = {"human", "human"};
  // Frames before each piece of a player that is not a person; -1: not
  // given (plat_ai_pause chooses).
  int ai_pause = -1;
  int level = 0;      // --level: the computer players' level (0: not given)
  bool fair = false;  // --fair: the points that make a game against the computer even
  std::optional<std::string> result;  // --result FILE
  // --map NAME|FILE|random[:SEED]: the battlefield (game/maps.h resolves it).
  std::optional<std::string> map;
  // --edit [FILE]: the map editor instead of a game (an empty name: untitled.map).
  std::optional<std::string> edit;
  // The journal: --journal FILE, --no-journal, --resume [FILE] (resume with
  // an empty name: the newest unfinished journal), --replay FILE, --force,
  // --export-script FILE.
  std::optional<std::string> journal, resume, replay, export_script;
  bool no_journal = false, force = false;
  // The network: --host [PORT] (NET_DEFAULT_PORT without one; 0: any free
  // port), --join HOST[:PORT] (the same default),
  // --side (the host's side: 0 Dorples, 1 Grumjugs).
  std::optional<int> host_port;
  std::optional<std::string> join;
  int side = 0;
  bool side_given = false;
  int net_wait = 60;  // --net-wait SECONDS (1 to 3600)
  // Sound: --mute (none this run), --sound-log FILE, --sound-wav FILE.
  bool mute = false;
  std::optional<std::string> sound_log, sound_wav;
};

// The player names a side option takes, for messages and the usage text.
extern const char* const PLAYER_VALUES;

// True when `value` names a player: one of the plain names, "computer:L"
// (a level), or "exec:" followed by a program.
bool valid_player(std::string_view value);

// The computer's strength levels, 1 (beginner) to LEVELS (best). A player
// named "computer" plays at DEFAULT_LEVEL; "computer:L" at level L.
constexpr int LEVELS = 5, DEFAULT_LEVEL = 3;
// The level's name (level 1 first), for the help and the status line.
const char* level_name(int level);
// The level of a computer player's name, 0 for any other player.
int player_level(std::string_view player);
// The name of the computer player at the level: "computer" at
// DEFAULT_LEVEL (as the game always named it), "computer:L" at the others.
std::string computer_at(int level);

// Takes the options out of argv (positional arguments stay, in order, and
// argv[argc] becomes null). "--" ends the options. False with a one-line
// message in *error for an unknown option or a bad value.
bool parse_options(int& argc, char** argv, Options* options, std::string* error);

// The --help text.
const char* usage_text();

}  // namespace plat
