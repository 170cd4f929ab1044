// fuzz_image: the image loader in both display forms and run-length
// expansion. Input: one control byte, then a DM256 image file without its
// first 17 bytes (the target writes the "DM256 Image File " line itself, as
// a wrong one ends the program by design). Control bit 0 picks the display
// form; bits 1 to 7 place the drawing, so images are drawn across the
// page edges too.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"

namespace {

const char magic[] = "DM256 Image File ";
constexpr size_t MAGIC = 17;
constexpr size_t HEADER = 26;

struct loaded : icon {
  ~loaded() { std::free(bitmap); }
};

// Draws the loaded image every way the game does.
void draw(loaded& ic, uint8_t control) {
  const int x = (control >> 1) * 4 - 100;
  const int y = (control >> 4) * 23 - 100;
  ic.show(x, y, HiddenPageOffs);
  ic.showmasked(x, y, HiddenPageOffs);
  ic.hide(x, y, HiddenPageOffs, VisiblePageOffs);
}

// _DMdecompress on its own, in a buffer of exactly the size it may use.
void expand(const uint8_t* data, size_t size, uint8_t control) {
  const size_t capacity = 4 + size_t(control) * 3;
  std::vector<uint8_t> buffer(std::max(capacity, size));
  if (size) std::memcpy(buffer.data(), data, size);
  _DMdecompress(buffer.data(), size, capacity);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::display_up();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::memfile file;
  if (size < 1 + HEADER - MAGIC) return -1;  // a short header is fatal by design
  const uint8_t control = data[0];
  file.set(magic, MAGIC, data + 1, size - 1);
  loaded ic;
  ic.load(file.path(), control & 1);
  if (ic.bitmap) draw(ic, control);
  if (size - 1 > HEADER - MAGIC) expand(data + 1 + HEADER - MAGIC, size - 1 - (HEADER - MAGIC), control);
  return 0;
}
