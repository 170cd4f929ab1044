// dm256.cpp: writer of DM256 image and palette files (asset tool and tests).
#include "tools/dm256/dm256.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace dm256 {

namespace {

// Builds DM256 files as byte vectors in memory, and write_file alone touches the disk. An image is
// its magic text, a coding byte, 16-bit fields and 4 more bytes, 30 bytes in all, and then the
// pixels raw or through rle_stream. A palette is its magic text and 768 colour bytes.
constexpr char image_magic[] = "DM256 Image File ";      // 17 characters
constexpr char palette_magic[] = "DM256 Palette File ";  // 19 characters

// Starts a file with its magic text (without the terminator).
std::vector<uint8_t> start_with(std::string_view magic) {
  std::vector<uint8_t> out;
  for (char c : magic) out.push_back(uint8_t(c));
  return out;
}

// Low byte first: 320 is stored as 0x40, 0x01. Bits above the 16th are dropped.
void put16(std::vector<uint8_t>& out, int value) {
  out.push_back(uint8_t(value & 0xff));
  out.push_back(uint8_t((value >> 8) & 0xff));
}

}  // namespace

std::vector<uint8_t> rle_stream(const uint8_t* pixels, size_t count) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < count) {
    uint8_t colour = pixels[i];
    // A run stops at 255 so that its length fits one byte; 300 equal pixels become runs of 255 and
    // 45.
    size_t run = 1;
    while (i + run < count && run < 255 && pixels[i + run] == colour) ++run;
    // 255 marks a run, so a pixel of that colour is written as a run even when alone. The pixels 7
    // 7 7 7 5 5 255 become 255 7 4, 5 5, 255 255 1.
    if (run >= 3 || colour == 255) {
      out.push_back(255);
      out.push_back(colour);
      out.push_back(uint8_t(run));
    } else {
      out.insert(out.end(), run, colour);
    }
    i += run;
  }
  return out;
}

std::vector<uint8_t> encode_image(int width, int height, const uint8_t* pixels,
                                  Coding coding) {
  std::vector<uint8_t> out = start_with(image_magic);
  out.push_back(uint8_t(coding));
  put16(out, 0);
  put16(out, 0);
  put16(out, width);
  put16(out, height);
  out.insert(out.end(), 4, 0);
  // A zero or negative size gives no pixels, and the pointer is then not read.
  size_t count = (width > 0 && height > 0) ? size_t(width) * size_t(height) : 0;
  if (coding == Coding::rle) {
    std::vector<uint8_t> data = rle_stream(pixels, count);
    out.insert(out.end(), data.begin(), data.end());
  } else if (count > 0) {
    out.insert(out.end(), pixels, pixels + count);
  }
  return out;
}

std::vector<uint8_t> encode_palette(const uint8_t rgb6[768]) {
  std::vector<uint8_t> out = start_with(palette_magic);
  out.insert(out.end(), rgb6, rgb6 + 768);
  return out;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
  bool ok = written == bytes.size();
  int saved = errno;
  // Buffered bytes may reach the disk only at fclose, so its failure counts too. After a short
  // write the earlier errno is put back, or EIO if there was none.
  if (std::fclose(f) != 0) ok = false;
  else if (!ok) errno = saved ? saved : EIO;
  return ok;
}

}  // namespace dm256
