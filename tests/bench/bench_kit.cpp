// Benchmarks of the kit's drawing: opaque and masked planar blits, compiled
// bitmaps, rectangle copies and text, the operations a game frame is made of.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/kit.h"

namespace {

// A planar bitmap starts with its width in groups of four pixels (6 for 24) and its height, then
// 576 pixel bytes. Every third byte is 0, and so are those at 256 and 512, where the cast wraps:
// 194 transparent pixels for the masked blit to skip.
std::vector<uint8_t> planar_24() {
  std::vector<uint8_t> b(2 + 24 * 24);
  b[0] = 6;
  b[1] = 24;
  for (size_t i = 2; i < b.size(); ++i) b[i] = (i % 3) ? static_cast<uint8_t>(i) : 0;
  return b;
}

// The source here is linear, so its first byte is the width in pixels, 24, not 6.
std::vector<uint8_t> compiled_24() {
  std::vector<uint8_t> lin(2 + 24 * 24);
  lin[0] = 24;
  lin[1] = 24;
  for (size_t i = 2; i < lin.size(); ++i) lin[i] = (i % 3) ? static_cast<uint8_t>(i) : 0;
  std::vector<uint8_t> out(2041);
  // The compiler returns the length it produced, and the buffer is cut to that.
  out.resize(static_cast<size_t>(x_compile_bitmap(95, lin.data(), out.data())));
  return out;
}

void BM_PutPbm(benchmark::State& state) {
  const auto bm = planar_24();
  int x = 0;
  for (auto _ : state) {
    x_put_pbm(x, 100, HiddenPageOffs, bm.data());
    // Steps of 7 share no factor with 360, so x visits every column from 0 to 359 before
    // repeating, and its remainder by 4 runs 0, 3, 2, 1, covering each plane alignment equally.
    x = (x + 7) % 360;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PutPbm);

void BM_PutMaskedPbm(benchmark::State& state) {
  // Same bitmap and places as the opaque blit, so the difference in time is the cost of masking.
  const auto bm = planar_24();
  int x = 0;
  for (auto _ : state) {
    x_put_masked_pbm(x, 100, HiddenPageOffs, bm.data());
    x = (x + 7) % 360;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PutMaskedPbm);

void BM_PutCbitmap(benchmark::State& state) {
  const auto cb = compiled_24();
  int x = 0;
  for (auto _ : state) {
    x_put_cbitmap(x, 100, HiddenPageOffs, cb.data());
    x = (x + 7) % 360;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PutCbitmap);

// A whole map view: 15 x 9 terrain squares of 24 x 24 pixels.
void BM_MapViewOfCbitmaps(benchmark::State& state) {
  // One iteration is 135 blits of the same bitmap, the last at (343, 194).
  const auto cb = compiled_24();
  for (auto _ : state)
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 15; ++c) x_put_cbitmap(c * 24 + 7, r * 24 + 2, HiddenPageOffs, cb.data());
}
BENCHMARK(BM_MapViewOfCbitmaps);

void BM_CompileBitmap(benchmark::State& state) {
  // Filled with 5 throughout, so no pixel is transparent and all 576 must be compiled, unlike the
  // bitmap of compiled_24().
  std::vector<uint8_t> lin(2 + 24 * 24, 5);
  lin[0] = 24;
  lin[1] = 24;
  std::vector<uint8_t> out(2041);
  for (auto _ : state) benchmark::DoNotOptimize(x_compile_bitmap(95, lin.data(), out.data()));
}
BENCHMARK(BM_CompileBitmap);

void BM_RectFillPanel(benchmark::State& state) {
  for (auto _ : state) x_rect_fill(30, 198, 360, 220, HiddenPageOffs, 0);
}
BENCHMARK(BM_RectFillPanel);

void BM_CopyRect24(benchmark::State& state) {
  // Source and target have the same corners on two pages, so the copy needs no shift between
  // planes.
  for (auto _ : state)
    x_cp_vid_rect(100, 100, 124, 124, 100, 100, VisiblePageOffs, HiddenPageOffs, KIT_PAGE_WIDTH,
                  KIT_PAGE_WIDTH);
}
BENCHMARK(BM_CopyRect24);

void BM_Printf(benchmark::State& state) {
  // The font is chosen once, outside the timing; the loop measures formatting and drawing the 7
  // characters of "Move: 3".
  x_set_font(0);
  for (auto _ : state) x_printf(65, 210, HiddenPageOffs, 10, "Move: %d", 3);
}
BENCHMARK(BM_Printf);

void BM_BgPrintf(benchmark::State& state) {
  x_set_font(0);
  // This text has 26 characters and a background colour, so its time does not compare call for
  // call with BM_Printf.
  for (auto _ : state) x_bgprintf(95, 120, HiddenPageOffs, 15, 1, "Press a key to begin play.");
}
BENCHMARK(BM_BgPrintf);

}  // namespace
