// settings.cpp: the settings file: where it is, reading its lines, and
// writing the game's own settings into the file as it stands, through a
// temporary file that is renamed into place.
#include "platform/settings.h"

#include "platform/options.h"
#include "platform/platform.h"
#include "platform/safefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace plat {
namespace {

// This run's settings and where they are kept.
struct run_settings {
  std::string path;         // empty: this run keeps no settings file
  bool saved_aids = false;  // what the file says (or will say)
  bool aids = false;
  bool first_start = false;
  bool write_failed = false;  // said once: the game goes on without the file
};
run_settings run;

constexpr size_t MAX_SETTINGS_BYTES = 64 * 1024;  // anything larger is not ours

const char HEAD_COMMENT[] =
    "# Dorplewander settings: one \"name = value\" a line.\n"
    "# aids = on | off: the player aids (Tab during play switches them).\n";

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool parse_switch(std::string_view v, bool* out) {
  if (v == "on" || v == "yes" || v == "true" || v == "1") return *out = true, true;
  if (v == "off" || v == "no" || v == "false" || v == "0") return *out = false, true;
  return false;
}

// One line of the file as the game reads it: a setting's name and where its
// value stands in the line; no name for a comment, a blank line or one
// without '='.
struct Line {
  std::string_view name;
  size_t value_at = 0, value_end = 0;
  bool has_equals = false;
  bool skipped = false;  // blank or a comment
};

Line read_line(std::string_view l) {
  Line r;
  const std::string_view t = trim(l);
  if (t.empty() || t.front() == '#') return r.skipped = true, r;
  const size_t eq = l.find('=');
  if (eq == std::string_view::npos) return r;
  r.has_equals = true;
  r.name = trim(l.substr(0, eq));
  r.value_at = eq + 1;
  while (r.value_at < l.size() && (l[r.value_at] == ' ' || l[r.value_at] == '\t')) ++r.value_at;
  r.value_end = l.size();
  while (r.value_end > r.value_at && blank(l[r.value_end - 1])) --r.value_end;
  return r;
}

// Calls `each` with every line of `text` (without its '\n') and where it starts.
template <class Each>
void for_lines(std::string_view text, Each each) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    each(text.substr(at, end - at), at);
    at = end + 1;
  }
}

// The file's whole text: ok, missing, or unusable with *why.
SettingsRead read_text(const std::string& path, std::string* text, std::string* why) {
  text->clear();
  std::FILE* f = open_regular(path.c_str());
  if (!f) {
    // A path through a plain file names no file either: the write says why.
    if (errno == ENOENT || errno == ENOTDIR) return SettingsRead::missing;
    *why = open_error(errno);
    return SettingsRead::unusable;
  }
  text->resize(MAX_SETTINGS_BYTES + 1);
  text->resize(std::fread(text->data(), 1, text->size(), f));
  const bool failed = std::ferror(f);
  std::fclose(f);
  if (failed)
    *why = "read error";
  else if (text->size() > MAX_SETTINGS_BYTES)
    *why = "larger than a settings file can be";
  else if (text->find('\0') != std::string::npos)
    *why = "holds a zero byte";
  else
    return SettingsRead::ok;
  return SettingsRead::unusable;
}

}  // namespace

std::string settings_path() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "dorplewander" / "settings").string();
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/')
    return (fs::path(home) / ".config" / "dorplewander" / "settings").string();
  return {};
}

namespace {

// The pictures folder the desktop's user-dirs.dirs names ("$HOME/..." or
// an absolute path, in double quotes), or empty.
std::string user_dirs_pictures(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const fs::path file = config && config[0] == '/' ? fs::path(config) / "user-dirs.dirs"
                        : !home.empty()            ? fs::path(home) / ".config" / "user-dirs.dirs"
                                                   : fs::path();
  std::ifstream in(file);
  std::string line;
  while (in && std::getline(in, line)) {
    const std::string_view key = "XDG_PICTURES_DIR=\"";
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.rfind("$HOME", 0) == 0 && !home.empty()) value = home + value.substr(5);
    if (value.empty() || value[0] != '/') return {};
    return value;
  }
  return {};
}

}  // namespace

std::string pictures_folder() {
  const char* env_home = std::getenv("HOME");
  const std::string home = env_home && env_home[0] == '/' ? env_home : "";
  std::error_code ec;
  for (const std::string& dir : {user_dirs_pictures(home), home})
    if (!dir.empty() && fs::is_directory(dir, ec)) return dir;
  return {};
}

bool parse_settings(std::string_view text, Settings* s, std::string* error) {
  *s = Settings();
  if (text.find('\0') != std::string_view::npos) return *error = "holds a zero byte", false;
  error->clear();
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (error->empty()) *error = "line " + std::to_string(number) + ": " + why;
  };
  for_lines(text, [&](std::string_view l, size_t) {
    ++number;
    const Line line = read_line(l);
    if (line.skipped) return;
    const std::string_view value = l.substr(line.value_at, line.value_end - line.value_at);
    if (!line.has_equals)
      fail("not \"name = value\"");
    else if (line.name.empty())
      fail("no name before '='");
    else if (line.name != "aids")
      s->others.emplace_back(std::string(line.name), std::string(value));
    else if (bool on = false; parse_switch(value, &on))
      s->aids = on;
    else
      fail("aids is \"on\" or \"off\", not \"" + std::string(value) + "\"");
  });
  return error->empty();
}

std::string edit_settings(std::string_view text, const SettingValues& set) {
  std::string out;
  std::vector<bool> found(set.size(), false);
  for_lines(text, [&](std::string_view l, size_t at) {
    const Line line = read_line(l);
    size_t i = 0;
    while (i < set.size() && !(line.has_equals && line.name == set[i].first)) ++i;
    if (i == set.size()) {
      out.append(l);
    } else {
      found[i] = true;
      out.append(l.substr(0, line.value_at)).append(set[i].second).append(l.substr(line.value_end));
    }
    if (at + l.size() < text.size()) out += '\n';
  });
  // Added lines end as the file's first line does.
  const size_t first_end = text.find('\n');
  const bool crlf = first_end != std::string_view::npos && first_end > 0 && text[first_end - 1] == '\r';
  const std::string_view eol = crlf ? "\r\n" : "\n";
  for (size_t i = 0; i < set.size(); ++i) {
    if (found[i]) continue;
    if (!out.empty() && out.back() != '\n') out.append(eol);
    out.append(set[i].first).append(" = ").append(set[i].second).append(eol);
  }
  return out;
}

SettingsRead read_settings(const std::string& path, Settings* s, std::string* error) {
  *s = Settings();
  std::string text;
  const SettingsRead got = read_text(path, &text, error);
  if (got != SettingsRead::ok) return got;
  return parse_settings(text, s, error) ? SettingsRead::ok : SettingsRead::damaged;
}

bool write_settings(const std::string& path, const SettingValues& set, bool only_new) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (ec) {
    plat_message("cannot write the settings file %s: %s", path.c_str(), ec.message().c_str());
    return false;
  }
  // A file another program makes between the reading and the renaming is
  // read again and kept, never replaced.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string text, why;
    const SettingsRead got = read_text(path, &text, &why);
    if (got == SettingsRead::unusable) {
      plat_message("cannot write the settings file %s: %s", path.c_str(), why.c_str());
      return false;
    }
    const bool missing = got == SettingsRead::missing;
    if (!missing && only_new) return true;
    const std::string edited = edit_settings(missing ? HEAD_COMMENT : text, set);
    if (write_file(path.c_str(), "the settings file ", [&edited](std::FILE* f) {
          return std::fwrite(edited.data(), 1, edited.size(), f) == edited.size();
        }, missing))
      return true;
    if (!missing || errno != EEXIST) return false;
  }
  plat_message("cannot write the settings file %s: it keeps changing", path.c_str());
  return false;
}

void init_settings(const Options& o, const std::string& start) {
  run = run_settings();
  if (o.settings)
    run.path = (fs::path(start) / *o.settings).lexically_normal().string();
  else if (!o.headless)
    run.path = settings_path();
  if (!run.path.empty()) {
    std::string why;
    Settings saved;
    switch (read_settings(run.path, &saved, &why)) {
      case SettingsRead::ok: break;
      // Key scripts (headless or in the window) never see the hint.
      case SettingsRead::missing: run.first_start = !o.headless && !o.keys && !o.keys_file; break;
      case SettingsRead::damaged:
        plat_message("warning: settings file %s: %s; that setting keeps its default, the line is kept",
                     run.path.c_str(), why.c_str());
        break;
      case SettingsRead::unusable:
        plat_message("warning: settings file %s: %s; using the defaults, the file is left as it is",
                     run.path.c_str(), why.c_str());
        run.write_failed = true;
        break;
    }
    run.saved_aids = saved.aids;
  }
  run.aids = o.aids.value_or(run.saved_aids);
}

}  // namespace plat

namespace {

const char* switch_text(bool on) { return on ? "on" : "off"; }

// Writes what this run has set into the settings file. A file that cannot
// be written is said once (by the writer) and not tried again: the game goes
// on without it.
void keep_settings(const plat::SettingValues& set, bool only_new) {
  if (plat::run.path.empty() || plat::run.write_failed) return;
  if (!plat::write_settings(plat::run.path, set, only_new)) plat::run.write_failed = true;
}

}  // namespace

bool plat_aids() { return plat::run.aids; }

void plat_set_aids(bool on) {
  plat::run.aids = on;
  plat::run.saved_aids = on;
  keep_settings({{"aids", switch_text(on)}}, false);
}

void plat_use_aids(bool on) { plat::run.aids = on; }

bool plat_take_first_start() {
  if (!plat::run.first_start) return false;
  plat::run.first_start = false;
  // The file a first start makes, unless another program made one meanwhile.
  keep_settings({{"aids", switch_text(plat::run.saved_aids)}}, true);
  return true;
}
