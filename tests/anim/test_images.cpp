// Image and palette files, the loader's display forms, and icon drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "anim/anim.h"
#include "image_files.h"

using namespace imgtest;
using Bytes = std::vector<uint8_t>;

namespace {

// Base fixture for the image, palette and drawing tests. SetUp prepares the display before each
// test body, and every test gets its own ScratchDir, which lives until that test ends. A derived
// fixture that overrides SetUp has to call this one itself.
class Images : public ::testing::Test {
 protected:
  void SetUp() override { set_up_display(); }
  ScratchDir dir;
};

TEST_F(Images, RawThreeByTwoBecomesPlanarOfWidthEight) {
  const uint8_t px[] = {1, 2, 3, 4, 5, 6};
  write("a.drw", dm256::encode_image(3, 2, px, dm256::Coding::raw));
  TestIcon ic;
  ASSERT_NE(ic.load("a.drw", 0), nullptr);
  EXPECT_EQ(ic.width, 3);
  EXPECT_EQ(ic.height, 2);
  EXPECT_EQ(ic.format, 0);
  // Planar layout: bytes per row in one plane, then the height, then the four planes in turn.
  // Width 3 is rounded up to 8, so a plane row takes 8 / 4 = 2 bytes. Plane 0 holds columns 0 and
  // 4, giving 1 0 / 4 0; plane 3 has no image column and is all padding. The total is 2 + 4 * 2 *
  // 2 = 18 bytes.
  const Bytes expect = {2, 2, 1, 0, 4, 0, 2, 0, 5, 0, 3, 0, 6, 0, 0, 0, 0, 0};
  EXPECT_EQ(Bytes(ic.bitmap, ic.bitmap + expect.size()), expect);
}

// Files that differ only in their data: what the loader makes of each.
struct DataCase {
  const char* what;
  int w, h;
  uint8_t compression;
  Bytes data;    // after the 4 ignored bytes
  Bytes pixels;  // expected pixels; empty: the load yields null
};

// googletest finds this by argument-dependent lookup and prints the case name in place of a dump
// of the struct's bytes.
void PrintTo(const DataCase& c, std::ostream* os) { *os << c.what; }

class DataSections : public Images, public ::testing::WithParamInterface<DataCase> {};

TEST_P(DataSections, DecodeToPixels) {
  const DataCase& c = GetParam();
  write("d.drw", with_header(c.compression, c.w, c.h, c.data));
  TestIcon ic;
  uint8_t* bm = ic.load("d.drw", 0);
  EXPECT_EQ(ic.width, c.w);  // known from the header even when the load fails
  EXPECT_EQ(ic.height, c.h);
  if (c.pixels.empty()) {
    EXPECT_EQ(bm, nullptr);
    EXPECT_EQ(ic.bitmap, nullptr);
    return;
  }
  // Must be an ASSERT: planar_pixels would otherwise go on to read through a null pointer.
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(planar_pixels(bm, c.w), c.pixels);
}

// Each triple is a run of one pixel of colour 255, so these 12 bytes code only 4 pixels.
const Bytes run_of_255_singles = {255, 255, 1, 255, 255, 1, 255, 255, 1, 255, 255, 1};

// In compression 1 the byte 255 opens a run and is followed by colour and count; other bytes stand
// for themselves. So 5, 255 7 3, 9 gives 5 7 7 7 9. In the count-zero case 255 4 0 adds nothing, 8
// becomes the first pixel, and the second stays 0 because the data has ended.
INSTANTIATE_TEST_SUITE_P(
    Files, DataSections,
    ::testing::Values(
        DataCase{"literal_run_literal", 5, 1, 1, {5, 255, 7, 3, 9}, {5, 7, 7, 7, 9}},
        DataCase{"colour_255_by_run", 1, 1, 1, {255, 255, 1}, {255}},
        DataCase{"count_zero_is_no_pixel", 2, 1, 1, {255, 4, 0, 8}, {8, 0}},
        DataCase{"compression_0_raw", 3, 1, 0, {255, 4, 0}, {255, 4, 0}},
        DataCase{"compression_2_raw", 3, 1, 2, {255, 4, 0}, {255, 4, 0}},
        DataCase{"compression_255_not_loadable", 1, 1, 255, {1}, {}},
        // Damaged files: nothing written past the image, nothing read past the data.
        DataCase{"run_past_the_end_stops", 2, 1, 1, {255, 7, 10, 3, 3}, {7, 7}},
        DataCase{"literals_past_the_end", 2, 1, 1, {1, 2, 3, 4}, {1, 2}},
        DataCase{"last_run_without_count", 3, 1, 1, {5, 255, 7}, {5, 0, 0}},
        DataCase{"last_run_without_colour", 2, 1, 1, {5, 255}, {5, 0}},
        DataCase{"raw_data_too_long", 2, 1, 0, {1, 2, 3, 4, 5}, {1, 2}},
        DataCase{"raw_data_short", 3, 1, 0, {9}, {9, 0, 0}},
        DataCase{"stream_short", 4, 1, 1, {255, 6, 2}, {6, 6, 0, 0}},
        // A valid stream may be longer than the image it codes.
        DataCase{"stream_longer_than_image", 2, 2, 1, run_of_255_singles, {255, 255, 255, 255}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Writer, RunLengthCodesRunsOfThreeAndEveryColour255) {
  const uint8_t px[] = {5, 7, 7, 7, 9, 255, 1, 1, 2, 2, 2, 2};
  // The two 1s stay literal, since a run would take three bytes for two pixels. The single 255
  // must still be written as a run, 255 255 1, because a bare 255 would be read as the start of
  // one.
  EXPECT_EQ(dm256::rle_stream(px, sizeof px),
            (Bytes{5, 255, 7, 3, 9, 255, 255, 1, 1, 1, 255, 2, 4}));
  // A count is one byte, so 600 equal pixels are split into runs of 255 + 255 + 90.
  Bytes long_run(600, 4);
  EXPECT_EQ(dm256::rle_stream(long_run.data(), long_run.size()),
            (Bytes{255, 4, 255, 255, 4, 255, 255, 4, 90}));
}

TEST_F(Images, WrittenImagesLoadBackPixelForPixel) {
  const int w = 37, h = 5;
  Bytes px(w * h);
  // The first 70 pixels form a stretch of colour 255 that crosses from row 0 into row 1. After
  // that the colour changes every four pixels, and 255 turns up again at i = 132, where 33 * 31 %
  // 256 = 255. Width 37 also leaves padding columns in the planar form.
  for (size_t i = 0; i < px.size(); ++i) px[i] = i < 70 ? 255 : uint8_t((i / 4) * 31 % 256);
  for (auto coding : {dm256::Coding::raw, dm256::Coding::rle}) {
    write("w.drw", dm256::encode_image(w, h, px.data(), coding));
    TestIcon ic;
    ASSERT_NE(ic.load("w.drw", 0), nullptr);
    EXPECT_EQ(planar_pixels(ic.bitmap, w), px);
  }
}

TEST_F(Images, DataSectionShorterThanIgnoredBytesLeavesZeros) {
  Bytes f = with_header(1, 2, 1, {});
  // The header takes 26 bytes, so a length of 28 ends the file inside the ignored bytes and leaves
  // no pixel data at all.
  f.resize(28);  // only 2 of the 4 ignored bytes
  write("s.drw", f);
  TestIcon ic;
  ASSERT_NE(ic.load("s.drw", 0), nullptr);
  EXPECT_EQ(planar_pixels(ic.bitmap, 2), (Bytes{0, 0}));
}

// Sizes at and beyond what each display form holds.
struct SizeCase {
  int w, h;
  uint8_t format;
  bool loads;
};

// The format is cast to int because a uint8_t would be streamed as a character.
void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.w << " x " << c.h << " format " << int(c.format);
}

class Sizes : public Images, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(Sizes, LoadOrNull) {
  const SizeCase& c = GetParam();
  Bytes px;
  // Only positive sizes get pixels: a negative size cast to size_t would ask for an enormous
  // buffer.
  if (c.w > 0 && c.h > 0) px.assign(size_t(c.w) * size_t(c.h), 7);
  Bytes f = with_header(0, c.w, c.h, {});
  f.insert(f.end(), px.begin(), px.end());
  write("z.drw", f);
  TestIcon ic;
  uint8_t* bm = ic.load("z.drw", c.format);
  EXPECT_EQ(bm != nullptr, c.loads);
  // Only format 0 yields a planar bitmap that planar_pixels can decode; for format 1 this test
  // checks just whether the load succeeds.
  if (bm && c.format == 0) {
    EXPECT_EQ(planar_pixels(bm, c.w), px);
  }
}

// For format 0 the width is rounded up to a multiple of 8 first, so 1017 becomes 1024 and 1024 / 4
// = 256 no longer fits the width byte; height 256 fails likewise. For format 1 each side must fit
// a signed byte, and the product w * h * 7 in the sprite estimate must fit 16 signed bits: 127 *
// 36 * 7 = 32004 does, 68 * 69 * 7 = 32844 does not.
INSTANTIATE_TEST_SUITE_P(Limits, Sizes,
                         ::testing::Values(SizeCase{0, 4, 0, false}, SizeCase{4, 0, 0, false},
                                           SizeCase{-3, 2, 0, false}, SizeCase{2, -1, 1, false},
                                           SizeCase{1016, 1, 0, true},  // W / 4 = 254
                                           SizeCase{1017, 1, 0, false},  // W / 4 = 256
                                           SizeCase{1, 255, 0, true}, SizeCase{1, 256, 0, false},
                                           SizeCase{255, 255, 0, true},   // 65,029 bytes
                                           SizeCase{256, 256, 0, false},  // pixel buffer too big
                                           SizeCase{127, 36, 1, true}, SizeCase{128, 1, 1, false},
                                           SizeCase{1, 128, 1, false}, SizeCase{68, 69, 1, false},
                                           SizeCase{3, 3, 7, false}));  // no such format

TEST_F(Images, MissingFileIsNullAndDrawsNothing) {
  TestIcon ic;
  EXPECT_EQ(ic.load("none.drw", 0), nullptr);
  EXPECT_EQ(ic.bitmap, nullptr);
  fill_page(HiddenPageOffs, 4);
  // The two pages differ in colour so that a copy made by hide would show up as 9s on the hidden
  // page.
  fill_page(VisiblePageOffs, 9);
  ic.width = 10;  // even with a size, a never-loaded icon covers nothing
  ic.height = 10;
  ic.show(0, 0, HiddenPageOffs);
  ic.showmasked(0, 0, HiddenPageOffs);
  ic.hide(0, 0, HiddenPageOffs, VisiblePageOffs);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(pixel(HiddenPageOffs, x, y), 4);
}

// The child of a death test ends the program holding whatever the earlier
// tests left; leak checking (in sanitizer builds) is off for it alone.
bool in_fatal_child = false;

}  // namespace

// LeakSanitizer calls this hook at exit and skips its check when the result is nonzero. It stands
// outside the unnamed namespace because it needs external linkage to be found. The flag is set in
// the child process, so the parent keeps its leak check.
extern "C" int __lsan_is_turned_off() { return in_fatal_child ? 1 : 0; }

namespace {

// A wrong header ends the program: text mode, the message on stdout, the
// abnormal end on stderr, exit status 3.
class FatalHeader : public Images, public ::testing::WithParamInterface<Bytes> {};

TEST_P(FatalHeader, EndsWithStatus3) {
  write("bad.drw", GetParam());
  // EXPECT_EXIT matches only the child's stderr, so the child sends its stdout to this file for
  // the parent to read afterwards. Status 99 means the redirection failed and 0 means load
  // returned; either one fails the test, which accepts only 3.
  std::string out = dir.file("stdout.txt");
  EXPECT_EXIT(
      {
        in_fatal_child = true;
        if (!std::freopen(out.c_str(), "w", stdout)) std::_Exit(99);
        TestIcon ic;
        ic.load("bad.drw", 0);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(3), "^Abnormal program termination\n$");
  std::ifstream in(out, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "Error in loading image file bad.drw");
}

Bytes without_final_space() {
  Bytes f = with_header(0, 1, 1, {5});
  // Index 16 is the byte right after the 16 characters of the name.
  f[16] = 'X';
  return f;
}

Bytes lower_case() {
  Bytes f = with_header(0, 1, 1, {5});
  // The name is compared with case, so one lower-case letter is enough to make the header wrong.
  f[0] = 'd';
  return f;
}

// The name is right but the file ends before the height.
Bytes cut_short() {
  Bytes f = with_header(0, 1, 1, {});
  // The height is the last two of the 26 header bytes, so 24 bytes end just after the width.
  f.resize(24);
  return f;
}

// An empty file counts as a wrong header and ends the program, whereas a missing file only makes
// load return null.
INSTANTIATE_TEST_SUITE_P(
    Headers, FatalHeader,
    ::testing::Values(without_final_space(), lower_case(), Bytes{},
                      Bytes{'D', 'M', '2', '5', '6', ' ', 'I', 'm', 'a', 'g', 'e', ' ', 'F', 'i',
                            'l', 'e'},                       // the 16 characters alone
                      cut_short()));

// Both values follow from w * h * 7 / 2 + 25 with integer division: 24 * 24 * 7 / 2 + 25 = 2041,
// and 31 + 25 = 56.
TEST(SpriteEstimate, SixteenBitFormula) {
  const uint8_t square24[] = {24, 24};
  const uint8_t three[] = {3, 3};  // 63 / 2 truncates to 31
  EXPECT_EQ(sprite_estimate(square24), 2041);
  EXPECT_EQ(sprite_estimate(three), 56);
}

TEST(SpriteEstimate, AllocatedSpriteRefusesWhatTheEstimateCannotHold) {
  set_up_display();
  Bytes linear = {128, 1, 5};  // width -128 as a signed byte
  EXPECT_EQ(AllocatedSprite(ScrnLogicalByteWidth, linear.data()), nullptr);
  Bytes zero = {0, 4};
  EXPECT_EQ(AllocatedSprite(ScrnLogicalByteWidth, zero.data()), nullptr);
}

// ---- palettes ----

class Palette : public Images {
 protected:
  // Every colour 10, 11, 12 and colour 255 distinct.
  void SetUp() override {
    // The override replaces the base SetUp, so the display has to be prepared here before any
    // colour is set.
    Images::SetUp();
    // The structure is first colour, number of colours, then three bytes per colour. The count is
    // a single byte and reaches 255 at most, so this call covers colours 0 to 254 and colour 255
    // needs the second call below.
    Bytes low(2 + 255 * 3, 0);
    low[0] = 0;
    low[1] = 255;
    for (int i = 0; i < 255; ++i) {
      low[2 + 3 * i] = 10;
      low[3 + 3 * i] = 11;
      low[4 + 3 * i] = 12;
    }
    x_put_pal_struc(low.data());
    const uint8_t last[] = {255, 1, 40, 41, 42};
    x_put_pal_struc(last);
  }
  // Values stay within 0 to 63, the range of a 6-bit colour component. Neighbouring bytes differ
  // by 7 modulo 64, so no triple equals the 10, 11, 12 or 40, 41, 42 set up beforehand, and a
  // colour that was loaded can be told from one left alone.
  static Bytes entries() {
    Bytes rgb(768);
    for (int i = 0; i < 768; ++i) rgb[size_t(i)] = uint8_t((i * 7) % 64);
    return rgb;
  }
  static Bytes dac(int colour) {
    const uint8_t* p = kit_palette() + 3 * colour;
    return Bytes(p, p + 3);
  }
};

TEST_F(Palette, FullFileSetsColours0To254Only) {
  Bytes rgb = entries();
  Bytes f = dm256::encode_palette(rgb.data());
  // 19 header bytes plus 256 * 3 colour bytes.
  ASSERT_EQ(f.size(), 787u);
  write("dm256.pal", f);
  EXPECT_EQ(_DMloadpal("dm256.pal"), 0);
  for (int c = 0; c < 255; ++c)
    ASSERT_EQ(dac(c), Bytes(rgb.begin() + 3 * c, rgb.begin() + 3 * c + 3)) << c;
  // The file's own entry for colour 255 is 43, 50, 57, so this fails if the loader applies it.
  EXPECT_EQ(dac(255), (Bytes{40, 41, 42}));
}

TEST_F(Palette, ShortFileSetsTheColoursItReaches) {
  Bytes rgb = entries();
  Bytes f = dm256::encode_palette(rgb.data());
  // 300 bytes after the header are exactly 100 whole colours, 0 to 99.
  f.resize(19 + 300);
  write("short.pal", f);
  EXPECT_EQ(_DMloadpal("short.pal"), 0);
  for (int c = 0; c < 100; ++c)
    ASSERT_EQ(dac(c), Bytes(rgb.begin() + 3 * c, rgb.begin() + 3 * c + 3)) << c;
  for (int c = 100; c < 255; ++c) ASSERT_EQ(dac(c), (Bytes{10, 11, 12})) << c;
  EXPECT_EQ(dac(255), (Bytes{40, 41, 42}));
}

// A file that cannot be found gives -1; one that is present but has a wrong or incomplete header
// gives -2. The colours are checked once after all three loads, so none of them may have changed
// any.
TEST_F(Palette, MissingOrWrongFileLeavesColours) {
  EXPECT_EQ(_DMloadpal("none.pal"), -1);
  Bytes rgb = entries();
  Bytes f = dm256::encode_palette(rgb.data());
  f[18] = '_';  // no final space
  write("bad.pal", f);
  EXPECT_EQ(_DMloadpal("bad.pal"), -2);
  write("tiny.pal", Bytes{'D', 'M'});
  EXPECT_EQ(_DMloadpal("tiny.pal"), -2);
  for (int c = 0; c < 255; ++c) ASSERT_EQ(dac(c), (Bytes{10, 11, 12})) << c;
}

// ---- drawing ----

// A 3 x 2 image with a colour-0 hole: 1 0 3 / 4 5 6.
void write_holed(const char* name, dm256::Coding coding = dm256::Coding::rle) {
  const uint8_t px[] = {1, 0, 3, 4, 5, 6};
  write(name, dm256::encode_image(3, 2, px, coding));
}

TEST_F(Images, PlanarShowPaintsEightColumnsMaskedKeepsBackground) {
  write_holed("p.drw");
  TestIcon ic;
  ASSERT_NE(ic.load("p.drw", 0), nullptr);
  unsigned page = HiddenPageOffs;
  fill_page(page, 9);
  ic.show(20, 10, page);
  // Each row starts at x = 19, one column left of the image. The opaque draw covers the padded
  // width, columns 20 to 27, so the hole and the five padding columns come out as 0, while columns
  // 19 and 28 keep the background.
  const Bytes opaque[2] = {{9, 1, 0, 3, 0, 0, 0, 0, 0, 9}, {9, 4, 5, 6, 0, 0, 0, 0, 0, 9}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(pixel(page, 19 + x, 10 + y), opaque[y][size_t(x)]);
  EXPECT_EQ(pixel(page, 20, 9), 9);
  EXPECT_EQ(pixel(page, 20, 12), 9);

  fill_page(page, 9);
  ic.showmasked(20, 10, page);
  // Colour 0 is transparent here, so both the hole and the padding keep the background 9.
  const Bytes masked[2] = {{9, 1, 9, 3, 9, 9, 9, 9, 9, 9}, {9, 4, 5, 6, 9, 9, 9, 9, 9, 9}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(pixel(page, 19 + x, 10 + y), masked[y][size_t(x)]);
}

TEST_F(Images, CompiledShowAndShowmaskedDrawTheSame) {
  write_holed("c.drw");
  TestIcon ic;
  ASSERT_NE(ic.load("c.drw", 1), nullptr);
  EXPECT_EQ(ic.format, 1);
  unsigned page = HiddenPageOffs;
  // The compiled form leaves colour 0 out whichever method draws it, and it has no padding: the
  // hole and the column right of the image keep 9 even with show.
  const Bytes expect[2] = {{9, 1, 9, 3, 9}, {9, 4, 5, 6, 9}};
  for (int masked = 0; masked < 2; ++masked) {
    fill_page(page, 9);
    if (masked)
      ic.showmasked(30, 40, page);
    else
      ic.show(30, 40, page);
    for (int y = -1; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        // The row test comes first so that expect is indexed only with 0 or 1.
        uint8_t want = (y < 0 || y > 1) ? 9 : expect[y][size_t(x)];
        EXPECT_EQ(pixel(page, 29 + x, 40 + y), want) << masked << " " << x << "," << y;
      }
  }
}

TEST_F(Images, CompiledTwentyFourSquareMatchesPlanar) {
  Bytes px(24 * 24);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i % 7 == 0 ? 0 : i % 251);
  write("t.drw", dm256::encode_image(24, 24, px.data()));
  TestIcon planar, compiled;
  ASSERT_NE(planar.load("t.drw", 0), nullptr);
  ASSERT_NE(compiled.load("t.drw", 1), nullptr);
  // Both pages need the same background, since the transparent pixels are compared through it. The
  // window below reaches two pixels past the image on every side, so stray writes just outside it
  // are caught too.
  fill_page(HiddenPageOffs, 3);
  fill_page(VisiblePageOffs, 3);
  planar.showmasked(100, 50, HiddenPageOffs);
  compiled.show(100, 50, VisiblePageOffs);
  for (int y = 48; y < 76; ++y)
    for (int x = 98; x < 126; ++x)
      ASSERT_EQ(pixel(HiddenPageOffs, x, y), pixel(VisiblePageOffs, x, y)) << x << "," << y;
}

TEST_F(Images, HideRestoresExactlyTheImageRectangle) {
  write_holed("h.drw");
  TestIcon ic;
  ASSERT_NE(ic.load("h.drw", 0), nullptr);
  fill_page(HiddenPageOffs, 7);
  fill_page(VisiblePageOffs, 2);
  ic.showmasked(50, 60, HiddenPageOffs);
  ic.hide(50, 60, HiddenPageOffs, VisiblePageOffs);
  for (int y = 58; y < 64; ++y)
    for (int x = 48; x < 58; ++x) {
      // hide works on the true width 3, not the padded 8, so columns 53 to 57 must still show the
      // hidden page's 7.
      bool inside = x >= 50 && x < 53 && y >= 60 && y < 62;
      ASSERT_EQ(pixel(HiddenPageOffs, x, y), inside ? 2 : 7) << x << "," << y;
    }
}

}  // namespace
