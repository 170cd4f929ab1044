// stdlib16.h: the 16-bit runtime helpers every rule of the game draws on.
//
// They live in namespace dw because the C library has functions of the
// same names.
#pragma once

namespace dw {

// Seeds the random source: from --seed when given, else from the clock
// (the low 16 bits of the time in seconds).
void randomize();

// Seeds the random source with a known value (tests).
void srandom16(unsigned seed);

// The seed the source was last given (by randomize or srandom16).
unsigned seed();

// A value from 0 to n - 1: (n * r) / 32768 in 32-bit arithmetic, r the next
// value (0..32767) of the source.
int random(int n);

// Decimal value of the text (leading white space and a sign allowed, stops at
// the first non-digit, 0 without digits), keeping the low 16 bits.
int atoi(const char* text);

}  // namespace dw

namespace dw {
// Test hook: the next `count` calls of random() return these values, in
// order, whatever n is (the source is not advanced for them).
void random_force(const int* results, int count);
}  // namespace dw
