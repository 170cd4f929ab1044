// computer.cpp: the game's own opponent as a key source: it buys its side's
// forces, then answers each of its side's questions with the key the plans
// (dorpleplan.cpp, grumplan.cpp) give for the board as the game shows it.
#include "ai/ai.h"
#include "ai/gameview.h"
#include "ai/plan.h"
#include "platform/stdlib16.h"

namespace ai {

// The Dorples: a DorpleWiz for every 30 points (the first as soon as one
// can be paid) against the GrumBuggies, a DorpleBlaster for every 29 left to
// fly the Dorplettah over a blocked way, about four ninths of the points in
// Dorplinos to clear the way, the rest Dorples, who bring the score home
// beside the Dorplettah. The keys and the costs are the buying screen's.
std::vector<int> dorple_purchases(int points) {
  std::vector<int> keys;
  auto buy = [&](uint8_t kind, int n, bool whole) {
    const int cost = purchase_cost(kind);
    for (; n > 0 && (!whole || points >= cost); --n, points -= cost)
      keys.push_back(purchase_key(kind));
  };
  const int wiz = purchase_cost(K_DORPLEWIZ);
  buy(K_DORPLEWIZ, (points + 30 - wiz) / 30, true);
  buy(K_BLASTER, points / 29, true);
  buy(K_DORPLINO, points * 4 / 9 / purchase_cost(K_DORPLINO), false);
  for (; points > 0; points -= purchase_cost(K_DORPLE)) keys.push_back(purchase_key(K_DORPLE));
  return keys;
}

// The Grumjugs: GrumJugs, who stop the Dorples, and a GrumBuggy for every
// 36 points (the first as soon as a GrumJug to ride it can be paid too) to
// carry one of them four squares a turn. (Bought bombs lie where they are
// placed until a GrumJug fetches them; the reinforcements bring bombs and
// buggies anyway.) Measured: more buggies or bombs win less against the
// plain Dorples.
std::vector<int> grumjug_purchases(int points) {
  std::vector<int> keys;
  const int pair = purchase_cost(K_GRUMBUGGY) + purchase_cost(K_GRUMJUG);
  for (int buggies = (points + 36 - pair) / 36; points > 0; --buggies) {
    const uint8_t kind = buggies > 0 ? K_GRUMBUGGY : K_GRUMJUG;
    keys.push_back(purchase_key(kind));
    points -= purchase_cost(kind);
  }
  return keys;
}

}  // namespace ai

namespace {

class Computer : public KeySource {
 public:
  explicit Computer(const PlayerConfig& config)
      : buys_(config.side == SIDE_DORPLES ? ai::dorple_purchases(config.points)
                                          : ai::grumjug_purchases(config.points)) {
    // The chance of a lower level: the game's seed and the side, never
    // the game's random source.
    memory_.skill = ai::skill_of(config.level, dw::seed() * 2u + config.side);
  }

  int answer(const KeyQuestion& q) override {
    switch (q.asker) {
      case KeyAsker::allocation:
        return next_ < buys_.size() ? buys_[next_++] : 'Q';
      case KeyAsker::dorple_phase:
      case KeyAsker::grumjug_phase: {
        const ai::Board b = ai::read_game(q.asker);
        return q.asker == KeyAsker::dorple_phase ? ai::dorple_key(b, memory_)
                                                 : ai::grumjug_key(b, memory_);
      }
      default:
        return '\r';
    }
  }

 private:
  std::vector<int> buys_;
  size_t next_ = 0;
  ai::Memory memory_;
};

}  // namespace

KeySource* make_computer(const PlayerConfig& config) { return new Computer(config); }
