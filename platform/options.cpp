// options.cpp: the command-line options.
#include "platform/options.h"

#include <cstring>
#include <string_view>

namespace plat {
namespace {

bool parse_uint(std::string_view s, unsigned long max, unsigned long* out) {
  if (s.empty() || s.size() > 10) return false;
  unsigned long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned long>(c - '0');
  }
  if (v > max) return false;
  *out = v;
  return true;
}

}  // namespace

const char* usage_text() {
  return "Usage: dorplewander [OPTION]... [DORPLE_POINTS GRUMJUG_POINTS]\n"
         "Two players, one keyboard: the Dorples against the Grumjugs.\n"
         "Exactly two numbers give the sides' allocation points (default 35 and 36).\n"
         "\n"
         "  --help            show this help and exit\n"
         "  --version         show the version and exit\n"
         "  --data DIR        read the game's data files from DIR\n"
         "  --seed N          seed the random source with N (0 to 65535) instead of the clock\n"
         "  --headless        no window and no pacing; keys come from --keys or --keys-file\n"
         "  --keys SCRIPT     play the key script first (e.g. \"T<shot tac.png><Esc>\")\n"
         "  --keys-file FILE  read the key script from FILE ('-' for standard input)\n"
         "  --scale N         window scale 1 to 16 (default: the largest that fits)\n"
         "  --fullscreen      start in fullscreen (Alt+Enter or F11 toggles)\n"
         "  --square-pixels   show square pixels instead of the 4:3 screen's tall ones\n"
         "  --aids            the player aids on for this run (Tab switches them)\n"
         "  --classic         the player aids off for this run\n"
         "  --settings FILE   keep the settings in FILE (a headless run keeps none\n"
         "                    otherwise; a window run uses ~/.config/dorplewander)\n"
         "\n"
         "Key scripts: characters are keys, whitespace is ignored; tokens:\n"
         "  <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <F1>..<F10>\n"
         "  <Enter> <Space> <Esc> <Tab> <Bksp> <lt>, <wait N> (N frames),\n"
         "  <shot FILE> (PNG of the screen), <state FILE> (game-state dump).\n";
}

bool parse_options(int& argc, char** argv, Options* o, std::string* error) {
  int out = 1;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options_done || arg.size() < 2 || arg.substr(0, 2) != "--") {
      argv[out++] = argv[i];
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> inline_value;
    if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inline_value = arg.substr(eq + 1);
    }
    auto flag = [&](bool* target) {
      if (inline_value) return *error = "option " + std::string(name) + " takes no value (see --help)", false;
      *target = true;
      return true;
    };
    std::string_view value;
    auto take_value = [&]() {
      if (inline_value) {
        value = *inline_value;
        return true;
      }
      if (i + 1 >= argc) {
        *error = "option " + std::string(name) + " needs a value (see --help)";
        return false;
      }
      value = argv[++i];
      return true;
    };
    auto bad_value = [&]() {
      *error = "bad value '" + std::string(value) + "' for " + std::string(name) + " (see --help)";
      return false;
    };
    unsigned long n = 0;
    if (name == "--help") {
      if (!flag(&o->help)) return false;
    } else if (name == "--version") {
      if (!flag(&o->version)) return false;
    } else if (name == "--headless") {
      if (!flag(&o->headless)) return false;
    } else if (name == "--fullscreen") {
      if (!flag(&o->fullscreen)) return false;
    } else if (name == "--square-pixels") {
      if (!flag(&o->square_pixels)) return false;
    } else if (name == "--aids" || name == "--classic") {
      bool set = false;
      if (!flag(&set)) return false;
      if (o->aids && *o->aids != (name == "--aids")) {
        *error = "give either --aids or --classic, not both (see --help)";
        return false;
      }
      o->aids = name == "--aids";
    } else if (name == "--settings") {
      if (!take_value()) return false;
      if (value.empty()) return bad_value();
      o->settings = std::string(value);
    } else if (name == "--data") {
      if (!take_value()) return false;
      if (value.empty()) return bad_value();
      o->data = std::string(value);
    } else if (name == "--seed") {
      if (!take_value()) return false;
      if (!parse_uint(value, 65535, &n)) return bad_value();
      o->seed = static_cast<uint16_t>(n);
    } else if (name == "--scale") {
      if (!take_value()) return false;
      if (!parse_uint(value, 16, &n) || n < 1) return bad_value();
      o->scale = static_cast<int>(n);
    } else if (name == "--keys") {
      if (!take_value()) return false;
      o->keys = std::string(value);
    } else if (name == "--keys-file") {
      if (!take_value()) return false;
      if (value.empty()) return bad_value();
      o->keys_file = std::string(value);
    } else {
      *error = "unknown option " + std::string(name) + " (see --help)";
      return false;
    }
  }
  if (o->keys && o->keys_file) {
    *error = "give either --keys or --keys-file, not both (see --help)";
    return false;
  }
  argc = out;
  argv[argc] = nullptr;
  return true;
}

}  // namespace plat
