// randplay: plays whole random games through the real headless game and
// checks each one. A game is a seed: the seed picks the allocation points,
// the purchases and a key script of arrows, command keys, waits, screens,
// blasts, spells, rides and sets, with state dumps along the way; the game
// runs with --seed of the same number. A game passes when it ends by itself
// within the time limit with exit status 0, its error output holds no
// sanitizer report, and every state dump keeps the game's invariants.
//
//   randplay [--games N] [--first SEED] [--jobs J] [--timeout SECONDS]
//            [--keys N] [--map MAP] [--bin PROGRAM] [--data DIR] [--keep] [--verbose]
//
// --map plays every game on that map (the game's --map).
//
// Failed games keep their directory (script, output, dumps) and print the
// command that replays them.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/dorple.h"
#include "game/setup.h"
#include "tools/gamerun/gamerun.h"
#include "tools/json/json.h"

#ifndef RANDPLAY_BIN
// Builds a random key script for each seed, runs the game on it and judges what the run leaves
// behind. make_game writes the script and, as it goes, predicts the piece counts; start puts the
// script in the game's own directory and launches the program; judge then reads the error output
// and the dumps back in order. The Game record ties these steps together, carrying the predicted
// counts and the number of dumps from the script to the checks. gamerun::run_all drives the loop
// through the launch and finished callbacks in main.
#define RANDPLAY_BIN "dorplewander"
#endif
#ifndef RANDPLAY_DATA
#define RANDPLAY_DATA "data"
#endif

namespace fs = std::filesystem;
using Json = json::value;

namespace {

struct Options {
  int games = 30;
  long first = 1;
  int jobs = int(std::max(1u, std::thread::hardware_concurrency()));
  double timeout = 120;
  int keys = 2000;
  std::string bin = RANDPLAY_BIN;
  std::string data = RANDPLAY_DATA;
  std::string map;  // --map: every game's battlefield (empty: the classic map)
  bool keep = false, verbose = false;
};

// ---- the key script of one game --------------------------------------------

struct Game {
  long seed = 0;
  const char* favourite = "<Left>";  // an arrow the Dorples lean to, towards a safe zone
  std::vector<std::string> args;  // the allocation points, when given
  std::string script;
  int dorples = 0, grumjugs = 0;  // list counts the allocation gives
  // Both the number of dumps asked for and the number of the next one; judge() looks for
  // s0000.json up to dumps - 1.
  int dumps = 0;
};

class Keys {
 public:
  // The multiplication spreads neighbouring seeds apart before they reach the generator. The same
  // seed gives the same sequence of picks.
  explicit Keys(long seed) : rng_(uint32_t(seed * 2654435761u)) {}
  // n must be at least 1, as the distribution needs an upper bound no lower than 0.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool chance(int percent) { return pick(100) < percent; }
  template <size_t n>
  const char* one(const char* const (&list)[n]) { return list[pick(int(n))]; }

 private:
  std::mt19937 rng_;
};

// The purchase rule of the allocation screen: whose points and how many.
struct Purchase { char key; int side; int cost; };
// Side 0 pays from the dorple points and side 1 from the grumjug points. The counts that
// check_dump() expects rest on these costs.
constexpr Purchase PURCHASES[] = {
    {'A', 0, 1}, {'a', 0, 1}, {'B', 0, 4}, {'b', 0, 4}, {'C', 0, 6}, {'c', 0, 6},
    {'D', 0, 4}, {'d', 0, 4}, {'1', 1, 3}, {'2', 1, 3}, {'3', 1, 3},
};

// Buys at random until the allocation loop ends, counting what it gives.
void allocation(Game& g, Keys& k, int dorplepoints, int grumpoints) {
  int points[2] = {dorplepoints, grumpoints};
  int bought[2] = {0, 0};
  bool quit = false;
  // Stops when neither side has points above zero, after a Q, or at 500 keys. If both sides start
  // at zero or below, no key is written.
  for (int n = 0; (points[0] > 0 || points[1] > 0) && !quit && n < 500; ++n) {
    char key;
    if (k.chance(2)) key = 'Q';
    else if (k.chance(5)) key = "xyz!#7"[k.pick(6)];
    else key = PURCHASES[k.pick(int(std::size(PURCHASES)))].key;
    g.script += key;
    quit = key == 'Q';
    for (const Purchase& p : PURCHASES)
      if (p.key == key && points[p.side] > 0) {
        // A purchase needs only one point left, not the full cost: with 1 point, a C still counts
        // as bought and leaves -5, which closes that side.
        points[p.side] -= p.cost;
        ++bought[p.side];
      }
  }
  // Each side has one piece before anything is bought.
  g.dorples = 1 + bought[0];
  g.grumjugs = 1 + bought[1];
}

void dump(Game& g) {
  char name[40];
  std::snprintf(name, sizeof name, "<state s%04d.json>", g.dumps++);
  g.script += name;
}

// One random action of a player.
void action(Game& g, Keys& k) {
  static const char* const arrows[] = {"<Up>", "<Down>", "<Left>", "<Right>",
                                       "<Home>", "<End>", "<PgUp>", "<PgDn>"};
  static const char* const ends[] = {" ", "<Enter>", "<Space>"};
  static const char* const commands[] = {"W", "w", "+", "p", "-", "D", "d", "S", "s",
                                         "R", "r", "B", "b", "C", "c"};
  static const char* const screens[] = {"T", "t", "?"};
  static const char* const others[] = {"x", "5", "P", "q", "<Esc>", "<Tab>", "<F1>", "<F10>", "<lt>"};
  // Out of 100 actions, about 45 are arrows, 10 come from ends, 25 are commands, 5 open a screen,
  // 8 are waits and 7 are other keys.
  const int r = k.pick(100);
  if (r < 45) {
    // The full arrow list also holds the favourite, so it comes up in about 74 of 100 arrow
    // actions: 70, plus an eighth of the other 30.
    g.script += k.chance(70) ? g.favourite : k.one(arrows);
  } else if (r < 55) {
    g.script += k.one(ends);
  } else if (r < 80) {
    g.script += k.one(commands);
  } else if (r < 85) {
    g.script += k.one(screens);
    g.script += k.chance(50) ? "x" : "<Esc>";  // the key that leaves the screen
  } else if (r < 93) {
    // Nine waits in ten last 1 to 20, the tenth 1 to 200.
    g.script += "<wait " + std::to_string(1 + k.pick(k.chance(10) ? 200 : 20)) + ">";
  } else {
    g.script += k.one(others);
  }
}

Game make_game(long seed, int keys) {
  Game g;
  g.seed = seed;
  Keys k(seed);
  int dp = DEFAULT_POINTS[0], gp = DEFAULT_POINTS[1];
  if (k.chance(25)) {
    dp = k.pick(66) - 5;
    gp = k.pick(66) - 5;
    g.args = {std::to_string(dp), std::to_string(gp)};
  }
  g.favourite = k.chance(50) ? "<Left>" : "<Right>";
  g.script = k.chance(50) ? "x" : "<Enter>";  // the title
  allocation(g, k, dp, gp);
  dump(g);
  for (int i = 0; i < keys; ++i) {
    action(g, k);
    if (k.chance(4)) dump(g);
  }
  dump(g);
  if (k.chance(30)) g.script += "QxQx";  // quit: the ending and the farewell
  return g;
}

// ---- checking the state dumps ----------------------------------------------

bool valid_kind(int kind, bool dorple_side) {
  static const int dorple_kinds[] = {0, 1, 2, 3, 4, 9, 10, 14};
  static const int grumjug_kinds[] = {5, 6, 7, 8, 9, 11, 13, 21};
  if (dorple_side) return std::find(std::begin(dorple_kinds), std::end(dorple_kinds), kind) != std::end(dorple_kinds);
  return std::find(std::begin(grumjug_kinds), std::end(grumjug_kinds), kind) != std::end(grumjug_kinds);
}

int num(const Json* j, int fallback = -99999) {
  // A missing or non-numeric field becomes -99999, which then fails the range checks on sizes,
  // kinds, positions and cargo indexes.
  return j && j->kind == Json::number ? int(j->n) : fallback;
}

struct History {
  // Starting at -1 lets a first dump with zeros pass, while the -99999 of a missing score or turn
  // count is still refused.
  int score = -1, graves = -1, turns = -1;
};

// The number of reinforcements that may have come by a dump.
void expected_grumjugs(int init, int turns, const std::string& phase, int& lo, int& hi) {
  // One reinforcement is due for every three completed turns. On turn 6 that is 5 / 3 = 1, but in
  // the ending phase the sixth turn may have counted already, so 6 / 3 = 2 is accepted too.
  int before = turns > 0 ? (turns - 1) / 3 : 0;
  int after = phase == "ending" ? turns / 3 : before;
  // An allocation already at or above MAX_GRUMJUGS gets no reinforcements, and its count must not
  // be cut down to the limit.
  auto cap = [&](int r) { return init >= MAX_GRUMJUGS ? init : std::min(MAX_GRUMJUGS, init + r); };
  lo = cap(before);
  hi = cap(after);
}

// Checks one dump; an empty string when it keeps every invariant.
std::string check_dump(const Json& s, const Game& g, History& h) {
  const Json* phase = s.get("phase");
  if (!phase || phase->kind != Json::string) return "no phase";
  const int w = num(s.get("width")), ht = num(s.get("height"));
  const int score = num(s.get("score")), turns = num(s.get("turns"));
  const Json* states = s.get("states");
  if (w <= 0 || ht <= 0 || !states || int(states->items.size()) != ht)
    return "bad map size or states";
  for (const Json& row : states->items)
    if (int(row.s.size()) != 2 * w) return "a states row of the wrong length";
  if (score < h.score) return "the score went down from " + std::to_string(h.score) + " to " + std::to_string(score);
  if (turns < h.turns) return "the turn count went down";
  // Stored before the phase is looked at, so score and turns are followed through dumps whose
  // pieces are not checked.
  h.score = score;
  h.turns = turns;
  const Json* lists[2] = {s.get("dorples"), s.get("grumjugs")};
  if (!lists[0] || !lists[1]) return "no piece lists";
  const bool playing = phase->s == "dorple" || phase->s == "grumjug" || phase->s == "ending";
  if (!playing) return "";
  // The dorples list must keep its allocated length for the whole game; only grumjugs may grow.
  if (int(lists[0]->items.size()) != g.dorples)
    return "dorples has " + std::to_string(lists[0]->items.size()) + " pieces, allocated " +
           std::to_string(g.dorples);
  int lo, hi;
  expected_grumjugs(g.grumjugs, turns, phase->s, lo, hi);
  const int ng = int(lists[1]->items.size());
  if (ng < lo || ng > hi)
    return "grumjugs has " + std::to_string(ng) + " pieces on turn " + std::to_string(turns) +
           ", expected " + std::to_string(lo) + (hi != lo ? " to " + std::to_string(hi) : "");
  // carried[side][index]: how many carrier slots name the piece.
  std::vector<int> carried[2] = {std::vector<int>(lists[0]->items.size()),
                                 std::vector<int>(size_t(ng))};
  int graves = 0;
  for (int side = 0; side < 2; ++side)
    for (const Json& p : lists[side]->items) {
      const int kind = num(p.get("kind"));
      if (!valid_kind(kind, side == 0)) return "a piece of kind " + std::to_string(kind) + " in the wrong list";
      graves += kind == 9;
      const int x = num(p.get("x")), y = num(p.get("y"));
      if (x < 0 || x >= w || y < 0 || y >= ht) return "a piece at (" + std::to_string(x) + ", " + std::to_string(y) + ") off the map";
      for (const char* slot : {"cargo", "cargo2"}) {
        const Json* ref = p.get(slot);
        if (!ref || ref->is_null()) continue;
        const Json* rs = ref->get("side");
        // A slot can name a piece of either list, so the reference's own side picks the counter,
        // not the side of the carrier.
        const int other = rs && rs->s == "dorples" ? 0 : 1;
        const int i = num(ref->get("index"));
        if (i < 0 || i >= int(carried[other].size())) return "a cargo reference out of its list";
        ++carried[other][size_t(i)];
      }
    }
  // Needs a second pass, because a carrier may come after its cargo or stand in the other list.
  // Each piece must be either on the map or in exactly one slot.
  for (int side = 0; side < 2; ++side)
    for (size_t i = 0; i < carried[side].size(); ++i) {
      const Json* onmap = lists[side]->items[i].get("onmap");
      const bool on = onmap && onmap->b;
      const std::string who = std::string(side ? "grumjugs" : "dorples") + "[" + std::to_string(i) + "]";
      if (carried[side][i] > 1) return who + " is carried in " + std::to_string(carried[side][i]) + " slots";
      if (carried[side][i] == 1 && on) return who + " is carried and on the map";
      if (carried[side][i] == 0 && !on) return who + " is neither on the map nor carried";
    }
  if (graves < h.graves) return "the number of Graves went down";
  h.graves = graves;
  return "";
}

std::string read_file(const fs::path& p) {
  // A file that cannot be opened reads as an empty string, so judge() tests that a dump exists
  // before reading it.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---- running games -----------------------------------------------------------

struct Running {
  Game game;
  fs::path dir;
};

pid_t start(const Options& o, const Game& g, const fs::path& dir) {
  std::ofstream(dir / "keys.txt", std::ios::binary) << g.script;
  std::vector<std::string> args = {o.bin, "--headless", "--seed", std::to_string(g.seed % 65536),
                                   "--data", o.data, "--keys-file", "keys.txt"};
  args.insert(args.end(), g.args.begin(), g.args.end());
  if (!o.map.empty()) args.insert(args.end(), {"--map", o.map});
  return gamerun::start(dir, args);
}

// The reason a finished game fails, or "" when it passes.
std::string judge(const Running& r, int status, bool killed, int& dumps_checked) {
  // How the process ended comes first; the dumps are looked at only when that shows no failure.
  const std::string failed = gamerun::failure(killed, status, read_file(r.dir / "stderr.txt"));
  if (!failed.empty()) return failed;
  // One history spans all dumps of the game, which must be read in order for the "went down"
  // checks to mean anything.
  History h;
  for (int i = 0; i < r.game.dumps; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "s%04d.json", i);
    const fs::path p = r.dir / name;
    if (!fs::exists(p)) break;  // the game ended before the script reached it
    std::string why;
    const auto j = json::read(read_file(p), &why);
    if (!j) return std::string(name) + ": not JSON: " + why;
    why = check_dump(*j, r.game, h);
    if (!why.empty()) return std::string(name) + ": " + why;
    ++dumps_checked;
  }
  return "";
}

bool parse_args(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--keep") o.keep = true;
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--help") return false;
    else if (!(v = value())) return false;
    else if (a == "--games") o.games = std::atoi(v);
    else if (a == "--first") o.first = std::atol(v);
    else if (a == "--jobs") o.jobs = std::max(1, std::atoi(v));
    else if (a == "--timeout") o.timeout = std::atof(v);
    else if (a == "--keys") o.keys = std::atoi(v);
    else if (a == "--bin") o.bin = v;
    else if (a == "--data") o.data = v;
    else if (a == "--map") o.map = v;
    else return false;
  }
  return o.games >= 0 && o.timeout > 0 && o.keys >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse_args(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: randplay [--games N] [--first SEED] [--jobs J] [--timeout SECONDS]\n"
                 "                [--keys N] [--map MAP] [--bin PROGRAM] [--data DIR] [--keep] [--verbose]\n");
    return 2;
  }
  o.data = fs::absolute(o.data).string();
  o.bin = fs::absolute(o.bin).string();
  std::string tmpl = (fs::temp_directory_path() / "randplay-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    std::perror("randplay: mkdtemp");
    return 1;
  }
  const fs::path work = tmpl;
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<Running> games(size_t(std::max(o.games, 0)));
  int failed = 0, dumps = 0;
  auto launch = [&](int i) {
    Running& r = games[size_t(i)];
    r.game = make_game(o.first + i, o.keys);
    r.dir = work / ("game-" + std::to_string(r.game.seed));
    fs::create_directories(r.dir);
    return start(o, r.game, r.dir);
  };
  auto finished = [&](int i, int status, bool killed) {
    Running& r = games[size_t(i)];
    const std::string why = judge(r, status, killed, dumps);
    if (!why.empty()) {
      ++failed;
      std::fprintf(stderr, "randplay: game %ld FAILED: %s\n  kept in %s; replay: cd %s && %s --headless --seed %ld --data %s --keys-file keys.txt%s%s%s%s\n",
                   r.game.seed, why.c_str(), r.dir.c_str(), r.dir.c_str(), o.bin.c_str(),
                   r.game.seed % 65536, o.data.c_str(), r.game.args.empty() ? "" : " ",
                   r.game.args.empty() ? "" : (r.game.args[0] + " " + r.game.args[1]).c_str(),
                   o.map.empty() ? "" : " --map ", o.map.c_str());
    } else {
      if (o.verbose) std::printf("randplay: game %ld passed\n", r.game.seed);
      if (!o.keep) fs::remove_all(r.dir);
    }
    r.game = Game();
  };
  gamerun::run_all(o.games, o.jobs, o.timeout, launch, finished);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("randplay: %d state dumps checked in %.0f s\n", dumps, secs);
  std::printf("randplay: %d passed, %d failed\n", o.games - failed, failed);
  if (failed == 0 && !o.keep) fs::remove_all(work);
  return failed ? 1 : 0;
}
