// skill.cpp: the computer's strength levels (plan.h): what a level changes
// in its play, and the chance that makes a lower level err.
#include <algorithm>

#include "ai/plan.h"

namespace ai {
namespace {

// One row per level, beginner first.
struct LevelRow {
  int horizon;
  double noise;
  bool buggy_threat, waits, rides, ferries, replies;
};
constexpr LevelRow LEVEL_ROWS[] = {
    {1, 6.0, false, false, false, false, false},  // beginner
    {2, 3.0, false, true, true, false, false},    // easy
    {3, 0.0, true, true, true, false, false},     // normal
    {3, 0.0, true, true, true, true, false},      // hard
    {3, 0.0, true, true, true, true, true},       // best
};

// A 32-bit mix (the finaliser of a well-known integer hash).
uint32_t mix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  return h ^ (h >> 16);
}

}  // namespace

Skill skill_of(int level, uint32_t seed) {
  level = std::clamp(level, 1, int(std::size(LEVEL_ROWS)));
  const LevelRow& r = LEVEL_ROWS[level - 1];
  Skill s;
  s.level = level;
  s.horizon = r.horizon;
  s.noise = r.noise;
  s.buggy_threat = r.buggy_threat;
  s.waits = r.waits;
  s.rides = r.rides;
  s.ferries = r.ferries;
  s.replies = r.replies;
  s.seed = seed;
  return s;
}

double Skill::error(int turn, int piece, int what) const {
  if (noise <= 0) return 0;
  const uint32_t h = mix(mix(mix(seed ^ uint32_t(turn)) ^ uint32_t(piece)) ^ uint32_t(what));
  return noise * double(h >> 8) / double(1u << 24);
}

}  // namespace ai
