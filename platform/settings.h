// settings.h: the player's settings file, kept between runs.
//
// The file is $XDG_CONFIG_HOME/dorplewander/settings (or
// ~/.config/dorplewander/settings): plain text, one "name = value" a line,
// '#' starts a comment, blank lines are skipped. Known names:
//
//   aids = on | off     the player aids (Tab during play switches them)
//
// Unknown names are kept as they are when the file is written again, so a
// later version's settings survive an older game. The file is written to a
// temporary file in the same directory and renamed over the old one
// (plat::write_file), so it is never left half-written.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

struct Settings {
  bool aids = false;
  std::vector<std::pair<std::string, std::string>> others;  // unknown names, in order
};

// The settings file's path from the environment; empty when neither
// XDG_CONFIG_HOME nor HOME names a directory.
std::string settings_path();

// Reads `text` into *s. False with a one-line reason in *error (naming the
// line) when a line is not "name = value" or a known value is wrong; *s then
// holds the defaults.
bool parse_settings(std::string_view text, Settings* s, std::string* error);

// The file's text for *s: a head comment, the known names, then the others.
std::string settings_text(const Settings& s);

enum class SettingsRead { ok, missing, damaged };

// Reads the file. missing: there is none (no message); damaged: it cannot
// be read or parsed, *s holds the defaults and *error says why.
SettingsRead read_settings(const std::string& path, Settings* s, std::string* error);

// Writes the file whole or not at all (safefile.h), making its directory;
// false, with one line on stderr, when it cannot.
bool write_settings(const std::string& path, const Settings& s);

struct Options;

// Called by plat_init: the file this run keeps its settings in (--settings,
// else the default path for a window run, none for a headless one), read
// once; --aids / --classic then set the aids for this run. `start` is the
// directory the program was started in (a relative --settings is taken from
// there).
void init_settings(const Options& options, const std::string& start);

}  // namespace plat
