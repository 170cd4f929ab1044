// The aids' still screens drawn with the fixture font and read back: the
// first-start hint, and the clear page it leaves for the title.
#include <gtest/gtest.h>

#include <algorithm>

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
  // The hint leaves the page clear for the title, as the game found it.
  const std::string after = dir.file("after.png");
  ASSERT_TRUE(plat_test_keys(("<shot " + after + ">y").c_str()));
  EXPECT_EQ(still_key(), 'y');
  support::PngImage cleared;
  ASSERT_TRUE(support::read_png(after, &cleared));
  EXPECT_EQ(std::count(cleared.indices.begin(), cleared.indices.end(), 0),
            std::ptrdiff_t(cleared.indices.size()));
  kit_reset();
}

}  // namespace
