// Maps as pictures through the asset tool, both ways: every shipped map
// written as a PNG and read back is the same file; a picture with a colour
// that is no terrain kind's, or of a size no map has, is refused in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "mapgen/mapgen.h"
#include "support/support.h"
#include "tools/assets/pngio.h"

namespace fs = std::filesystem;

namespace {

// Hands back the tool's exit status and stderr unjudged, so the tests can check refusals as well
// as successes.
support::RunResult asset_tool(const std::vector<std::string>& args) {
  return support::run_program(DORPLE_ASSETS_BIN, args);
}

}  // namespace

TEST(MapPictures, EveryShippedMapMakesTheRoundTripToTheSameFile) {
  support::TempDir dir;
  int maps = 0;
  // Each entry of the directory is taken for a map, so any other file put there fails the test.
  for (const auto& e : fs::directory_iterator(fs::path(support::dorple_data()) / "maps")) {
    const std::string png = dir.file("m.png"), back = dir.file("m.map");
    support::RunResult r = asset_tool({"--map-png", e.path().string(), png});
    ASSERT_EQ(r.status, 0) << r.err;
    support::PngImage img;
    ASSERT_TRUE(support::read_png(png, &img));
    mapgen::Grid g;
    std::string error;
    // Decoding the map here, without the tool, gives the picture something independent to match:
    // an error that both directions of the tool shared would cancel out in the round trip alone.
    ASSERT_TRUE(mapgen::decode(support::slurp(e.path().string()), &g, &error));
    EXPECT_EQ(img.width, g.width);
    EXPECT_EQ(img.height, g.height);
    // A pixel's palette index is the terrain code itself, not just a matching colour.
    EXPECT_TRUE(img.indices == g.codes) << e.path();
    r = asset_tool({"--png-map", png, back});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(support::slurp(back), support::slurp(e.path().string())) << e.path();
    ++maps;
  }
  // Without a minimum, an empty directory would pass with nothing checked.
  EXPECT_GE(maps, 6);
}

TEST(MapPictures, PicturesNoMapCouldBeAreRefusedInOneLine) {
  support::TempDir dir;
  const std::string good = dir.file("good.png");
  // A real map's picture supplies the palette for the bad ones below.
  ASSERT_EQ(asset_tool({"--map-png", support::dorple_data() + "/maps/skirmish.map", good}).status, 0);
  support::PngImage img;
  ASSERT_TRUE(support::read_png(good, &img));
  struct Case {
    const char* what;
    int width, height;
    int paint_index;  // a pixel (5, 5) of this palette index, or -1
    const char* message;
  };
  const Case cases[] = {
      {"the safe zone's colour", 30, 20, 3, "pixel (5, 5) has a colour that is no terrain kind's"},
      {"a colour beyond the palette", 30, 20, 200, "pixel (5, 5)"},
      {"too small", 29, 20, -1, "the picture is 29 x 20 pixels"},
      {"too large", 81, 50, -1, "the picture is 81 x 50 pixels"},
      {"huge", 4000, 4000, -1, "the picture is 4000 x 4000 pixels"},
  };
  for (const Case& c : cases) {
    assets::IndexedImage bad;
    bad.width = c.width;
    bad.height = c.height;
    bad.pixels.assign(size_t(c.width) * size_t(c.height), 0);
    // Pixels run row by row: at width 30, (5, 5) is element 5 * 30 + 5 = 155.
    if (c.paint_index >= 0) bad.pixels[5 * size_t(c.width) + 5] = uint8_t(c.paint_index);
    bad.palette.assign(256, assets::Rgb{0, 0, 0});
    // The palette read back is flat, three bytes a colour: 48 bytes would fill entries 0 to 15 and
    // leave the rest black.
    for (size_t i = 0; i * 3 < img.palette.size(); ++i)
      bad.palette[i] = {img.palette[3 * i], img.palette[3 * i + 1], img.palette[3 * i + 2]};
    const std::string png = dir.file("bad.png");
    assets::write_indexed_png(png, bad);
    const support::RunResult r = asset_tool({"--png-map", png, dir.file("bad.map")});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
    // All cases share this name, so a file left by one would also fail those after it.
    EXPECT_FALSE(fs::exists(dir.file("bad.map"))) << c.what;
  }
}
