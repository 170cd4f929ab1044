// Loading and decoding DM256 images, and drawing planar and compiled bitmaps.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "platform/kit.h"
#include "tools/dm256/dm256.h"

namespace {

// A frame-like picture: colour-0 surround, runs and single pixels mixed.
std::vector<uint8_t> picture(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The outer sixth on each side is colour 0: at width 24, columns 0 to 3 and 20 to 23,
      // leaving 16 coloured columns.
      bool edge = x < w / 6 || x >= w - w / 6;
      // Dividing x by 3 gives neighbouring pixels one value in groups of three, the runs for the
      // coder. The remainder plus 1 stays within 1 to 250, so no pixel inside the surround takes
      // colour 0.
      px[size_t(y * w + x)] = edge ? 0 : uint8_t(((x / 3) * 7 + y * 3) % 250 + 1);
    }
  return px;
}

// The benchmark images, written once into a scratch directory.
struct Files {
  std::filesystem::path dir;
  Files() {
    // The process id keeps runs going on at the same time from writing or deleting each other's
    // images.
    dir = std::filesystem::temp_directory_path() / ("dw-bench-img-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    write("frame_rle.drw", 24, 24, dm256::Coding::rle);
    write("frame_raw.drw", 24, 24, dm256::Coding::raw);
    write("logo_rle.drw", 240, 120, dm256::Coding::rle);
    // Drawing needs the mode and the hidden page, so a benchmark that draws must call files()
    // before its first blit.
    x_set_mode();
    x_set_doublebuffer();
  }
  ~Files() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void write(const char* name, int w, int h, dm256::Coding coding) {
    std::vector<uint8_t> px = picture(w, h);
    dm256::write_file((dir / name).string(), dm256::encode_image(w, h, px.data(), coding));
  }
  std::string path(const char* name) const { return (dir / name).string(); }
};

Files& files() {
  // Built on the first call and destroyed at normal exit, which removes the directory.
  static Files f;
  return f;
}

void BM_LoadImage(benchmark::State& state, const char* name, uint8_t format) {
  std::string path = files().path(name);
  auto bytes = std::filesystem::file_size(path);
  for (auto _ : state) {
    icon ic;
    benchmark::DoNotOptimize(ic.load(path.c_str(), format));
    // Each pass loads into a new icon, so its bitmap is freed here or memory would grow with the
    // iterations; the free is part of the measured time.
    std::free(ic.bitmap);
  }
  // The rate counts bytes of the file, not pixels, so run-length and raw cases of the same picture
  // have different bases.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK_CAPTURE(BM_LoadImage, frame_rle_planar, "frame_rle.drw", 0);
BENCHMARK_CAPTURE(BM_LoadImage, frame_raw_planar, "frame_raw.drw", 0);
BENCHMARK_CAPTURE(BM_LoadImage, frame_rle_compiled, "frame_rle.drw", 1);
BENCHMARK_CAPTURE(BM_LoadImage, logo_rle_planar, "logo_rle.drw", 0);

// Expanding a run-length stream in memory, without the file; bytes are pixels.
void BM_Decompress(benchmark::State& state) {
  const int w = 240, h = 120;
  std::vector<uint8_t> px = picture(w, h);
  std::vector<uint8_t> stream = dm256::rle_stream(px.data(), px.size());
  // Both sizes include the four zero bytes kept in front of the data: 240 x 120 pixels give a
  // capacity of 28,804.
  unsigned long capacity = (unsigned long)(px.size() + 4);
  unsigned long length = (unsigned long)(stream.size() + 4);
  // The larger size is taken because a run-length stream can come out longer than its pixels.
  std::vector<uint8_t> coded(std::max(capacity, length), 0);
  std::memcpy(coded.data() + 4, stream.data(), stream.size());
  std::vector<uint8_t> buffer(coded.size());
  for (auto _ : state) {
    // The stream and the room for its pixels share one buffer, so the coded bytes are restored
    // before every call. This copy is timed too.
    std::memcpy(buffer.data(), coded.data(), length);
    benchmark::DoNotOptimize(_DMdecompress(buffer.data(), length, capacity));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(px.size()));
}
BENCHMARK(BM_Decompress);

// Drawing one 24 x 24 frame at places spread over the hidden page.
void BM_Draw(benchmark::State& state, uint8_t format, bool masked) {
  icon ic;
  if (!ic.load(files().path("frame_rle.drw").c_str(), format)) {
    state.SkipWithError("frame did not load");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    // The limits keep the whole 24 x 24 frame on the page; the first places are (0, 0), then (37,
    // 23).
    int x = (i * 37) % (KIT_PAGE_WIDTH - 32);
    int y = (i * 23) % (KIT_PAGE_HEIGHT - 24);
    if (masked)
      ic.showmasked(x, y, HiddenPageOffs);
    else
      ic.show(x, y, HiddenPageOffs);
    ++i;
  }
  benchmark::ClobberMemory();
  state.SetItemsProcessed(state.iterations());
  std::free(ic.bitmap);
}
BENCHMARK_CAPTURE(BM_Draw, planar_opaque, 0, false);
BENCHMARK_CAPTURE(BM_Draw, planar_masked, 0, true);
BENCHMARK_CAPTURE(BM_Draw, compiled, 1, false);

}  // namespace
