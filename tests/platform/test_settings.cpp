// The settings file: its text read and written back, where it is found,
// and the files that are missing, damaged or cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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
      {"\naids\n", false, false, "line 2: not \"name = value\""},
      {"= on\n", false, false, "line 1: no name"},
  };
  for (const parsecase& c : cases) {
    Settings s;
    std::string error;
    EXPECT_EQ(plat::parse_settings(c.text, &s, &error), c.ok) << c.text;
    EXPECT_EQ(s.aids, c.aids) << c.text;
    // An empty expected part is found at position 0 of any string, so the accepted rows make no
    // demand on the message.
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

TEST(Settings, WrittenTextReadsBackWithUnknownNamesKept) {
  Settings s;
  s.aids = true;
  s.others = {{"future", "3"}, {"colour", "blue sky"}};
  Settings back;
  std::string error;
  ASSERT_TRUE(plat::parse_settings(plat::settings_text(s), &back, &error)) << error;
  EXPECT_TRUE(back.aids);
  EXPECT_EQ(back.others, s.others);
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

TEST(Settings, FilesMissingDamagedWrittenAndUnwritable) {
  support::TempDir dir;
  const std::string path = dir.file("cfg/dorplewander/settings");
  Settings s;
  // Set so that the check after the failed read proves something: reading a missing file must put
  // the default back, not leave the old value.
  s.aids = true;
  std::string error;
  EXPECT_EQ(plat::read_settings(path, &s, &error), plat::SettingsRead::missing);
  EXPECT_FALSE(s.aids);

  // Written through a temporary file, directories made; nothing else is left.
  s.aids = true;
  ASSERT_TRUE(plat::write_settings(path, s));
  Settings back;
  EXPECT_EQ(plat::read_settings(path, &back, &error), plat::SettingsRead::ok);
  EXPECT_TRUE(back.aids);
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "cfg/dorplewander")) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);

  ASSERT_TRUE(support::write_text(path, "aids = sometimes\n"));
  EXPECT_EQ(plat::read_settings(path, &back, &error), plat::SettingsRead::damaged);
  // back.aids was true from the good read above, so false here shows that a damaged file resets
  // the settings too.
  EXPECT_FALSE(back.aids);
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;

  ASSERT_TRUE(support::write_text(path, std::string(70000, 'x')));
  EXPECT_EQ(plat::read_settings(path, &back, &error), plat::SettingsRead::damaged);

  // A directory where the file should be: damaged, and it cannot be written.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_EQ(plat::read_settings(path, &back, &error), plat::SettingsRead::damaged);
  EXPECT_FALSE(plat::write_settings(path, s));

  // A file where its directory should be.
  ASSERT_TRUE(support::write_text(dir.file("plain"), "x"));
  EXPECT_FALSE(plat::write_settings(dir.file("plain/settings"), s));
}

}  // namespace
