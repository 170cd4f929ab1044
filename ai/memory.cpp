// memory.cpp: what the computer remembers between its keys (plan.h): the
// phase it plays and the keys that changed nothing, for both sides' plans.
#include <algorithm>

#include "ai/plan.h"

namespace ai {
namespace {

// What the piece under command looks like, so that keys that change
// nothing are noticed.
int64_t appearance(const Piece& p, const std::vector<Piece>& others) {
  int64_t graves = 0;
  for (const Piece& g : others) graves += g.kind == K_GRAVE;
  int64_t s = (int64_t(p.x) * 64 + p.y) * 32 + p.movement + 8;
  for (uint8_t field : {p.cargo, p.cargo2, p.kind}) s = s * 256 + field;
  return s * 256 + graves;
}

}  // namespace

void Memory::follow(const Board& b) {
  if (b.turns != turn || b.asker != phase) {
    turn = b.turns;
    phase = b.asker;
    waited.assign(std::max(b.dorples.size(), b.grumjugs.size()), 0);
    piece = -1;
    bomb_square = -1;
    targets.clear();
  }
  if (waited.size() < std::max(b.dorples.size(), b.grumjugs.size()))
    waited.resize(std::max(b.dorples.size(), b.grumjugs.size()), 0);
}

bool Memory::stuck(const Board& b, const ai::Piece& p, const std::vector<ai::Piece>& others) {
  const int64_t now = appearance(p, others);
  if (b.current != piece || now != signature) {
    if (b.current != piece) bomb_square = -1;
    piece = b.current;
    signature = now;
    stale = 0;
    return false;
  }
  return ++stale > STALE_LIMIT;
}

}  // namespace ai
