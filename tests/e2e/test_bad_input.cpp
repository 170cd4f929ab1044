// Bad command lines and data directories, end to end: each stops the game
// with one clear line on stderr and its exit status: 2 for a usage error, 1
// for data that cannot be used, 3 for the fatal image error (whose message
// goes to stdout, as the game always printed it). A damaged palette or font
// is only a warning: the game goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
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
    {"key script file missing", {"--keys-file", "/nonexistent/keys"}, {}, USAGE, "cannot read --keys-file"},
    {"data directory missing", {"--data", "/nonexistent/dorple"}, {}, USAGE, "for --data: not a directory"},
    {"data directory is a file", {"--data", "DATA/dm256.pal"}, {}, USAGE, "for --data: not a directory"},
    // Data that cannot be used.
    {"map is a directory", {}, [](const fixture::dataset& d) { fs::remove(d.path("dorple.map")); fs::create_directory(d.path("dorple.map")); },
     DATA, "dorple.map: cannot be opened: Is a directory"},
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

// A damaged palette or font warns in one line and the game plays on.
TEST(BadInput, DamagedPaletteOrFontOnlyWarns) {
  struct { const char* file; std::string bytes; const char* warning; } cases[] = {
      {"dm256.pal", "DM256 Palette Fil", "dm256.pal is not a palette file"},
      {"6x8b.fnt", std::string(2051, '\1'), "6x8b.fnt"},
      {"6x8b.fnt", std::string("\0\0\377\6", 4) + std::string(2048, '\1'), "6x8b.fnt"},
  };
  for (const auto& c : cases) {
    fixture::dataset data;
    write(data, c.file, c.bytes);
    support::RunOptions o;
    o.cwd = data.dir.string();
    const support::RunResult r = support::run_program(
        support::dorple_bin(), {"--headless", "--data", data.dir.string(), "--keys", "xQQx"}, o);
    EXPECT_EQ(r.status, 0) << c.file << ": " << r.err;
    EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.out.find("Thank you for playing Dorplewander!"), std::string::npos) << r.out;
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
