// computer.cpp: the game's own opponent.
#include "ai/ai.h"

namespace {

// Placeholder until the opponent lands: ends every piece's turn and buying.
class computer : public keysource {
 public:
  int answer(const keyquestion& q) override {
    return q.asker == keyasker::allocation ? 'Q' : ' ';
  }
};

}  // namespace

keysource* make_computer(const playerconfig&) { return new computer; }
