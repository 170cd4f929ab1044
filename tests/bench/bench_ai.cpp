// The computer's thinking time: one key decided for the piece under
// command, on the shipped map, for positions drawn the way the game places
// its pieces (the Dorples anywhere on the field, to stand for every stage
// of a game), with the default forces the computer buys and with 36
// Dorple-side and 100 Grumjug-side pieces. Each benchmark decides the first
// key of every piece of its side in 40 positions, each as often as the
// piece has points and once more (a whole phase's keys), and reports the
// median, the 99.9th percentile and the worst key and the worst phase, in
// the thread's CPU time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ai/plan.h"
#include "support/support.h"

namespace {

using namespace ai;

// The shipped map's terrain (assets/dorple.map.txt): code 0 is open
// ground, every other code blocked; the safe zone painted on columns 28
// and 29 as the game does.
board shipped_map() {
  std::ifstream in(support::source_dir() + "/assets/dorple.map.txt");
  std::string line;
  std::vector<std::string> rows;
  std::string open_chars;
  bool grid = false;
  while (std::getline(in, line)) {
    if (grid) {
      if (!line.empty()) rows.push_back(line);
    } else if (line.rfind("terrain 0 ", 0) == 0) {
      open_chars += line[10];
    } else if (line == "map") {
      grid = true;
    }
  }
  board b;
  b.height = int(rows.size());
  b.width = rows.empty() ? 0 : int(rows[0].size());
  b.terrain.assign(size_t(b.width) * b.height, 1);
  b.spell.assign(b.terrain.size(), 0);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width && x < int(rows[size_t(y)].size()); ++x)
      if (open_chars.find(rows[size_t(y)][size_t(x)]) != std::string::npos)
        b.terrain[size_t(b.at(x, y))] = OPEN;
  for (int y = 1; y <= 19; ++y) b.terrain[size_t(b.at(28, y))] = b.terrain[size_t(b.at(29, y))] = SAFEZONE;
  return b;
}

// The kinds a side's list holds when a side buys with these keys.
std::vector<uint8_t> dorple_kinds(int points) {
  std::vector<uint8_t> kinds = {DORPLETTAH};
  std::vector<int> keys = dorple_purchases(points);
  std::sort(keys.begin(), keys.end());  // the game's list order: A, B, C
  for (int k : keys) kinds.push_back(k == 'A' ? DORPLE : k == 'B' ? DORPLINO : DORPLEWIZ);
  return kinds;
}

std::vector<uint8_t> grumjug_kinds(int points) {
  std::vector<uint8_t> kinds = {GRUMKING};
  std::vector<int> keys = grumjug_purchases(points);
  std::sort(keys.begin(), keys.end(), [](int a, int b) { return (a == '2') > (b == '2'); });
  for (int k : keys) kinds.push_back(k == '2' ? GRUMBUGGY : k == '3' ? GRUMBOMB : GRUMJUG);
  return kinds;
}

// A position: the Dorple side anywhere on the open field, the Grumjug side
// on open squares of columns 2 to 27, every piece with fresh points.
board position(const board& map, const std::vector<uint8_t>& dkinds,
               const std::vector<uint8_t>& gkinds, std::mt19937& rng) {
  board b = map;
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto open_square = [&](int x0, int x1, piece& p) {
    do {
      p.x = int16_t(pick(x0, x1));
      p.y = int16_t(pick(1, 19));
    } while (!b.open(b.at(p.x, p.y)));
  };
  for (uint8_t k : dkinds) {
    piece p;
    p.kind = k;
    p.onmap = true;
    p.finex = p.finey = uint8_t(pick(10, 19));
    open_square(1, 27, p);
    p.movement = int8_t(pick(1, 6));
    b.dorples.push_back(p);
  }
  for (uint8_t k : gkinds) {
    piece p;
    p.kind = k;
    p.onmap = true;
    if (k == GRUMKING) {
      p.x = 15;
      p.y = 1;
    } else {
      open_square(2, 27, p);
    }
    p.movement = k == GRUMJUG ? 1 : 0;
    b.grumjugs.push_back(p);
  }
  // Every second buggy carries a rider: a GrumJug taken off the map.
  for (size_t i = 0, n = 0; i < b.grumjugs.size(); ++i) {
    if (b.grumjugs[i].kind != GRUMBUGGY || n++ % 2) continue;
    for (size_t j = 0; j < b.grumjugs.size(); ++j) {
      piece& jug = b.grumjugs[j];
      if (jug.kind != GRUMJUG || !jug.onmap) continue;
      jug.kind = PASSENGER;
      jug.onmap = false;
      b.grumjugs[i].cargo = PASSENGER;
      b.grumjugs[i].cargoref = int(j);
      b.grumjugs[i].movement = 4;
      break;
    }
  }
  b.turns = 5;
  return b;
}

// The thread's own CPU time: a key's thinking, not the time the machine
// gave to other work meanwhile (the worst case is a single key's).
double now_us() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

void decide_phases(benchmark::State& state, KeyAsker side, int dpieces, int gpieces) {
  const board map = shipped_map();
  std::vector<uint8_t> dkinds = dorple_kinds(35), gkinds = grumjug_kinds(36);
  if (dpieces) dkinds = dorple_kinds(dpieces - 1);
  if (gpieces) gkinds = grumjug_kinds(3 * (gpieces - 1));
  std::mt19937 rng(7);
  std::vector<board> positions;
  for (int i = 0; i < 40; ++i) positions.push_back(position(map, dkinds, gkinds, rng));

  std::vector<double> keys, phases;
  for (auto _ : state) {
    for (board& b : positions) {
      b.asker = side;
      memory m;
      const std::vector<piece>& list = side == KeyAsker::dorple_phase ? b.dorples : b.grumjugs;
      double phase = 0;
      for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].movement <= 0 || !list[i].onmap) continue;
        b.current = int(i);
        for (int k = 0; k < list[i].movement + 1; ++k) {
          const double t0 = now_us();
          const int key = side == KeyAsker::dorple_phase ? dorple_key(b, m) : grumjug_key(b, m);
          const double t = now_us() - t0;
          benchmark::DoNotOptimize(key);
          keys.push_back(t);
          phase += t;
        }
      }
      phases.push_back(phase);
    }
  }
  std::sort(keys.begin(), keys.end());
  state.counters["keys"] = double(keys.size());
  state.counters["key_median_us"] = keys.empty() ? 0 : keys[keys.size() / 2];
  state.counters["key_p999_us"] = keys.empty() ? 0 : keys[keys.size() * 999 / 1000];
  state.counters["key_worst_us"] = keys.empty() ? 0 : keys.back();
  state.counters["phase_worst_ms"] = *std::max_element(phases.begin(), phases.end()) / 1000;
}

void BM_DorpleKeyDefault(benchmark::State& s) { decide_phases(s, KeyAsker::dorple_phase, 0, 0); }
void BM_GrumjugKeyDefault(benchmark::State& s) { decide_phases(s, KeyAsker::grumjug_phase, 0, 0); }
void BM_DorpleKey136(benchmark::State& s) { decide_phases(s, KeyAsker::dorple_phase, 36, 100); }
void BM_GrumjugKey136(benchmark::State& s) { decide_phases(s, KeyAsker::grumjug_phase, 36, 100); }
BENCHMARK(BM_DorpleKeyDefault)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GrumjugKeyDefault)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DorpleKey136)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GrumjugKey136)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
