// scaler.cpp: the nearest-pixel maps and the row-by-row scaling through
// the colour table.
#include "platform/scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace plat {

// Destination pixel d has its centre at d + 1/2, which lies in source pixel
// floor((d + 1/2) * in / out) = floor((2d + 1) * in / (2 out)).
std::vector<int> nearest_map(int in, int out) {
  std::vector<int> map(static_cast<size_t>(std::max(out, 0)));
  for (int d = 0; d < out; ++d)
    map[static_cast<size_t>(d)] =
        static_cast<int>((int64_t(2 * d + 1) * in) / (int64_t(2) * out));
  return map;
}

void Scaler::resize(int src_w, int src_h, int dst_w, int dst_h) {
  cols_ = nearest_map(src_w, dst_w);
  rows_ = nearest_map(src_h, dst_h);
  repeat_ = src_w > 0 && dst_w % src_w == 0 ? dst_w / src_w : 0;
  if (repeat_ > kWidened) repeat_ = 0;
}

namespace {

// One row at a whole horizontal scale N: each source pixel's colour
// written N times, without the column map.
template <int N>
void widen(const uint8_t* in, int src_w, const uint32_t* lut, uint32_t* out) {
  for (int x = 0; x < src_w; ++x) {
    const uint32_t v = lut[in[x]];
    for (int k = 0; k < N; ++k) out[k] = v;
    out += N;
  }
}

using Widen = void (*)(const uint8_t*, int, const uint32_t*, uint32_t*);
template <size_t... N>
constexpr std::array<Widen, sizeof...(N)> widen_table(std::index_sequence<N...>) {
  return {widen<int(N) + 1>...};
}
// widen<N> for the whole scales 1 to kWidened.
constexpr auto kWiden = widen_table(std::make_index_sequence<Scaler::kWidened>());

}  // namespace

std::pair<int, int> Scaler::rows_showing(int y0, int y1) const {
  const auto first = std::lower_bound(rows_.begin(), rows_.end(), y0);
  const auto last = std::lower_bound(first, rows_.end(), y1);
  return {static_cast<int>(first - rows_.begin()), static_cast<int>(last - rows_.begin())};
}

void Scaler::draw(const uint8_t* src, int src_pitch, uint8_t* dst, int dst_pitch, int dy0,
                  int dy1) const {
  const size_t w = cols_.size();
  const int* cols = cols_.data();
  const uint32_t* lut = colours.data();
  const int first = std::max(dy0, 0);
  for (int dy = first; dy < std::min(dy1, height()); ++dy) {
    auto* out = reinterpret_cast<uint32_t*>(dst + std::ptrdiff_t(dy) * dst_pitch);
    const int sy = rows_[static_cast<size_t>(dy)];
    if (dy > first && rows_[static_cast<size_t>(dy - 1)] == sy) {
      std::memcpy(out, dst + std::ptrdiff_t(dy - 1) * dst_pitch, w * sizeof(uint32_t));
      continue;
    }
    const uint8_t* in = src + std::ptrdiff_t(sy) * src_pitch;
    if (repeat_ > 0)
      kWiden[static_cast<size_t>(repeat_ - 1)](in, static_cast<int>(w) / repeat_, lut, out);
    else
      for (size_t x = 0; x < w; ++x) out[x] = lut[in[cols[x]]];
  }
}

}  // namespace plat
