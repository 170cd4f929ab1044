// greedy.cpp: the plain baseline player. Dorple-side pieces walk the
// shortest open path toward the safe zone and fight only when a GrumJug
// blocks it (a Dorplino steps into it; the others end their move);
// Grumjug-side pieces walk toward the nearest Dorple-side character and
// attack it; nothing else. It buys plain forces: Dorples with a few
// Dorplinos, and GrumJugs only.
#include "ai/ai.h"
#include "ai/gameview.h"
#include "ai/plan.h"

namespace ai {
namespace {

// The step along a shortest path from `from` to the nearest of `goals`
// over `pass`, or 0.
int step_to_nearest(const Board& b, int from, const std::vector<int>& goals,
                    const std::vector<uint8_t>& pass, const std::vector<uint8_t>* stop) {
  const std::vector<int> d = distances(b, goals, pass, stop);
  int best = 0, bestd = d[size_t(from)];
  for (int dir : DIRS) {
    const int s = b.step(from, dir);
    if (d[size_t(s)] < bestd) {
      best = dir;
      bestd = d[size_t(s)];
    }
  }
  return best;
}

}  // namespace

int greedy_dorple_key(const Board& b) {
  const Piece& p = b.dorples[size_t(b.current)];
  if (p.movement <= 0 || !is_dorple_character(p.kind)) return ' ';
  const int at = b.at(p.x, p.y);
  std::vector<int> home;
  for (int i = 0; i < int(b.terrain.size()); ++i)
    if (b.safe(i)) home.push_back(i);
  const Occupancy o(b);
  // The terrain the game lets a Dorple step onto; GrumJugs block it.
  std::vector<uint8_t> terrain(b.terrain.size()), open(b.terrain.size());
  for (size_t i = 0; i < open.size(); ++i) {
    terrain[i] = takes_steps(b.terrain[i]);
    open[i] = terrain[i] && !o.jug[i];
  }
  if (const int dir = step_to_nearest(b, at, home, open, nullptr)) return dir_key(dir);
  // Blocked: the way through the GrumJugs; a Dorplino fights its way on.
  const int dir = step_to_nearest(b, at, home, terrain, nullptr);
  if (dir && (p.kind == K_DORPLINO || !o.jug[size_t(b.step(at, dir))])) return dir_key(dir);
  return ' ';
}

int greedy_grumjug_key(const Board& b) {
  const Piece& p = b.grumjugs[size_t(b.current)];
  if (p.kind != K_GRUMJUG) return ' ';
  const int at = b.at(p.x, p.y);
  const Occupancy o(b);
  for (int dir : DIRS)
    if (o.prey[size_t(b.step(at, dir))]) return dir_key(dir);
  if (p.movement <= 0) return ' ';
  std::vector<int> prey;
  std::vector<uint8_t> ground(b.terrain.size());
  for (size_t i = 0; i < ground.size(); ++i) {
    ground[i] = b.open(int(i)) || o.prey[i];
    if (o.prey[i]) prey.push_back(int(i));
  }
  if (prey.empty()) return ' ';
  if (const int dir = step_to_nearest(b, at, prey, ground, nullptr)) return dir_key(dir);
  return ' ';
}

}  // namespace ai

namespace {

using namespace ai;

class Greedy : public KeySource {
 public:
  explicit Greedy(const PlayerConfig& config) {
    int points = config.points;
    if (config.side == SIDE_DORPLES) {
      // Up to four Dorplinos, each while the points of four are left.
      const int dorplino = purchase_cost(K_DORPLINO);
      for (int n = 4; n > 0 && points >= 4 * dorplino; --n, points -= dorplino)
        buys_.push_back(purchase_key(K_DORPLINO));
      for (; points > 0; points -= purchase_cost(K_DORPLE)) buys_.push_back(purchase_key(K_DORPLE));
    } else {
      for (; points > 0; points -= purchase_cost(K_GRUMJUG))
        buys_.push_back(purchase_key(K_GRUMJUG));
    }
  }

  int answer(const KeyQuestion& q) override {
    if (q.asker == KeyAsker::allocation) return next_ < buys_.size() ? buys_[next_++] : 'Q';
    if (q.asker != KeyAsker::dorple_phase && q.asker != KeyAsker::grumjug_phase) return '\r';
    const Board b = read_game(q.asker);
    if (b.busy) return KEY_NONE;
    const std::vector<Piece>& list = q.asker == KeyAsker::dorple_phase ? b.dorples : b.grumjugs;
    if (b.current < 0 || size_t(b.current) >= list.size() || b.aiming) return ' ';
    return q.asker == KeyAsker::dorple_phase ? greedy_dorple_key(b) : greedy_grumjug_key(b);
  }

 private:
  std::vector<int> buys_;
  size_t next_ = 0;
};

}  // namespace

KeySource* make_greedy(const PlayerConfig& config) { return new Greedy(config); }
