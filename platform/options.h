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
  int scale = 0;  // 0: the largest whole scale that fits the desktop
  std::optional<uint16_t> seed;
  std::optional<std::string> data, keys, keys_file;
  std::optional<std::string> settings;  // --settings FILE
  // The sides' players, Dorples first: "human", "computer", "random",
  // "greedy" or "exec:PROGRAM [ARGS]" (ai/ builds them; this layer only
  // checks the form).
  std::string players[2] = {"human", "human"};
  int ai_pause = 20;  // frames before each piece of a player that is not a person
  std::optional<std::string> result;  // --result FILE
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
};

// The player names a side option takes, for messages and the usage text.
extern const char* const PLAYER_VALUES;

// True when `value` names a player: one of the plain names, or "exec:"
// followed by a program.
bool valid_player(std::string_view value);

// Takes the options out of argv (positional arguments stay, in order, and
// argv[argc] becomes null). "--" ends the options. False with a one-line
// message in *error for an unknown option or a bad value.
bool parse_options(int& argc, char** argv, Options* options, std::string* error);

// The --help text.
const char* usage_text();

}  // namespace plat
