// options.h: the command line's options (every argument beginning with
// "--"), taken out of argv before the game sees its arguments.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace plat {

struct Options {
  bool help = false, version = false;
  bool headless = false, fullscreen = false, square_pixels = false;
  std::optional<bool> aids;  // --aids (true) or --classic (false): this run only
  int scale = 0;  // 0: the largest whole scale that fits the desktop
  std::optional<uint16_t> seed;
  std::optional<std::string> data, keys, keys_file;
  std::optional<std::string> settings;  // --settings FILE
};

// Takes the options out of argv (positional arguments stay, in order, and
// argv[argc] becomes null). "--" ends the options. False with a one-line
// message in *error for an unknown option or a bad value.
bool parse_options(int& argc, char** argv, Options* options, std::string* error);

// The --help text.
const char* usage_text();

}  // namespace plat
