// Map view costs: a game-sized view with a few dozen actors drawn and
// stepped, and the whole-map sweep alone on maps of growing size.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "bench/pagecopy.h"
#include "platform/kit.h"
#include "tools/dm256/dm256.h"

namespace {

void write_image(const std::string& path, int w, int h, uint8_t colour) {
  std::vector<uint8_t> px(size_t(w * h), colour);
  for (int i = 0; i < w * h; i += 7) px[size_t(i)] = 0;  // some transparent pixels
  dm256::write_file(path, dm256::encode_image(w, h, px.data()));
}

// A temporary directory with a two-frame terrain family and a three-frame
// actor family of 24 x 24 images; made once per run.
void make_images() {
  static bool made = false;
  if (made) return;
  made = true;
  char name[] = "/tmp/dorple-bench-XXXXXX";
  if (!mkdtemp(name) || chdir(name) != 0) return;
  write_image("ground.drw", 24, 24, 3);
  write_image("ground2.drw", 24, 24, 4);
  write_image("walker.drw", 24, 24, 9);
  write_image("walker2.drw", 24, 24, 10);
  write_image("walker3.drw", 24, 24, 11);
}

// A map of w x h squares of one terrain, with one actor on every
// `spacing`-th square, the actors idling on a frame ring.
struct scene {
  animap map;
  animicon walk;
  std::unique_ptr<animactor[]> actors;
  size_t count = 0;

  scene(int w, int h, int spacing, bool images) : map(1, 24, w, h) {
    if (images) {
      map.loadicon(0, "ground");
      walk.addall("walker", 0);
    } else {
      map.icons[0].add("missing.drw", 1);  // frames without bitmaps: stepping only
      walk.add("missing.drw", 0);
    }
    map.reset();
    long squares = long(w) * h;
    count = size_t(squares / spacing);
    actors = std::make_unique<animactor[]>(count);
    for (size_t i = 0; i < count; i++) {
      animactor& a = actors[i];
      long at = long(i) * spacing;
      a.map = &map;
      a.frame = walk.head;
      a.finex = uint8_t(i % 24);
      a.finey = uint8_t((i * 5) % 24);
      a.put(int(at % w), int(at / w));
    }
  }
};

void BM_ShowGameView(benchmark::State& state) {
  make_images();
  x_set_mode();
  x_set_doublebuffer();
  scene s(40, 20, 20, true);  // 40 actors
  int turn = 0;
  bench::loop_timer timer;
  for (auto _ : state) {
    animactor& centre = s.actors[size_t(turn++ % 40)];
    s.map.show(centre.x, centre.y, 225 - centre.finex, 150 - centre.finey, 7, 4, HiddenPageOffs);
  }
  timer.report(state);
  state.counters["actors"] = double(s.count);
}
BENCHMARK(BM_ShowGameView);

void BM_AdvanceWholeMap(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  scene s(w, h, 20, false);
  bench::loop_timer timer;
  for (auto _ : state) s.map.advance();
  timer.report(state);
  const long squares = long(w) * h;
  state.counters["ns_per_square"] = state.counters["us"] * 1000.0 / double(squares);
  state.SetComplexityN(squares);
  state.SetItemsProcessed(state.iterations() * (squares + long(s.count)));
}
BENCHMARK(BM_AdvanceWholeMap)
    ->Args({40, 20})
    ->Args({400, 200})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
