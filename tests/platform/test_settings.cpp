// The settings file: its text read and written back, where it is found,
// the files that are missing, damaged or cannot be written, and writes that
// change only the game's own lines of the file as it stands.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/settings.h"
#include "support/support.h"

namespace {

using plat::Settings;

// Checks the settings code in layers: text parsed from a table, text written and parsed again, the
// path worked out from the environment, and real files in a temporary directory. The tests share
// no Settings object, but the path test changes the process environment and has to put it back. In
// the file test the steps build on each other, since each one leaves at the same path what the
// next one reads or tries to replace.
struct parsecase {
  const char* text;
  bool ok;
  bool aids;
  const char* error;  // a part of the message when refused
};

TEST(Settings, TextIsReadOrRefusedNamingTheLine) {
  const parsecase cases[] = {
      {"", true, false, ""},
      {"aids = on\n", true, true, ""},
      {"  aids=off  \r\n", true, false, ""},
      {"# comment\n\naids = yes\n", true, true, ""},
      {"future = 3\naids = 1\n", true, true, ""},  // unknown names are kept
      {"aids = maybe\n", false, false, "line 1: aids is"},
      // A line that cannot be read leaves the rest read.
      {"garbage\naids = on\n", false, true, "line 1: not \"name = value\""},
      {"aids = on\naids = maybe\nvolume 7\n", false, true, "line 2: aids is"},
      {"\naids\n", false, false, "line 2: not \"name = value\""},
      {"= on\n", false, false, "line 1: no name"},
  };
  for (const parsecase& c : cases) {
    Settings s;
    std::string error;
    EXPECT_EQ(plat::parse_settings(c.text, &s, &error), c.ok) << c.text;
    EXPECT_EQ(s.aids, c.aids) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
  }
}


TEST(Settings, ZeroByteIsRefused) {
  Settings s;
  std::string error;
  // The length is given because the text is 9 characters plus the zero byte. Without it the string
  // would end at the zero and hold a valid line.
  EXPECT_FALSE(plat::parse_settings(std::string("aids = on\0", 10), &s, &error));
  EXPECT_FALSE(s.aids);
}

TEST(Settings, UnknownNamesAreReadWithTheirValuesAsWritten) {
  Settings s;
  std::string error;
  ASSERT_TRUE(plat::parse_settings("future = 3\ncolour=blue  sky \t\r\n aids = on\n", &s, &error));
  EXPECT_TRUE(s.aids);
  const decltype(s.others) others = {{"future", "3"}, {"colour", "blue  sky"}};
  EXPECT_EQ(s.others, others);
}

struct editcase {
  const char* what;
  const char* text;
  const char* aids;  // the value set
  const char* edited;
};

// Only the value of the game's own line changes; every other byte, its
// spacing and line ends, stays.
TEST(Settings, EditChangesOnlyTheLinesTheGameSets) {
  const editcase cases[] = {
      {"empty", "", "on", "aids = on\n"},
      {"the value only", "aids = off\n", "on", "aids = on\n"},
      {"spacing and CRLF kept", "aids=off\r\nx = 1", "on", "aids=on\r\nx = 1"},
      {"an unreadable value replaced", "  aids =\tmaybe  \nvolume = 7\n", "off", "  aids =\toff  \nvolume = 7\n"},
      {"every line of the name", "aids = off\nvolume = 7\naids = no\n", "on", "aids = on\nvolume = 7\naids = on\n"},
      {"added after a last line without its end", "x = 1", "on", "x = 1\naids = on\n"},
      {"added with the file's line end", "x = 1\r\n", "on", "x = 1\r\naids = on\r\n"},
      {"comments and broken lines are not settings", "# aids = off\naids\n\n", "on", "# aids = off\naids\n\naids = on\n"},
      {"values with spaces kept as written", "theme=dark  blue  \n aids = on\n", "off", "theme=dark  blue  \n aids = off\n"},
  };
  for (const editcase& c : cases) {
    EXPECT_EQ(plat::edit_settings(c.text, {{"aids", c.aids}}), c.edited) << c.what;
    Settings back;
    std::string error;
    plat::parse_settings(plat::edit_settings(c.text, {{"aids", c.aids}}), &back, &error);
    EXPECT_EQ(back.aids, std::string(c.aids) == "on") << c.what;
  }
}

TEST(Settings, PathFromXdgConfigHomeThenHome) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // Copied before the first setenv, which may invalidate what getenv returned. The old pointers
  // serve afterwards just to tell a set variable from an unset one.
  const std::string saved_xdg = xdg ? xdg : "", saved_home = home ? home : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(plat::settings_path(), "/tmp/cfg/dorplewander/settings");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_EQ(plat::settings_path(), "/home/someone/.config/dorplewander/settings");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(plat::settings_path(), "/home/someone/.config/dorplewander/settings");
  unsetenv("HOME");
  EXPECT_EQ(plat::settings_path(), "");
  if (xdg) setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
  if (home) setenv("HOME", saved_home.c_str(), 1);
}

// A game started from the desktop's menu saves its screenshots in the
// pictures folder that user-dirs.dirs names, else the home folder; a
// folder that does not exist is passed over.
TEST(Settings, PicturesFolderFromUserDirsThenHome) {
  support::TempDir dir;
  const std::string home = dir.path().string();
  std::filesystem::create_directories(dir.path() / ".config");
  std::filesystem::create_directories(dir.path() / "Pics");
  std::filesystem::create_directories(dir.path() / "abs");
  const struct {
    const char* what;
    bool file;  // false: no user-dirs.dirs
    std::string user_dirs;
    std::string expected;
  } cases[] = {
      {"no user-dirs.dirs", false, "", home},
      {"$HOME/Pics", true, "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pics\"\n", home + "/Pics"},
      {"an absolute folder", true, "XDG_PICTURES_DIR=\"" + home + "/abs\"\n", home + "/abs"},
      {"a folder that is not there", true, "XDG_PICTURES_DIR=\"$HOME/Gone\"\n", home},
      {"a relative folder", true, "XDG_PICTURES_DIR=\"Pics\"\n", home},
      {"no closing quote", true, "XDG_PICTURES_DIR=\"$HOME/Pics\n", home},
  };
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* env_home = std::getenv("HOME");
  const std::string saved_xdg = xdg ? xdg : "", saved_home = env_home ? env_home : "";
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", home.c_str(), 1);
  for (const auto& c : cases) {
    const std::string file = dir.file(".config/user-dirs.dirs");
    std::filesystem::remove(file);
    if (c.file) std::ofstream(file) << c.user_dirs;
    EXPECT_EQ(plat::pictures_folder(), c.expected) << c.what;
  }
  setenv("HOME", "relative", 1);  // no usable home: no folder at all
  EXPECT_EQ(plat::pictures_folder(), "");
  if (xdg) setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
  if (env_home) setenv("HOME", saved_home.c_str(), 1); else unsetenv("HOME");
}

using support::slurp;

TEST(Settings, FilesMissingDamagedWrittenAndUnwritable) {
  support::TempDir dir;
  const std::string path = dir.file("cfg/dorplewander/settings");
  Settings s;
  s.aids = true;
  std::string error;
  EXPECT_EQ(plat::read_settings(path, &s, &error), plat::SettingsRead::missing);
  EXPECT_FALSE(s.aids);

  // Written through a temporary file, directories made; nothing else is left.
  ASSERT_TRUE(plat::write_settings(path, {{"aids", "on"}}));
  Settings back;
  EXPECT_EQ(plat::read_settings(path, &back, &error), plat::SettingsRead::ok);
  EXPECT_TRUE(back.aids);
  EXPECT_EQ(slurp(path).substr(0, 2), "# ");  // a new file starts with its head comment
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "cfg/dorplewander")) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);

  ASSERT_TRUE(support::write_text(path, "aids = sometimes\n"));
  EXPECT_EQ(plat::read_settings(path, &back, &error), plat::SettingsRead::damaged);
  EXPECT_FALSE(back.aids);
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;

  ASSERT_TRUE(support::write_text(path, std::string(70000, 'x')));
  EXPECT_EQ(plat::read_settings(path, &back, &error), plat::SettingsRead::unusable);

  // A directory where the file should be: unusable, and it cannot be written.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_EQ(plat::read_settings(path, &back, &error), plat::SettingsRead::unusable);
  EXPECT_FALSE(plat::write_settings(path, {{"aids", "on"}}));

  // A file where its directory should be.
  ASSERT_TRUE(support::write_text(dir.file("plain"), "x"));
  EXPECT_FALSE(plat::write_settings(dir.file("plain/settings"), {{"aids", "on"}}));
}

// A write reads the file as it stands: lines another program added since
// the game read it survive, and a first start's file never replaces one
// made meanwhile.
TEST(Settings, WriteKeepsWhatOthersAddedMeanwhile) {
  support::TempDir dir;
  const std::string path = dir.file("settings");
  ASSERT_TRUE(support::write_text(path, "aids = off\n"));
  Settings s;
  std::string error;
  ASSERT_EQ(plat::read_settings(path, &s, &error), plat::SettingsRead::ok);
  ASSERT_TRUE(support::write_text(path, "aids = off\nwindow = 640x400 # another program's\n"));
  ASSERT_TRUE(plat::write_settings(path, {{"aids", "on"}}));
  EXPECT_EQ(slurp(path), "aids = on\nwindow = 640x400 # another program's\n");

  EXPECT_TRUE(plat::write_settings(path, {{"aids", "off"}}, true));
  EXPECT_EQ(slurp(path), "aids = on\nwindow = 640x400 # another program's\n");
}

// Files that are no settings files are never written: each write refuses
// in one line and the file stays as it was.
TEST(Settings, UnusableFilesAreLeftAsTheyAre) {
  support::TempDir dir;
  struct {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* reason;
  } cases[] = {
      {"larger than a settings file", [](const std::string& p) { support::write_text(p, std::string(70000, 'x')); },
       "larger than a settings file can be"},
      {"a zero byte", [](const std::string& p) { support::write_text(p, std::string("aids = on\0", 10)); },
       "holds a zero byte"},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
  };
  // What a file holds, or that it is a FIFO (which is never opened here).
  auto held = [](const std::string& path) {
    return std::filesystem::is_fifo(path) ? std::string("a FIFO") : slurp(path);
  };
  for (const auto& c : cases) {
    const std::string path = dir.file(c.what);
    c.make(path);
    const std::string before = held(path);
    Settings s;
    std::string error;
    EXPECT_EQ(plat::read_settings(path, &s, &error), plat::SettingsRead::unusable) << c.what;
    EXPECT_EQ(error, c.reason);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(plat::write_settings(path, {{"aids", "on"}})) << c.what;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "dorplewander: cannot write the settings file " + path + ": " + c.reason + "\n");
    EXPECT_EQ(held(path), before) << c.what;
  }
}

}  // namespace
