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

void Scaler::resize(int src_w, int src_h, int dst_w, int dst_h, int pixel_bytes) {
  cols_ = nearest_map(src_w, dst_w);
  rows_ = nearest_map(src_h, dst_h);
  repeat_ = src_w > 0 && dst_w % src_w == 0 ? dst_w / src_w : 0;
  if (repeat_ > kWidened) repeat_ = 0;
  pixel_bytes_ = pixel_bytes == 2 ? 2 : 4;
}

namespace {

// One row at a whole horizontal scale N: each source pixel's colour
// written N times, without the column map.
template <class Pixel, int N>
void widen(const uint8_t* in, const int*, int src_w, const uint32_t* lut, uint8_t* to) {
  auto* out = reinterpret_cast<Pixel*>(to);
  for (int x = 0; x < src_w; ++x) {
    const auto v = static_cast<Pixel>(lut[in[x]]);
    for (int k = 0; k < N; ++k) out[k] = v;
    out += N;
  }
}

// One row at any scale, through the column map.
template <class Pixel>
void through_map(const uint8_t* in, const int* cols, int dst_w, const uint32_t* lut, uint8_t* to) {
  auto* out = reinterpret_cast<Pixel*>(to);
  for (int x = 0; x < dst_w; ++x) out[x] = static_cast<Pixel>(lut[in[cols[x]]]);
}

// The row converters of one pixel size: the column map first, then
// widen<N> for the whole scales 1 to kWidened.
using Convert = void (*)(const uint8_t*, const int*, int, const uint32_t*, uint8_t*);
template <class Pixel, size_t... N>
constexpr std::array<Convert, sizeof...(N) + 1> converters(std::index_sequence<N...>) {
  return {through_map<Pixel>, widen<Pixel, int(N) + 1>...};
}
constexpr auto kIndices = std::make_index_sequence<Scaler::kWidened>();
constexpr auto kConvert16 = converters<uint16_t>(kIndices);
constexpr auto kConvert32 = converters<uint32_t>(kIndices);

}  // namespace

std::pair<int, int> Scaler::showing(const std::vector<int>& map, int a, int b) {
  const auto first = std::lower_bound(map.begin(), map.end(), a);
  const auto last = std::lower_bound(first, map.end(), b);
  return {static_cast<int>(first - map.begin()), static_cast<int>(last - map.begin())};
}

void Scaler::draw(const uint8_t* src, int src_pitch, uint8_t* dst, int dst_pitch, int dy0, int dy1,
                  int dx0, int dx1) const {
  const int step = std::max(repeat_, 1);
  dx0 = std::max(dx0, 0) / step * step;
  dx1 = std::min((std::min(dx1, width()) + step - 1) / step * step, width());
  if (dx1 <= dx0) return;
  const size_t row_bytes = static_cast<size_t>(dx1 - dx0) * static_cast<size_t>(pixel_bytes_);
  const Convert convert = (pixel_bytes_ == 2 ? kConvert16 : kConvert32)[static_cast<size_t>(repeat_)];
  // Widened: from the first source pixel, so many of them; else through the map.
  const int skip = repeat_ > 0 ? dx0 / repeat_ : 0;
  const int* cols = cols_.data() + (repeat_ > 0 ? 0 : dx0);
  const int across = (dx1 - dx0) / step;
  const int first = std::max(dy0, 0);
  dst += std::ptrdiff_t(dx0) * pixel_bytes_;
  for (int dy = first; dy < std::min(dy1, height()); ++dy) {
    uint8_t* out = dst + std::ptrdiff_t(dy) * dst_pitch;
    const int sy = rows_[static_cast<size_t>(dy)];
    if (dy > first && rows_[static_cast<size_t>(dy - 1)] == sy)
      std::memcpy(out, out - dst_pitch, row_bytes);
    else
      convert(src + std::ptrdiff_t(sy) * src_pitch + skip, cols, across, colours.data(), out);
  }
}

}  // namespace plat
