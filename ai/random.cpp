// random.cpp: the aimless baseline: legal keys picked at random, from a
// generator of its own (never the game's random source, so the game's
// draws stay the same whoever plays).
#include <random>

#include "ai/gameview.h"
#include "ai/players.h"
#include "game/dorple.h"
#include "platform/platform.h"

namespace {

constexpr int ARROWS[] = {SCAN_HOME, SCAN_UP,  SCAN_PGUP, SCAN_LEFT,
                          SCAN_RIGHT, SCAN_END, SCAN_DOWN, SCAN_PGDN};
// The command keys of a piece; Q (giving up), T and ? (screens) are left
// out: they end nothing a piece does.
constexpr char COMMANDS[] = {'W', 'p', 'D', 'S', 'R', 'B', 'C'};

class RandomPlayer : public KeySource {
 public:
  RandomPlayer(const PlayerConfig& config, uint32_t seed) : side_(config.side), rng_(seed) {}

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
  // A key of the buying screen for one of the side's kinds.
  int purchase() {
    static constexpr uint8_t dorple_kinds[] = {K_DORPLE, K_DORPLINO, K_DORPLEWIZ, K_BLASTER};
    static constexpr uint8_t grumjug_kinds[] = {K_GRUMJUG, K_GRUMBUGGY, K_GRUMBOMB};
    if (side_ == SIDE_DORPLES) return purchase_key(dorple_kinds[pick(int(std::size(dorple_kinds)))]);
    return purchase_key(grumjug_kinds[pick(int(std::size(grumjug_kinds)))]);
  }

  KeySide side_;
  std::mt19937 rng_;
};

}  // namespace

KeySource* make_random(const PlayerConfig& config, uint32_t seed) {
  return new RandomPlayer(config, seed);
}
