// Players per side, end to end: the options that choose them, the buying
// order, a computer's phase that a person's keys do not reach, the result
// file, games with no person that end by themselves, and outside programs
// over the bot interface (tests/e2e/bot_fixture.py, and the README's
// example player as it is written there): their faults, and the processes
// they leave (none) however the game ends.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ai/players.h"
#include "e2e/session.h"
#include "game/dorple.h"
#include "game/setup.h"

using namespace e2e;

namespace {

const std::string BOT = support::source_dir() + "/tests/e2e/bot_fixture.py";

// exec: for the fixture bot: its question log (or "-") and its mode.
std::string bot(const std::string& log, const std::string& mode) {
  return "exec:python3 " + BOT + " " + log + " " + mode;
}

// A headless run on the data set with the seed, the options and the points.
support::RunResult play(const std::string& data, int seed, std::vector<std::string> args,
                        double timeout = 60) {
  std::vector<std::string> all = {"--headless", "--seed", std::to_string(seed), "--data", data};
  all.insert(all.end(), args.begin(), args.end());
  support::RunOptions o;
  o.timeout_seconds = timeout;
  return support::run_program(support::dorple_bin(), all, o);
}

support::RunResult play(const fixture::dataset& data, int seed, std::vector<std::string> args,
                        double timeout = 60) {
  return play(data.dir.string(), seed, std::move(args), timeout);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(Players, OptionValues) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;  // part of the single line on stderr; "" for none
  };
  const Case cases[] = {
      {{"--dorples", "human"}, 0, ""},
      {{"--grumjugs", "random"}, 0, ""},
      {{"--dorples=greedy"}, 0, ""},
      {{"--ai", "grumjugs"}, 0, ""},
      {{"--ai-pause", "0"}, 0, ""},
      {{"--ai-pause", "700"}, 0, ""},
      {{"--dorples", "robot"}, 2, "bad value 'robot' for --dorples: one of human, computer, random, greedy or exec:PROGRAM"},
      {{"--grumjugs", "Computer"}, 2, "for --grumjugs: one of human, computer"},
      {{"--grumjugs", "exec:"}, 2, "bad value 'exec:' for --grumjugs"},
      {{"--grumjugs", "exec:   "}, 2, "for --grumjugs"},
      {{"--dorples"}, 2, "option --dorples needs a value"},
      {{"--ai", "all"}, 2, "bad value 'all' for --ai: one of dorples, grumjugs or both"},
      {{"--ai", ""}, 2, "for --ai: one of dorples"},
      {{"--ai-pause", "701"}, 2, "bad value '701' for --ai-pause: a number of frames from 0 to 700"},
      {{"--ai-pause", "-1"}, 2, "for --ai-pause"},
      {{"--ai-pause", "x"}, 2, "for --ai-pause"},
      {{"--result"}, 2, "option --result needs a value"},
      {{"--result="}, 2, "bad value '' for --result"},
      {{"--dorples", "exec:/nonexistent/bot"}, 1, "exec:/nonexistent/bot: cannot start the program"},
  };
  fixture::dataset data;
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += a + " ";
    SCOPED_TRACE(label);
    // The person plays a side here (the Dorples unless the case says
    // otherwise): the empty key script ends the run at the title.
    std::vector<std::string> args = {"--keys", ""};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const support::RunResult r = play(data, 1, args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (*c.err) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
      EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    } else {
      EXPECT_EQ(r.err, "");
    }
  }
}

// Runs a game with no person and gives its result object.
json::value result_of(const std::string& data, int seed, std::vector<std::string> args,
                      support::RunResult* run = nullptr) {
  support::TempDir dir;
  const std::string file = dir.file("result.json");
  args.insert(args.end(), {"--result", file});
  const support::RunResult r = play(data, seed, args, 300);
  if (run) *run = r;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.timed_out);
  const std::string text = slurp(file);
  if (text.empty()) {
    ADD_FAILURE() << "no result file; stderr: " << r.err;
    return json::value();
  }
  return json::parse(text);
}

// Every game with no person ends by itself, from the title to the farewell,
// without a key script; the later of two options for a side wins. One
// test a game, each with the whole time limit of a test.
struct nopersongame {
  const char* name;
  std::vector<std::string> args;
  const char* dorples;
  const char* grumjugs;
};

void PrintTo(const nopersongame& g, std::ostream* os) { *os << g.name; }

class GameWithNoPerson : public ::testing::TestWithParam<nopersongame> {};

TEST_P(GameWithNoPerson, EndsByItself) {
  const nopersongame& g = GetParam();
  fixture::dataset data;
  support::RunResult r;
  const json::value res = result_of(data.dir.string(), 7, g.args, &r);
  if (res.is_null()) return;
  EXPECT_EQ(res["dorples"].s, g.dorples);
  EXPECT_EQ(res["grumjugs"].s, g.grumjugs);
  EXPECT_EQ(res["seed"].i(), 7);
  EXPECT_EQ(r.out.rfind("Thank you for playing Dorplewander!\n", 0), 0u) << r.out;
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Players, GameWithNoPerson,
    ::testing::Values(
        nopersongame{"ComputerAgainstComputer", {"--ai", "both"}, "computer", "computer"},
        nopersongame{"RandomAgainstRandom", {"--dorples", "random", "--grumjugs", "random"}, "random", "random"},
        nopersongame{"GreedyAgainstComputer", {"--dorples", "greedy", "--ai", "grumjugs"}, "greedy", "computer"},
        nopersongame{"LaterOptionWins", {"--ai", "both", "--dorples", "random"}, "random", "computer"}),
    [](const ::testing::TestParamInfo<nopersongame>& i) { return std::string(i.param.name); });

// On the shipped map too: the computer against itself.
TEST(Players, AComputerOnlyGameOnTheShippedMapEndsByItself) {
  support::RunResult r;
  const json::value res = result_of(support::dorple_data(), 1, {"--ai", "both"}, &r);
  if (res.is_null()) return;
  EXPECT_EQ(res["dorples"].s, "computer");
  EXPECT_EQ(res["grumjugs"].s, "computer");
  EXPECT_EQ(r.out.rfind("Thank you for playing Dorplewander!\n", 0), 0u) << r.out;
}

// The computer's level is part of the players' setup: the result and the
// journal name it, and the journal replays (its players as it names them).
TEST(Players, TheComputersLevelIsRecorded) {
  support::TempDir dir;
  const std::string journal = dir.file("game.journal");
  const json::value res = result_of(support::dorple_data(), 3,
                                    {"--ai", "both", "--level", "beginner", "--grumjugs",
                                     "computer:5", "--journal", journal});
  if (res.is_null()) return;
  EXPECT_EQ(res["dorples"].s, "computer:1");
  EXPECT_EQ(res["grumjugs"].s, "computer:5");
  EXPECT_NE(slurp(journal).find("\nplayers computer:1 computer:5\n"), std::string::npos);
  const support::RunResult r = play(support::dorple_data(), 3, {"--replay", journal});
  EXPECT_EQ(r.status, 0) << r.err;
}

// --fair starts a game against the computer with the table's points for
// the computer's side and level (the journal records them); two numbers
// still give the points, and a game without the computer, or with the
// computer at two levels, keeps the classic ones.
TEST(Players, FairPointsComeFromTheTable) {
  struct Case {
    std::vector<std::string> args;
    int dorples, grumjugs;
  };
  std::vector<Case> cases;
  for (const fairpoints& f : FAIR_POINTS)
    cases.push_back({{f.computer_side ? "--grumjugs" : "--dorples",
                      "computer:" + std::to_string(f.level), "--fair"},
                     f.points[0], f.points[1]});
  const int16_t* normal = nullptr;
  for (const fairpoints& f : FAIR_POINTS)
    if (f.computer_side == 1 && f.level == 3) normal = f.points;
  ASSERT_NE(normal, nullptr);
  cases.push_back({{"--ai", "grumjugs", "--fair"}, normal[0], normal[1]});
  cases.push_back({{"--ai", "both", "--fair"}, normal[0], normal[1]});
  cases.push_back({{"--ai", "grumjugs", "--fair", "20", "30"}, 20, 30});
  cases.push_back({{"--ai", "grumjugs"}, DEFAULT_POINTS[0], DEFAULT_POINTS[1]});
  cases.push_back({{"--fair"}, DEFAULT_POINTS[0], DEFAULT_POINTS[1]});
  cases.push_back({{"--dorples", "computer:1", "--grumjugs", "computer:5", "--fair"},
                   DEFAULT_POINTS[0], DEFAULT_POINTS[1]});
  support::TempDir dir;
  const std::string journal = dir.file("game.journal");
  for (Case& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    SCOPED_TRACE(label);
    c.args.insert(c.args.end(), {"--journal", journal, "--keys", "<Enter>"});
    const support::RunResult r = play(support::dorple_data(), 5, c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string want =
        "\npoints " + std::to_string(c.dorples) + " " + std::to_string(c.grumjugs) + "\n";
    EXPECT_NE(slurp(journal).find(want), std::string::npos) << want;
  }
}

// The same seed and players give the same game.
TEST(Players, AGameWithNoPersonReplaysFromItsSeed) {
  fixture::dataset data;
  std::string dumps[2];
  for (int i = 0; i < 2; ++i) {
    const json::value a =
        result_of(data.dir.string(), 21, {"--dorples", "random", "--grumjugs", "random"});
    if (a.is_null()) return;
    dumps[i] = std::to_string(a["turns"].i()) + " " + std::to_string(a["score"].i()) + " " +
               a["winner"].s;
  }
  EXPECT_EQ(dumps[0], dumps[1]);
}

// The Grumjugs' player buys first, then the person; keys the person gives
// for the other side's pieces buy nothing.
TEST(Players, PlayersThatAreNotPeopleBuyFirst) {
  fixture::dataset data;
  support::TempDir dir;
  const std::string log = dir.file("questions");
  // The bot buys GrumBuggies until the points are spent.
  const std::string state = dir.file("state.json");
  const support::RunResult r =
      play(data, 3, {"--grumjugs", bot(log, "split 2,<Space>"), "--keys",
                     "xA1A2Q<wait 2><state " + state + ">", "5", "9"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json::value st = json::parse(slurp(state));
  EXPECT_EQ(kinds(st, "dorples"), (std::vector<int>{K_DORPLETTAH, K_DORPLE, K_DORPLE}));
  EXPECT_EQ(kinds(st, "grumjugs"),
            (std::vector<int>{K_GRUMKING, K_GRUMBUGGY, K_GRUMBUGGY, K_GRUMBUGGY}));
  // The bot was asked three times, all before the person's first purchase:
  // 9 points, then 6, then 3, the Dorples' still 5.
  const std::vector<std::string> asked = lines(slurp(log));
  ASSERT_GE(asked.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const json::value q = json::parse(asked[size_t(i)]);
    EXPECT_EQ(q["phase"].s, "allocation");
    EXPECT_EQ(q["asking"].s, "read");
    EXPECT_EQ(q["points"]["grumjugs"].i(), 9 - 3 * i);
    EXPECT_EQ(q["points"]["dorples"].i(), 5);
  }
}

// Two players that are not people: the Dorples' first, each until its Q.
TEST(Players, TheDorplesPlayerBuysBeforeTheGrumjugs) {
  fixture::dataset data;
  support::TempDir dir;
  const std::string dlog = dir.file("dorples"), glog = dir.file("grumjugs");
  const support::RunResult r =
      play(data, 4, {"--dorples", bot(dlog, "keys A,A,Q,<Space>,Q"), "--grumjugs",
                     bot(glog, "keys 3,Q,Q"), "4", "6"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> d = lines(slurp(dlog)), g = lines(slurp(glog));
  ASSERT_GE(d.size(), 3u);
  ASSERT_GE(g.size(), 2u);
  // The Grumjugs are asked first once the Dorples' Q is in: their points
  // are the Dorples' 4 less two Dorples.
  const json::value first = json::parse(g[0]);
  EXPECT_EQ(first["points"]["dorples"].i(), 2);
  EXPECT_EQ(first["points"]["grumjugs"].i(), 6);
  const json::value play_start = json::parse(d[3]);
  EXPECT_EQ(play_start["phase"].s, "dorple");
  EXPECT_FALSE(play_start.has("points"));
  EXPECT_EQ(kinds(play_start, "dorples"), (std::vector<int>{K_DORPLETTAH, K_DORPLE, K_DORPLE}));
  EXPECT_EQ(kinds(play_start, "grumjugs"), (std::vector<int>{K_GRUMKING, K_GRUMBOMB}));
}

// During the Grumjugs' player's phase the person's keys wait for the
// person's own next question: they move no Grumjug.
TEST(Players, APersonsKeysDoNotReachAComputersPhase) {
  fixture::dataset data;
  support::TempDir dir;
  const std::string state = dir.file("state.json");
  // The bot buys one GrumJug and ends every piece's turn at once.
  auto run = [&](const std::string& keys) {
    const support::RunResult r =
        play(data, 5, {"--grumjugs", bot("-", "split 1,<Space>"), "--keys",
                       keys + "<state " + state + ">", "0", "3"});
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(slurp(state));
  };
  const json::value before = run("x<Space><wait 40>");
  ASSERT_EQ(before["phase"].s, "dorple");
  ASSERT_EQ(before["turns"].i(), 2);
  const json::value& jug = piece(before, "grumjugs", 1);
  ASSERT_EQ(jug["kind"].i(), K_GRUMJUG);
  // <Right> stands in the script while the Grumjugs play turn 1; it goes to
  // the Dorplettah in turn 2.
  const json::value after = run("x<Space><Right><wait 40>");
  EXPECT_EQ(after["turns"].i(), 2);
  EXPECT_EQ(piece(after, "grumjugs", 1)["x"].i(), jug["x"].i());
  EXPECT_EQ(piece(after, "grumjugs", 1)["y"].i(), jug["y"].i());
  const json::value& d0 = piece(before, "dorples", 0);
  const json::value& d1 = piece(after, "dorples", 0);
  EXPECT_EQ((d1["x"].i() - d0["x"].i() + 30) % 30, 1);
}

TEST(Players, ResultFile) {
  fixture::dataset data;
  struct Case {
    const char* name;
    std::vector<std::string> points;
    std::vector<int> walkers;  // Dorple-side pieces walked home
    const char* winner;
    int score;
    bool quit;
  };
  const Case cases[] = {
      {"the Dorplettah home", {"0", "0"}, {0}, "dorples", 4, false},
      {"Q at once", {"0", "0"}, {}, "grumjugs", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session s(data, 11, c.points);
    s.press("x");
    // Walk the walkers round the world's edge into the safe zone; Q once
    // nobody is left to walk.
    json::value st = drive(s, [&](const json::value& st) -> std::string {
      if (st["phase"].s == "ending") return "";
      const json::value& cur = st["current"];
      for (int w : c.walkers)
        if (!cur.is_null() && cur["side"].s == "dorples" && cur["index"].i() == w && st["score"].i() < 4)
          return step(safe_zone(st) == 1 ? 6 : 4);
      return c.walkers.empty() ? "Q" : "<Space>";
    });
    support::TempDir dir;
    const std::string file = dir.file("result.json");
    std::vector<std::string> args = {"--keys", s.keys, "--result", file};
    args.insert(args.end(), c.points.begin(), c.points.end());
    const support::RunResult r = play(data, 11, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = slurp(file);
    const json::value res = json::parse(text);
    EXPECT_EQ(res["winner"].s, c.winner);
    EXPECT_EQ(res["score"].i(), c.score);
    EXPECT_EQ(res["turns"].i(), st["turns"].i());
    EXPECT_EQ(res["seed"].i(), 11);
    EXPECT_EQ(res["dorples"].s, "human");
    EXPECT_EQ(res["grumjugs"].s, "human");
    EXPECT_EQ(res["quit"].b, c.quit);
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
  }
}

// A game that does not reach its end (the script runs out during play, as
// when the window is closed) writes no result; a result file that cannot be
// written is one line and status 1.
TEST(Players, NoResultWithoutAnEnd) {
  fixture::dataset data;
  support::TempDir dir;
  const std::string file = dir.file("result.json");
  support::RunResult r = play(data, 2, {"--keys", "x<Right>", "--result", file});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(file));
  r = play(data, 2, {"--keys", "xQQ", "--result", dir.file("no/such/dir/result.json")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write the result file"), std::string::npos) << r.err;
  EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
}

// Each question is one line: the state dump with "asking" and "frame".
TEST(Players, TheBotReadsTheStateDumpOneLineAQuestion) {
  fixture::dataset data;
  support::TempDir dir;
  const std::string log = dir.file("questions");
  const support::RunResult r =
      play(data, 6, {"--dorples", bot(log, "split A,<Right>"), "--keys", "x", "3", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> asked = lines(slurp(log));
  ASSERT_GT(asked.size(), 10u);
  long frame = -1;
  bool tested = false, stepped = false;
  for (const std::string& l : asked) {
    const json::value q = json::parse(l);
    EXPECT_TRUE(q.has("states") && q.has("dorples") && q.has("grumjugs") && q.has("current"));
    EXPECT_GE(q["frame"].n, frame);
    frame = q["frame"].n;
    tested = tested || q["asking"].s == "test";
    if (q["phase"].s == "dorple" && !q["current"].is_null()) stepped = true;
  }
  EXPECT_TRUE(tested);
  EXPECT_TRUE(stepped);
}

// A bot that answers wrongly, too late or not at all stops the game with
// one line naming it and the problem, status 1.
TEST(Players, BotFaults) {
  struct Case {
    const char* mode;
    const char* problem;
  };
  const Case cases[] = {
      {"keys hello", "malformed answer 'hello'"},
      {"keys <Rigth>", "malformed answer '<Rigth>'"},
      {"keys <wait_3>", "malformed answer"},
      {"keys AB", "malformed answer 'AB'"},
      {"keys <none>", "answered <none> to a read"},
      {"exit 3", "the program exited with status 3"},
      {"close", "the program ended its output"},
      {"sleep 11", "no answer within 10 seconds"},
      // The program's end, though the process it started holds its pipes.
      {"forkexit 3", "the program exited with status 3"},
  };
  fixture::dataset data;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    support::TempDir dir;
    const std::string program = bot("-", c.mode);
    // The person (the Grumjugs) leaves the title; the bot buys first.
    const support::RunResult r = play(data, 8, {"--dorples", program, "--keys", "x"}, 60);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> err = lines(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    EXPECT_EQ(err[0].rfind("dorplewander: " + program + ": ", 0), 0u) << err[0];
    EXPECT_NE(err[0].find(c.problem), std::string::npos) << err[0];
  }
}

// A bot that answers only <none> while its piece stands still is given
// up on after NONE_FRAMES frames of it: one line, status 1.
TEST(Players, ABotThatOnlyAnswersNoneIsGivenUp) {
  fixture::dataset data;
  support::TempDir dir;
  const std::string log = dir.file("questions");
  const std::string program = bot(log, "nones A,<Space>");
  const support::RunResult r = play(data, 8, {"--dorples", program, "--grumjugs", "computer"});
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> err = lines(r.err);
  ASSERT_EQ(err.size(), 1u) << r.err;
  EXPECT_EQ(err[0], "dorplewander: " + program +
                        ": no key within 10 seconds of game time (only <none> answers)");
  // Counted in frames: the last question comes NONE_FRAMES after the first
  // the bot answered with <none>.
  std::vector<json::value> tests;
  for (const std::string& l : lines(slurp(log))) {
    json::value q = json::parse(l);
    if (q["asking"].s == "test") tests.push_back(q);
  }
  ASSERT_FALSE(tests.empty());
  EXPECT_EQ(tests.back()["frame"].n - tests.front()["frame"].n, double(NONE_FRAMES));
}

// A bot's answer is a key, never a script step: <shot FILE> and <state
// FILE> would let the program write files through the game.
TEST(Players, ABotCannotWriteFiles) {
  fixture::dataset data;
  support::TempDir dir;
  for (const char* token : {"<shot ", "<state "}) {
    const std::string target = dir.file("written");
    const support::RunResult r =
        play(data, 8, {"--dorples", bot("-", "keys " + std::string(token) + target + ">"), "--keys", "x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("malformed answer"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(target));
  }
}

// The program gets its pipes and standard error, and no other file the
// game holds open.
TEST(Players, ABotHoldsOnlyItsPipes) {
  fixture::dataset data;
  support::TempDir dir;
  const std::string log = dir.file("fds");
  const support::RunResult r = play(data, 8, {"--dorples", bot(log, "fds"), "--keys", "x"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(log), "\n");
}

// A program named relative to where the game was started is found there,
// whatever --data the game changed into.
TEST(Players, ABotRunsInTheStartDirectory) {
  fixture::dataset data;
  support::TempDir dir;
  ASSERT_TRUE(support::write_text(dir.file("bot.py"), slurp(BOT)));
  support::RunOptions o;
  o.cwd = dir.path().string();
  const support::RunResult r = support::run_program(
      support::dorple_bin(),
      {"--headless", "--seed", "8", "--data", data.dir.string(), "--keys", "x", "--dorples",
       "exec:python3 bot.py questions keys Q"},
      o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(slurp(dir.file("questions")).find("\"asking\": \"read\""), std::string::npos);
}

// The processes a bot started: the first line of its log is "PID PGID" of
// the bot, each further line the PID of a process it started.
struct botprocesses {
  int pid = -1, group = -1;
  std::vector<int> started;
};

botprocesses read_processes(const std::string& log) {
  botprocesses p;
  std::istringstream in(slurp(log));
  in >> p.pid >> p.group;
  for (int pid; in >> pid;) p.started.push_back(pid);
  return p;
}

// The process's state letter and group from /proc; 0 when it is gone.
char process_state(int pid, int* group = nullptr) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 1));
  char state = 0;
  int parent = 0, pgrp = 0;
  fields >> state >> parent >> pgrp;
  if (group) *group = pgrp;
  return state;
}

// The processes of the group that still run (an ended process waiting to
// be reaped does not).
std::vector<int> running_in_group(int group) {
  std::vector<int> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* e = readdir(proc)) {
    const int pid = std::atoi(e->d_name);
    int pgrp = 0;
    if (pid <= 0) continue;
    const char state = process_state(pid, &pgrp);
    if (state && state != 'Z' && pgrp == group) found.push_back(pid);
  }
  closedir(proc);
  return found;
}

// The bot ran in a process group of its own, and nothing of it runs now.
// A process just given SIGKILL may take a moment to end: up to two seconds.
void expect_nothing_left(const std::string& log, size_t started) {
  const botprocesses p = read_processes(log);
  ASSERT_GT(p.pid, 1) << "the bot wrote no PID";
  EXPECT_EQ(p.group, p.pid) << "a process group of its own";
  EXPECT_EQ(p.started.size(), started);
  std::vector<int> left = running_in_group(p.pid);
  for (int i = 0; i < 40 && !left.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    left = running_in_group(p.pid);
  }
  EXPECT_TRUE(left.empty()) << left.size() << " processes of the bot left, the first " << left[0];
  for (int pid : p.started) {
    const char state = process_state(pid);
    EXPECT_TRUE(state == 0 || state == 'Z') << "process " << pid << " is left, state " << state;
  }
  // A failing run leaves nothing behind either.
  if (!left.empty()) kill(-p.pid, SIGKILL);
}

// However the game ends, a bot leaves no process behind: a child that
// keeps the bot's pipes, a grandchild whose parent has ended, a bot that
// goes on after the end of its input, a bot that exits while its child
// holds its pipes.
struct leftovers {
  const char* name;
  const char* mode;
  size_t started;  // processes the bot starts
  int status;      // the game's
  const char* err;
};

void PrintTo(const leftovers& c, std::ostream* os) { *os << c.name; }

class BotProcesses : public ::testing::TestWithParam<leftovers> {};

TEST_P(BotProcesses, NoneIsLeftAfterTheGame) {
  const leftovers& c = GetParam();
  fixture::dataset data;
  support::TempDir dir;
  const std::string log = dir.file("processes");
  // The bot buys nothing; the person's empty key script then ends the game.
  const support::RunResult r = play(data, 8, {"--dorples", bot(log, c.mode), "--keys", "x"}, 30);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  expect_nothing_left(log, c.started);
}

INSTANTIATE_TEST_SUITE_P(
    Players, BotProcesses,
    ::testing::Values(leftovers{"AChildWithThePipes", "fork Q", 1, 0, ""},
                      leftovers{"AGrandchild", "grandchild Q", 1, 0, ""},
                      leftovers{"ABotThatIgnoresTheEndOfItsInput", "linger Q", 0, 0, ""},
                      leftovers{"ABotThatExitsBeforeItsChild", "forkexit 2", 1, 1,
                                "the program exited with status 2"}),
    [](const ::testing::TestParamInfo<leftovers>& i) { return std::string(i.param.name); });

// A game ended by SIGTERM ends its bots first, also one that goes on after
// the end of its input and ignores SIGTERM; the game itself still ends by
// the signal.
TEST(Players, ASignalThatEndsTheGameEndsItsBots) {
  fixture::dataset data;
  for (const char* mode : {"linger Q", "stubborn Q"}) {
    SCOPED_TRACE(mode);
    support::TempDir dir;
    const std::string log = dir.file("processes");
    support::RunOptions o;
    o.timeout_seconds = 30;
    o.kill_signal = SIGTERM;
    // The Grumjugs' bot takes its time over its first answer: the game is
    // under way when the signal comes.
    o.stop_when = [&] { return read_processes(log).pid > 0; };
    const support::RunResult r = support::run_program(
        support::dorple_bin(),
        {"--headless", "--seed", "8", "--data", data.dir.string(), "--dorples", bot(log, mode),
         "--grumjugs", bot("-", "sleep 20")},
        o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
    expect_nothing_left(log, 0);
  }
}

// The README's example player, as printed there, plays a whole game on
// each side.
TEST(Players, TheReadmeExamplePlaysAWholeGame) {
  const std::string readme = slurp(support::source_dir() + "/README.md");
  const std::string start = "```python\n";
  const size_t from = readme.find(start);
  ASSERT_NE(from, std::string::npos) << "no python example in the README";
  const size_t to = readme.find("```", from + start.size());
  ASSERT_NE(to, std::string::npos);
  support::TempDir dir;
  const std::string program = dir.file("player.py");
  ASSERT_TRUE(support::write_text(program, readme.substr(from + start.size(), to - from - start.size())));
  fixture::dataset data;
  const json::value res = result_of(data.dir.string(), 9, {"--dorples", "exec:python3 " + program + " dorples",
                                              "--grumjugs", "exec:python3 " + program + " grumjugs"});
  if (res.is_null()) return;
  EXPECT_EQ(res["dorples"].s, "exec:python3 " + program + " dorples");
}

}  // namespace
