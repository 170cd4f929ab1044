// options.cpp: the command-line options.
#include "platform/options.h"

#include <cstring>
#include <string_view>

namespace plat {
namespace {

// Takes plain decimal digits only, so a sign, a space or an empty string fails, and *out is
// written only on success. The limit is tested after each digit: "70000" against 65535 passes 7,
// 70, 700 and 7000, then fails at 70000. Leading zeros count towards the ten characters.
bool parse_uint(std::string_view s, unsigned long max, unsigned long* out) {
  if (s.empty() || s.size() > 10) return false;
  unsigned long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned long>(c - '0');
    if (v > max) return false;  // at once: ten digits overflow a 32-bit long (the web build)
  }
  *out = v;
  return true;
}

// Matched whole and case-sensitively by valid_player; the forms with a colon are checked there
// separately.
const char* const PLAIN_PLAYERS[] = {"human", "computer", "random", "greedy"};

// --ai SIDE: the sides it makes computer players.
struct aiside {
  const char* name;
  // More than one flag may be set: parse_options tests them one after the other, so "both" changes
  // the two entries of Options::players.
  bool dorples, grumjugs;
};
const aiside AI_SIDES[] = {{"dorples", true, false}, {"grumjugs", false, true}, {"both", true, true}};

// In frames: 700 at 70 page flips a second is ten seconds. The usage text and the --ai-pause error
// message spell the number out, so they must change with it.
constexpr unsigned long MAX_AI_PAUSE = 700;

// The stem shared by player_level, computer_at and the last loop of parse_options. The --ai branch
// stores the same word as a literal, so the two spellings must stay equal.
constexpr std::string_view COMPUTER = "computer";
// Level L sits at index L - 1. Levels are written and read as one character, '0' + L, which holds
// only while LEVELS stays below 10.
const char* const LEVEL_NAMES[LEVELS] = {"beginner", "easy", "normal", "hard", "best"};

// A level given as its number or its name; 0 for neither.
int parse_level(std::string_view s) {
  // Both "4" and "hard" give 4. The length test makes "04" fail, and the names must match in case.
  for (int level = 1; level <= LEVELS; ++level)
    if (s == LEVEL_NAMES[level - 1] || (s.size() == 1 && s[0] == char('0' + level))) return level;
  return 0;
}

// An empty string is not a number here. Length and range go unchecked, so a run of digits that
// passes may still be refused by parse_uint.
bool all_digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// A value that --resume does not take as its file: an option, or one of the
// two point numbers.
bool looks_like_option_or_number(std::string_view s) {
  // Only two dashes mark an option: "-x" can still be a file name, while "-5" is caught below as a
  // number.
  if (s.substr(0, 2) == "--") return true;
  // Drops one sign so that "+35" counts as a number. A lone "-" becomes empty, which all_digits
  // rejects, so it is taken as a file name.
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  return all_digits(s);
}

}  // namespace

const char* const PLAYER_VALUES = "human, computer, random, greedy or exec:PROGRAM";

// A level out of range, such as the 0 that stands for no level, gives an empty string and not
// null, so the result can be printed directly.
const char* level_name(int level) {
  return level >= 1 && level <= LEVELS ? LEVEL_NAMES[level - 1] : "";
}

// "computer" gives 3 and "computer:4" gives 4; "computer:9", "computer:12" and "random" give 0.
// Since 0 also means false, callers use the result as the test for a computer player.
int player_level(std::string_view player) {
  if (player == COMPUTER) return DEFAULT_LEVEL;
  // The exact length, the stem plus two characters, is tested first: it makes the index below land
  // on the colon and back() on the single character after it.
  if (player.size() != COMPUTER.size() + 2 || player.substr(0, COMPUTER.size()) != COMPUTER ||
      player[COMPUTER.size()] != ':')
    return 0;
  const char digit = player.back();
  return digit >= '1' && digit <= char('0' + LEVELS) ? digit - '0' : 0;
}

// The inverse of player_level for levels 1 to LEVELS. Passing a name through both gives each level
// one spelling: "computer:3" comes back as "computer".
std::string computer_at(int level) {
  return level == DEFAULT_LEVEL ? std::string(COMPUTER)
                                : std::string(COMPUTER) + ":" + char('0' + level);
}

bool valid_player(std::string_view value) {
  // Covers "computer" with or without a level; what is left is a plain name or a program.
  if (player_level(value)) return true;
  for (const char* name : PLAIN_PLAYERS)
    if (value == name) return true;
  constexpr std::string_view exec = "exec:";
  // At least one character other than a space must follow the prefix, so "exec:" and "exec:  "
  // fail. Whether the program exists is not looked at.
  return value.substr(0, exec.size()) == exec &&
         value.find_first_not_of(' ', exec.size()) != std::string_view::npos;
}

// The ranges and defaults in this text are typed by hand; a limit changed in parse_options or a
// default changed in Options has to be changed here too.
const char* usage_text() {
  return "Usage: dorplewander [OPTION]... [DORPLE_POINTS GRUMJUG_POINTS]\n"
         "The Dorples against the Grumjugs: people at one keyboard, the computer or programs.\n"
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
         "  --from-menu       as started from the desktop's menu: F12 saves its\n"
         "                    screenshots in the pictures folder, not the current one\n"
         "  --aids            the player aids on for this run (Tab switches them)\n"
         "  --classic         the player aids off for this run, and no start menu\n"
         "  --menu            show the start menu in any run (headless too)\n"
         "  --settings FILE   keep the settings in FILE (a headless run keeps none\n"
         "                    otherwise; a window run uses ~/.config/dorplewander)\n"
         "  --dorples PLAYER  who plays the Dorples: human (default), computer, random,\n"
         "                    greedy, or exec:PROGRAM [ARGS] (an outside program)\n"
         "  --grumjugs PLAYER who plays the Grumjugs (the same choices)\n"
         "  --ai SIDE         the computer plays SIDE: dorples, grumjugs or both\n"
         "  --level L         the computer's level on either side: 1 beginner, 2 easy,\n"
         "                    3 normal (default), 4 hard, 5 best (computer:L sets one side)\n"
         "  --fair            against the computer, start with the points that make the\n"
         "                    game even at its level (two numbers still give the points)\n"
         "  --ai-pause FRAMES frames (0 to 700; default 20, 42 with the aids) before\n"
         "                    each piece a player that is not a person moves, in the window\n"
         "  --result FILE     at the end, write the game's result to FILE as JSON\n"
         "  --map MAP         the battlefield: a map's name, a map file, random or\n"
         "                    random:SEED (default: the classic map)\n"
         "  --edit [FILE]     edit the map FILE (a new one when there is none)\n"
         "  --mute            no sound this run (M switches it during play, with the aids)\n"
         "  --sound-log FILE  write one line per sound started to FILE\n"
         "  --sound-wav FILE  write the run's mixed sound to FILE (WAV), heard or not\n"
         "  --journal FILE    write this game's journal to FILE\n"
         "  --no-journal      write no journal\n"
         "  --resume [FILE]   continue the interrupted game (or the journal FILE)\n"
         "  --replay FILE     play a journal back (headless: check it)\n"
         "  --force           replay a journal of another version or other data\n"
         "  --export-script FILE  with --replay: write the journal as a key script\n"
         "  --host [PORT]     host a game over the network (port 47470; 0: any free port)\n"
         "  --join HOST[:PORT]  join the game HOST hosts\n"
         "  --side SIDE       the host's side: dorples (default) or grumjugs\n"
         "  --net-wait SECONDS  how long a lost network player is waited for (60)\n"
         "\n"
         "Key scripts: characters are keys, whitespace is ignored; tokens:\n"
         "  <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <F1>..<F10>\n"
         "  <Enter> <Space> <Esc> <Tab> <Bksp> <lt>, <wait N> (N frames),\n"
         "  <shot FILE> (PNG of the screen), <state FILE> (game-state dump),\n"
         "  <point X Y>, <click X Y>, <wheel up>, <wheel down> (the menu's mouse).\n";
}

// Compacts argv in place: `prog --seed 7 35 36` leaves `prog 35 36` and argc 3. On failure argc
// keeps its old value, but *o may be partly filled and argv partly rewritten, so neither should be
// used after false.
bool parse_options(int& argc, char** argv, Options* o, std::string* error) {
  // The next slot to keep an argument in, starting after the program name. It grows by at most one
  // per round and so never passes i: no argument is overwritten before it is read.
  int out = 1;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    // Views point at the argument strings themselves. Compacting moves only the pointers in argv,
    // so the views stay valid, and what is kept is copied into a std::string.
    const std::string_view arg = argv[i];
    // An argument with a single dash, such as "-5", counts as positional and stays for the game to
    // read.
    if (options_done || arg.size() < 2 || arg.substr(0, 2) != "--") {
      argv[out++] = argv[i];
      continue;
    }
    if (arg == "--") {
      // The "--" itself is not copied; whatever comes after it is kept, even when it begins with
      // two dashes.
      options_done = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> inline_value;
    // Splits at the first '=', so `--map=a=b` has the value "a=b". `--map=` has a value that is
    // present but empty, which differs from having none.
    if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inline_value = arg.substr(eq + 1);
    }
    // For options that stand alone: `--mute=1` is an error. The comma operator sets the message
    // and then yields false as the result.
    auto flag = [&](bool* target) {
      if (inline_value) return *error = "option " + std::string(name) + " takes no value (see --help)", false;
      *target = true;
      return true;
    };
    std::string_view value;
    // An inline value wins; otherwise the next argument is consumed whatever it looks like, so a
    // value may itself begin with a dash, as in `--keys-file -`.
    auto take_value = [&]() {
      if (inline_value) {
        value = *inline_value;
        return true;
      }
      if (i + 1 >= argc) {
        *error = "option " + std::string(name) + " needs a value (see --help)";
        return false;
      }
      // Moving i past the value keeps the loop from seeing it again as an option or a positional
      // argument.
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
    } else if (name == "--fair") {
      if (!flag(&o->fair)) return false;
    } else if (name == "--menu") {
      if (!flag(&o->menu)) return false;
    } else if (name == "--from-menu") {
      if (!flag(&o->from_menu)) return false;
    } else if (name == "--aids" || name == "--classic") {
      // Options::aids has three states and flag() wants a plain bool, so this local serves only to
      // refuse an inline value.
      bool set = false;
      if (!flag(&set)) return false;
      // Repeating the same option is accepted; only the opposite one, in either order, is an
      // error.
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
      // The ceiling of 65535 makes the narrowing to uint16_t below lossless.
      if (!parse_uint(value, 65535, &n)) return bad_value();
      o->seed = static_cast<uint16_t>(n);
    } else if (name == "--scale") {
      if (!take_value()) return false;
      // Zero is refused because a scale of 0 in Options means that none was chosen.
      if (!parse_uint(value, 16, &n) || n < 1) return bad_value();
      o->scale = static_cast<int>(n);
    } else if (name == "--keys") {
      if (!take_value()) return false;
      // An empty script is accepted here, unlike an empty file name. The optional is then set all
      // the same, so adding --keys-file still conflicts.
      o->keys = std::string(value);
    } else if (name == "--dorples" || name == "--grumjugs") {
      if (!take_value()) return false;
      if (!valid_player(value))
        return *error = "bad value '" + std::string(value) + "' for " + std::string(name) +
                        ": one of " + PLAYER_VALUES,
               false;
      // The name is stored as typed; its level is settled after the loop, once --level is known.
      o->players[name == "--dorples" ? 0 : 1] = std::string(value);
    } else if (name == "--ai") {
      if (!take_value()) return false;
      const aiside* side = nullptr;
      for (const aiside& a : AI_SIDES)
        if (value == a.name) side = &a;
      if (!side)
        return *error = "bad value '" + std::string(value) + "' for --ai: one of dorples, grumjugs or both",
               false;
      // Sides not named keep their player, and the later option wins: `--ai both --dorples random`
      // leaves the Dorples random, the reverse order makes them a computer player.
      if (side->dorples) o->players[0] = "computer";
      if (side->grumjugs) o->players[1] = "computer";
    } else if (name == "--level") {
      if (!take_value()) return false;
      // The level is only recorded here, with 0 meaning a bad value, and applied after the loop.
      // `--level 4 --ai both` makes both sides "computer:4", while a side given as "computer:2"
      // stays at 2.
      if (!(o->level = parse_level(value)))
        return *error = "bad value '" + std::string(value) +
                        "' for --level: 1 to 5 or beginner, easy, normal, hard, best",
               false;
    } else if (name == "--ai-pause") {
      if (!take_value()) return false;
      // Zero is a valid pause, which is why Options uses -1 for "not given".
      if (!parse_uint(value, MAX_AI_PAUSE, &n))
        return *error = "bad value '" + std::string(value) + "' for --ai-pause: a number of frames from 0 to 700",
               false;
      o->ai_pause = static_cast<int>(n);
    } else if (name == "--journal" || name == "--replay" || name == "--export-script") {
      if (!take_value()) return false;
      if (value.empty()) return bad_value();
      (name == "--journal" ? o->journal : name == "--replay" ? o->replay : o->export_script) =
          std::string(value);
    } else if (name == "--host") {
      // The port is optional: taken when an odd count of numbers follows
      // (the port, then no or two point numbers).
      int numbers = 0;
      while (i + 1 + numbers < argc && all_digits(argv[i + 1 + numbers])) ++numbers;
      // `--host 47000 35 36` has three numbers, so the first is the port; `--host 35 36` has two,
      // which stay as the points; `--host 35` takes 35 as the port. With `--host=PORT` the numbers
      // that follow are left alone.
      if (!inline_value && numbers % 2 == 1) inline_value = argv[++i];
      o->host_port = NET_DEFAULT_PORT;
      if (inline_value) {
        value = *inline_value;
        if (!parse_uint(value, 65535, &n)) return bad_value();
        // Port 0 is a real choice, so later checks ask whether host_port is set, not whether it is
        // non-zero.
        o->host_port = int(n);
      }
    } else if (name == "--join") {
      if (!take_value()) return false;
      if (value.empty()) return bad_value();
      // Kept whole; a port after the colon is neither split off nor checked here.
      o->join = std::string(value);
    } else if (name == "--net-wait") {
      if (!take_value()) return false;
      if (!parse_uint(value, 3600, &n) || n < 1) return bad_value();
      o->net_wait = int(n);
    } else if (name == "--side") {
      if (!take_value()) return false;
      if (value != "dorples" && value != "grumjugs")
        return *error = "bad value '" + std::string(value) + "' for --side: dorples or grumjugs",
               false;
      o->side = value == "dorples" ? 0 : 1;
      // The default side is also 0, so this flag is what lets the check on --join notice an
      // explicit `--side dorples`.
      o->side_given = true;
    } else if (name == "--no-journal") {
      if (!flag(&o->no_journal)) return false;
    } else if (name == "--force") {
      if (!flag(&o->force)) return false;
    } else if (name == "--resume") {
      // The file is optional: a next argument that is no option and no number.
      if (!inline_value && i + 1 < argc && !looks_like_option_or_number(argv[i + 1]))
        inline_value = argv[i + 1], ++i;
      // An empty name is refused when typed, because the empty string stored below already stands
      // for "no file named".
      if (inline_value && inline_value->empty()) return bad_value();
      o->resume = std::string(inline_value.value_or(""));
    } else if (name == "--edit") {
      // The file is optional, as --resume's.
      if (!inline_value && i + 1 < argc && !looks_like_option_or_number(argv[i + 1]))
        inline_value = argv[i + 1], ++i;
      if (inline_value && inline_value->empty()) return bad_value();
      // The optional being set asks for the editor; the empty string inside it says that no file
      // was given.
      o->edit = std::string(inline_value.value_or(""));
    } else if (name == "--map") {
      if (!take_value()) return false;
      if (value.empty()) return bad_value();
      o->map = std::string(value);
    } else if (name == "--result") {
      if (!take_value()) return false;
      if (value.empty()) return bad_value();
      o->result = std::string(value);
    } else if (name == "--sound-log" || name == "--sound-wav") {
      if (!take_value()) return false;
      if (value.empty()) return bad_value();
      (name == "--sound-log" ? o->sound_log : o->sound_wav) = std::string(value);
    } else if (name == "--mute") {
      if (!flag(&o->mute)) return false;
    } else if (name == "--keys-file") {
      if (!take_value()) return false;
      if (value.empty()) return bad_value();
      o->keys_file = std::string(value);
    } else {
      *error = "unknown option " + std::string(name) + " (see --help)";
      return false;
    }
  }
  // Conflicts between options are checked after the loop, so the order on the command line does
  // not matter.
  if (o->keys && o->keys_file) {
    *error = "give either --keys or --keys-file, not both (see --help)";
    return false;
  }
  if (o->export_script && !o->replay) {
    *error = "--export-script needs --replay FILE (see --help)";
    return false;
  }
  if (o->host_port && o->join) {
    *error = "give either --host or --join, not both (see --help)";
    return false;
  }
  // The guest plays the host's game: a positional argument is a point.
  if (o->join && (o->seed || o->side_given || out > 1)) {
    *error = "a guest plays the host's game: the host chooses --seed, --side and the points (see --help)";
    return false;
  }
  // Either end of a network game conflicts with either journal option. All four are tested for
  // presence, so port 0 and a --resume without a file count too.
  if ((o->host_port || o->join) && (o->replay || o->resume)) {
    *error = "a network game cannot be replayed or resumed from a journal (see --help)";
    return false;
  }
  if (o->replay && o->resume) {
    *error = "give either --replay or --resume, not both (see --help)";
    return false;
  }
  // --level sets every side the plain name "computer" plays, whichever
  // option named it, before or after.
  // "computer:3" is named "computer", as the game always named it.
  for (std::string& player : o->players)
    if (const int level = player_level(player))
      player = computer_at(player == COMPUTER && o->level ? o->level : level);
  // Reached only when every check has passed. out is at most the old argc, so the null written
  // below falls inside the original array, at the latest on its own terminating slot.
  argc = out;
  argv[argc] = nullptr;
  return true;
}

}  // namespace plat
