// Hostile image and palette files: sizes that overflow, runs past the end,
// files cut short at every byte, runs that never end. Nothing may be read
// or written out of bounds (the sanitizer build checks that); each file
// either loads the pixels it holds or loads as nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "anim/anim.h"
#include "image_files.h"

using namespace imgtest;
using Bytes = std::vector<uint8_t>;

namespace {

class HostileImages : public ::testing::Test {
 protected:
  void SetUp() override { set_up_display(); }
  ScratchDir dir;
};

Bytes repeat(const Bytes& unit, size_t times) {
  Bytes out;
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

struct HostileCase {
  const char* what;
  int w, h;  // the header's numbers (16 bits each, signed)
  uint8_t compression;
  Bytes data;    // after the 4 ignored bytes
  bool loads0;   // as a planar bitmap
  bool loads1;   // as a compiled bitmap
  Bytes pixels = {};  // expected pixels of the planar bitmap, when given
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.what; }

class HostileFiles : public HostileImages, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFiles, LoadWhatTheyHoldOrNothing) {
  const HostileCase& c = GetParam();
  write("h.drw", with_header(c.compression, c.w, c.h, c.data));
  for (uint8_t format : {0, 1}) {
    TestIcon ic;
    uint8_t* bm = ic.load("h.drw", format);
    EXPECT_EQ(ic.width, int16_t(c.w)) << int(format);
    EXPECT_EQ(ic.height, int16_t(c.h)) << int(format);
    EXPECT_EQ(bm != nullptr, format == 0 ? c.loads0 : c.loads1) << "format " << int(format);
    if (bm && format == 0 && !c.pixels.empty()) {
      EXPECT_EQ(planar_pixels(bm, c.w), c.pixels);
    }
    // Whatever loaded draws without leaving its page.
    ic.show(KIT_PAGE_WIDTH - 3, KIT_PAGE_HEIGHT - 2, HiddenPageOffs);
    ic.showmasked(-5, -7, HiddenPageOffs);
    ic.hide(-5, -7, HiddenPageOffs, VisiblePageOffs);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileFiles,
    ::testing::Values(
        // width x height beyond 16 and 32 bits, and signs that cancel out.
        HostileCase{"product_is_65536_wraps_16_bits", 256, 256, 0, Bytes(300, 1), false, false},
        HostileCase{"product_plus_4_wraps_16_bits", 257, 255, 0, Bytes(300, 1), false, false},
        HostileCase{"sides_of_32767", 32767, 32767, 0, Bytes(16, 1), false, false},
        HostileCase{"sides_0xffff_read_as_minus_1", 0xffff, 0xffff, 1, {1}, false, false},
        HostileCase{"minus_32768_squared", -32768, -32768, 0, Bytes(16, 1), false, false},
        HostileCase{"two_negative_sides", -2, -3, 0, Bytes(6, 1), false, false},
        HostileCase{"one_negative_side", 4, -3, 0, Bytes(12, 1), false, false},
        HostileCase{"zero_width", 0, 9, 0, Bytes(9, 1), false, false},
        HostileCase{"zero_height", 9, 0, 1, {255, 3, 9}, false, false},
        HostileCase{"zero_both", 0, 0, 1, {}, false, false},
        // The compiled form's 16-bit estimate: 4,681 pixels hold, 4,699 do not.
        HostileCase{"compiled_estimate_at_limit", 127, 36, 0, Bytes(127 * 36, 2), true, true},
        HostileCase{"compiled_estimate_would_wrap", 127, 37, 0, Bytes(127 * 37, 2), true, false},
        HostileCase{"compiled_pixels_beyond_limit", 100, 47, 0, Bytes(4700, 2), true, false},
        HostileCase{"planar_at_limit", 255, 255, 0, Bytes(255 * 255, 3), true, false},
        // Runs that reach past the end of the image or of the file.
        HostileCase{"run_of_255_on_a_2x2", 2, 2, 1, {255, 9, 255}, true, true, {9, 9, 9, 9}},
        HostileCase{"run_after_the_last_pixel", 1, 1, 1, {4, 255, 5, 255}, true, true, {4}},
        HostileCase{"runs_that_never_end", 1, 1, 1, repeat({255, 1, 255}, 4000), true, true, {1}},
        HostileCase{"run_without_colour_and_count", 2, 1, 1, {7, 255}, true, true, {7, 0}},
        HostileCase{"run_without_count", 2, 1, 1, {255, 7}, true, true, {0, 0}},
        HostileCase{"only_a_run_marker", 1, 1, 1, {255}, true, true, {0}},
        HostileCase{"raw_far_longer_than_image", 1, 1, 0, Bytes(70000, 6), true, true, {6}},
        HostileCase{"raw_data_missing", 3, 1, 2, {}, true, true, {0, 0, 0}},
        HostileCase{"not_loadable_however_big", 32767, 32767, 255, {}, false, false}),
    [](const auto& info) { return std::string(info.param.what); });

// A picture whose pixels are never 0, so that what a cut file leaves out
// shows as zeros.
Bytes picture(int w, int h) {
  Bytes px(size_t(w) * h);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i % 5 == 0 ? 255 : 1 + (i / 3) % 4);
  return px;
}

// The loaded pixels are the picture up to some pixel and zeros after it;
// returns how many of the picture's pixels came through.
size_t kept_prefix(const Bytes& loaded, const Bytes& picture) {
  size_t k = 0;
  while (k < loaded.size() && loaded[k] == picture[k]) ++k;
  for (size_t i = k; i < loaded.size(); ++i)
    if (loaded[i] != 0) return size_t(-1);
  return k;
}

TEST_F(HostileImages, CutShortAtEveryByteOffset) {
  const int w = 13, h = 7;
  const Bytes px = picture(w, h);
  for (auto coding : {dm256::Coding::raw, dm256::Coding::rle}) {
    const Bytes whole = dm256::encode_image(w, h, px.data(), coding);
    size_t last = 0;
    for (size_t cut = 26; cut <= whole.size(); ++cut) {
      SCOPED_TRACE("coding " + std::to_string(int(coding)) + ", cut at " + std::to_string(cut));
      write("cut.drw", Bytes(whole.begin(), whole.begin() + long(cut)));
      TestIcon planar, compiled;
      ASSERT_NE(planar.load("cut.drw", 0), nullptr);
      ASSERT_NE(compiled.load("cut.drw", 1), nullptr);
      const size_t kept = kept_prefix(planar_pixels(planar.bitmap, w), px);
      ASSERT_NE(kept, size_t(-1)) << "pixels that are neither the picture's nor 0";
      EXPECT_GE(kept, last);  // a longer file never keeps fewer pixels
      last = kept;
    }
    EXPECT_EQ(last, px.size());
  }
}

// Cut within the header, a file cannot be an image: the fatal error, at
// every offset.
TEST_F(HostileImages, CutWithinTheHeaderIsFatalAtEveryOffset) {
  const Bytes px = picture(3, 3);
  const Bytes whole = dm256::encode_image(3, 3, px.data());
  for (size_t cut = 0; cut < 26; ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    write("cut.drw", Bytes(whole.begin(), whole.begin() + long(cut)));
    EXPECT_EXIT(
        {
          if (!std::freopen("/dev/null", "w", stdout)) std::_Exit(99);
          TestIcon ic;
          ic.load("cut.drw", cut % 2);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(3), "Abnormal program termination");
  }
}

// _DMdecompress given buffers smaller than its 4 skipped bytes, and streams
// that want more room than there is.
TEST(HostileDecompress, NeverWritesPastCapacity) {
  struct { Bytes in; unsigned long capacity; Bytes out; } cases[] = {
      {{}, 0, {}},
      {{1, 2}, 2, {1, 2}},
      {{0, 0, 0, 0}, 4, {0, 0, 0, 0}},
      {{0, 0, 0, 0, 255, 7, 255}, 7, {0, 0, 0, 0, 7, 7, 7}},
      {{0, 0, 0, 0, 9, 9, 9, 9, 9, 9}, 5, {0, 0, 0, 0, 9, 9, 9, 9, 9, 9}},
  };
  for (auto& c : cases) {
    Bytes buffer = c.in;
    buffer.resize(std::max<size_t>(buffer.size(), c.capacity));
    EXPECT_EQ(_DMdecompress(buffer.data(), c.in.size(), c.capacity), 0);
    EXPECT_EQ(buffer, c.out);
  }
}

// Palettes cut at every offset: a wrong header below 19 bytes, colours up
// to the cut after it; colour 255 never changes.
TEST_F(HostileImages, PaletteCutShortAtEveryByteOffset) {
  uint8_t rgb[768];
  for (int i = 0; i < 768; ++i) rgb[i] = uint8_t(63 - i % 64);
  const Bytes whole = dm256::encode_palette(rgb);
  for (size_t cut = 0; cut <= whole.size() + 5; ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    set_up_display();
    kit_reset();
    const Bytes before(kit_palette(), kit_palette() + 768);
    Bytes file(whole.begin(), whole.begin() + long(std::min(cut, whole.size())));
    if (cut > whole.size()) file.resize(cut, 99);  // longer than a palette file
    write("p.pal", file);
    EXPECT_EQ(_DMloadpal("p.pal"), cut < 19 ? -2 : 0);
    const uint8_t* dac = kit_palette();
    const size_t set = cut < 19 ? 0 : std::min<size_t>((cut - 19), 255 * 3);
    for (size_t i = 0; i < 768; ++i)
      ASSERT_EQ(dac[i], i < set ? rgb[i] : before[i]) << "byte " << i;
  }
}

}  // namespace
