// font8x8.h: the kit's built-in 8 x 8 font, 256 glyphs of 8 rows each
// (bit 0 the leftmost pixel); codes without a drawing are blank.
#pragma once
#include <cstdint>

const uint8_t* font8x8();
