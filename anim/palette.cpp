// palette.cpp: loading the display colours from a DM256 palette file.
#include <cstdio>
#include <cstring>

#include "anim/anim.h"
#include "platform/kit.h"
#include "platform/safefile.h"

namespace {
const char palette_magic[] = "DM256 Palette File ";
constexpr int palette_magic_length = 19;
}  // namespace

// Colours 0..254 take the file's first 255 entries; colours a short file
// does not reach keep their values. Colour 255 is never set: the record's
// count is one byte.
int _DMloadpal(const char* filename) {
  uint8_t record[2 + 768] = {};
  x_get_pal_struc(record, 255, 0);
  std::FILE* f = plat::open_regular(filename);
  if (!f) return -1;  // errno says why
  char magic[palette_magic_length];
  if (std::fread(magic, 1, sizeof magic, f) != sizeof magic ||
      std::memcmp(magic, palette_magic, palette_magic_length) != 0) {
    std::fclose(f);
    return -2;
  }
  record[0] = 0;
  record[1] = 255;
  size_t got = std::fread(record + 2, 1, 768, f);
  (void)got;  // a short file leaves the rest as read from the display
  std::fclose(f);
  x_put_pal_struc(record);
  return 0;
}
