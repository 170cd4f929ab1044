// A screenshot read back with libpng: the visible window from its origin,
// 360 x 200, 8-bit indexed, the current palette widened to 8 bits, pHYs 27:20.
#include <gtest/gtest.h>

#include "platform/frontend.h"
#include "platform/kit.h"
#include "support/support.h"

namespace {

// Draws a known pattern on the hidden page, loads three palette entries and flips the page to
// origin (20, 10). The PNG is then written and decoded, and its indices and colours are compared
// with the page and palette still in memory.
TEST(Screenshot, RoundTrip) {
  kit_reset();
  uint8_t* page = kit_page(HiddenPageOffs);
  for (int y = 0; y < KIT_PAGE_HEIGHT; ++y)
    for (int x = 0; x < KIT_PAGE_WIDTH; ++x) page[y * KIT_PAGE_WIDTH + x] = static_cast<uint8_t>(x * 3 + y * 7);
  // Start entry 7, count 3, then the triples, so 63, 32, 16 lands in entry 8, which is checked
  // below.
  uint8_t rec[2 + 3 * 3] = {7, 3, 0, 1, 2, 63, 32, 16, 10, 20, 30};
  x_put_pal_struc(rec);
  x_page_flip(20, 10);

  support::TempDir dir;
  const std::string path = dir.file("shot.png");
  ASSERT_TRUE(plat::write_screenshot(path));
  support::PngImage img;
  std::string error;
  ASSERT_TRUE(support::read_png(path, &img, &error)) << error;
  EXPECT_EQ(img.width, 360);
  EXPECT_EQ(img.height, 200);
  EXPECT_EQ(img.bit_depth, 8);
  ASSERT_EQ(img.palette.size(), 256u * 3);
  for (int i = 0; i < 768; ++i) {
    const int v = kit_palette()[i];
    // Repeating the top two of six bits at the bottom reaches full white: 63 gives 252 | 3 = 255,
    // where a plain shift would stop at 252.
    ASSERT_EQ(img.palette[static_cast<size_t>(i)], (v << 2) | (v >> 4)) << i;
  }
  EXPECT_EQ(img.palette[8 * 3], 255);   // 63 -> 255
  EXPECT_EQ(img.palette[8 * 3 + 1], 130);  // 32 -> 130
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 360; ++x)
      ASSERT_EQ(img.indices[static_cast<size_t>(y * 360 + x)], page[(y + 10) * KIT_PAGE_WIDTH + x + 20])
          << x << "," << y;
  EXPECT_TRUE(img.has_phys);
  EXPECT_EQ(img.phys_x, 27u);
  EXPECT_EQ(img.phys_y, 20u);
  EXPECT_EQ(img.phys_unit, 0);

  // Exclusive writes never replace a file.
  EXPECT_FALSE(plat::write_screenshot(path, true));
  EXPECT_FALSE(plat::write_screenshot(dir.file("no/such/dir.png")));
}

}  // namespace
