// Journals of real games: a journal replays to the same game (every phase
// hash equal), a damaged or foreign journal is refused with one line, an
// exported key script plays the same game, and a game cut anywhere, by a
// cut journal or a killed process, resumes to exactly the state the
// original game had at that point.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "platform/frontend.h"
#include "support/support.h"

namespace {

using support::RunResult;

using support::slurp;

// A game of several turns on the shipped data: buying, steps, waits, a
// spell, the tactical map and the help, a blast attempt, Grumjug moves.
const char* const GAME =
    "<Enter>aabcc1233Q"
    "<Right><wait 9><Right><wait 9><Up><wait 9><Space>C<wait 30><Space>T<Esc><Right><wait 9>"
    "<Space><Space><Space><Space><Space><Space><Space>"
    "<Left><wait 9><Down><wait 9><Space><Space><Space><Space><Space><Space><Space><Space>"
    "?<Esc><Home><wait 9><End><wait 9><PgUp><wait 9><Space><Space><Space><Space><Space>"
    "<Space><Space><Space><Space><Space><Space><Space><Space><Space><Space><Space>";

class Journals : public ::testing::Test {
 protected:
  support::TempDir dir;
  std::vector<std::string> env() const {
    return {"XDG_STATE_HOME=" + dir.file("state"), "HOME=" + dir.file("home")};
  }
  RunResult game(std::vector<std::string> args, double timeout = 60) const {
    args.insert(args.begin(), {"--data", support::dorple_data()});
    support::RunOptions o;
    o.env = env();
    o.timeout_seconds = timeout;
    return support::run_program(support::dorple_bin(), args, o);
  }
  // Records GAME (with `more` options) into a journal; returns its path.
  std::string record(const std::string& name, std::vector<std::string> more = {}) const {
    const std::string path = dir.file(name);
    more.insert(more.end(), {"--headless", "--seed", "11", "--journal", path, "--keys", GAME});
    const RunResult r = game(more);
    EXPECT_EQ(r.status, 0) << r.err;
    return path;
  }
  // The state dump of the original game right after its first `keys` keys:
  // the journal's keys as an exported script, then the dump.
  std::string state_after_keys(const std::string& journal) const {
    const std::string script = dir.file("prefix.keys");
    RunResult r = game({"--headless", "--replay", journal, "--export-script", script});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string dump = dir.file("original.json");
    r = game({"--headless", "--seed", "11", "--keys", slurp(script) + "<state " + dump + ">"});
    EXPECT_EQ(r.status, 0) << r.err;
    return slurp(dump);
  }
  std::string resumed_state(const std::string& journal) const {
    const std::string dump = dir.file("resumed.json");
    const RunResult r = game({"--headless", "--resume", journal, "--keys", "<state " + dump + ">"});
    EXPECT_EQ(r.status, 0) << r.err;
    return slurp(dump);
  }
};

TEST_F(Journals, AGameReplaysToTheSamePhases) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"two people", {}},
      {"random players", {"--dorples", "random", "--grumjugs", "random", "20", "24"}},
  };
  for (const Case& c : cases) {
    const std::string j = record(std::string(c.name) + ".journal", c.options);
    const RunResult r = game({"--headless", "--replay", j});
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_NE(r.out.find("phases match the journal"), std::string::npos) << c.name << r.out;
  }
}

TEST_F(Journals, AnExportedScriptPlaysTheSameGame) {
  const std::string j = record("a.journal");
  const std::string script = dir.file("a.keys");
  RunResult r = game({"--headless", "--replay", j, "--export-script", script});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("--seed 11 --keys-file " + script + " 35 36"), std::string::npos) << r.out;
  const std::string again = dir.file("b.journal");
  r = game({"--headless", "--seed", "11", "--keys-file", script, "--journal", again});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(j), slurp(again));
}

TEST_F(Journals, DamagedAndForeignJournalsAreRefused) {
  const std::string good = slurp(record("good.journal"));
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  const size_t map_line = good.find("data dorple.map ");
  const std::string map_hash = good.substr(map_line + 16, 16);
  const size_t phase = good.rfind("phase ", good.find(" dorple 1 "));
  const std::string dorple_phase = good.substr(phase, good.find('\n', phase) - phase);
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> extra;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"not a journal", "hello\n", {}, 2, "line 1: not a journal"},
      {"a later format", edit("journal 1", "journal 7"), {}, 2, "journal format 7"},
      {"a key that is no key", edit("Q\n", "<Nope>\n"), {}, 2, "not a key: <Nope>"},
      {"huge numbers", edit("seed 11", "seed 99999999999999999999"), {}, 2, "bad seed"},
      {"another version", edit("program ", "program 9."), {}, 1, "made by version 9."},
      {"other data", edit(map_hash, "0000000000000000"), {}, 1, "data file dorple.map differs"},
      {"another version, forced", edit("program ", "program 9."), {"--force"}, 0, "replaying it anyway"},
      {"a different game", edit(dorple_phase, dorple_phase.substr(0, dorple_phase.size() - 16) + "0123456789abcdef"),
       {}, 1, "the dorple phase of turn 1"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.file("bad.journal");
    ASSERT_TRUE(support::write_text(path, c.text));
    std::vector<std::string> args = {"--headless", "--replay", path};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const RunResult r = game(args);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
    EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
  }
}

// A game of outside players whose commands hold spaces, a quote and
// non-ASCII (in the path of the log the fixture bot writes) replays, and
// resumes with the same players (given again: a journal starts no program
// by itself) to the same end.
TEST_F(Journals, PlayersWithAnyNameReplayAndResume) {
  const std::string bot = "exec:python3 " + support::source_dir() + "/tests/e2e/bot_fixture.py ";
  const std::string quoted_log = dir.file("q\"gr\xc3\xbcn\".log");
  const std::vector<std::string> players = {"--dorples", bot + quoted_log + " split A,<Space>",
                                            "--grumjugs", bot + "- split 1,Q"};
  const std::string path = dir.file("bots.journal");
  std::vector<std::string> args = {"--headless", "--seed", "11", "--journal", path};
  args.insert(args.end(), players.begin(), players.end());
  RunResult r = game(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string whole = slurp(path);
  EXPECT_NE(whole.find("\nplayers \"" + bot), std::string::npos) << whole;
  const std::string asked = slurp(quoted_log);
  EXPECT_FALSE(asked.empty()) << "the bot writes its log where its command says";

  r = game({"--headless", "--replay", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("phases match the journal"), std::string::npos) << r.out;

  size_t cut = whole.find("\nkey ");
  for (int k = 0; k < 20 && cut != std::string::npos; ++k) cut = whole.find("\nkey ", cut + 1);
  ASSERT_NE(cut, std::string::npos);
  const std::string resumed = dir.file("resumed.journal");
  ASSERT_TRUE(support::write_text(resumed, whole.substr(0, cut + 1)));
  std::vector<std::string> resume = {"--headless", "--resume", resumed};
  resume.insert(resume.end(), players.begin(), players.end());
  r = game(resume);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("not started"), std::string::npos) << r.err;
  const std::string again = slurp(resumed);
  const size_t end = again.rfind("\nend ");
  ASSERT_NE(end, std::string::npos) << again;
  EXPECT_EQ(again.substr(end), whole.substr(whole.rfind("\nend ")));
  EXPECT_GT(slurp(quoted_log).size(), asked.size()) << "the resumed game asks the same bot";
}

// A resumed game goes on writing its journal: the keys after the cut count
// their frames on from the journal's (the replayed part runs through its
// frames differently), so that the journal reads back and replays, and can
// be resumed again.
TEST_F(Journals, AResumedGamesJournalReplays) {
  const std::string path = dir.file("computers.journal");
  RunResult r = game({"--headless", "--seed", "11", "--journal", path, "--dorples", "computer",
                      "--grumjugs", "computer"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string whole = slurp(path);
  size_t cut = whole.find("\nkey ");
  for (int k = 0; k < 300 && cut != std::string::npos; ++k) cut = whole.find("\nkey ", cut + 1);
  ASSERT_NE(cut, std::string::npos) << "a game of more than 300 keys";
  ASSERT_TRUE(support::write_text(path, whole.substr(0, cut + 1)));
  r = game({"--headless", "--resume", path});
  ASSERT_EQ(r.status, 0) << r.err;
  r = game({"--headless", "--replay", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("phases match the journal"), std::string::npos) << r.out;
}

// A journal that fills up (the most a reader takes) is no longer written:
// one warning, the game plays on to its end, and the journal keeps its
// whole lines up to there, which still read back and replay. Blank lines,
// which a reader passes over, bring a resumed journal near the limit.
TEST_F(Journals, AFullJournalEndsThereAndTheGameGoesOn) {
  const std::string path = dir.file("full.journal");
  RunResult r = game({"--headless", "--seed", "11", "--journal", path, "--dorples", "computer",
                      "--grumjugs", "computer"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string whole = slurp(path);
  const size_t header = whole.find("\nphase ") + 1;
  size_t cut = header;
  for (int k = 0; k < 100 && cut != std::string::npos; ++k) cut = whole.find("\nkey ", cut + 1);
  ASSERT_NE(cut, std::string::npos) << "a game of more than 100 keys";
  constexpr size_t ROOM = 2000;  // what the resumed game may still write
  std::string padding(JOURNAL_MAX_BYTES - ROOM - (cut + 1), ' ');
  for (size_t at = 4000; at < padding.size(); at += 4001) padding[at] = '\n';
  padding.back() = '\n';
  ASSERT_TRUE(support::write_text(
      path, whole.substr(0, header) + padding + whole.substr(header, cut + 1 - header)));

  r = game({"--headless", "--resume", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(
      r.err.find("cannot be written: it is full (the most a journal holds); the game goes on"),
      std::string::npos)
      << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  const std::string full = slurp(path);
  EXPECT_LE(full.size(), JOURNAL_MAX_BYTES);
  EXPECT_GT(full.size(), JOURNAL_MAX_BYTES - ROOM / 2)
      << "the resumed game wrote on until it was full";
  EXPECT_EQ(full.back(), '\n');
  EXPECT_EQ(full.find("\nend "), std::string::npos);
  r = game({"--headless", "--replay", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("phases match the journal"), std::string::npos) << r.out;
}

// The journal cut after some of its keys, or inside its last line at every
// byte, resumes to the state the original game had after those keys.
TEST_F(Journals, ACutJournalResumesWhereTheGameWas) {
  const std::string whole = slurp(record("whole.journal"));
  std::vector<size_t> key_ends;
  for (size_t at = whole.find("\nkey "); at != std::string::npos; at = whole.find("\nkey ", at + 1))
    key_ends.push_back(whole.find('\n', at + 1) + 1);
  ASSERT_GT(key_ends.size(), 40u);
  std::vector<size_t> cuts;
  for (size_t k : {size_t(1), size_t(9), size_t(12), key_ends.size() / 2, key_ends.size() - 2})
    cuts.push_back(key_ends[k]);
  const size_t last = key_ends[20];
  for (size_t at = key_ends[19]; at < last; ++at) cuts.push_back(at);  // inside one line
  for (size_t cut : cuts) {
    const std::string path = dir.file("cut.journal");
    ASSERT_TRUE(support::write_text(path, whole.substr(0, cut)));
    const std::string original = state_after_keys(path);
    ASSERT_FALSE(original.empty()) << cut;
    EXPECT_TRUE(resumed_state(path) == original) << "cut at byte " << cut;
  }
}

// A window game killed at random moments (SIGKILL, SIGINT, SIGTERM) leaves a
// journal that resumes to the state the game had after its last written key.
TEST_F(Journals, AKilledGameResumesWhereItWas) {
  if (!plat::have_window()) GTEST_SKIP() << "built without SDL2: no window to kill";
  std::mt19937 pick(20261220);
  const int signals[] = {SIGKILL, SIGINT, SIGTERM};
  for (int round = 0; round < 9; ++round) {
    const std::string path = dir.file("killed" + std::to_string(round) + ".journal");
    support::RunOptions o;
    o.env = env();
    o.env.push_back("SDL_VIDEODRIVER=offscreen");
    o.env.push_back("ASAN_OPTIONS=detect_leaks=0");
    o.timeout_seconds = 0.2 + (pick() % 1500) / 1000.0;
    o.kill_signal = signals[round % 3];
    support::run_program(support::dorple_bin(),
                         {"--data", support::dorple_data(), "--seed", "11", "--journal", path,
                          "--keys", GAME},
                         o);
    const std::string text = slurp(path);
    if (text.find("\nkey ") == std::string::npos) continue;  // killed before the first key
    EXPECT_TRUE(resumed_state(path) == state_after_keys(path)) << "round " << round;
  }
}

}  // namespace

namespace {

// The window asks before the title when an interrupted game waits: C
// continues it, N starts a new game and the old journal is not offered again.
TEST_F(Journals, TheWindowAsksToContinueAnInterruptedGame) {
  if (!plat::have_window()) GTEST_SKIP() << "built without SDL2";
  const std::string state = dir.file("state");
  const std::string whole = slurp(record("whole.journal"));
  const size_t cut = whole.find('\n', whole.find("\nkey 30 ") + 1) + 1;
  std::filesystem::create_directories(state + "/dorplewander");
  const std::string waiting = state + "/dorplewander/2026-12-20T10-00-00.journal";
  ASSERT_TRUE(support::write_text(waiting, whole.substr(0, cut)));
  support::RunOptions o;
  o.env = env();
  o.env.push_back("SDL_VIDEODRIVER=offscreen");
  o.env.push_back("ASAN_OPTIONS=detect_leaks=0");
  o.timeout_seconds = 120;
  auto window = [&](const std::string& keys) {
    // Each script ends the game (Q, then a key at the ending), or the
    // window would wait for live keys.
    return support::run_program(support::dorple_bin(),
                                {"--data", support::dorple_data(), "--keys", keys}, o);
  };
  const std::string question = dir.file("question.png"), resumed = dir.file("resumed.json");
  const std::string expected = state_after_keys(waiting);
  // (a key given while the piece still steps is ignored: the wait lets it stop)
  window("<shot " + question + ">C<state " + resumed + "><wait 40>Q<Space>");
  support::PngImage img;
  EXPECT_TRUE(support::read_png(question, &img));
  EXPECT_TRUE(slurp(resumed) == expected);
  EXPECT_NE(slurp(waiting).find("\nend "), std::string::npos);  // continued to its end

  // A new game instead: the interrupted one is kept but not offered again.
  ASSERT_TRUE(support::write_text(waiting, whole.substr(0, cut)));
  const std::string fresh = dir.file("fresh.json");
  window("N<state " + fresh + "><Enter>QQ<Space>");
  EXPECT_NE(slurp(fresh).find("\"phase\": \"title\""), std::string::npos);
  EXPECT_NE(slurp(waiting).find("\nabandoned\n"), std::string::npos);
}

// --resume with no file takes the newest unfinished journal of the game's
// directory by the time in its name: an ended journal, a link and a name
// the game did not make are passed over, however new.
TEST_F(Journals, ResumeWithoutAFileTakesTheNewestInterruptedGame) {
  const std::string whole = slurp(record("whole.journal"));
  auto cut_after = [&](int keys) {  // the journal up to its `keys`th key
    size_t at = 0;
    for (int k = 0; k < keys; ++k) at = whole.find("\nkey ", at) + 1;
    return whole.substr(0, whole.find('\n', at) + 1);
  };
  const std::string folder = dir.file("state") + "/dorplewander/";
  std::filesystem::create_directories(folder);
  const std::string newest = folder + "2026-12-20T11-00-00.journal";
  ASSERT_TRUE(support::write_text(folder + "2026-12-20T09-00-00.journal", cut_after(10)));
  ASSERT_TRUE(support::write_text(newest, cut_after(30)));
  ASSERT_TRUE(support::write_text(folder + "2026-12-20T10-00-00.journal", cut_after(20)));
  const std::string ended = folder + "2026-12-20T12-00-00.journal";
  ASSERT_EQ(game({"--headless", "--seed", "11", "--journal", ended, "--keys", "<Enter>QQ"}).status, 0);
  ASSERT_NE(slurp(ended).find("\nend "), std::string::npos);
  ASSERT_TRUE(support::write_text(folder + "my-game.journal", cut_after(5)));
  std::filesystem::create_symlink(folder + "my-game.journal", folder + "2026-12-20T13-00-00.journal");
  const std::string expected = state_after_keys(newest);
  const std::string dump = dir.file("resumed.json");
  const RunResult r = game({"--headless", "--resume", "--keys", "<state " + dump + ">"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(slurp(dump) == expected);
}

TEST_F(Journals, AnUnwritableJournalDirectoryOnlyWarns) {
  ASSERT_TRUE(support::write_text(dir.file("file"), "not a directory\n"));
  support::RunOptions o;
  o.env = {"XDG_STATE_HOME=" + dir.file("file") + "/state", "HOME=" + dir.file("home")};
  const RunResult r = support::run_program(
      support::dorple_bin(),
      {"--data", support::dorple_data(), "--headless", "--seed", "3", "--ai", "both"}, o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("the game goes on without it"), std::string::npos) << r.err;
}

TEST_F(Journals, AGameWithoutAScriptIsJournalledAndTheNewestFiftyAreKept) {
  const std::string folder = dir.file("state") + "/dorplewander";
  std::filesystem::create_directories(folder);
  // Journals the game wrote (its header), finished and one unfinished.
  ASSERT_EQ(game({"--headless", "--seed", "3", "--ai", "both", "--journal", dir.file("done.journal")}).status, 0);
  const std::string finished_text = slurp(dir.file("done.journal"));
  const std::string unfinished_text =
      finished_text.substr(0, finished_text.find("\nkey ") + 1) + "key 1 0 a\n";
  for (int i = 0; i < 55; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/2026-01-01T00-00-%02d.journal", i);
    ASSERT_TRUE(support::write_text(folder + name, finished_text));
  }
  ASSERT_TRUE(support::write_text(folder + "/2025-01-01T00-00-00.journal", unfinished_text));
  const RunResult r = game({"--headless", "--seed", "3", "--ai", "both"});
  EXPECT_EQ(r.status, 0) << r.err;
  int finished = 0, unfinished = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    (slurp(e.path()).find("\nend ") != std::string::npos ? finished : unfinished)++;
  EXPECT_EQ(finished, 50);
  EXPECT_EQ(unfinished, 1);  // never deleted
  EXPECT_FALSE(std::filesystem::exists(folder + "/2026-01-01T00-00-00.journal"));
}

}  // namespace

namespace {

// A replay in the window plays the journal to its end and stops by itself;
// a script may take shots along the way.
TEST_F(Journals, AWindowReplayPlaysToTheEndAndStops) {
  if (!plat::have_window()) GTEST_SKIP() << "built without SDL2";
  const std::string j = record("watched.journal");
  support::RunOptions o;
  o.env = env();
  o.env.push_back("SDL_VIDEODRIVER=offscreen");
  o.env.push_back("ASAN_OPTIONS=detect_leaks=0");
  o.timeout_seconds = 120;
  const std::string shot = dir.file("replayed.png");
  const RunResult r = support::run_program(
      support::dorple_bin(),
      {"--data", support::dorple_data(), "--replay", j, "--keys", "<wait 30><shot " + shot + ">"}, o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.timed_out);
  support::PngImage img;
  EXPECT_TRUE(support::read_png(shot, &img));
}

}  // namespace

namespace {

// The byte just past each whole line of `text`.
std::vector<size_t> line_ends(const std::string& text) {
  std::vector<size_t> ends;
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    ends.push_back(at + 1);
  return ends;
}

struct KilledGame {
  int seed;
  const char* dorples;
  const char* grumjugs;
  std::vector<std::string> points;
  bool sigkill;  // killed while it runs (a larger game, slow enough to be caught)
};

void PrintTo(const KilledGame& g, std::ostream* os) {
  *os << "seed " << g.seed << ", " << g.dorples << " against " << g.grumjugs;
}

class Resumes : public Journals, public ::testing::WithParamInterface<KilledGame> {};

// A game killed and resumed again and again, wherever the kills fall (the
// buying included), ends as the same game played through: each resumed
// game is played to its end and compared byte for byte with the
// uninterrupted journal, then cut again later on (the cuts drawn by a
// generator seeded with the game's seed; every other game's first cut in
// the buying); some are killed for real (SIGKILL) while they run. Every
// journal along the way replays.
TEST_P(Resumes, AGameResumedAgainAndAgainEndsAsTheUninterruptedOne) {
  const KilledGame& g = GetParam();
  std::mt19937 pick(20261221 + g.seed);
  const std::string whole_path = dir.file("whole.journal");
  std::vector<std::string> args = {"--headless", "--seed",    std::to_string(g.seed),
                                   "--dorples",  g.dorples,   "--grumjugs",
                                   g.grumjugs,   "--journal", whole_path};
  args.insert(args.end(), g.points.begin(), g.points.end());
  ASSERT_EQ(game(args).status, 0);
  const std::string whole = slurp(whole_path);
  const std::vector<size_t> ends = line_ends(whole);
  const size_t header = whole.find("\nphase ") + 1;
  ASSERT_GT(ends.size(), 100u);
  const std::string path = dir.file("resumed.journal");
  // The first kill: a cut anywhere after the header, or (every other game)
  // inside the buying.
  size_t cut = std::lower_bound(ends.begin(), ends.end(), header) - ends.begin();
  if (g.seed % 2 == 0) {
    const size_t buying = whole.find(" allocation "), after = whole.find("\nphase ", buying);
    ASSERT_NE(after, std::string::npos);
    const size_t first = std::upper_bound(ends.begin(), ends.end(), buying) - ends.begin();
    const size_t last = std::lower_bound(ends.begin(), ends.end(), after + 1) - ends.begin();
    cut = first + pick() % (last - first);
  } else {
    cut += pick() % (ends.size() - 1 - cut);
  }
  ASSERT_TRUE(support::write_text(path, whole.substr(0, ends[cut])));
  int resumes = 0, killed = 0;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    RunResult r = game({"--headless", "--replay", path});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.out.find("phases match the journal"), std::string::npos);
    // The resumed game: played to its end, or killed once it has written
    // some more lines.
    support::RunOptions o;
    o.env = env();
    const size_t written = line_ends(slurp(path)).size();
    const size_t target = written + 1 + pick() % std::max<size_t>(1, (ends.size() - written) / 2);
    if (g.sigkill && round < 5) o.stop_when = [&] { return line_ends(slurp(path)).size() >= target; };
    r = support::run_program(support::dorple_bin(),
                             {"--data", support::dorple_data(), "--headless", "--resume", path}, o);
    ++resumes;
    const std::string now = slurp(path);
    if (r.status == 128 + SIGKILL && now != whole) {
      ++killed;
      // Killed: what it wrote is the uninterrupted game's beginning.
      const size_t whole_lines = now.empty() ? 0 : now.rfind('\n') + 1;
      ASSERT_EQ(now.substr(0, whole_lines), whole.substr(0, whole_lines));
      continue;
    }
    ASSERT_TRUE(r.status == 0 || r.status == 128 + SIGKILL) << r.err;  // (killed after its end)
    ASSERT_TRUE(now == whole) << "the resumed game differs from the uninterrupted one";
    if (round == 5) break;
    // Killed again later on: a cut at a line of what it wrote (never the end).
    const std::vector<size_t> now_ends = line_ends(now);
    const size_t from = std::min(written, now_ends.size() - 2);
    cut = from + pick() % (now_ends.size() - 1 - from);
    ASSERT_TRUE(support::write_text(path, now.substr(0, now_ends[cut])));
  }
  std::printf("seed %d: %d resumes, %d of them killed while they ran\n", g.seed, resumes, killed);
  if (g.sigkill) {
    EXPECT_GT(killed, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Journals, Resumes,
    ::testing::Values(KilledGame{1, "computer", "computer", {}, false},
                      KilledGame{2, "random", "computer", {}, false},
                      KilledGame{3, "computer", "greedy", {}, false},
                      KilledGame{4, "greedy", "random", {}, false},
                      KilledGame{5, "computer", "computer", {"20", "60"}, false},
                      KilledGame{6, "random", "greedy", {"50", "20"}, false},
                      KilledGame{7, "computer", "computer", {}, false},
                      KilledGame{8, "greedy", "computer", {"40", "40"}, false},
                      KilledGame{11, "computer", "computer", {"100", "100"}, true},
                      KilledGame{12, "random", "computer", {"100", "100"}, true}),
    [](const ::testing::TestParamInfo<KilledGame>& i) { return "seed" + std::to_string(i.param.seed); });

}  // namespace
