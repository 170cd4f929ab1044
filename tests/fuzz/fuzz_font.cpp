// fuzz_font: the panel font as the catalogue loads it, then the characters
// at the ends of its range drawn with it, with and without background, at
// the page's edges too.
#include "fuzz_support.h"
#include "game/dorple.h"
#include "game/piece_rules.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::display_up();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::memfile file;
  file.set(data, size);
  if (!load_panel_font(file.path())) return 0;
  const uint8_t first = data[0];
  const char text[] = {char(first - 1), char(first), char(first + 1), 1, ' ', 'M', 127, char(128),
                       char(254), char(255), 0};
  x_set_font(2);
  x_printf(-3, -5, HiddenPageOffs, 15, "%s", text);
  x_bgprintf(300, KIT_PAGE_HEIGHT - 4, HiddenPageOffs, 15, 1, "%s", text);
  x_printf(0, 100, VisiblePageOffs, 10, "Move: %d", -1);
  return 0;
}
