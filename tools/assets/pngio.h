// pngio.h: reading and writing 8-bit palette PNG files for the asset tool.
#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace assets {

// Every problem found in a source: the message names the file and the fault.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using Rgb = std::array<uint8_t, 3>;

// A palette image: one index per pixel, top row first, and the file's palette.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  std::vector<Rgb> palette;

  uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Reads a palette PNG (bit depths 1 to 8 are unpacked to one byte per pixel).
// Anything else, or a damaged file, throws Failure naming the file.
IndexedImage read_indexed_png(const std::string& path);

// Writes an 8-bit palette PNG; throws Failure when the file cannot be written.
void write_indexed_png(const std::string& path, const IndexedImage& image);

}  // namespace assets
