// scaler.h: nearest-pixel scaling of the 8-bit picture into 32-bit pixels,
// for the window front end when it draws into the window itself (machines
// whose renderer would scale on the CPU anyway).
#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace plat {

// For each of `out` destination pixels, the one of `in` source pixels
// stretched over them that covers its centre.
std::vector<int> nearest_map(int in, int out);

class Scaler {
 public:
  // A picture of src_w x src_h pixels shown in a dst_w x dst_h rectangle.
  void resize(int src_w, int src_h, int dst_w, int dst_h);
  int width() const { return static_cast<int>(cols_.size()); }
  int height() const { return static_cast<int>(rows_.size()); }
  // The destination rows [first, second) that show source rows [y0, y1).
  std::pair<int, int> rows_showing(int y0, int y1) const;
  // Draws destination rows [dy0, dy1) from the source picture: each source
  // row is converted once and copied for the rows that repeat it. `dst`
  // is the rectangle's top-left pixel; pitches are in bytes.
  void draw(const uint8_t* src, int src_pitch, uint8_t* dst, int dst_pitch, int dy0,
            int dy1) const;

  static constexpr int kWidened = 16;  // whole scales drawn without the column map

  std::array<uint32_t, 256> colours{};  // the window's pixel value of each index

 private:
  std::vector<int> cols_, rows_;  // source column / row of each destination one
  int repeat_ = 0;  // each column shown this many times exactly (1 to kWidened), or 0
};

}  // namespace plat
