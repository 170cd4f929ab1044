// pngio.cpp: palette PNG input and output through libpng.
#include "tools/assets/pngio.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace assets {

namespace {

// Moves palette images between PNG files and IndexedImage. libpng reports an error by calling
// on_png_error, which stores the message and jumps back to the setjmp in decode or encode, and
// these then return false. The jump runs no destructors, so the vectors and the error text belong
// to the callers and the two functions receive pointers to them. The callers destroy the libpng
// structures first and then turn false into a Failure. File closes the stream on each way out,
// exceptions included.
struct File {
  std::FILE* f = nullptr;
  ~File() {
    // The pointer is null when fopen failed, and fclose must not be given null.
    if (f) std::fclose(f);
  }
};

// libpng requires that an error handler does not return. The text is copied before the jump, as
// the message may sit in a buffer that the jump abandons.
void on_png_error(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text) *text = message;
  longjmp(png_jmpbuf(png), 1);
}

// Keeps warnings quiet; without a handler libpng prints them to standard error.
void on_png_warning(png_structp, png_const_charp) {}

}  // namespace

namespace {

// The libpng calls of a read, with its error jump; false after a libpng error.
bool decode(png_structp png, png_infop info, std::FILE* f, IndexedImage* image,
            std::vector<png_bytep>* rows, bool* indexed) {
  // setjmp gives 0 when first called and non-zero when on_png_error jumps back here.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  // The caller has already read the 8 signature bytes from the stream, so libpng must not look for
  // them again.
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  *indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  // This is no libpng error, so the result is true and the caller reports the wrong colour type by
  // the flag.
  if (!*indexed) return true;
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
  // Spreads small indices to one byte each. Without it a 1-bit file would put 8 pixels into each
  // byte, and the rows would not match the pixel layout.
  if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
  // Has to follow the requests for interlacing and packing, which it puts into effect for the rows
  // read below.
  png_read_update_info(png, info);
  image->width = int(png_get_image_width(png, info));
  image->height = int(png_get_image_height(png, info));
  png_colorp plte = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &plte, &count) & PNG_INFO_PLTE)
    for (int i = 0; i < count; ++i)
      image->palette.push_back({plte[i].red, plte[i].green, plte[i].blue});
  // The pixels get their final size before row pointers are taken, as a later resize could move
  // them.
  image->pixels.resize(size_t(image->width) * size_t(image->height));
  rows->resize(size_t(image->height));
  for (int y = 0; y < image->height; ++y)
    (*rows)[size_t(y)] = &image->pixels[size_t(y) * size_t(image->width)];
  png_read_image(png, rows->data());
  // Reads on to the end of the PNG, so a file cut off after its last row also counts as damaged.
  png_read_end(png, nullptr);
  return true;
}

// The libpng calls of a write, with its error jump; false after a libpng error.
bool encode(png_structp png, png_infop info, std::FILE* f, const IndexedImage* image,
            std::vector<png_color>* plte, std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(image->width), png_uint_32(image->height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Size and palette must be set before png_write_info, which puts them into the file.
  png_set_PLTE(png, info, plte->data(), int(plte->size()));
  png_write_info(png, info);
  png_write_image(png, rows->data());
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

IndexedImage read_indexed_png(const std::string& path) {
  File file;
  file.f = std::fopen(path.c_str(), "rb");
  if (!file.f) throw Failure(path + ": cannot be opened: " + std::strerror(errno));
  unsigned char sig[8] = {};
  if (std::fread(sig, 1, 8, file.f) != 8 || png_sig_cmp(sig, 0, 8) != 0)
    throw Failure(path + ": not a PNG file");
  std::string error;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error,
                                           on_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    // Reached with png null or with only info missing; the destroy call accepts both.
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw Failure(path + ": out of memory");
  }
  IndexedImage image;
  std::vector<png_bytep> rows;
  bool indexed = false;
  bool ok = decode(png, info, file.f, &image, &rows, &indexed);
  png_destroy_read_struct(&png, &info, nullptr);
  // Tested before the colour type, because after an early error the indexed flag is still false
  // and would give the wrong reason.
  if (!ok) throw Failure(path + ": damaged PNG (" + error + ")");
  if (!indexed)
    throw Failure(path + ": not an indexed-colour PNG (save it with the game palette)");
  return image;
}

void write_indexed_png(const std::string& path, const IndexedImage& image) {
  File file;
  file.f = std::fopen(path.c_str(), "wb");
  if (!file.f) throw Failure(path + ": cannot be written: " + std::strerror(errno));
  std::string error;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error,
                                            on_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw Failure(path + ": out of memory");
  }
  std::vector<png_color> plte;
  for (const Rgb& c : image.palette) plte.push_back({c[0], c[1], c[2]});
  // libpng takes row pointers to non-const bytes, while the image is const. The rows point into
  // this copy, so it must stay unchanged in size until encode returns.
  std::vector<uint8_t> copy = image.pixels;
  std::vector<png_bytep> rows(size_t(image.height));
  for (int y = 0; y < image.height; ++y) rows[size_t(y)] = &copy[size_t(y) * size_t(image.width)];
  bool ok = encode(png, info, file.f, &image, &plte, &rows);
  png_destroy_write_struct(&png, &info);
  if (!ok) throw Failure(path + ": cannot be written (" + error + ")");
}

}  // namespace assets
