// screenshot.cpp: the visible window as an 8-bit indexed PNG with the
// current palette and a pHYs chunk of 27 : 20 (the original 4:3 screen).
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/frontend.h"
#include "platform/kit.h"
#include "platform/platform.h"

namespace plat {

bool write_screenshot(const std::string& path, bool exclusive) {
  const uint8_t* page = kit_page(VisiblePageOffs);
  if (!page) return false;
  FILE* f = std::fopen(path.c_str(), exclusive ? "wbx" : "wb");
  if (!f) {
    if (exclusive && errno == EEXIST) return false;
    plat_message("cannot write %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    plat_message("cannot write %s", path.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, KIT_SCREEN_WIDTH, KIT_SCREEN_HEIGHT, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  const uint8_t* dac = kit_palette();
  for (int i = 0; i < 256; ++i) {
    auto eight = [](uint8_t v) { return static_cast<png_byte>((v << 2) | (v >> 4)); };
    colours[i] = {eight(dac[i * 3]), eight(dac[i * 3 + 1]), eight(dac[i * 3 + 2])};
  }
  png_set_PLTE(png, info, colours, 256);
  // Pixels 1.35 times as tall as wide: 27 units across for 20 down.
  png_set_pHYs(png, info, 27, 20, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  const int x0 = kit_origin_x(), y0 = kit_origin_y();
  for (int y = 0; y < KIT_SCREEN_HEIGHT; ++y)
    png_write_row(png, page + (y0 + y) * KIT_PAGE_WIDTH + x0);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  const bool ok = std::fclose(f) == 0;
  if (!ok) plat_message("cannot write %s", path.c_str());
  return ok;
}

}  // namespace plat
