// computer.cpp: the game's own opponent as a key source: it buys its side's
// forces, then answers each of its side's questions with the key the plans
// (dorpleplan.cpp, grumplan.cpp) give for the board as the game shows it.
#include "ai/ai.h"
#include "ai/gameview.h"
#include "ai/plan.h"

namespace ai {

// The Dorples: a DorpleWiz for every 30 points (the first from 6) against
// the GrumBuggies, a DorpleBlaster for every 29 left to fly the Dorplettah
// over a blocked way,
// about half the points in Dorplinos to clear the way, the rest Dorples,
// who bring the score home beside the Dorplettah.
std::vector<int> dorple_purchases(int points) {
  std::vector<int> keys;
  for (int n = (points + 24) / 30; n > 0 && points >= 6; --n, points -= 6) keys.push_back('C');
  for (int n = points / 29; n > 0 && points >= 4; --n, points -= 4) keys.push_back('D');
  for (int n = points * 4 / 9 / 4; n > 0; --n, points -= 4) keys.push_back('B');
  for (; points > 0; --points) keys.push_back('A');
  return keys;
}

// The Grumjugs: GrumJugs, who stop the Dorples, and a GrumBuggy for every
// 36 points (the first from 6) to carry one of them four squares a turn. (Bought bombs lie
// where they are placed until a GrumJug fetches them; the reinforcements
// bring bombs and buggies anyway.) Measured: more buggies or bombs win less
// against the plain Dorples.
std::vector<int> grumjug_purchases(int points) {
  std::vector<int> keys;
  for (int buggies = (points + 30) / 36; points > 0; points -= 3, --buggies)
    keys.push_back(buggies > 0 ? '2' : '1');
  return keys;
}

}  // namespace ai

namespace {

class computer : public KeySource {
 public:
  explicit computer(const playerconfig& config)
      : buys_(config.side == SIDE_DORPLES ? ai::dorple_purchases(config.points)
                                          : ai::grumjug_purchases(config.points)) {}

  int answer(const KeyQuestion& q) override {
    switch (q.asker) {
      case KeyAsker::allocation:
        return next_ < buys_.size() ? buys_[next_++] : 'Q';
      case KeyAsker::dorple_phase:
      case KeyAsker::grumjug_phase: {
        const ai::board b = ai::read_game(q.asker);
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
  ai::memory memory_;
};

}  // namespace

KeySource* make_computer(const playerconfig& config) { return new computer(config); }
