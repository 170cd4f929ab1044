// random.cpp: the aimless baseline: legal keys picked at random, from a
// generator of its own (never the game's random source, so the game's
// draws stay the same whoever plays).
#include <random>

#include "ai/gameview.h"
#include "ai/players.h"
#include "platform/platform.h"

namespace {

constexpr int ARROWS[] = {SCAN_HOME, SCAN_UP,  SCAN_PGUP, SCAN_LEFT,
                          SCAN_RIGHT, SCAN_END, SCAN_DOWN, SCAN_PGDN};
// The command keys of a piece; Q (giving up), T and ? (screens) are left
// out: they end nothing a piece does.
constexpr char COMMANDS[] = {'W', 'p', 'D', 'S', 'R', 'B', 'C'};

class randomplayer : public KeySource {
 public:
  randomplayer(const playerconfig& config, uint32_t seed) : side_(config.side), rng_(seed) {}

  int answer(const KeyQuestion& q) override {
    if (q.asker == KeyAsker::allocation) return purchase();
    if (ai::blast_aimed()) return pick(100) < 80 ? arrow() : ' ';
    const int r = pick(100);
    if (r < 70) return arrow();
    if (r < 80) return ' ';
    return COMMANDS[pick(int(std::size(COMMANDS)))];
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  int arrow() { return KEY_EXTENDED | ARROWS[pick(int(std::size(ARROWS)))]; }
  int purchase() {
    static const char* const keys[NUM_SIDES] = {"ABCD", "123"};
    const char* k = keys[side_];
    return k[pick(side_ == SIDE_DORPLES ? 4 : 3)];
  }

  KeySide side_;
  std::mt19937 rng_;
};

}  // namespace

KeySource* make_random(const playerconfig& config, uint32_t seed) {
  return new randomplayer(config, seed);
}
