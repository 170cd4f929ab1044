// kitdemo.cpp: the kit's test screen (fills, text in both fonts, a flip),
// then one line on stdout per key read until Esc. The platform tests run it
// headless with key scripts; run it without --headless to see the window.
#include <cstdint>
#include <cstdio>

#include "platform/kit.h"
#include "platform/platform.h"

namespace {

// A user font of digits: first code '0', 5 rows, 4 pixels wide (bit 0 left).
constexpr uint8_t kDigits[4 + 10 * 5] = {
    '0', 0, 5, 4,
    7, 5, 5, 5, 7,  2, 3, 2, 2, 7,  7, 4, 7, 1, 7,  7, 4, 6, 4, 7,  5, 5, 7, 4, 4,
    7, 1, 7, 4, 7,  7, 1, 7, 5, 7,  7, 4, 4, 4, 4,  7, 5, 7, 5, 7,  7, 5, 7, 4, 7};

void test_screen(unsigned page, int lastkey) {
  x_rect_fill(0, 0, KIT_PAGE_WIDTH, KIT_PAGE_HEIGHT, page, 1);
  x_rect_fill(20, 20, 20 + KIT_SCREEN_WIDTH, 20 + KIT_SCREEN_HEIGHT, page, 0);  // what is shown
  for (int i = 0; i < 16; ++i) x_rect_fill(40 + i * 20, 40, 56 + i * 20, 60, page, i);
  x_set_font(0);
  x_printf(40, 80, page, 15, "Dorplewander kit test");
  x_bgprintf(40, 100, page, 14, 4, "Press a key (Esc ends)");
  if (lastkey >= 0) x_printf(40, 120, page, 10, "last key: %d", lastkey);
  x_set_font(2);
  x_printf(40, 150, page, 11, "0123456789");
}

}  // namespace

int main(int argc, char** argv) {
  plat_init(argc, argv);
  for (int i = 1; i < argc; ++i) std::printf("arg %s\n", argv[i]);
  x_set_mode();
  x_set_doublebuffer();
  x_text_init();
  x_register_userfont(kDigits);
  test_screen(HiddenPageOffs, -1);
  x_page_flip(20, 20);
  for (;;) {
    const int key = key_read();
    std::printf("key %d\n", key);
    std::fflush(stdout);
    if (key == 27) break;
    test_screen(HiddenPageOffs, key);
    x_page_flip(20, 20);
  }
  x_text_mode();
  std::printf("bye\n");
  plat_exit(0);
}
