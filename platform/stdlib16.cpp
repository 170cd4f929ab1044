// stdlib16.cpp: the game's random source and its 16-bit atoi.
#include "platform/stdlib16.h"

#include <cctype>
#include <cstdint>
#include <deque>

#include "platform/platform.h"

namespace {

// A 64-bit linear congruential generator; its top 15 bits are the value.
uint64_t state = 0x853c49e6748fea9bULL;
std::deque<int> forced;
unsigned seeded = 0;  // the last seed given

int next15() {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<int>((state >> 49) & 0x7FFF);
}

}  // namespace

namespace dw {

void srandom16(unsigned seed) {
  seeded = seed;
  // The seed enters from bit 16 up, so seed 0 leaves the starting constant as it is; the two
  // discarded steps carry its bits up towards the top 15 that next15 returns.
  state = (static_cast<uint64_t>(seed) << 16) ^ 0x853c49e6748fea9bULL;
  next15();
  next15();
}

void randomize() {
  uint16_t seed = 0;
  if (!plat_seed(&seed)) seed = static_cast<uint16_t>(clock_seconds() & 0xFFFF);
  srandom16(seed);
}

unsigned seed() { return seeded; }

int random(int n) {
  if (!forced.empty()) {
    const int v = forced.front();
    forced.pop_front();
    return v;
  }
  // Unsigned arithmetic lets a large product wrap instead of being undefined; with n = 6 and r =
  // 32767 it is 196602, and the division gives 5.
  const uint32_t product = static_cast<uint32_t>(n) * static_cast<uint32_t>(next15());
  return static_cast<int32_t>(product) / 32768;
}

int atoi(const char* text) {
  if (!text) return 0;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  uint32_t value = 0;
  while (*text >= '0' && *text <= '9') value = value * 10 + static_cast<uint32_t>(*text++ - '0');
  if (negative) value = 0u - value;
  // Wrapping at 32 bits leaves the low 16 intact, so "40000" comes out as -25536 and "65536" as 0.
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

void random_force(const int* results, int count) {
  // Drops any results still queued.
  forced.assign(results, results + count);
}

}  // namespace dw
