// The aids' still screens drawn with the fixture font and read back: the
// first-start hint.
#include <gtest/gtest.h>

#include "e2e/fixture.h"
#include "game/aids/aids.h"
#include "platform/kit.h"
#include "platform/platform.h"
#include "support/support.h"

namespace {

TEST(AidScreens, TheFirstStartHintNamesTabAndTheHelp) {
  kit_reset();
  static const std::vector<uint8_t> font = fixture::font_bytes();
  x_register_userfont(font.data());
  x_set_font(2);
  support::TempDir dir;
  const std::string shot = dir.file("hint.png");
  plat_on_keys_exhausted([] { throw std::runtime_error("keys exhausted"); });
  ASSERT_TRUE(plat_test_keys(("<shot " + shot + ">x").c_str()));
  aids_first_start_hint();
  support::PngImage img;
  ASSERT_TRUE(support::read_png(shot, &img));
  auto text = [&](int y, int n, int colour) {
    return fixture::read_text(img.indices.data(), img.width, 50, y, n, colour);
  };
  EXPECT_EQ(text(80, 24, 31), "Welcome to Dorplewander!");
  EXPECT_EQ(text(80 + 2 * 9, 40, 15), "The player aids are on: the turn and the");
  EXPECT_EQ(text(80 + 6 * 9, 44, 15), "Tab turns them off, for the classic screens.");
  EXPECT_EQ(text(80 + 7 * 9, 37, 15), "? shows the keys, and then the rules.");
  kit_reset();
}

}  // namespace
