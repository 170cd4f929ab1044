// dm256.h: writer for DM256 image and palette files, for the asset tool and
// the tests (never linked into the game).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dm256 {

enum class Coding : uint8_t { raw = 0, rle = 1 };

// A whole image file: header, then the pixels (width * height palette
// indices, top row first) raw or run-length coded.
std::vector<uint8_t> encode_image(int width, int height, const uint8_t* pixels,
                                  Coding coding = Coding::rle);

// The run-length stream alone (what follows the 4 ignored data bytes).
std::vector<uint8_t> rle_stream(const uint8_t* pixels, size_t count);

// A whole palette file from 256 RGB triples of 6-bit values (0..63).
std::vector<uint8_t> encode_palette(const uint8_t rgb6[768]);

// Writes bytes to a file; false (and errno set) on failure.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace dm256
