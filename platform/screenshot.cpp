// screenshot.cpp: the visible window as an 8-bit indexed PNG with the
// current palette and a pHYs chunk of 27 : 20 (the original 4:3 screen).
#include <png.h>

#include "platform/frontend.h"
#include "platform/kit.h"
#include "platform/safefile.h"

namespace plat {
namespace {

// libpng's own messages stay unsaid: the writer gives the one line.
[[noreturn]] void png_failed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warned(png_structp, png_const_charp) {}

bool write_png(std::FILE* f, const uint8_t* page) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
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
  return true;
}

}  // namespace

bool write_screenshot(const std::string& path, bool exclusive) {
  const uint8_t* page = kit_page(VisiblePageOffs);
  if (!page) return false;
  return write_file(path.c_str(), "", [page](std::FILE* f) { return write_png(f, page); },
                    exclusive);
}

}  // namespace plat
