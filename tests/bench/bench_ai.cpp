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
#include <random>
#include <string>
#include <vector>

#include "ai/boards.h"
#include "ai/plan.h"

namespace {

using namespace ai;

// The kinds a side's list holds when a side buys with these keys.
std::vector<uint8_t> dorple_kinds(int points) {
  std::vector<uint8_t> kinds = {K_DORPLETTAH};
  std::vector<int> keys = dorple_purchases(points);
  std::sort(keys.begin(), keys.end());  // the game's list order: A, B, C
  for (int k : keys) kinds.push_back(k == 'A' ? K_DORPLE : k == 'B' ? K_DORPLINO : K_DORPLEWIZ);
  return kinds;
}

std::vector<uint8_t> grumjug_kinds(int points) {
  std::vector<uint8_t> kinds = {K_GRUMKING};
  std::vector<int> keys = grumjug_purchases(points);
  std::sort(keys.begin(), keys.end(), [](int a, int b) { return (a == '2') > (b == '2'); });
  for (int k : keys) kinds.push_back(k == '2' ? K_GRUMBUGGY : k == '3' ? K_GRUMBOMB : K_GRUMJUG);
  return kinds;
}

// A position: the Dorple side anywhere on the open field, the Grumjug side
// on open squares of columns 2 to 27, every piece with fresh points.
Board position(const Board& map, const std::vector<uint8_t>& dkinds,
               const std::vector<uint8_t>& gkinds, std::mt19937& rng) {
  Board b = map;
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto open_square = [&](int x0, int x1, Piece& p) {
    do {
      p.x = int16_t(pick(x0, x1));
      p.y = int16_t(pick(1, 19));
    } while (!b.open(b.at(p.x, p.y)));
  };
  for (uint8_t k : dkinds) {
    Piece p;
    p.kind = k;
    p.onmap = true;
    p.finex = p.finey = uint8_t(pick(10, 19));
    open_square(1, 27, p);
    p.movement = int8_t(pick(1, 6));
    b.dorples.push_back(p);
  }
  for (uint8_t k : gkinds) {
    Piece p;
    p.kind = k;
    p.onmap = true;
    if (k == K_GRUMKING) {
      p.x = 15;
      p.y = 1;
    } else {
      open_square(2, 27, p);
    }
    p.movement = k == K_GRUMJUG ? 1 : 0;
    b.grumjugs.push_back(p);
  }
  // Every second buggy carries a rider: a GrumJug taken off the map.
  for (size_t i = 0, n = 0; i < b.grumjugs.size(); ++i) {
    if (b.grumjugs[i].kind != K_GRUMBUGGY || n++ % 2) continue;
    for (size_t j = 0; j < b.grumjugs.size(); ++j) {
      Piece& jug = b.grumjugs[j];
      if (jug.kind != K_GRUMJUG || !jug.onmap) continue;
      jug.kind = K_PASSENGER;
      jug.onmap = false;
      b.grumjugs[i].cargo = K_PASSENGER;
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

// `level`: the computer's strength level (skill.cpp) that decides.
void decide_phases(benchmark::State& state, KeyAsker side, int dpieces, int gpieces,
                   int level = 3) {
  const Board map = aitest::shipped_map();
  std::vector<uint8_t> dkinds = dorple_kinds(35), gkinds = grumjug_kinds(36);
  if (dpieces) dkinds = dorple_kinds(dpieces - 1);
  if (gpieces) gkinds = grumjug_kinds(3 * (gpieces - 1));
  std::mt19937 rng(7);
  std::vector<Board> positions;
  for (int i = 0; i < 40; ++i) positions.push_back(position(map, dkinds, gkinds, rng));

  std::vector<double> keys, phases;
  for (auto _ : state) {
    for (Board& b : positions) {
      b.asker = side;
      Memory m;
      m.skill = skill_of(level, 7);
      const std::vector<Piece>& list = side == KeyAsker::dorple_phase ? b.dorples : b.grumjugs;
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
void BM_DorpleKeyBestDefault(benchmark::State& s) {
  decide_phases(s, KeyAsker::dorple_phase, 0, 0, 5);
}
void BM_GrumjugKeyBestDefault(benchmark::State& s) {
  decide_phases(s, KeyAsker::grumjug_phase, 0, 0, 5);
}
void BM_DorpleKeyBest136(benchmark::State& s) {
  decide_phases(s, KeyAsker::dorple_phase, 36, 100, 5);
}
void BM_GrumjugKeyBest136(benchmark::State& s) {
  decide_phases(s, KeyAsker::grumjug_phase, 36, 100, 5);
}
BENCHMARK(BM_DorpleKeyDefault)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GrumjugKeyDefault)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DorpleKey136)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GrumjugKey136)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
BENCHMARK(BM_DorpleKeyBestDefault)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GrumjugKeyBestDefault)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DorpleKeyBest136)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GrumjugKeyBest136)->Unit(benchmark::kMillisecond)->Iterations(3);
