// Large forces: one frame of the command loop and one whole game turn (the
// Dorple phase, then the Grumjug phase, every piece ended at its first offer)
// with about 100, 1,000, 10,000 and 40,000 pieces. Equal points P for both
// sides, all spent on the cheapest pieces: P Dorples and P / 3 Grumjug-side
// pieces (GrumJugs, GrumBuggies and GrumBombs in turn), and the two leaders;
// P = 30,000 gives the 40,002 pieces of the largest allocation.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "bench/bench_game.h"
#include "bench/pagecopy.h"
#include "game/dorple.h"
#include "platform/frontend.h"
#include "platform/platform.h"

namespace {

// The game of about n pieces, made once.
bench::game& forces(int n) {
  static std::map<int, std::unique_ptr<bench::game>> games;
  std::unique_ptr<bench::game>& g = games[n];
  if (!g) {
    const int points = n * 3 / 4;
    std::string keys = bench::repeat('a', points);
    for (int i = 0; i < points / 3; ++i) keys += "123"[i % 3];
    g = std::make_unique<bench::game>(points, points, keys);
  }
  return *g;
}

// The pieces, and the time of one iteration per piece in the given unit
// (1 for microseconds, 1000 for nanoseconds).
void count_pieces(benchmark::State& state, const bench::game& g, const char* name, double unit) {
  const int pieces = g.count + g.grumcount;
  state.counters["pieces"] = pieces;
  state.counters[name] = state.counters["us"] * unit / pieces;
}

void BM_ForcesFrame(benchmark::State& state) {
  bench::game& g = forces(int(state.range(0)));
  bench::run_frames(state, g);
  if (g.ready()) count_pieces(state, g, "ns_per_piece", 1000);
}
BENCHMARK(BM_ForcesFrame)->Arg(100)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

// Both phases of one turn, each offered piece ended with a space (one frame
// each). No reinforcement arrives (it comes on every third turn only), so
// every iteration plays the same forces.
void BM_ForcesTurn(benchmark::State& state) {
  bench::game& g = forces(int(state.range(0)));
  if (!g.ready()) {
    state.SkipWithError("the shipped data did not load");
    return;
  }
  g.use();
  std::string spaces;  // (a plain space in a key script is whitespace)
  for (int i = 0; i <= g.count + g.grumcount; ++i) spaces += "<Space>";
  plat::FrontEnd* headless = plat::make_headless();
  plat::front = headless;
  bench::loop_timer timer;
  for (auto _ : state) {
    plat_test_keys(spaces.c_str());
    game.turns = 1;
    dorpleturn(g.map);
    grumturn(g.map);
  }
  timer.report(state);
  plat::front = nullptr;
  delete headless;
  count_pieces(state, g, "us_per_piece", 1);
}
// Each offer draws one frame of the whole map, so a turn grows with the
// square of the pieces: the two largest run once.
BENCHMARK(BM_ForcesTurn)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcesTurn)->Arg(10000)->Arg(40000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
