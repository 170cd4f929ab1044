// pagecopy.h: the machine's own yardstick for the benchmarks: one memcpy of
// a whole page of the kit. Every benchmark also reports its time per
// iteration as a number of such page copies ("pagecopies"), so the figures
// compare across machines.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/kit.h"

namespace bench {

constexpr size_t PAGE_BYTES = size_t(KIT_PAGE_WIDTH) * KIT_PAGE_HEIGHT;

// Copies the hidden page onto the visible one (both stay in cache, as the
// pages a frame draws on do).
inline void copy_page() {
  std::memcpy(kit_page(VisiblePageOffs), kit_page(HiddenPageOffs), PAGE_BYTES);
  benchmark::ClobberMemory();
}

// Seconds per page copy: the median of 21 rounds of 500 copies, measured
// once per run.
inline double page_copy_seconds() {
  static const double seconds = [] {
    using clock = std::chrono::steady_clock;
    std::vector<double> rounds;
    for (int round = 0; round < 21; ++round) {
      const auto start = clock::now();
      for (int i = 0; i < 500; ++i) copy_page();
      rounds.push_back(std::chrono::duration<double>(clock::now() - start).count() / 500);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
  }();
  return seconds;
}

// Sets "pagecopies" (the time of one iteration in page copies) and "us"
// (the same in microseconds) from the time of one iteration.
inline void report_pagecopies(benchmark::State& state, double seconds) {
  state.counters["pagecopies"] = seconds / page_copy_seconds();
  state.counters["us"] = seconds * 1e6;
}

// Wall time of a benchmark's whole loop: start() before it, then
// report(state) after it sets the counters per iteration.
class loop_timer {
 public:
  loop_timer() : start_(std::chrono::steady_clock::now()) {}
  void report(benchmark::State& state) const {
    const double total =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    if (state.iterations() > 0) report_pagecopies(state, total / double(state.iterations()));
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace bench
