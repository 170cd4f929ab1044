// The installed game: this build installed into a temporary prefix plays
// as the build tree's game does, from any folder, finding its data beside
// its program (also after the tree was moved) or in the XDG data folders,
// and writes nothing under the prefix; the desktop entry, the metainfo and
// the manual page pass their formats' own checkers.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

namespace fs = std::filesystem;
using support::RunResult;

const char* const KEYS = "<Enter>aabQ<shot shot.png>";

// What a prefix holds: every path below it, with each file's size.
std::set<std::string> listing(const fs::path& prefix) {
  std::set<std::string> all;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(prefix))
    all.insert(fs::relative(e.path(), prefix).string() + " " +
               (e.is_regular_file() ? std::to_string(e.file_size()) : "-"));
  return all;
}

class Installed : public ::testing::Test {
 protected:
  support::TempDir dir;
  fs::path prefix = dir.path() / "prefix";

  void SetUp() override {
    const RunResult r = support::run_program(
        DORPLE_CMAKE, {"--install", DORPLE_BUILD_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
  }
  // A headless game of `program` started in a fresh folder, as a player's
  // would be: its screenshot's bytes and its messages.
  RunResult play(const fs::path& program, const std::string& folder,
                 std::vector<std::string> env = {}) const {
    const fs::path cwd = dir.path() / folder;
    fs::create_directories(cwd);
    support::RunOptions o;
    o.cwd = cwd.string();
    o.env = std::move(env);
    o.env.push_back("HOME=" + (dir.path() / "home").string());
    o.unset_env = {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_DIRS"};  // before `env`
    RunResult r = support::run_program(program.string(),
                                       {"--headless", "--seed", "7", "--keys", KEYS}, o);
    r.out = support::slurp((cwd / "shot.png").string());
    return r;
  }
};

TEST_F(Installed, TheLayoutIsTheUsualOne) {
  for (const char* path :
       {"bin/dorplewander", "share/dorplewander/dorple.map", "share/dorplewander/dm256.pal",
        "share/applications/org.dorplewander.Dorplewander.desktop",
        "share/metainfo/org.dorplewander.Dorplewander.metainfo.xml",
        "share/doc/dorplewander/README.md", "share/doc/dorplewander/LICENSE",
        "share/doc/dorplewander/CHANGELOG.md", "share/doc/dorplewander/copyright"})
    EXPECT_TRUE(fs::is_regular_file(prefix / path)) << path;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string n = std::to_string(size);
    const fs::path icon = prefix / "share/icons/hicolor" / (n + "x" + n) / "apps/dorplewander.png";
    support::PngImage png;
    ASSERT_TRUE(support::read_png(icon.string(), &png)) << icon;
    EXPECT_EQ(png.width, size);
    EXPECT_EQ(png.height, size);
  }
}

// The installed game plays the build tree's game from anywhere; its data is
// the prefix's (a palette taken away there is missed), after the tree is
// moved too, and a lone program finds it through XDG_DATA_DIRS.
TEST_F(Installed, PlaysAsTheBuildTreeFromAnyFolder) {
  const RunResult built = play(support::dorple_bin(), "built");
  ASSERT_EQ(built.status, 0) << built.err;
  ASSERT_FALSE(built.out.empty());
  const std::set<std::string> before = listing(prefix);
  const RunResult installed = play(prefix / "bin/dorplewander", "installed");
  EXPECT_EQ(installed.status, 0) << installed.err;
  EXPECT_TRUE(installed.out == built.out) << "the installed game's picture differs";
  EXPECT_EQ(listing(prefix), before) << "the game wrote under its prefix";

  const fs::path moved = dir.path() / "moved";
  fs::rename(prefix, moved);
  fs::remove(moved / "share/dorplewander/dm256.pal");
  RunResult r = play(moved / "bin/dorplewander", "moved");
  EXPECT_NE(r.err.find("dm256.pal"), std::string::npos) << "not the moved tree's data: " << r.err;

  const fs::path alone = dir.path() / "alone";
  fs::create_directories(alone);
  fs::copy_file(moved / "bin/dorplewander", alone / "dorplewander");
  fs::permissions(alone / "dorplewander", fs::perms::owner_all);
  r = play(alone / "dorplewander", "alone-run",
           {"XDG_DATA_DIRS=/nowhere:" + (moved / "share").string()});
  EXPECT_NE(r.err.find("dm256.pal"), std::string::npos) << "not XDG_DATA_DIRS's data: " << r.err;
}

// Each file checked by its format's own tool, where the tool is there
// (tools/setup.sh package installs them all).
TEST_F(Installed, TheDesktopFilesPassTheirCheckers) {
  struct Check {
    const char* tool;
    std::vector<std::string> args;
    const char* file;
  } checks[] = {
      {"/usr/bin/desktop-file-validate", {}, "share/applications/org.dorplewander.Dorplewander.desktop"},
      {"/usr/bin/appstreamcli", {"validate", "--no-net"}, "share/metainfo/org.dorplewander.Dorplewander.metainfo.xml"},
      {"/usr/bin/man", {"--warnings", "-E", "UTF-8", "-l"}, "share/man/man6/dorplewander.6.gz"},
  };
  std::string skipped;
  for (const Check& c : checks) {
    if (!fs::exists(c.tool)) {
      skipped += std::string(" ") + c.tool;
      continue;
    }
    if (!fs::is_regular_file(prefix / c.file)) {  // built without help2man
      skipped += std::string(" ") + c.file;
      continue;
    }
    std::vector<std::string> args = c.args;
    args.push_back((prefix / c.file).string());
    support::RunOptions o;
    o.env = {"MANWIDTH=80", "LC_ALL=C.UTF-8"};
    const RunResult r = support::run_program(c.tool, args, o);
    EXPECT_EQ(r.status, 0) << c.tool << ": " << r.out << r.err;
    // man prints the page on stdout; its warnings are what reaches stderr.
    if (std::string(c.tool) == "/usr/bin/man") {
      EXPECT_EQ(r.err, "") << r.err;
    }
  }
  if (!skipped.empty()) GTEST_SKIP() << "not here:" << skipped;
}

}  // namespace
