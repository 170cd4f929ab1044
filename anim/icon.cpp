// icon.cpp: DM256 image files and the two display forms of an image.
//
// _load reads a file into a pixel buffer (expanding run-length data with
// _DMdecompress) and converts it into a planar bitmap (format 0) or a
// compiled bitmap (format 1, built by AllocatedSprite). The icon's drawing
// operations hand the bitmap straight to the graphics kit.
//
// Damaged files never make the loader write outside a buffer or read beyond
// the data: the buffer starts zeroed, expansion stops at its end, and images
// whose size does not fit a display form load as nothing.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "anim/anim.h"
#include "platform/kit.h"
#include "platform/platform.h"
#include "platform/safefile.h"

namespace {

const char image_magic[] = "DM256 Image File ";
constexpr int magic_length = 17;
constexpr long header_length = 26;  // the data section starts here
constexpr long max_pixel_buffer = 65535;
constexpr int max_compiled_pixels = 4681;
constexpr int max_compiled_side = 127;
constexpr int max_planar_byte = 255;

// Wrong header or no memory: back to text mode and end the program.
[[noreturn]] void image_fatal(std::FILE* f, const char* filename) {
  if (f) std::fclose(f);
  x_text_mode();
  std::printf("Error in loading image file %s", filename);
  std::fflush(stdout);
  std::fputs("Abnormal program termination\n", stderr);
  std::fflush(stderr);
  plat_exit(3);
}

uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

long planar_width(int width) { return (long(width) + 7) & ~7L; }

// Whether an image of this size fits the pixel buffer and the display form.
bool fits(int width, int height, uint8_t format) {
  if (width <= 0 || height <= 0) return false;
  if (long(width) * height + 4 > max_pixel_buffer) return false;
  if (format == 0)
    return planar_width(width) / 4 <= max_planar_byte && height <= max_planar_byte;
  if (format == 1)
    return width * height <= max_compiled_pixels && width <= max_compiled_side &&
           height <= max_compiled_side;
  return false;
}

long file_length(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  long length = std::ftell(f);
  if (std::fseek(f, 0, SEEK_SET) != 0) return -1;
  return length;
}

// Planar bitmap: W / 4, height, then plane p holds columns p, p + 4, ...
// of every row, columns beyond the width giving colour 0.
uint8_t* to_planar(const uint8_t* pixels, int width, int height) {
  long w = planar_width(width);
  long rowbytes = w / 4;
  uint8_t* out = static_cast<uint8_t*>(std::malloc(size_t(w * height + 4)));
  if (!out) return nullptr;
  out[0] = uint8_t(rowbytes);
  out[1] = uint8_t(height);
  uint8_t* dst = out + 2;
  for (int p = 0; p < 4; ++p)
    for (int y = 0; y < height; ++y)
      for (long j = 0; j < rowbytes; ++j) {
        long col = p + 4 * j;
        *dst++ = col < width ? pixels[long(y) * width + col] : 0;
      }
  return out;
}

// Reads the data section into a zeroed buffer. Raw data longer than the
// image is cut to it; a run-length stream is kept whole (up to the 3 bytes
// a single pixel can cost) so that no pixel of a valid stream is lost.
uint8_t* read_pixels(std::FILE* f, long datalength, long capacity, bool coded,
                     long& readlength) {
  long size = capacity;
  readlength = datalength < capacity ? datalength : capacity;
  if (coded && datalength > capacity) {
    long most = 3 * (capacity - 4) + 4;
    readlength = datalength < most ? datalength : most;
    size = readlength;
  }
  uint8_t* buffer = static_cast<uint8_t*>(std::calloc(size_t(size), 1));
  if (!buffer) return nullptr;
  std::fseek(f, header_length, SEEK_SET);
  readlength = long(std::fread(buffer, 1, size_t(readlength), f));
  return buffer;
}

}  // namespace

int _DMdecompress(uint8_t* buffer, unsigned long length, unsigned long capacity) {
  unsigned long out = 4;
  if (length > 4 && capacity > 4) {
    uint8_t* work = static_cast<uint8_t*>(std::malloc(length));
    if (!work) return -1;
    std::memcpy(work, buffer, length);
    unsigned long in = 4;
    while (in < length && out < capacity) {
      uint8_t b = work[in++];
      if (b != 255) {
        buffer[out++] = b;
        continue;
      }
      if (length - in < 2) break;  // a run without its colour or count
      uint8_t colour = work[in];
      unsigned long count = work[in + 1];
      in += 2;
      if (count > capacity - out) count = capacity - out;
      std::memset(buffer + out, colour, count);
      out += count;
    }
    std::free(work);
  }
  // What the stream does not reach is colour 0 (not left-over coded bytes).
  if (out < capacity) std::memset(buffer + out, 0, capacity - out);
  return 0;
}

int16_t sprite_estimate(const uint8_t* linear) {
  int16_t w = int8_t(linear[0]);
  int16_t h = int8_t(linear[1]);
  int16_t product = int16_t(w * h * 7);
  return int16_t(product / 2 + 25);
}

uint8_t* AllocatedSprite(int bytewidth, uint8_t* linear) {
  int w = int8_t(linear[0]);
  int h = int8_t(linear[1]);
  // The 16-bit estimate only holds within these limits.
  if (w <= 0 || h <= 0 || w * h > max_compiled_pixels) return nullptr;
  int16_t estimate = sprite_estimate(linear);
  uint8_t* block = static_cast<uint8_t*>(std::malloc(size_t(estimate)));
  if (!block) return nullptr;
  int used = x_compile_bitmap(bytewidth, linear, block);
  if (used <= 0) used = 1;
  uint8_t* shrunk = static_cast<uint8_t*>(std::realloc(block, size_t(used)));
  return shrunk ? shrunk : block;
}

uint8_t* icon::_load(const char* filename, int& w, int& h) {
  std::FILE* f = plat::open_regular(filename);
  if (!f) {
    // A directory is refused as a damaged file; a missing file is no image
    // (the end of a run of frames); any other failure is said.
    if (errno == EISDIR) image_fatal(nullptr, filename);
    if (errno != ENOENT)
      plat_message("warning: image file %s cannot be opened: %s; left out", filename,
                   plat::open_error(errno));
    return nullptr;
  }
  long length = file_length(f);
  uint8_t header[header_length];
  if (length < header_length || std::fread(header, 1, header_length, f) != size_t(header_length) ||
      std::memcmp(header, image_magic, magic_length) != 0)
    image_fatal(f, filename);
  uint8_t compression = header[17];
  w = int16_t(get16(header + 22));
  h = int16_t(get16(header + 24));
  if (compression == 255 || !fits(w, h, format)) {
    std::fclose(f);
    return nullptr;
  }
  long capacity = long(w) * h + 4;
  long datalength = length - header_length;
  long readlength = 0;
  uint8_t* buffer = read_pixels(f, datalength, capacity, compression == 1, readlength);
  if (!buffer) image_fatal(f, filename);
  std::fclose(f);
  if (compression == 1 &&
      _DMdecompress(buffer, (unsigned long)readlength, (unsigned long)capacity) == -1) {
    std::free(buffer);
    return nullptr;
  }
  uint8_t* result = nullptr;
  if (format == 0) {
    result = to_planar(buffer + 4, w, h);
  } else {
    buffer[2] = uint8_t(w);
    buffer[3] = uint8_t(h);
    result = AllocatedSprite(ScrnLogicalByteWidth, buffer + 2);
  }
  std::free(buffer);
  return result;
}

uint8_t* icon::load(const char* filename, uint8_t fmt) {
  format = fmt;
  int w = width;
  int h = height;
  bitmap = _load(filename, w, h);
  width = int16_t(w);
  height = int16_t(h);
  return bitmap;
}

void icon::show(int x, int y, unsigned page) {
  if (!bitmap) return;
  if (format == 0)
    x_put_pbm(x, y, page, bitmap);
  else if (format == 1)
    x_put_cbitmap(x, y, page, bitmap);
}

void icon::showmasked(int x, int y, unsigned page) {
  if (!bitmap) return;
  if (format == 0)
    x_put_masked_pbm(x, y, page, bitmap);
  else if (format == 1)
    x_put_cbitmap(x, y, page, bitmap);
}

// Restores the width x height rectangle at (x, y) from srcpage. An icon that
// never loaded covers nothing, so it copies nothing.
void icon::hide(int x, int y, unsigned destpage, unsigned srcpage) {
  if (!bitmap) return;
  x_cp_vid_rect(x, y, x + width, y + height, x, y, srcpage, destpage,
                ScrnLogicalPixelWidth, ScrnLogicalPixelWidth);
}
