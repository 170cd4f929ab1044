// dorpleplan.cpp: the computer's Dorple side. Every key is decided afresh
// from the board: the piece under command looks at every square it can
// reach with its points and ends its move where the way home is shortest
// and the Grumjugs' next phase is least likely to kill it; the Dorplettah
// home is worth more than anything. Dorplinos first attack GrumJugs in the
// way (two in three attacks win, and an attack costs no points, so the
// Dorplino still walks on after it); a DorpleWiz casts where GrumBuggies
// stand in its area; a blaster is picked up and set to fly over what blocks
// the way. Pieces that would move before such a Dorplino or DorpleWiz wait
// (W) once, so that the lanes are cleared and the buggies stopped first.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ai/plan.h"

namespace ai {
namespace {

constexpr int JUGCOST = 6;        // a GrumJug's square on the way home, in steps
constexpr double HOME = -1000;    // ending a move in the safe zone
constexpr double HER_HOME = -10000;
constexpr double BLAST_GAIN = 4;  // a blast is kept for a way blocked by more than this
constexpr double FETCH_GAIN = 3;  // steps worth a detour for a blaster

double death_weight(uint8_t kind) { return kind == K_DORPLETTAH ? 60 : 14; }

// A game goes on past the turn limit only when the Dorples give up their
// chances: after BOLD_AFTER turns they fear the Grumjugs less and less (the
// square of BOLD_AFTER / turns), so that held crossings are run or blasted
// over instead of waited before for ever.
constexpr double BOLD_AFTER = 50;
// Past this many turns a blockade still held is not waited out at all: the
// Grumjugs win at the turn limit anyway, so the Dorples fear nothing.
constexpr double RECKLESS_AFTER = 200;

// A game the Dorples cannot win any more (the score and what every piece
// left could bring home stay below WINNING_SCORE) is not drawn out either:
// past BOLD_AFTER turns its pieces fear nothing and walk home.
bool lost(const Board& b) {
  int could = b.score;
  for (const Piece& p : b.dorples)
    if (p.onmap && is_dorple_character(p.kind))
      could += p.kind == K_DORPLETTAH ? LEADER_HOME_SCORE : HOME_SCORE;
  return could < WINNING_SCORE;
}

double caution(const Board& b) {
  const double turns = b.turns;
  if (turns <= BOLD_AFTER) return 1;
  if (turns > RECKLESS_AFTER || lost(b)) return 0;
  return (BOLD_AFTER / turns) * (BOLD_AFTER / turns);
}

// Everything a decision of the Dorple side looks at, worked out once per key.
struct View {
  const Board& b;
  const Skill& skill;
  Occupancy o;
  std::vector<uint8_t> ground, zone;
  std::vector<int> home;

  View(const Board& board, const Skill& s)
      : b(board), skill(s), o(board), ground(step_ground(board, o, K_DORPLE)),
        zone(board.terrain.size()), home(home_cost(board, o, JUGCOST)) {
    for (size_t i = 0; i < zone.size(); ++i) zone[i] = b.safe(int(i));
  }

  std::vector<int> reach(int from, int limit) const {
    return distances(b, {from}, ground, &zone, limit);
  }

  // GrumJugs two squares away: they may step next to the piece or into
  // its way before it moves again.
  int jugs_near(int square) const {
    int n = 0;
    for (const Piece& g : b.grumjugs)
      if (g.onmap && g.kind == K_GRUMJUG && b.chebyshev(square, b.at(g.x, g.y)) == 2) ++n;
    return n;
  }

  double end_cost(int square, uint8_t kind, const std::vector<float>& risk) const {
    if (b.safe(square)) return kind == K_DORPLETTAH ? HER_HOME : HOME;
    return home[size_t(square)] +
           caution(b) * (death_weight(kind) * risk[size_t(square)] + 0.5 * jugs_near(square));
  }

  // Steps to the nearest DorpleBlaster lying loose, for a piece with empty
  // hands whose every open way home GrumJugs block (a blast hops them); empty
  // otherwise. The pieces then walk to the blaster instead of standing
  // before the blockers for ever.
  std::vector<int> fetch_way(int from, const Piece& p) const {
    if (p.cargo != NOTHING) return {};
    std::vector<int> home_squares, blasters;
    for (int i = 0; i < int(b.terrain.size()); ++i)
      if (b.safe(i)) home_squares.push_back(i);
    if (distances(b, home_squares, ground)[size_t(from)] < FAR) return {};
    for (const Piece& q : b.dorples)
      if (q.onmap && q.kind == K_BLASTER) blasters.push_back(b.at(q.x, q.y));
    if (blasters.empty()) return {};
    return distances(b, blasters, ground);
  }

  // The Dorplettah takes a blaster lying within her reach along: it can fly
  // her over what blocks her way later.
  double fetch_bonus(int square, const Piece& p) const {
    if (p.kind != K_DORPLETTAH || p.cargo != NOTHING) return 0;
    for (const Piece& q : b.dorples)
      if (q.onmap && q.kind == K_BLASTER && b.at(q.x, q.y) == square) return -FETCH_GAIN;
    return 0;
  }
};

// The best square to end the move on, and its cost.
struct Choice {
  int square = -1;
  double cost = 1e18;
};

Choice best_end(const View& v, int from, int points, const Piece& p,
                const std::vector<int>& d) {
  const uint8_t kind = p.kind;
  const std::vector<float> risk = danger(v.b, v.o, kind, v.skill.buggy_threat);
  const std::vector<int> fetch = v.fetch_way(from, p);
  auto cost = [&](size_t i) {
    if (!fetch.empty() && fetch[i] < FAR)
      return fetch[i] + caution(v.b) * (death_weight(kind) * risk[i] + 0.5 * v.jugs_near(int(i))) +
             0.01 * d[i];
    return v.end_cost(int(i), kind, risk) + v.fetch_bonus(int(i), p) + 0.01 * d[i];
  };
  Choice best;
  for (size_t i = 0; i < d.size(); ++i)
    if (d[i] <= points && cost(i) < best.cost) best = {int(i), cost(i)};
  if (best.square < 0) return {from, v.end_cost(from, kind, risk)};
  // A lower level errs among the squares it can reach: the same error for
  // the whole move, never standing still where moving was better.
  if (v.skill.noise > 0) {
    Choice erred;
    for (size_t i = 0; i < d.size(); ++i) {
      if (d[i] > points || (int(i) == from && best.square != from)) continue;
      const double c = cost(i) + v.skill.error(v.b.turns, v.b.current, int(i));
      if (c < erred.cost) erred = {int(i), c};
    }
    if (erred.square >= 0) best = {erred.square, cost(size_t(erred.square))};
  }
  return best;
}

int sign(int v) { return (v > 0) - (v < 0); }

int direction_of(int dx, int dy) {
  for (int dir : DIRS) {
    int ex, ey;
    getdeltas(uint8_t(dir), ex, ey);
    if (ex == dx && ey == dy) return dir;
  }
  return 0;
}

// ---- Dorplinos: attacks on GrumJugs in the way ------------------------------

// A GrumJug worth fighting: near the Dorplettah, or nearer home than the
// Dorplino, in its way.
bool worth_fighting(const View& v, int jugsquare, int from) {
  const Board& b = v.b;
  if (!b.dorples.empty()) {
    const Piece& her = b.dorples[0];
    if (her.onmap && her.kind == K_DORPLETTAH && b.chebyshev(jugsquare, b.at(her.x, her.y)) <= 4)
      return true;
  }
  return v.home[size_t(jugsquare)] <= v.home[size_t(from)] + 1;
}

// The square to attack from and the GrumJug's square, the nearest first.
struct Attack { int from = -1, target = -1; };

Attack find_attack(const View& v, int from, int points) {
  const Board& b = v.b;
  const std::vector<int> d = v.reach(from, std::max(points - 1, 0));
  Attack best;
  int bestd = FAR;
  for (size_t i = 0; i < d.size(); ++i) {
    if (d[i] >= points && d[i] != 0) continue;
    if (d[i] >= bestd || b.safe(int(i))) continue;
    for (int dir : DIRS) {
      const int t = b.step(int(i), dir);
      if (!v.o.jug[size_t(t)] || !worth_fighting(v, t, from)) continue;
      best = {int(i), t};
      bestd = d[i];
      break;
    }
  }
  return best;
}

// ---- DorpleWizzes: the spell ----------------------------------------------

// A GrumBuggy worth a spell: past BOLD_AFTER turns only one that can drive
// in the Grumjugs' next phase (ridden, or with a GrumJug next to it or in
// its square to board it). An empty one far from every GrumJug is no
// threat, and a spell on it only ends the wizard's turn: a wizard beside
// such buggies cast every turn until the turn limit.
bool can_drive(const Board& b, const Piece& g) {
  if (b.turns <= BOLD_AFTER || is_ridden_buggy(g)) return true;
  for (const Piece& j : b.grumjugs)
    if (j.onmap && j.kind == K_GRUMJUG && b.chebyshev(b.at(j.x, j.y), b.at(g.x, g.y)) <= 1)
      return true;
  return false;
}

int buggies_in_area(const Board& b, int square) {
  int n = 0;
  for (const Piece& g : b.grumjugs)
    if (g.onmap && g.kind == K_GRUMBUGGY && b.chebyshev(square, b.at(g.x, g.y)) <= SPELL_RADIUS &&
        can_drive(b, g))
      ++n;
  return n;
}

// The square to cast from (reached with a point to spare), or -1.
int find_cast(const View& v, int from, int points) {
  const Board& b = v.b;
  const std::vector<float> risk = danger(b, v.o, K_DORPLEWIZ, v.skill.buggy_threat);
  const std::vector<int> d = v.reach(from, std::max(points - 1, 0));
  int best = -1, bestn = 0;
  double bestc = 1e18;
  for (size_t i = 0; i < d.size(); ++i) {
    if ((d[i] >= points && d[i] != 0) || b.safe(int(i)) || risk[i] > 0.5f) continue;
    const int n = buggies_in_area(b, int(i));
    const double c = v.home[i] + 0.01 * d[i];
    if (n > bestn || (n == bestn && n > 0 && c < bestc)) {
      best = int(i);
      bestn = n;
      bestc = c;
    }
  }
  return best;
}

// ---- blasters ---------------------------------------------------------------

bool lies_here(const Board& b, int square, uint8_t kind) {
  for (const Piece& p : b.dorples)
    if (p.onmap && p.kind == kind && b.at(p.x, p.y) == square) return true;
  return false;
}

// The square a blast from `from` toward (dx, dy) lands on, or -1 when the
// flight crosses an armed bomb. The flight is the game's: BLAST_FLIGHT_MOVES
// equal moves of the pixel distance, the square changing as the piece
// passes.
int blast_landing(const View& v, const Piece& p, int dx, int dy) {
  const Board& b = v.b;
  const int s = b.squaresize;
  const int stepx = (s * dx) / BLAST_FLIGHT_MOVES, stepy = (s * dy) / BLAST_FLIGHT_MOVES;
  int px = p.x * s + p.finex, py = p.y * s + p.finey;
  int square = b.at(p.x, p.y);
  for (int k = 0; k < BLAST_FLIGHT_MOVES; ++k) {
    px += stepx;
    py += stepy;
    const int fx = px >= 0 ? px / s : -((-px + s - 1) / s);
    const int fy = py >= 0 ? py / s : -((-py + s - 1) / s);
    square = b.at(fx, fy);
    if (v.o.bomb[size_t(square)]) return -1;
  }
  return square;
}

// The aim (a target square) of the best blast, when it beats `walk`.
struct BlastPlan { int target = -1; double cost = 1e18; };

BlastPlan find_blast(const View& v, const Piece& p, double walk) {
  const Board& b = v.b;
  const std::vector<float> risk = danger(b, v.o, p.kind, v.skill.buggy_threat);
  BlastPlan best;
  for (int dy = -BLAST_RANGE; dy <= BLAST_RANGE; ++dy)
    for (int dx = -BLAST_RANGE; dx <= BLAST_RANGE; ++dx) {
      const int tx = p.x + dx, ty = p.y + dy;
      if ((dx == 0 && dy == 0) || tx < 0 || ty < 0 || tx >= b.width || ty >= b.height) continue;
      const int land = blast_landing(v, p, dx, dy);
      if (land < 0 || !b.open(land) || v.o.jug[size_t(land)]) continue;
      const double c = v.end_cost(land, p.kind, risk);
      if (c < best.cost) best = {b.at(tx, ty), c};
    }
  if (best.cost + BLAST_GAIN >= walk) best.target = -1;
  return best;
}

int aim_key(const Board& b, Memory& m) {
  if (m.blast_target < 0) return ' ';
  const int dx = sign(b.sx(m.blast_target) - b.aimx), dy = sign(b.sy(m.blast_target) - b.aimy);
  if (dx == 0 && dy == 0) return ' ';
  return dir_key(direction_of(dx, dy));
}

// ---- waiting for the Dorplinos and DorpleWizzes ---------------------------

// A Dorplino with a GrumJug to fight, or a DorpleWiz with buggies to stop,
// that has not moved yet in this phase.
bool clearer_to_come(const View& v, int after) {
  const Board& b = v.b;
  for (size_t i = size_t(after) + 1; i < b.dorples.size(); ++i) {
    const Piece& p = b.dorples[i];
    if (!p.onmap || p.movement <= 0) continue;
    const int at = b.at(p.x, p.y);
    if (p.kind == K_DORPLINO && find_attack(v, at, p.movement).target >= 0) return true;
    if (p.kind == K_DORPLEWIZ && find_cast(v, at, p.movement) >= 0) return true;
  }
  return false;
}

// ---- the key -----------------------------------------------------------------

int decide(const Board& b, Memory& m, const Piece& p) {
  const View v(b, m.skill);
  const int at = b.at(p.x, p.y);
  const int points = std::max<int>(p.movement, 0);

  if (p.cargo == NOTHING && lies_here(b, at, K_BLASTER)) return 'p';

  if (p.kind == K_DORPLINO && points > 0) {
    const Attack a = find_attack(v, at, points);
    if (a.target >= 0) {
      if (a.from == at)
        for (int dir : DIRS)
          if (b.step(at, dir) == a.target) return dir_key(dir);
      const std::vector<int> d = v.reach(at, points);
      if (const int dir = first_step(b, d, at, a.from, &v.zone)) return dir_key(dir);
    }
  }
  if (p.kind == K_DORPLEWIZ) {
    const int cast = find_cast(v, at, std::max(points, 1));
    if (cast == at) return 'C';
    if (cast >= 0 && points > 0) {
      const std::vector<int> d = v.reach(at, points);
      if (const int dir = first_step(b, d, at, cast, &v.zone)) return dir_key(dir);
    }
  }

  const std::vector<int> d = v.reach(at, points);
  const Choice walk = best_end(v, at, points, p, d);

  const bool on_set = lies_here(b, at, K_BLASTER_SET);
  if ((on_set || p.cargo == K_BLASTER) && !b.safe(walk.square)) {
    const BlastPlan blast = find_blast(v, p, walk.cost);
    if (blast.target >= 0) {
      if (!on_set) return 'S';
      m.blast_target = blast.target;
      return 'B';
    }
  }

  if (points > 0 && p.kind != K_DORPLINO && p.kind != K_DORPLEWIZ && !b.safe(walk.square) &&
      m.skill.waits && !m.waited[size_t(b.current)] && clearer_to_come(v, b.current)) {
    m.waited[size_t(b.current)] = 1;
    return 'W';
  }
  if (walk.square == at || points == 0) return ' ';
  if (const int dir = first_step(b, d, at, walk.square, &v.zone)) return dir_key(dir);
  return ' ';
}

}  // namespace

std::array<double, DORPLE_MOVES_MAX> best_replies(const Board& b, int index) {
  const Skill best_skill;  // the model plays at full strength
  const View v(b, best_skill);
  const Piece& p = b.dorples[size_t(index)];
  const std::vector<float> risk = danger(b, v.o, p.kind, true);
  const std::vector<int> d = v.reach(b.at(p.x, p.y), DORPLE_MOVES_MAX);
  std::array<double, DORPLE_MOVES_MAX> best;
  best.fill(1e18);
  for (size_t i = 0; i < d.size(); ++i) {
    if (d[i] > DORPLE_MOVES_MAX) continue;
    const double c = v.end_cost(int(i), p.kind, risk);
    for (int roll = std::max(d[i], 1); roll <= DORPLE_MOVES_MAX; ++roll)
      best[size_t(roll - 1)] = std::min(best[size_t(roll - 1)], c);
  }
  return best;
}

int dorple_key(const Board& b, Memory& m) {
  m.follow(b);
  if (b.aiming) return aim_key(b, m);
  if (b.busy) return KEY_NONE;
  if (b.current < 0 || size_t(b.current) >= b.dorples.size()) return ' ';
  const Piece& p = b.dorples[size_t(b.current)];
  if (!is_dorple_character(p.kind)) return ' ';
  if (m.stuck(b, p, b.grumjugs)) return ' ';
  return decide(b, m, p);
}

}  // namespace ai
