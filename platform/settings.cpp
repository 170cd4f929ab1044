// settings.cpp: the settings file: where it is, its text, reading it and
// writing it through a temporary file that is renamed into place.
#include "platform/settings.h"

#include "platform/options.h"
#include "platform/platform.h"
#include "platform/safefile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace plat {
namespace {

// This run's settings and where they are kept.
struct run_settings {
  std::string path;  // empty: this run keeps no settings file
  Settings saved;    // what the file says (or will say)
  bool aids = false;
  bool first_start = false;
  bool write_failed = false;  // tried once and failed: the game goes on without
};
run_settings run;

constexpr size_t MAX_SETTINGS_BYTES = 64 * 1024;  // anything larger is not ours

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool parse_switch(std::string_view v, bool* out) {
  if (v == "on" || v == "yes" || v == "true" || v == "1") return *out = true, true;
  if (v == "off" || v == "no" || v == "false" || v == "0") return *out = false, true;
  return false;
}

bool fail_line(int line, const std::string& why, Settings* s, std::string* error) {
  *s = Settings();
  *error = "line " + std::to_string(line) + ": " + why;
  return false;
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

bool parse_settings(std::string_view text, Settings* s, std::string* error) {
  *s = Settings();
  if (text.find('\0') != std::string_view::npos) return fail_line(1, "holds a zero byte", s, error);
  int line = 0;
  while (!text.empty()) {
    ++line;
    const size_t end = text.find('\n');
    std::string_view l = trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (l.empty() || l.front() == '#') continue;
    const size_t eq = l.find('=');
    if (eq == std::string_view::npos) return fail_line(line, "not \"name = value\"", s, error);
    const std::string_view name = trim(l.substr(0, eq)), value = trim(l.substr(eq + 1));
    if (name.empty()) return fail_line(line, "no name before '='", s, error);
    if (name == "aids") {
      if (!parse_switch(value, &s->aids))
        return fail_line(line, "aids is \"on\" or \"off\", not \"" + std::string(value) + "\"", s,
                         error);
    } else {
      s->others.emplace_back(std::string(name), std::string(value));
    }
  }
  return true;
}

std::string settings_text(const Settings& s) {
  std::string t =
      "# Dorplewander settings: one \"name = value\" a line.\n"
      "# aids = on | off: the player aids (Tab during play switches them).\n";
  t += std::string("aids = ") + (s.aids ? "on" : "off") + "\n";
  for (const auto& [name, value] : s.others) t += name + " = " + value + "\n";
  return t;
}

SettingsRead read_settings(const std::string& path, Settings* s, std::string* error) {
  *s = Settings();
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  // A path through a plain file names no file either: the write says why.
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
    *error = ec.message();
    return SettingsRead::damaged;
  }
  if (!fs::exists(st)) return SettingsRead::missing;
  if (!fs::is_regular_file(st)) {
    *error = "not a regular file";
    return SettingsRead::damaged;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = std::strerror(errno);
    return SettingsRead::damaged;
  }
  std::string text(MAX_SETTINGS_BYTES + 1, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(in.gcount()));
  if (in.bad()) {
    *error = "read error";
    return SettingsRead::damaged;
  }
  if (text.size() > MAX_SETTINGS_BYTES) {
    *error = "larger than a settings file can be";
    return SettingsRead::damaged;
  }
  return parse_settings(text, s, error) ? SettingsRead::ok : SettingsRead::damaged;
}

bool write_settings(const std::string& path, const Settings& s) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (ec) {
    plat_message("cannot write the settings file %s: %s", path.c_str(), ec.message().c_str());
    return false;
  }
  const std::string text = settings_text(s);
  return write_file(path.c_str(), "the settings file ", [&text](std::FILE* f) {
    return std::fwrite(text.data(), 1, text.size(), f) == text.size();
  });
}

void init_settings(const Options& o, const std::string& start) {
  run = run_settings();
  if (o.settings)
    run.path = (fs::path(start) / *o.settings).lexically_normal().string();
  else if (!o.headless)
    run.path = settings_path();
  if (!run.path.empty()) {
    std::string why;
    switch (read_settings(run.path, &run.saved, &why)) {
      case SettingsRead::ok: break;
      // Key scripts (headless or in the window) never see the hint.
      case SettingsRead::missing: run.first_start = !o.headless && !o.keys && !o.keys_file; break;
      case SettingsRead::damaged:
        plat_message("warning: settings file %s: %s; using the defaults", run.path.c_str(),
                     why.c_str());
        break;
    }
  }
  run.aids = o.aids.value_or(run.saved.aids);
}

}  // namespace plat

namespace {

// Writes this run's settings. A file that cannot be written is said once
// (by the writer) and not tried again: the game goes on without it.
void keep_settings() {
  if (plat::run.path.empty() || plat::run.write_failed) return;
  if (!plat::write_settings(plat::run.path, plat::run.saved)) plat::run.write_failed = true;
}

}  // namespace

bool plat_aids() { return plat::run.aids; }

void plat_set_aids(bool on) {
  plat::run.aids = on;
  plat::run.saved.aids = on;
  keep_settings();
}

void plat_use_aids(bool on) { plat::run.aids = on; }

bool plat_take_first_start() {
  if (!plat::run.first_start) return false;
  plat::run.first_start = false;
  keep_settings();
  return true;
}
