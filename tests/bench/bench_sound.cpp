// bench_sound.cpp: the sound's costs: the mixer rendering a frame's and a
// second's samples with every voice busy (what the audio device's thread
// or the recording does each frame), and rendering the whole bank at start.
#include "bench/pagecopy.h"
#include "sound/sound.h"
#include "support/support.h"

namespace {

const soundbank& shipped_bank() {
  static soundbank* bank = [] {
    auto* b = new soundbank;
    std::string why;
    if (!b->load((support::dorple_data() + "/sounds/bank.txt").c_str(), &why)) std::abort();
    return b;
  }();
  return *bank;
}

// Every voice busy: the looped tune and three long effects, looped.
void fill(mixer& m) {
  const soundbank& bank = shipped_bank();
  m.play(bank.find("title"), CH_MUSIC, true, 0);
  for (const char* s : {"boom", "spell", "breakdown"}) m.play(bank.find(s), CH_EFFECT, true, 0);
}

void mix(benchmark::State& state, int samples) {
  mixer m;
  fill(m);
  std::vector<int16_t> out(512);
  bench::loop_timer timer;
  for (auto _ : state) {
    for (int done = 0; done < samples; done += 512) m.render(out.data(), std::min(512, samples - done));
    benchmark::DoNotOptimize(out.data());
  }
  timer.report(state);
}

void BM_MixFrame(benchmark::State& state) { mix(state, plat::SOUND_FRAME_SAMPLES); }
BENCHMARK(BM_MixFrame);

void BM_MixSecond(benchmark::State& state) { mix(state, plat::SOUND_RATE); }
BENCHMARK(BM_MixSecond);

void BM_RenderBank(benchmark::State& state) {
  const std::string path = support::dorple_data() + "/sounds/bank.txt";
  bench::loop_timer timer;
  size_t bytes = 0;
  for (auto _ : state) {
    soundbank bank;
    std::string why;
    bank.load(path.c_str(), &why);
    bytes = bank.bytes();
  }
  timer.report(state);
  state.counters["rendered_bytes"] = double(bytes);
  state.counters["bank_bytes"] = double(support::slurp(path).size());
}
BENCHMARK(BM_RenderBank)->Unit(benchmark::kMillisecond);

}  // namespace
