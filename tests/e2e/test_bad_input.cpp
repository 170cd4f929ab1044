// Bad command lines and data directories, end to end: each stops the game
// with one clear line on stderr and its exit status: 2 for a usage error, 1
// for data that cannot be used, 3 for the fatal image error (whose message
// goes to stdout, as the game always printed it). A damaged palette or font
// is only a warning: the game goes on. Files the game writes are whole or
// absent, whatever stops the write; a name that is a FIFO or a device is
// refused at once; a settings file keeps every line the game does not set.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/fixture.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;
using Spoil = std::function<void(const fixture::dataset&)>;

constexpr int USAGE = 2, DATA = 1, FATAL_IMAGE = 3;

struct BadCase {
  const char* what;
  std::vector<std::string> args;  // "DATA" stands for the data directory
  Spoil spoil;                    // changes to the data set, or none
  int status;
  const char* err;  // part of the one line on stderr
  const char* out = "";  // what stdout holds exactly
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

std::string e2e_slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void write(const fixture::dataset& d, const std::string& name, const std::string& bytes) {
  support::write_text(d.path(name), bytes);
}

// The fixture's map with terrain 1 ("rock") renamed.
std::string map_naming(const std::string& name) {
  std::string text = fixture::map_text(fixture::standard_map());
  return text.replace(text.find("\nrock\n"), 6, "\n" + name + "\n");
}

Spoil fifo(const char* name) {
  return [name](const fixture::dataset& d) {
    fs::remove(d.path(name));
    ASSERT_EQ(mkfifo(d.path(name).c_str(), 0644), 0);
  };
}

// A file that exists but cannot be opened, whoever runs the test: a link to
// itself.
Spoil unopenable(const char* name) {
  return [name](const fixture::dataset& d) {
    fs::remove(d.path(name));
    fs::create_symlink(name, d.path(name));
  };
}

std::string image_header_cut(size_t n) {
  std::vector<uint8_t> px(64, 7);
  std::vector<uint8_t> f = dm256::encode_image(8, 8, px.data());
  return std::string(f.begin(), f.begin() + long(n));
}

const BadCase CASES[] = {
    // Usage errors.
    {"unknown option", {"--bogus"}, {}, USAGE, "unknown option --bogus"},
    {"seed far too large", {"--seed", "3333333333"}, {}, USAGE, "bad value '3333333333' for --seed"},
    {"negative seed", {"--seed", "-1"}, {}, USAGE, "bad value '-1' for --seed"},
    {"seed without a value", {"--seed"}, {}, USAGE, "option --seed needs a value"},
    {"scale zero", {"--scale", "0"}, {}, USAGE, "bad value '0' for --scale"},
    {"flag with a value", {"--headless=yes"}, {}, USAGE, "option --headless takes no value"},
    {"keys twice over", {"--keys", "x", "--keys-file", "k.txt"}, {}, USAGE, "either --keys or --keys-file"},
    {"bad key script", {"--keys", "x<wait 3333333333>"}, {}, USAGE, "key script: position 2: bad number"},
    {"unterminated key token", {"--keys", "<Up"}, {}, USAGE, "key script: position 1: missing '>'"},
    {"key script file missing", {"--keys-file", "/nonexistent/keys"}, {}, USAGE, "cannot read --keys-file /nonexistent/keys: No such file or directory"},
    {"key script file is a directory", {"--keys-file", "/"}, {}, USAGE, "cannot read --keys-file /: Is a directory"},
    {"key script file that cannot be read", {"--keys-file", "/proc/self/mem"}, {}, USAGE, "cannot read --keys-file /proc/self/mem: Input/output error"},
    {"key script of endless zero bytes", {"--keys-file", "/dev/zero"}, {}, USAGE, "key script: position 1: not a key: byte 0x00"},
    {"key script beyond 64 MB", {"--keys-file", "DATA/big.txt"}, [](const fixture::dataset& d) { std::ofstream(d.path("big.txt")) << std::string((size_t(64) << 20) + 1, ' '); },
     USAGE, "key script: the script is longer than 64 MB"},
    {"data directory missing", {"--data", "/nonexistent/dorple"}, {}, USAGE, "for --data: not a directory"},
    {"data directory is a file", {"--data", "DATA/dm256.pal"}, {}, USAGE, "for --data: not a directory"},
    // Data that cannot be used.
    {"map is a directory", {}, [](const fixture::dataset& d) { fs::remove(d.path("dorple.map")); fs::create_directory(d.path("dorple.map")); },
     DATA, "dorple.map: cannot be opened: Is a directory"},
    {"map is a FIFO", {}, fifo("dorple.map"), DATA, "dorple.map: cannot be opened: not a regular file"},
    {"map that cannot be opened", {}, unopenable("dorple.map"), DATA, "dorple.map: cannot be opened: Too many levels of symbolic links"},
    {"terrain name outside the data", {}, [](const fixture::dataset& d) { write(d, "dorple.map", map_naming("/tmp/ab")); },
     DATA, "dorple.map: the name of terrain 1 is not a plain file name"},
    {"terrain name climbing up", {}, [](const fixture::dataset& d) { write(d, "dorple.map", map_naming("..")); },
     DATA, "dorple.map: the name of terrain 1 is not a plain file name"},
    {"hidden terrain name", {}, [](const fixture::dataset& d) { write(d, "dorple.map", map_naming(".rock")); },
     DATA, "dorple.map: the name of terrain 1 is not a plain file name"},
    // Files that cannot be written: one line each, libpng's own unsaid. A
    // FIFO or a device is refused at once (a FIFO without a reader once
    // waited for ever, deaf to SIGINT and SIGTERM).
    {"shot to a full device", {"--keys", "<shot /dev/full>xQQx"}, {}, DATA, "cannot write /dev/full: not a regular file"},
    {"state dump to a full device", {"--keys", "<state /dev/full>xQQx"}, {}, DATA, "cannot write the state file /dev/full: not a regular file"},
    {"shot to /dev/null", {"--keys", "<shot /dev/null>xQQx"}, {}, DATA, "cannot write /dev/null: not a regular file"},
    {"shot to a FIFO", {"--keys", "<shot f>xQQx"}, fifo("f"), DATA, "cannot write f: not a regular file"},
    {"state dump to a FIFO", {"--keys", "<state f>xQQx"}, fifo("f"), DATA, "cannot write the state file f: not a regular file"},
    {"result file a FIFO", {"--result", "f"}, fifo("f"), DATA, "/f: not a regular file"},
    {"result file a device", {"--result", "/dev/full"}, {}, DATA, "cannot write the result file /dev/full: not a regular file"},
    {"shot into a missing directory", {"--keys", "<shot no/such/a.png>xQQx"}, {}, DATA, "cannot write no/such/a.png: No such file or directory"},
    {"map header far too large", {}, [](const fixture::dataset& d) { write(d, "dorple.map", "3333333333 24 30 20"); },
     DATA, "dorple.map: icon count 3333333333 is out of range"},
    {"map cut short", {}, [](const fixture::dataset& d) { write(d, "dorple.map", fixture::map_text(fixture::standard_map()).substr(0, 100)); },
     DATA, "is missing (the file ends early)"},
    // The fatal image error.
    {"title image with a wrong header", {}, [](const fixture::dataset& d) { write(d, "dorplog.drw", "DM256 Image File!........."); },
     FATAL_IMAGE, "Abnormal program termination", "Error in loading image file dorplog.drw"},
    {"piece image cut within its header", {}, [](const fixture::dataset& d) { write(d, "grave.drw", image_header_cut(20)); },
     FATAL_IMAGE, "Abnormal program termination", "Error in loading image file grave.drw"},
    {"terrain image empty", {}, [](const fixture::dataset& d) { write(d, "rock.drw", ""); },
     FATAL_IMAGE, "Abnormal program termination", "Error in loading image file rock.drw"},
    {"image file is a directory", {}, [](const fixture::dataset& d) { fs::create_directory(d.path("dorple2.drw")); },
     FATAL_IMAGE, "Abnormal program termination", "Error in loading image file dorple2.drw"},
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, OneLineAndItsExitStatus) {
  const BadCase& c = GetParam();
  fixture::dataset data;
  if (c.spoil) c.spoil(data);
  std::vector<std::string> args = {"--headless", "--data", data.dir.string()};
  auto given = [&](const char* option) {
    return std::find(c.args.begin(), c.args.end(), option) != c.args.end();
  };
  if (!given("--keys") && !given("--keys-file")) {
    args.push_back("--keys");
    args.push_back("xQQx");
  }
  for (std::string a : c.args) {
    if (a.rfind("DATA", 0) == 0) a = data.dir.string() + a.substr(4);
    args.push_back(a);
  }
  support::RunOptions o;
  o.cwd = data.dir.string();
  o.timeout_seconds = 60;
  const support::RunResult r = support::run_program(support::dorple_bin(), args, o);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.err.back(), '\n') << r.err;
  EXPECT_EQ(r.out, c.out);
}

INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(CASES), [](const auto& info) {
  std::string name = info.param.what;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// A damaged palette or font, or an image file that exists but cannot be
// opened, warns in one line and the game plays on.
TEST(BadInput, DamagedPaletteOrFontOnlyWarns) {
  auto bytes = [](const char* name, std::string text) {
    return [name, text](const fixture::dataset& d) { write(d, name, text); };
  };
  auto directory = [](const char* name) {
    return [name](const fixture::dataset& d) {
      fs::remove(d.path(name));
      fs::create_directory(d.path(name));
    };
  };
  struct { Spoil spoil; const char* warning; } cases[] = {
      {bytes("dm256.pal", "DM256 Palette Fil"), "dm256.pal is not a palette file"},
      {directory("dm256.pal"), "dm256.pal cannot be read: Is a directory"},
      {fifo("dm256.pal"), "dm256.pal cannot be read: not a regular file"},
      {unopenable("dm256.pal"), "dm256.pal cannot be read: Too many levels of symbolic links"},
      {bytes("6x8b.fnt", std::string(2051, '\1')), "\"6x8b.fnt\": not a font file"},
      {bytes("6x8b.fnt", std::string("\0\0\377\6", 4) + std::string(2048, '\1')), "6x8b.fnt"},
      {bytes("6x8b.fnt", std::string(2052, '\0')), "\"6x8b.fnt\": not a font file"},
      {directory("6x8b.fnt"), "\"6x8b.fnt\": Is a directory"},
      {fifo("6x8b.fnt"), "\"6x8b.fnt\": not a regular file"},
      {unopenable("grave.drw"), "image file grave.drw cannot be opened: Too many levels of symbolic links"},
      {fifo("grave.drw"), "image file grave.drw cannot be opened: not a regular file"},
  };
  for (const auto& c : cases) {
    fixture::dataset data;
    c.spoil(data);
    support::RunOptions o;
    o.cwd = data.dir.string();
    const support::RunResult r = support::run_program(
        support::dorple_bin(), {"--headless", "--data", data.dir.string(), "--keys", "xQQx"}, o);
    EXPECT_FALSE(r.timed_out) << c.warning;
    EXPECT_EQ(r.status, 0) << c.warning << ": " << r.err;
    EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.out.find("Thank you for playing Dorplewander!"), std::string::npos) << r.out;
  }
}

// Runs the game through sh: `line` prepares the place (and may check what
// is left afterwards); the game is "$0" "$@".
support::RunResult run_in_shell(const std::string& line, const std::vector<std::string>& args,
                                const std::string& cwd) {
  std::vector<std::string> all = {"-c", line, support::dorple_bin()};
  all.insert(all.end(), args.begin(), args.end());
  support::RunOptions o;
  o.cwd = cwd;
  return support::run_program("/bin/sh", all, o);
}

// A start directory that was deleted or lies deeper than a path name can
// reach, a standard output that cannot be written: the game carries on
// where it needs no file name, else one line and status 1.
TEST(BadInput, HostileStartDirectoryAndOutput) {
  const std::string gone = "mkdir gone && cd gone && rmdir ../gone && exec \"$0\" \"$@\"";
  const std::string deep =
      "top=$PWD; L=$(printf 'd%.0s' $(seq 100)); i=0; "
      "while [ $i -lt 45 ]; do mkdir $L && cd -P $L || exit 9; i=$((i+1)); done; "
      "\"$0\" \"$@\" >/dev/null; s=$?; [ -s a.png ] && [ -s s.json ] && [ -s r.json ] || s=7; "
      "cd \"$top\" && rm -rf $L; exit $s";
  const std::string full = "exec \"$0\" \"$@\" >/dev/full";
  struct {
    const char* what;
    std::string line;
    std::vector<std::string> args;
    int status;
    const char* err;  // "": nothing on stderr
  } cases[] = {
      {"deleted start directory, no file to write", gone, {"--keys", "xQQx"}, 0, ""},
      {"deleted start directory, a shot to write", gone, {"--keys", "<shot a.png>xQQx"}, DATA, "cannot write a.png: No such file or directory"},
      {"deleted start directory, an absolute shot", gone, {"--keys", "<shot DATA/a.png>xQQx"}, 0, ""},
      {"deleted start directory, a result file beside it", gone, {"--result", "../r.json", "--keys", "xQQx"}, 0, ""},
      {"deleted start directory, a result file in it", gone, {"--result", "r.json", "--keys", "xQQx"}, DATA, "r.json: No such file or directory"},
      {"start directory deeper than PATH_MAX", deep, {"--result", "r.json", "--keys", "<shot a.png><state s.json>xQQx"}, 0, ""},
      {"--help to a full device", full, {"--help"}, 1, "cannot write standard output: No space left on device"},
      {"--version to a full device", full, {"--version"}, 1, "cannot write standard output: No space left on device"},
      {"the farewell to a full device", full, {"--keys", "xQQx"}, 1, "cannot write standard output: No space left on device"},
  };
  for (const auto& c : cases) {
    fixture::dataset data;
    support::TempDir start;
    std::vector<std::string> args = {"--headless", "--data", data.dir.string()};
    for (std::string a : c.args) {
      if (const size_t at = a.find("DATA"); at != std::string::npos) a.replace(at, 4, data.dir.string());
      args.push_back(a);
    }
    const support::RunResult r = run_in_shell(c.line, args, start.path().string());
    EXPECT_FALSE(r.timed_out) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    if (*c.err) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << c.what << ": " << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
    } else {
      EXPECT_EQ(r.err, "") << c.what;
    }
  }
}

// Names in a directory that the writer must not leave behind: its
// temporary files start with a dot.
std::vector<std::string> hidden_files(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string()[0] == '.') found.push_back(e.path().filename().string());
  return found;
}

// Writes that fail part way (a file size limit standing in for a full disk,
// and a tiny file system where the test may mount one): the old files stay
// as they were, no new file appears, nothing temporary is left.
TEST(BadInput, FailedWritesLeaveTheOldFiles) {
  struct { const char* what; std::string line; bool needs_tmpfs; } cases[] = {
      {"file size limit of 512 bytes", "ulimit -f 1; exec \"$0\" \"$@\"", false},
      {"tmpfs of 8 KB, full", "exec \"$0\" \"$@\"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::dataset data;
    support::TempDir start;
    const fs::path out = start.path() / "out";
    fs::create_directory(out);
    if (c.needs_tmpfs) {
      if (geteuid() != 0 || std::system(("mount -t tmpfs -o size=8k tmpfs " + out.string() + " 2>/dev/null").c_str()) != 0) {
        std::cerr << "skipped: " << c.what << " (cannot mount a tmpfs here)\n";
        continue;
      }
    }
    // Two pages: the old files fill the tmpfs.
    support::write_text((out / "old.png").string(), "old picture");
    support::write_text((out / "old.json").string(), "old state");
    struct { const char* keys; const char* err; const char* left; } writes[] = {
        {"<shot out/old.png>xQQx", "cannot write out/old.png: ", "old picture"},
        {"<state out/old.json>xQQx", "cannot write the state file out/old.json: ", "old state"},
        {"<shot out/new.png>xQQx", "cannot write out/new.png: ", nullptr},
        {"<state out/new.json>xQQx", "cannot write the state file out/new.json: ", nullptr},
    };
    for (const auto& w : writes) {
      const support::RunResult r =
          run_in_shell(c.line, {"--headless", "--data", data.dir.string(), "--keys", w.keys}, start.path().string());
      EXPECT_EQ(r.status, DATA) << w.keys << ": " << r.err;
      EXPECT_NE(r.err.find(w.err), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(e2e_slurp((out / "old.png").string()), "old picture");
    EXPECT_EQ(e2e_slurp((out / "old.json").string()), "old state");
    EXPECT_FALSE(fs::exists(out / "new.png"));
    EXPECT_FALSE(fs::exists(out / "new.json"));
    EXPECT_EQ(hidden_files(out), std::vector<std::string>{});
    if (c.needs_tmpfs) {
      EXPECT_EQ(std::system(("umount " + out.string()).c_str()), 0);
    }
  }
}

// Names that are links: the file a link names is replaced and the link kept
// (a link to nothing yet makes its file). Devices are refused (the table).
TEST(BadInput, WrittenNamesThatAreLinks) {
  fixture::dataset data;
  support::TempDir start, elsewhere;
  support::write_text(elsewhere.file("old.png"), "old picture");
  fs::create_symlink(elsewhere.file("old.png"), start.file("to_old.png"));
  fs::create_symlink(elsewhere.file("new.json"), start.file("to_new.json"));
  support::RunOptions o;
  o.cwd = start.path().string();
  const support::RunResult r = support::run_program(
      support::dorple_bin(),
      {"--headless", "--data", data.dir.string(), "--keys",
       "<shot to_old.png><state to_new.json>xQQx"}, o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::is_symlink(start.file("to_old.png")));
  EXPECT_TRUE(fs::is_symlink(start.file("to_new.json")));
  EXPECT_EQ(e2e_slurp(elsewhere.file("old.png")).substr(1, 3), "PNG");
  EXPECT_EQ(e2e_slurp(elsewhere.file("new.json")).substr(0, 10), "{\"phase\": ");
  EXPECT_EQ(hidden_files(start.path()), std::vector<std::string>{});
  EXPECT_EQ(hidden_files(elsewhere.path()), std::vector<std::string>{});
}

// A game killed by SIGINT or SIGTERM while it rewrites a shot and a dump
// over and over leaves each file whole (the old or the new one), never a
// torn or empty file, and no temporary file.
TEST(BadInput, KilledWhileWritingLeavesWholeFiles) {
  fixture::dataset data;
  std::string keys = "<shot a.png><state s.json>x";
  for (int i = 0; i < 2000; ++i) keys += "<shot a.png><state s.json>";
  support::write_text(data.path("keys.txt"), keys + "QQx");
  const std::string a = data.path("a.png"), s = data.path("s.json");
  int kills = 0;
  for (int round = 0; round < 20; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (chdir(data.dir.c_str()) != 0) _exit(120);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      const std::string bin = support::dorple_bin(), dir = data.dir.string();
      execl(bin.c_str(), bin.c_str(), "--headless", "--data", dir.c_str(), "--keys-file", "keys.txt",
            static_cast<char*>(nullptr));
      _exit(121);
    }
    // Spread the kills over the run: the first rounds early, later ones
    // further in.
    usleep(useconds_t(2000 + round * 4000));
    kill(pid, round % 2 ? SIGINT : SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    kills += WIFSIGNALED(status);
    if (fs::exists(a)) {
      const std::string png = e2e_slurp(a);
      EXPECT_GT(png.size(), 100u) << "round " << round;
      EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND") << "round " << round;
    }
    if (fs::exists(s)) {
      const std::string json = e2e_slurp(s);
      EXPECT_EQ(json.substr(0, 10), "{\"phase\": ") << "round " << round;
      EXPECT_EQ(json.substr(json.size() - 2), "}\n") << "round " << round;
    }
    EXPECT_EQ(hidden_files(data.dir), std::vector<std::string>{}) << "round " << round;
  }
  EXPECT_GT(kills, 0) << "no round was killed while running";
}

// Under a file size limit (ulimit -f) every write past it fails: the game is
// not killed by SIGXFSZ (status 153, nothing said, a temporary file left
// behind), it says so in one line with its usual status, and the old file
// stays whole. The journal warns and the game plays on.
TEST(BadInput, FileSizeLimitFailsTheWriteNotTheGame) {
  constexpr rlim_t LIMIT = 64;
  const std::string filler = "# " + std::string(56, '-') + "\n";  // the settings file's first line
  struct {
    const char* what;
    std::vector<std::string> args;
    const char* file;
    std::string old;  // "": the run makes the file
    int status;
    const char* err;
  } cases[] = {
      {"result file", {"--result", "r.json", "--keys", "xQQx"}, "r.json", "old result\n", DATA, "r.json: File too large"},
      {"shot", {"--keys", "<shot a.png>xQQx"}, "a.png", "old picture", DATA, "cannot write a.png: File too large"},
      {"state dump", {"--keys", "<state s.json>xQQx"}, "s.json", "old state", DATA, "cannot write the state file s.json: File too large"},
      {"settings file", {"--settings", "settings", "--seed", "4", "--keys", "x<Tab>", "0", "0"}, "settings",
       filler + "aids = off\n", 0, "settings: File too large"},
      {"journal", {"--journal", "j.journal", "--keys", "xQQx"}, "j.journal", "", 0, "j.journal cannot be written: File too large"},
  };
  fixture::dataset data;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempDir start;
    const std::string file = start.file(c.file);
    if (!c.old.empty()) {
      ASSERT_TRUE(support::write_text(file, c.old));
    }
    std::vector<std::string> args = {"--headless", "--data", data.dir.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    support::RunOptions o;
    o.cwd = start.path().string();
    o.in_child = [] {
      rlimit limit;
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = LIMIT;
      setrlimit(RLIMIT_FSIZE, &limit);
    };
    const support::RunResult r = support::run_program(support::dorple_bin(), args, o);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    if (!c.old.empty()) {
      EXPECT_EQ(e2e_slurp(file), c.old);
    } else {
      EXPECT_LE(fs::file_size(file), LIMIT);
    }
    EXPECT_EQ(hidden_files(start.path()), std::vector<std::string>{});
  }
}

// The settings file is the player's: a value the game cannot read, a line
// it does not know and the spacing of every line stay as written when Tab
// writes the choice; a link's target is written and the link kept; a FIFO
// is left alone at once.
TEST(BadInput, SettingsFileKeepsWhatTheGameDoesNotSet) {
  using Make = std::function<void(const support::TempDir&)>;
  auto text = [](std::string t) {
    return [t](const support::TempDir& home) { support::write_text(home.file("settings"), t); };
  };
  auto link_to = [](const char* target, const char* content) {
    return [target, content](const support::TempDir& home) {
      fs::create_directory(home.path() / "real");
      if (*content) support::write_text(home.file(target), content);
      fs::create_symlink(target, home.path() / "settings");
    };
  };
  struct {
    const char* what;
    Make make;
    const char* keys;
    const char* err;       // part of the one line on stderr; "": none
    const char* read;      // the file that holds the text afterwards
    const char* after;     // its text; nullptr: it is still a FIFO
    bool whole = true;     // false: its text ends so (after a head comment)
  } cases[] = {
      {"an unreadable value, not written", text("aids = maybe\nvolume = 7\ntheme = dark\n"), "x",
       "line 1: aids is \"on\" or \"off\", not \"maybe\"", "settings", "aids = maybe\nvolume = 7\ntheme = dark\n"},
      {"an unreadable value, Tab", text("aids = maybe\nvolume = 7\ntheme = dark\n"), "x<Tab>",
       "line 1: aids is", "settings", "aids = on\nvolume = 7\ntheme = dark\n"},
      {"a line without '='", text("volume 7\naids = off\n"), "x<Tab>", "line 1: not \"name = value\"", "settings",
       "volume 7\naids = on\n"},
      {"values with spaces", text("theme=dark  blue  \n# mine\r\naids=off\n"), "x<Tab>", "", "settings",
       "theme=dark  blue  \n# mine\r\naids=on\n"},
      {"a link", link_to("real/settings", "aids = off\nvolume = 7\n"), "x<Tab>", "", "real/settings",
       "aids = on\nvolume = 7\n"},
      {"a link to no file yet", link_to("real/new", ""), "x<Tab>", "", "real/new", "\naids = on\n", false},
      {"a FIFO", [](const support::TempDir& home) { ASSERT_EQ(mkfifo(home.file("settings").c_str(), 0644), 0); },
       "x<Tab>", "settings: not a regular file", "settings", nullptr},
  };
  fixture::dataset data;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempDir home;
    c.make(home);
    support::RunOptions o;
    o.cwd = home.path().string();
    const support::RunResult r = support::run_program(
        support::dorple_bin(), {"--headless", "--seed", "4", "--data", data.dir.string(), "--settings",
                                "settings", "--keys", c.keys, "0", "0"}, o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.err;
    if (*c.err) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    } else {
      EXPECT_EQ(r.err, "");
    }
    const std::string read = home.file(c.read);
    const std::string after = c.after && !fs::is_fifo(read) ? e2e_slurp(read) : "";
    if (!c.after)
      EXPECT_TRUE(fs::is_fifo(read));
    else if (c.whole)
      EXPECT_EQ(after, c.after);
    else
      EXPECT_EQ(after.substr(after.size() - std::min(after.size(), std::strlen(c.after))), c.after) << after;
    if (std::string(c.read).rfind("real/", 0) == 0) {
      EXPECT_TRUE(fs::is_symlink(home.path() / "settings"));
    }
    EXPECT_EQ(hidden_files(home.path()), std::vector<std::string>{});
  }
}

}  // namespace

namespace {

// Buying past what a side's 16-bit piece count holds once made the list
// size wrap negative and the game abort; purchases now stop at 32,767
// pieces, leader included.
TEST(BadInput, PurchasesStopWhenASideListIsFull) {
  fixture::dataset data;
  const std::string keys = "x" + std::string(32768, 'a') + "Q<state " + data.path("s.json") + ">";
  support::write_text(data.path("keys.txt"), keys);
  support::RunOptions o;
  o.cwd = data.dir.string();
  o.timeout_seconds = 120;
  const support::RunResult r = support::run_program(
      support::dorple_bin(),
      {"--headless", "--data", data.dir.string(), "--keys-file", data.path("keys.txt"), "32767", "0"}, o);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string state = r.status == 0 ? e2e_slurp(data.path("s.json")) : "";
  size_t dorples = 0;
  for (size_t at = state.find("\"kind\": 0,"); at != std::string::npos; at = state.find("\"kind\": 0,", at + 1))
    ++dorples;
  EXPECT_EQ(dorples, 32766u);
}

}  // namespace
