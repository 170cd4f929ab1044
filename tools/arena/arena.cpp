// arena: plays headless games between players through the real game and
// counts who wins. Each pairing (the Dorples' player against the Grumjugs')
// plays the same seeds, one game per seed, many games at once:
//
//   dorplewander --headless --seed N --dorples A --grumjugs B --result FILE
//
// For every pairing it prints the wins of each side with a 95 % Wilson
// interval, the mean and the longest game in turns, and every failure (a
// crash, a hang past the time limit, a non-zero exit, a sanitizer report,
// a missing result) with the command that replays it.
//
//   arena [--games N] [--first SEED] [--jobs J] [--timeout SECONDS]
//         [--points D G] [--level D G] [--map MAP] [--bin PROGRAM] [--data DIR] [PAIRING ...]
//
// A PAIRING is DORPLES:GRUMJUGS, e.g. computer:random, computer:4:greedy
// (a level) or "exec:python3 bot.py dorples:computer" (an outside program;
// on the left its command may hold no colon); without any, the computer
// meets random and greedy on each side, greedy meets greedy and the
// computer meets itself. `--level D G` plays each side's "computer" at
// that level (1 to 5). --map plays every game on that map (see the game's
// --map; "random" generates each game's map from its seed). Exit status 1
// when any game failed.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/gamerun/gamerun.h"
#include "tools/json/json.h"

#ifndef ARENA_BIN
#define ARENA_BIN "dorplewander"
#endif
#ifndef ARENA_DATA
#define ARENA_DATA "data"
#endif

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

namespace {

struct Options {
  int games = 100;
  long first = 1;
  int jobs = int(std::max(1u, std::thread::hardware_concurrency()));
  double timeout = 120;
  std::vector<std::string> points;
  std::string map;  // --map: the battlefield of every game ("random": one map per seed)
  int levels[2] = {0, 0};  // --level: each side's "computer" at this level (0: as named)
  std::string bin = ARENA_BIN, data = ARENA_DATA;
  std::vector<std::pair<std::string, std::string>> pairings;
};

struct Tally {
  int dorples = 0, grumjugs = 0, games = 0;
  long turns = 0;
  int longest = 0;
  std::vector<std::string> failures;
};

struct Game {
  size_t pairing = 0;
  long seed = 0;
  fs::path dir;
};

// The player a side's name gives, at the side's --level.
std::string at_level(const Options& o, int side, const std::string& name) {
  if (name != "computer" || o.levels[side] == 0) return name;
  return "computer:" + std::to_string(o.levels[side]);
}

std::vector<std::string> command(const Options& o, const std::pair<std::string, std::string>& p,
                                 long seed, const std::string& result) {
  std::vector<std::string> args = {o.bin,        "--headless", "--seed",   std::to_string(seed),
                                   "--data",     o.data,       "--dorples", at_level(o, 0, p.first),
                                   "--grumjugs", at_level(o, 1, p.second), "--result", result};
  if (!o.map.empty()) args.insert(args.end(), {"--map", o.map});
  args.insert(args.end(), o.points.begin(), o.points.end());
  return args;
}

std::string shell_line(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) {
    const bool plain = a.find_first_of(" '\"\\$`*?") == std::string::npos && !a.empty();
    line += (line.empty() ? "" : " ") + (plain ? a : "'" + a + "'");
  }
  return line;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts a finished game; the reason it failed, or "".
std::string judge(const Game& g, int status, bool killed, Tally& t) {
  const std::string failed = gamerun::failure(killed, status, slurp(g.dir / "stderr.txt"));
  if (!failed.empty()) return failed;
  std::string why;
  const auto j = json::read(slurp(g.dir / "result.json"), &why);
  if (!j) return "no result file (" + why + ")";
  const json::value* winner = j->get("winner");
  const json::value* turns = j->get("turns");
  if (!winner || !turns) return "result file without winner or turns";
  ++t.games;
  (winner->s == "dorples" ? t.dorples : t.grumjugs)++;
  t.turns += turns->n;
  t.longest = std::max(t.longest, int(turns->n));
  return "";
}

// The 95 % Wilson score interval of k successes in n, in percent.
void wilson(int k, int n, double& lo, double& hi) {
  if (n == 0) {
    lo = 0;
    hi = 100;
    return;
  }
  const double z = 1.959964, p = double(k) / n, z2 = z * z / n;
  const double centre = (p + z2 / 2) / (1 + z2);
  const double half = z * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n)) / (1 + z2);
  lo = 100 * std::max(0.0, centre - half);
  hi = 100 * std::min(1.0, centre + half);
}

// Splits DORPLES:GRUMJUGS at the first colon that leaves an outside
// program's "exec:" and a level's digit with their names.
bool split_pairing(const std::string& a, std::pair<std::string, std::string>& p) {
  for (size_t colon = a.find(':'); colon != std::string::npos; colon = a.find(':', colon + 1)) {
    const std::string left = a.substr(0, colon), right = a.substr(colon + 1);
    if (left.empty() || right.empty() || left == "exec" || std::isdigit(uint8_t(right[0])))
      continue;
    p = {left, right};
    return true;
  }
  return false;
}

void report(const Options& o, const std::pair<std::string, std::string>& pairing, const Tally& t) {
  const std::pair<std::string, std::string> p = {at_level(o, 0, pairing.first),
                                                 at_level(o, 1, pairing.second)};
  double lo, hi, glo, ghi;
  wilson(t.dorples, t.games, lo, hi);
  wilson(t.grumjugs, t.games, glo, ghi);
  const double n = std::max(t.games, 1);
  std::printf("%s (Dorples) vs %s (Grumjugs): %d games\n", p.first.c_str(), p.second.c_str(),
              t.games);
  std::printf("  Dorples  %5d  %5.1f %%  (95 %%: %.1f-%.1f)\n", t.dorples, 100 * t.dorples / n, lo, hi);
  std::printf("  Grumjugs %5d  %5.1f %%  (95 %%: %.1f-%.1f)\n", t.grumjugs, 100 * t.grumjugs / n, glo, ghi);
  std::printf("  turns: mean %.1f, longest %d; failures: %zu\n", t.turns / n, t.longest,
              t.failures.size());
  for (const std::string& f : t.failures) std::printf("  FAILED %s\n", f.c_str());
}

bool parse_args(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a.rfind("--", 0) != 0) {
      std::pair<std::string, std::string> p;
      if (!split_pairing(a, p)) return false;
      o.pairings.push_back(p);
      continue;
    }
    if (!(v = value())) return false;
    if (a == "--games") o.games = std::atoi(v);
    else if (a == "--first") o.first = std::atol(v);
    else if (a == "--jobs") o.jobs = std::max(1, std::atoi(v));
    else if (a == "--timeout") o.timeout = std::atof(v);
    else if (a == "--bin") o.bin = v;
    else if (a == "--data") o.data = v;
    else if (a == "--map") o.map = v;
    else if (a == "--points" && i + 1 < argc) o.points = {v, argv[++i]};
    else if (a == "--level" && i + 1 < argc) {
      o.levels[0] = std::atoi(v);
      o.levels[1] = std::atoi(argv[++i]);
      for (int level : o.levels)
        if (level < 1 || level > 5) return false;
    }
    else return false;
  }
  if (o.pairings.empty())
    o.pairings = {{"computer", "random"}, {"random", "computer"}, {"computer", "greedy"},
                  {"greedy", "computer"}, {"greedy", "greedy"},   {"computer", "computer"}};
  return o.games >= 0 && o.timeout > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse_args(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: arena [--games N] [--first SEED] [--jobs J] [--timeout SECONDS]\n"
                 "             [--points D G] [--level D G] [--map MAP] [--bin PROGRAM] [--data DIR]\n"
                 "             [DORPLES:GRUMJUGS ...]\n");
    return 2;
  }
  o.bin = fs::absolute(o.bin).string();
  o.data = fs::absolute(o.data).string();
  std::string tmpl = (fs::temp_directory_path() / "arena-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    std::perror("arena: mkdtemp");
    return 1;
  }
  const fs::path work = tmpl;
  std::vector<Game> queue;
  for (size_t p = 0; p < o.pairings.size(); ++p)
    for (int i = 0; i < o.games; ++i) {
      const long seed = (o.first + i) % 65536;
      Game g;
      g.pairing = p;
      g.seed = seed;
      g.dir = work / (std::to_string(p) + "-" + std::to_string(seed));
      queue.push_back(g);
    }
  std::vector<Tally> tallies(o.pairings.size());
  const auto t0 = clock_type::now();
  auto launch = [&](int i) {
    const Game& g = queue[size_t(i)];
    fs::create_directories(g.dir);
    return gamerun::start(g.dir, command(o, o.pairings[g.pairing], g.seed, "result.json"));
  };
  auto finished = [&](int i, int status, bool killed) {
    const Game& g = queue[size_t(i)];
    Tally& t = tallies[g.pairing];
    const std::string why = judge(g, status, killed, t);
    if (why.empty()) {
      fs::remove_all(g.dir);
      return;
    }
    t.failures.push_back("seed " + std::to_string(g.seed) + ": " + why + "\n    kept in " +
                         g.dir.string() + "; replay: " +
                         shell_line(command(o, o.pairings[g.pairing], g.seed, "result.json")));
  };
  gamerun::run_all(int(queue.size()), o.jobs, o.timeout, launch, finished);
  int failed = 0;
  for (size_t p = 0; p < o.pairings.size(); ++p) {
    report(o, o.pairings[p], tallies[p]);
    failed += int(tallies[p].failures.size());
  }
  const double secs = std::chrono::duration<double>(clock_type::now() - t0).count();
  std::printf("arena: %zu games in %.0f s, %d failed\n", queue.size(), secs, failed);
  if (failed == 0) fs::remove_all(work);
  return failed ? 1 : 0;
}
