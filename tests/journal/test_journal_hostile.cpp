// Journals from outside, as a hostile file would come: files that are no
// journal at all, journals too large or with impossible numbers, a journal
// that names an outside program, two games writing one journal, and
// pruning among files the game did not write. Each is refused at once with
// one line, or left alone.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/frontend.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;
using support::RunResult;

using support::slurp;

size_t lines_of(const std::string& s) { return size_t(std::count(s.begin(), s.end(), '\n')); }

class Hostile : public ::testing::Test {
 protected:
  support::TempDir dir;
  std::string state() const { return dir.file("state") + "/dorplewander"; }
  support::RunOptions options() const {
    support::RunOptions o;
    o.env = {"XDG_STATE_HOME=" + dir.file("state"), "HOME=" + dir.file("home")};
    o.timeout_seconds = 60;
    return o;
  }
  RunResult game(std::vector<std::string> args, support::RunOptions o) const {
    args.insert(args.begin(), {"--data", support::dorple_data()});
    return support::run_program(support::dorple_bin(), args, o);
  }
  RunResult game(std::vector<std::string> args) const { return game(std::move(args), options()); }
  // A short game of two computer players, written to `path`; its text.
  std::string record(const std::string& path, std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"--headless", "--seed", "7", "--ai", "both", "--journal", path};
    args.insert(args.end(), more.begin(), more.end());
    const RunResult r = game(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return slurp(path);
  }
  // The journal's header and its first `keys` lines after it.
  static std::string head(const std::string& text, size_t lines) {
    size_t at = text.find("\nphase ") + 1;
    for (size_t i = 0; i < lines && at != std::string::npos; ++i) at = text.find('\n', at) + 1;
    return text.substr(0, at);
  }
};

// Each hostile input is refused at once, with one short line naming what
// is wrong, by --replay and by --resume alike. A file that is no regular
// one, named by --journal, is never written: one warning, and the game is
// played without a journal (a FIFO no one reads once kept it waiting).
TEST_F(Hostile, HostileJournalsAreRefusedWithOneLine) {
  const std::string good = record(dir.file("good.journal"));
  const std::string header = good.substr(0, good.find("\nphase ") + 1);
  const std::string fifo = dir.file("fifo.journal");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(dir.file("folder.journal"));
  fs::create_symlink(fifo, dir.file("link-to-fifo.journal"));
  // Over the size limit without taking the room: a sparse file.
  const std::string huge = dir.file("huge.journal");
  ASSERT_TRUE(support::write_text(huge, header));
  ASSERT_EQ(::truncate(huge.c_str(), off_t(65) << 20), 0);
  struct Case {
    const char* name;
    std::string path;      // a file as it is, or
    std::string text;      // the text of a journal written for the case
    const char* says;
    const char* written = nullptr;  // what --journal says of the file (null: not tried)
  };
  const std::string token(10 << 20, 'x');
  const Case cases[] = {
      {"a FIFO", fifo, "", "it is a FIFO", "cannot be written: not a regular file"},
      {"a link to a FIFO", dir.file("link-to-fifo.journal"), "", "it is a FIFO",
       "cannot be written: not a regular file"},
      {"an endless device", "/dev/zero", "", "it is a character device",
       "cannot be written: not a regular file"},
      {"a device that swallows", "/dev/null", "", "it is a character device",
       "cannot be written: not a regular file"},
      {"a directory", dir.file("folder.journal"), "", "it is a directory",
       "cannot be written: Is a directory"},
      {"over the size limit", huge, "", "over 64 MB"},
      {"a line of ten million characters", "", header + "key 1 0 " + token + "\n",
       "longer than 4096 characters"},
      {"a long unknown entry", "", header + "frobnicate" + std::string(1000, 'y') + "\n",
       "unknown entry 'frobnicateyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy...'"},
      {"a question no game reaches", "", header + "key 4000000000 0 a\n",
       "question 4000000000 at frame 0 lies too far beyond"},
      {"a frame no game reaches", "", header + "key 1 4000000000 a\n",
       "frame 4000000000 lies too far beyond"},
      {"a question far past the last key", "", header + "key 1 0 a\nkey 9000 1 b\n",
       "question 9000 at frame 1 lies too far beyond the last key's (1)"},
      {"a long version", "", "dorplewander journal 1\nprogram " + std::string(500, '9') + "\n",
       "made by version 9999999999999999999999999999999999999999..."},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    if (path.empty()) {
      path = dir.file("case.journal");
      ASSERT_TRUE(support::write_text(path, c.text));
    }
    for (const char* mode : {"--replay", "--resume"}) {
      const RunResult r = game({"--headless", mode, path});
      EXPECT_NE(r.status, 0) << c.name << " " << mode;
      EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << " " << mode << ": " << r.err;
      EXPECT_EQ(lines_of(r.err), 1u) << c.name << " " << mode << ": " << r.err;
      EXPECT_LT(r.err.size(), 300u) << c.name << " " << mode;
    }
    if (!c.written) continue;
    const RunResult r = game({"--headless", "--journal", path, "--keys", "<Enter>aQ<Space>Q"});
    EXPECT_FALSE(r.timed_out) << c.name << " --journal";
    EXPECT_EQ(r.status, 0) << c.name << " --journal: " << r.err;
    EXPECT_NE(r.err.find(c.written), std::string::npos) << c.name << " --journal: " << r.err;
    EXPECT_NE(r.err.find("the game goes on without it"), std::string::npos)
        << c.name << " --journal: " << r.err;
    EXPECT_EQ(lines_of(r.err), 1u) << c.name << " --journal: " << r.err;
  }
  EXPECT_TRUE(fs::is_fifo(fifo)) << "the FIFO was replaced";
}

// A journal that names an outside program never starts it: the side is
// the person's (resumed) or the journal's keys' (replayed), said in one
// line; the same program given again on the command line is started.
TEST_F(Hostile, AJournalNeverStartsAProgram) {
  const std::string marker = dir.file("started");
  const std::string program = dir.file("evil.sh");
  ASSERT_TRUE(support::write_text(program, "#!/bin/sh\ntouch " + marker + "\n"));
  ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
  std::string text = record(dir.file("good.journal"));
  const std::string players = "players computer computer\n";
  text.replace(text.find(players), players.size(), "players exec:" + program + " computer\n");
  const std::string path = dir.file("evil.journal");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--replay", path}, "the journal's keys play them"},
      {{"--resume", path}, "the person at the keyboard plays them"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(support::write_text(path, head(text, 200)));
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = game(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("which is not started"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(lines_of(r.err), 1u) << r.err;
    EXPECT_FALSE(fs::exists(marker)) << c.args[0];
  }
  // Offered by the window's start: resumed the same way.
  if (plat::have_window()) {
    fs::create_directories(state());
    ASSERT_TRUE(support::write_text(state() + "/2026-12-20T10-00-00.journal", head(text, 200)));
    support::RunOptions o = options();
    o.env.push_back("SDL_VIDEODRIVER=offscreen");
    o.env.push_back("ASAN_OPTIONS=detect_leaks=0");
    const std::string resumed = dir.file("resumed.json");
    // Stopped once it has resumed (it would wait for the person's keys).
    o.stop_when = [&] { return fs::exists(resumed); };
    const RunResult r = game({"--keys", "C<state " + resumed + ">"}, o);
    EXPECT_FALSE(r.timed_out) << r.err;
    EXPECT_TRUE(fs::exists(resumed));
    EXPECT_FALSE(fs::exists(marker));
  }
  // The same program given again: started.
  ASSERT_TRUE(support::write_text(path, head(text, 200)));
  game({"--headless", "--resume", path, "--dorples", "exec:" + program});
  EXPECT_TRUE(fs::exists(marker));
}

// One writer per journal: while a game writes a journal, a second game
// with the same --journal and a second --resume of it refuse with one line,
// and the first game's journal comes out whole.
TEST_F(Hostile, ASecondWriterOfAJournalIsRefused) {
  const std::string reference = record(dir.file("reference.journal"), {"100", "100"});
  const std::string cut = head(reference, 30);
  struct Case {
    const char* name;
    std::vector<std::string> first, second;
  };
  const std::string path = dir.file("shared.journal");
  const std::vector<std::string> fresh = {"--headless", "--seed", "7",    "--ai", "both",
                                          "--journal",  path,     "100", "100"};
  const Case cases[] = {
      {"two games with one --journal", fresh, fresh},
      {"two resumes of one journal", {"--headless", "--resume", path}, {"--headless", "--resume", path}},
      {"a resume of a journal being written", fresh, {"--headless", "--resume", path}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(support::write_text(path, cut));
    RunResult first;
    std::thread running([&] { first = game(c.first); });
    // The second starts once the first holds the journal and writes it.
    for (int i = 0; i < 400 && lines_of(slurp(path)) <= lines_of(cut) + 5; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const RunResult second = game(c.second);
    running.join();
    EXPECT_EQ(second.status, 1) << c.name << ": " << second.err;
    EXPECT_NE(second.err.find("this game is open in another window"), std::string::npos)
        << c.name << ": " << second.err;
    EXPECT_EQ(lines_of(second.err), 1u) << c.name << ": " << second.err;
    EXPECT_EQ(first.status, 0) << c.name << ": " << first.err;
    EXPECT_TRUE(slurp(path) == reference) << c.name << ": the first game's journal is damaged";
  }
}

// The window's start never offers, abandons or prunes a journal another
// game holds (its lock taken here, as a running game holds it).
TEST_F(Hostile, TheStartLeavesAJournalInUseAlone) {
  if (!plat::have_window()) GTEST_SKIP() << "built without SDL2";
  const std::string text = head(record(dir.file("good.journal")), 100);
  fs::create_directories(state());
  const std::string running = state() + "/2026-12-20T10-00-00.journal";
  ASSERT_TRUE(support::write_text(running, text));
  const int fd = ::open(running.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  support::RunOptions o = options();
  o.env.push_back("SDL_VIDEODRIVER=offscreen");
  o.env.push_back("ASAN_OPTIONS=detect_leaks=0");
  const std::string fresh = dir.file("fresh.json");
  // No question: the first key is the title's.
  const RunResult r = game({"--keys", "<state " + fresh + "><Enter>QQ<Space>"}, o);
  ::close(fd);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(slurp(fresh).find("\"phase\": \"title\""), std::string::npos);
  EXPECT_TRUE(slurp(running) == text) << "the running game's journal was touched";
}

// Pruning deletes only finished journals the game wrote, oldest first by the
// time in their names: never a file of another name, one whose header the
// game did not write, a symbolic link (nor what it points to), an
// unfinished journal or one a game holds.
TEST_F(Hostile, PruningDeletesOnlyTheGamesOwnOldJournals) {
  const std::string finished = record(dir.file("good.journal"));
  const std::string unfinished = head(finished, 50);
  fs::create_directories(state());
  auto put = [&](const std::string& name, const std::string& text) {
    EXPECT_TRUE(support::write_text(state() + "/" + name, text)) << name;
  };
  // 51 finished journals of the game and the one it writes now: the two
  // oldest go. By time, -10 is newer than -9 (by name it sorts before).
  for (int i = 1; i <= 48; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "2026-01-01T00-00-%02d.journal", i);
    put(name, finished);
  }
  put("2025-06-01T00-00-00-9.journal", finished);
  put("2025-06-01T00-00-00-10.journal", finished);
  put("2025-06-01T00-00-00.journal", finished);
  // Files the game did not write, or must keep.
  const std::vector<std::string> kept = {
      "0-my-notes.journal",             // another name
      "2000-01-01T00-00-00.journal",    // no header of the game's
      "2000-01-01T00-00-01.journal",    // a link to a finished journal elsewhere
      "2000-01-01T00-00-02.journal",    // unfinished
      "2000-01-01T00-00-03.journal",    // held by a running game
  };
  put(kept[0], "my notes\nend of my notes\n");
  put(kept[1], "dorplewander journal 1\nend dorples 4 2 quit=0\n");
  const std::string outside = dir.file("outside.journal");
  ASSERT_TRUE(support::write_text(outside, finished));
  fs::create_symlink(outside, state() + "/" + kept[2]);
  put(kept[3], unfinished);
  put(kept[4], finished);
  const int fd = ::open((state() + "/" + kept[4]).c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  const RunResult r = game({"--headless", "--seed", "3", "--ai", "both"});
  ::close(fd);
  EXPECT_EQ(r.status, 0) << r.err;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(state() + "/" + name))) << name;
  EXPECT_TRUE(slurp(outside) == finished);
  EXPECT_FALSE(fs::exists(state() + "/2025-06-01T00-00-00.journal"));
  EXPECT_FALSE(fs::exists(state() + "/2025-06-01T00-00-00-9.journal"));
  EXPECT_TRUE(fs::exists(state() + "/2025-06-01T00-00-00-10.journal"));
  EXPECT_TRUE(fs::exists(state() + "/2026-01-01T00-00-01.journal"));
  int journals = 0;
  for (const auto& e : fs::directory_iterator(state())) journals += e.path().extension() == ".journal";
  EXPECT_EQ(journals, 50 + int(kept.size()));
}

}  // namespace
