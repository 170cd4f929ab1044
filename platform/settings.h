// settings.h: the player's settings file, kept between runs.
//
// The file is $XDG_CONFIG_HOME/dorplewander/settings (or
// ~/.config/dorplewander/settings): plain text, one "name = value" a line,
// '#' starts a comment, blank lines are skipped. Known names:
//
//   aids = on | off     the player aids (Tab during play switches them)
//
// The file is the player's: the game changes only the lines of the
// settings it sets and keeps every other byte as written (comments, names
// it does not know, lines and values it cannot read, their spacing). Each
// write reads the file again first, so that lines another program added
// while a game ran survive, and goes through plat::write_file: whole or not
// at all, a link's target written and the link kept. A file that is no
// settings file at all (not a regular file, unreadable, larger than 64 KB,
// holding a zero byte) is never written.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

struct Settings {
  bool aids = false;
  // Names the game does not know, in order, each with its value as written
  // (without the spaces round it).
  std::vector<std::pair<std::string, std::string>> others;
};

// Settings the game sets, each name with the value it writes (one line, no
// spaces round it).
using SettingValues = std::vector<std::pair<std::string, std::string>>;

// The settings file's path from the environment; empty when neither
// XDG_CONFIG_HOME nor HOME names a directory.
std::string settings_path();

// The folder for the player's pictures (screenshots of a game started from
// the desktop's menu): the desktop's pictures folder (XDG_PICTURES_DIR in
// user-dirs.dirs), else the home folder; empty when neither is there.
std::string pictures_folder();

// Reads `text` into *s, every line that can be read. False with a one-line
// reason in *error naming the first line that cannot (not "name = value",
// a known value wrong): its setting keeps its default. Text holding a zero
// byte is no settings text: false, and *s holds the defaults.
bool parse_settings(std::string_view text, Settings* s, std::string* error);

// `text` with `set` written into it: each "name = value" line of a name in
// `set` gets the new value (what stands round the value is kept), a name
// with no line gets one at the end, and every other byte stays as it was.
std::string edit_settings(std::string_view text, const SettingValues& set);

// missing: there is no file (no message). damaged: a line cannot be read;
// *s holds the rest and *error says which. unusable: the file cannot be
// read or is no settings file; *s holds the defaults, *error says why, and
// the game never writes it.
enum class SettingsRead { ok, missing, damaged, unusable };

SettingsRead read_settings(const std::string& path, Settings* s, std::string* error);

// Reads the file as it is now and writes `set` into it (edit_settings),
// whole or not at all, making its directory; a missing file starts with a
// head comment. `only_new`: write only when there is no file yet (true,
// doing nothing, when there is one). False, with one line on stderr, when
// the file cannot be written or is unusable.
bool write_settings(const std::string& path, const SettingValues& set, bool only_new = false);

struct Options;

// Called by plat_init: the file this run keeps its settings in (--settings,
// else the default path for a window run, none for a headless one), read
// once; --aids / --classic then set the aids for this run. `start` is the
// directory the program was started in (a relative --settings is taken from
// there).
void init_settings(const Options& options, const std::string& start);

}  // namespace plat
