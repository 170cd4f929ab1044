// image_files.h: fixtures for the image, animation and script tests: a
// scratch directory to work in and small DM256 files made with our writer.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "platform/kit.h"
#include "tools/dm256/dm256.h"

namespace imgtest {

// Makes a fresh directory and works inside it until destroyed, so that
// frame families are found by their bare names as the game finds them.
class ScratchDir {
 public:
  ScratchDir() {
    auto base = std::filesystem::temp_directory_path();
    for (int i = 0;; ++i) {
      path_ = base / ("dw-img-" + std::to_string(::getpid()) + "-" + std::to_string(i));
      if (std::filesystem::create_directory(path_)) break;
    }
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
  std::filesystem::path old_;
};

// The game keeps its images until it ends; tests give them back so that
// leak checking stays meaningful.
struct TestIcon : icon {
  ~TestIcon() { std::free(bitmap); }
};

struct TestAnim : animicon {
  ~TestAnim() override {
    if (!head) return;
    tail->next = nullptr;
    for (animicon_node* n = head; n;) {
      animicon_node* next = n->next;
      std::free(n->image.bitmap);
      delete n;
      n = next;
    }
  }
};

inline void write(const std::string& name, const std::vector<uint8_t>& bytes) {
  dm256::write_file(name, bytes);
}

// An image file of the given size whose pixels are all `colour`.
inline void write_solid(const std::string& name, int w, int h, uint8_t colour,
                        dm256::Coding coding = dm256::Coding::rle) {
  std::vector<uint8_t> px(size_t(w) * size_t(h), colour);
  write(name, dm256::encode_image(w, h, px.data(), coding));
}

// A file with an image header, the 4 ignored bytes of the data section and
// then `data` (raw pixels or a run-length stream).
inline std::vector<uint8_t> with_header(uint8_t compression, int w, int h,
                                        const std::vector<uint8_t>& data) {
  std::vector<uint8_t> f = dm256::encode_image(0, 0, nullptr, dm256::Coding::raw);
  f[17] = compression;
  f[22] = uint8_t(w);
  f[23] = uint8_t(w >> 8);
  f[24] = uint8_t(h);
  f[25] = uint8_t(h >> 8);
  f.insert(f.end(), data.begin(), data.end());
  return f;
}

// Reads the pixels of a planar bitmap back into rows of `width` pixels.
inline std::vector<uint8_t> planar_pixels(const uint8_t* bm, int width) {
  int rowbytes = bm[0];
  int height = bm[1];
  std::vector<uint8_t> px;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      px.push_back(bm[2 + (x % 4) * rowbytes * height + y * rowbytes + x / 4]);
  return px;
}

// Both pages set up as the game has them.
inline void set_up_display() {
  x_set_mode();
  x_set_doublebuffer();
}

inline uint8_t pixel(unsigned page, int x, int y) {
  return kit_page(page)[y * KIT_PAGE_WIDTH + x];
}

inline void fill_page(unsigned page, uint8_t colour) {
  x_rect_fill(0, 0, KIT_PAGE_WIDTH, KIT_PAGE_HEIGHT, page, colour);
}

}  // namespace imgtest
