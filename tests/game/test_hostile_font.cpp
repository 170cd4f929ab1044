// Hostile panel fonts: files cut short at every byte, header bytes at their
// largest (first character, height and width of 255), glyphs of no height
// or width, glyph tables that
// would reach past the font buffer. A font is taken whole or not at all, and
// text drawn with whatever was taken stays inside the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/piece_rules.h"
#include "platform/kit.h"
#include "support/support.h"
#include "tools/dm256/dm256.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes font(uint8_t first, uint8_t height, uint8_t width, size_t glyphbytes = 2048) {
  Bytes f = {first, 0, height, width};
  for (size_t i = 0; i < glyphbytes; ++i) f.push_back(uint8_t(0xff - i % 3));
  return f;
}

// Every character, in both text calls, across the corners of the page.
void draw_everything() {
  std::string all;
  for (int c = 1; c < 256; ++c) all += char(c);
  x_set_font(2);
  x_printf(-7, -5, HiddenPageOffs, 15, "%s", all.c_str());
  x_bgprintf(KIT_PAGE_WIDTH - 20, KIT_PAGE_HEIGHT - 3, HiddenPageOffs, 15, 1, "%s", all.c_str());
  x_set_font(0);
}

bool load(const support::TempDir& dir, const Bytes& file) {
  EXPECT_TRUE(dm256::write_file(dir.file("f.fnt"), file));
  testing::internal::CaptureStderr();
  const bool taken = load_panel_font(dir.file("f.fnt").c_str());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.empty(), taken) << err;  // one warning line for a refusal
  if (taken) draw_everything();
  return taken;
}

class HostileFont : public ::testing::Test {
 protected:
  void SetUp() override {
    x_set_mode();
    x_set_doublebuffer();
  }
  support::TempDir dir;
};

TEST_F(HostileFont, HeadersAtAndBeyondTheBuffer) {
  struct { const char* what; Bytes file; bool taken; } cases[] = {
      {"the usual 6 x 8 from 0", font(0, 8, 6), true},
      {"all header bytes at 255", font(255, 255, 255), true},
      {"height 255 from 0 reaches past the buffer", font(0, 255, 8), false},
      {"height 16 from 0 fills the buffer exactly", font(0, 16, 8), true},
      {"height 17 from 0 is one row too many", font(0, 17, 8), false},
      {"height 17 from 16 fits again", font(16, 17, 8), true},
      {"height 0 is no font", font(0, 0, 6), false},
      {"width 0 is no font", font(0, 8, 0), false},
      {"width 255", font(0, 8, 255), true},
      {"longer than a font file", font(0, 8, 6, 5000), true},
  };
  for (const auto& c : cases) EXPECT_EQ(load(dir, c.file), c.taken) << c.what;
}

TEST_F(HostileFont, CutShortAtEveryByteOffsetIsRefused) {
  const Bytes whole = font(32, 8, 6);
  for (size_t cut = 0; cut < whole.size(); ++cut)
    ASSERT_FALSE(load(dir, Bytes(whole.begin(), whole.begin() + long(cut)))) << "cut at " << cut;
  EXPECT_TRUE(load(dir, whole));
}

}  // namespace
