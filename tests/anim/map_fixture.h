// map_fixture.h: helpers of the map, actor and event tests: hand-made frame
// rings, maps kept alive until the program ends, a private working directory
// with small image and map files, and the kit's pages.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "support/support.h"
#include "platform/kit.h"
#include "tools/dm256/dm256.h"

namespace mapfix {

using support::keep;

// A ring of n frames of w x h pixels without bitmaps, in an animicon that
// lives until the program ends; returns the animicon.
inline animicon* ring(int n, int w = 8, int h = 8) {
  animicon* a = keep(new animicon);
  for (int i = 0; i < n; i++) {
    animicon_node* f = keep(new animicon_node);
    f->image.width = int16_t(w);
    f->image.height = int16_t(h);
    if (!a->head) {
      a->head = a->tail = a->current = f;
      f->next = f->prev = f;
    } else {
      f->prev = a->tail;
      f->next = a->head;
      a->tail->next = f;
      a->head->prev = f;
      a->tail = f;
    }
  }
  return a;
}

inline animap* newmap(int width, int height, int squaresize = 24, int numicons = 4) {
  animap* m = keep(new animap(numicons, squaresize, width, height));
  EXPECT_TRUE(m->built()) << m->error;
  return m;
}

// Puts an actor on a map at a square and pixel offsets.
inline void place(animactor& a, animap* map, int x, int y, int finex = 0, int finey = 0) {
  a.map = map;
  a.finex = uint8_t(finex);
  a.finey = uint8_t(finey);
  a.put(x, y);
}

// The occupants of a square, in list order.
inline std::vector<animactor*> occupants(animap* map, int x, int y) {
  std::vector<animactor*> list;
  for (animactor* a = map->squares[x][y].occupants; a; a = a->next) list.push_back(a);
  return list;
}

// A fresh directory made the current one while it lives, then removed with
// its files (each test runs in its own process under ctest, in sequence
// otherwise).
class tempdir {
public:
  tempdir() {
    if (getcwd(home, sizeof home) == nullptr) home[0] = 0;
    if (!mkdtemp(path)) ADD_FAILURE() << "no temporary directory";
    if (chdir(path) != 0) ADD_FAILURE() << "cannot enter " << path;
  }
  ~tempdir() {
    if (home[0] && chdir(home) == 0) std::filesystem::remove_all(path);
  }
  tempdir(const tempdir&) = delete;
  tempdir& operator=(const tempdir&) = delete;

private:
  char path[32] = "/tmp/dorple-map-XXXXXX";
  char home[4096] = {};
};

inline void write_bytes(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(dm256::write_file(path, std::vector<uint8_t>(bytes.begin(), bytes.end()))) << path;
}

inline std::string read_bytes(const std::string& path) {
  std::string bytes;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    for (int c = getc(f); c != EOF; c = getc(f)) bytes += char(c);
    fclose(f);
  }
  return bytes;
}

// An image of w x h pixels: the top `split` rows of colour `top`, the rest of
// colour `bottom`.
inline void write_image(const std::string& path, int w, int h, uint8_t top, uint8_t bottom = 0,
                        int split = -1) {
  if (split < 0) split = h;
  std::vector<uint8_t> px(size_t(w * h));
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) px[size_t(y * w + x)] = y < split ? top : bottom;
  ASSERT_TRUE(dm256::write_file(path, dm256::encode_image(w, h, px.data())));
}

// A page of the kit as an image, and painting of expected pictures.
struct picture {
  std::vector<uint8_t> px = std::vector<uint8_t>(KIT_PAGE_WIDTH * KIT_PAGE_HEIGHT, 0);
  void fill(int x0, int y0, int w, int h, uint8_t colour) {
    for (int y = y0; y < y0 + h; y++)
      for (int x = x0; x < x0 + w; x++) px[size_t(y * KIT_PAGE_WIDTH + x)] = colour;
  }
  uint8_t at(int x, int y) const { return px[size_t(y * KIT_PAGE_WIDTH + x)]; }
};

inline unsigned clear_page() {
  x_set_mode();
  x_set_doublebuffer();
  std::memset(kit_page(HiddenPageOffs), 0, KIT_PAGE_WIDTH * KIT_PAGE_HEIGHT);
  return HiddenPageOffs;
}

inline picture page_picture(unsigned page) {
  picture p;
  std::memcpy(p.px.data(), kit_page(page), p.px.size());
  return p;
}

// The first pixel where two pictures differ, for a readable failure.
inline std::string difference(const picture& got, const picture& want) {
  for (int y = 0; y < KIT_PAGE_HEIGHT; y++)
    for (int x = 0; x < KIT_PAGE_WIDTH; x++)
      if (got.at(x, y) != want.at(x, y))
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
               std::to_string(got.at(x, y)) + ", expected " + std::to_string(want.at(x, y));
  return "";
}

}  // namespace mapfix
