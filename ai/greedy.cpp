// greedy.cpp: the plain baseline player.
#include "ai/ai.h"

namespace {

// Placeholder until the baseline lands: ends every piece's turn and buying.
class greedy : public keysource {
 public:
  int answer(const keyquestion& q) override {
    return q.asker == keyasker::allocation ? 'Q' : ' ';
  }
};

}  // namespace

keysource* make_greedy(const playerconfig&) { return new greedy; }
