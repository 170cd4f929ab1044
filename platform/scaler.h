// scaler.h: nearest-pixel scaling of the 8-bit picture into 16 or 32-bit pixels,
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
  // A picture of src_w x src_h pixels shown in a dst_w x dst_h rectangle
  // of pixels `pixel_bytes` (2 or 4) wide.
  void resize(int src_w, int src_h, int dst_w, int dst_h, int pixel_bytes = 4);
  int width() const { return static_cast<int>(cols_.size()); }
  int height() const { return static_cast<int>(rows_.size()); }
  // The destination rows (columns) [first, second) that show source rows
  // [y0, y1) (columns [x0, x1)).
  std::pair<int, int> rows_showing(int y0, int y1) const { return showing(rows_, y0, y1); }
  std::pair<int, int> cols_showing(int x0, int x1) const { return showing(cols_, x0, x1); }
  // Draws destination rows [dy0, dy1), columns [dx0, dx1), from the source
  // picture: each source row is converted once and copied for the rows that
  // repeat it. `dst` is the rectangle's top-left pixel; pitches are in
  // bytes. At a whole scale the columns are widened to whole source pixels.
  void draw(const uint8_t* src, int src_pitch, uint8_t* dst, int dst_pitch, int dy0, int dy1,
            int dx0 = 0, int dx1 = 1 << 30) const;

  static constexpr int kWidened = 16;  // whole scales drawn without the column map

  std::array<uint32_t, 256> colours{};  // the window's pixel value of each index

 private:
  static std::pair<int, int> showing(const std::vector<int>& map, int a, int b);

  std::vector<int> cols_, rows_;  // source column / row of each destination one
  int repeat_ = 0;  // each column shown this many times exactly (1 to kWidened), or 0
  int pixel_bytes_ = 4;
};

}  // namespace plat
