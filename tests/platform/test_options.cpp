// The command line: options taken out wherever they stand, the remaining
// arguments giving the sides' points exactly when there are two of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/setup.h"
#include "platform/options.h"
#include "platform/stdlib16.h"

namespace {

struct Parsed {
  bool ok;
  std::string error;
  plat::Options options;
  std::vector<std::string> rest;
};

// Takes the arguments by value because argv needs writable strings that live through the call. The
// program name goes in before any pointer is taken, since an insert can move the strings.
Parsed parse(std::vector<std::string> args) {
  args.insert(args.begin(), "dorplewander");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  // The closing null is not counted in argc, as in a real main().
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  Parsed p;
  p.ok = plat::parse_options(argc, argv.data(), &p.options, &p.error);
  if (p.ok) {
    // The parser changes argc and closes the gaps in argv, so the null must have moved down to the
    // new end. Index 0 is the program name, hence the loop from 1. The rest is copied out, because
    // args dies on return.
    EXPECT_EQ(argv[static_cast<size_t>(argc)], nullptr);
    for (int i = 1; i < argc; ++i) p.rest.emplace_back(argv[static_cast<size_t>(i)]);
  }
  return p;
}

// The game's rule: exactly two arguments give the points, else 35 and 36.
std::pair<int, int> points(const std::vector<std::string>& rest) {
  if (rest.size() != 2) return {35, 36};
  // This atoi keeps 16 bits, signed: 32768 becomes -32768, 65535 becomes -1 and 65536 becomes 0.
  // Text without leading digits gives 0, and 7x gives 7.
  return {dw::atoi(rest[0].c_str()), dw::atoi(rest[1].c_str())};
}

TEST(CommandLine, PointsTable) {
  struct Case {
    std::vector<std::string> args;
    int dorples, grumjugs;
  };
  // Values of options do not count as points: 9 belongs to --seed, which leaves 12 and 13.
  // Negative numbers are arguments, not options. After a bare -- everything is an argument, so
  // --seed reads as 0 and 5 is the second point.
  const Case cases[] = {
      {{}, 35, 36},
      {{"10"}, 35, 36},
      {{"10", "20"}, 10, 20},
      {{"10", "20", "30"}, 35, 36},
      {{"-5", "-1"}, -5, -1},
      {{"32768", "65535"}, -32768, -1},
      {{"40000", "65536"}, 40000 - 65536, 0},
      {{"abc", "7x"}, 0, 7},
      {{"--headless", "12", "--seed", "9", "13", "--square-pixels"}, 12, 13},
      {{"12", "--keys", "ab", "13", "14"}, 35, 36},
      {{"--", "--seed", "5"}, -0, 5},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    SCOPED_TRACE(label);
    const Parsed p = parse(c.args);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(points(p.rest), std::make_pair(c.dorples, c.grumjugs));
  }
}

TEST(CommandLine, OptionValues) {
  // Mixes both ways to give a value, --scale=3 and --seed 65535, the latter being the largest seed
  // accepted.
  const Parsed p = parse({"--seed", "65535", "--scale=3", "--data", "/tmp", "--keys", "<Up>x",
                          "--fullscreen", "--headless", "--square-pixels", "--fair"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_TRUE(p.options.fair);
  EXPECT_EQ(p.options.seed, 65535);
  EXPECT_EQ(p.options.scale, 3);
  EXPECT_EQ(p.options.data, "/tmp");
  EXPECT_EQ(p.options.keys, "<Up>x");
  EXPECT_TRUE(p.options.fullscreen && p.options.headless && p.options.square_pixels);
  EXPECT_FALSE(p.options.help || p.options.version);
  // A lone dash is an ordinary value here, not an option.
  const Parsed q = parse({"--keys-file", "-", "--help", "--version"});
  ASSERT_TRUE(q.ok);
  EXPECT_EQ(q.options.keys_file, "-");
  EXPECT_TRUE(q.options.help && q.options.version);
  // The seed is optional, so no seed given stays distinct from seed 0.
  EXPECT_FALSE(q.options.seed.has_value());
  EXPECT_FALSE(q.options.fair);
}

TEST(CommandLine, BadOptionsAreNamed) {
  struct Case {
    std::vector<std::string> args;
    // Text the message must contain: the option at fault, or the value it refused.
    const char* named;
  };
  // Covers the limits just outside the ranges (65536 for the seed, 0 and 17 for the scale), names
  // in the wrong case, missing and empty values, a value on a switch that takes none, and options
  // that exclude each other in either order.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},          {{"1", "--Help"}, "--Help"},
      {{"--seed"}, "--seed"},            {{"--seed", "abc"}, "abc"},
      {{"--seed", "65536"}, "65536"},    {{"--seed", "-1"}, "-1"},
      {{"--seed", "4294967296"}, "4294967296"},  // 2^32, which a 32-bit long wraps to 0
      {{"--scale", "0"}, "--scale"},     {{"--scale", "17"}, "17"},
      {{"--scale=x"}, "--scale"},        {{"--data", ""}, "--data"},
      {{"--headless=yes"}, "--headless"}, {{"--keys", "a", "--keys-file", "f"}, "--keys-file"},
      // A guest takes the host's game.
      {{"--join", "h", "--seed", "3"}, "--seed"}, {{"--side", "grumjugs", "--join", "h"}, "--side"},
      {{"--join", "h", "30", "40"}, "the points"},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.args);
    EXPECT_FALSE(p.ok) << c.args[0];
    EXPECT_NE(p.error.find(c.named), std::string::npos) << p.error;
    // Every refusal also points to --help and stays on one line.
    EXPECT_NE(p.error.find("--help"), std::string::npos) << p.error;
    EXPECT_EQ(p.error.find('\n'), std::string::npos);
  }
}

// The help text writes the default points out; they are the game's.
TEST(CommandLine, HelpGivesTheGamesDefaultPoints) {
  // Built from the game's constants, so changing a default there without changing the help text
  // fails here.
  const std::string named = "(default " + std::to_string(DEFAULT_POINTS[0]) + " and " +
                            std::to_string(DEFAULT_POINTS[1]) + ")";
  EXPECT_NE(std::string(plat::usage_text()).find(named), std::string::npos) << named;
}

TEST(CommandLine, HelpNamesEveryOption) {
  const std::string help = plat::usage_text();
  // The space after --keys is needed: without it, --keys-file alone would satisfy the search.
  for (const char* o : {"--help", "--version", "--data", "--seed", "--headless", "--keys ",
                        "--keys-file", "--scale", "--fullscreen", "--square-pixels", "--fair"})
    EXPECT_NE(help.find(o), std::string::npos) << o;
}

}  // namespace

namespace {

TEST(CommandLine, AidsClassicAndSettings) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    int aids;  // -1 not given, 0 --classic, 1 --aids
    const char* error;
  };
  // Giving the same switch twice is allowed; only the opposite pair is refused.
  const Case cases[] = {
      {{}, true, -1, ""},
      {{"--aids"}, true, 1, ""},
      {{"--classic", "1", "2"}, true, 0, ""},
      {{"--aids", "--aids"}, true, 1, ""},
      {{"--aids", "--classic"}, false, -1, "either --aids or --classic"},
      {{"--aids=on"}, false, -1, "--aids takes no value"},
      {{"--settings"}, false, -1, "--settings needs a value"},
      {{"--settings", ""}, false, -1, "--settings"},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.args);
    EXPECT_EQ(p.ok, c.ok) << p.error;
    if (!c.ok) {
      EXPECT_NE(p.error.find(c.error), std::string::npos) << p.error;
      // A refused command line has no options worth checking, so only its message is looked at.
      continue;
    }
    // Three states in one number: an unset option gives -1, otherwise the bool becomes 0 or 1.
    EXPECT_EQ(p.options.aids ? int(*p.options.aids) : -1, c.aids);
  }
  const Parsed s = parse({"--settings", "my.cfg"});
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(s.options.settings, "my.cfg");
  const std::string help = plat::usage_text();
  for (const char* o : {"--aids", "--classic", "--settings"}) EXPECT_NE(help.find(o), std::string::npos) << o;
}

}  // namespace

namespace {

// --level sets every side the plain "computer" plays, wherever it stands;
// "computer:L" sets one side; the normal level keeps the plain name, so
// that journals and handshakes name it as they always did.
TEST(CommandLine, LevelsOfTheComputerPlayers) {
  struct Case {
    std::vector<std::string> args;
    const char *dorples, *grumjugs;
  };
  // A level of its own wins over --level: computer:2 stays while the plain computer beside it
  // becomes computer:4. Level 3 is the normal one, so computer:3 comes back as computer. Human,
  // greedy and random players are untouched by --level.
  const Case cases[] = {
      {{"--ai", "both"}, "computer", "computer"},
      {{"--level", "1", "--ai", "both"}, "computer:1", "computer:1"},
      {{"--ai", "grumjugs", "--level", "best"}, "human", "computer:5"},
      {{"--level=hard", "--dorples", "computer", "--grumjugs", "greedy"}, "computer:4", "greedy"},
      {{"--level", "normal", "--ai", "dorples"}, "computer", "human"},
      {{"--dorples", "computer:2", "--ai", "grumjugs", "--level", "4"}, "computer:2", "computer:4"},
      {{"--dorples", "computer:3"}, "computer", "human"},
      {{"--level", "2", "--dorples", "random"}, "random", "human"},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    SCOPED_TRACE(label);
    const Parsed p = parse(c.args);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.players[0], c.dorples);
    EXPECT_EQ(p.options.players[1], c.grumjugs);
  }
  // The first word of each is the option the message must name. 33 and computer:12 begin with a
  // valid digit, so reading only that digit would wrongly accept them; computer: has no level at
  // all.
  for (std::vector<std::string> bad : {std::vector<std::string>{"--level", "0"},
                                       {"--level", "6"}, {"--level", "expert"},
                                       {"--level", "33"}, {"--dorples", "computer:6"},
                                       {"--dorples", "computer:"}, {"--grumjugs", "computer:12"}}) {
    const Parsed p = parse(bad);
    EXPECT_FALSE(p.ok) << bad[1];
    EXPECT_NE(p.error.find(bad[0]), std::string::npos) << p.error;
  }
  EXPECT_EQ(plat::player_level("computer"), plat::DEFAULT_LEVEL);
  EXPECT_EQ(plat::player_level("computer:5"), 5);
  // A player without levels gives 0, which lies below the lowest level, 1.
  EXPECT_EQ(plat::player_level("greedy"), 0);
  const std::string help = plat::usage_text();
  // Looks for number, space and name together, so the help has to pair each level with its own
  // name.
  for (int level = 1; level <= plat::LEVELS; ++level)
    EXPECT_NE(help.find(std::to_string(level) + " " + plat::level_name(level)), std::string::npos)
        << level;
}

}  // namespace
