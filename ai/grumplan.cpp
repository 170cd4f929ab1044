// grumplan.cpp: the computer's Grumjug side. Every key is decided afresh
// from the board. A GrumJug first attacks the Dorple-side characters next to
// it (an attack costs no points, so it tries again until they fall), the
// Dorplettah first; then it boards a GrumBuggy in its square, picks up or
// sets a GrumBomb, or steps toward the square it is sent to: the Dorples'
// likely way home, predicted from their distances to the safe zone, where it
// can stand before they pass, the pieces nearest home and the Dorplettah
// first. A ridden GrumBuggy drives up to four squares to put its riders down
// next to a Dorple-side character (they attack when they are offered again
// in the phase), or else toward the Dorplettah's way. A GrumJug never steps
// onto an armed bomb.
#include <algorithm>
#include <cstdlib>

#include "ai/plan.h"

namespace ai {
namespace {

constexpr int PREDICT = 30;       // squares of a Dorple's way home looked at
// Squares a Dorple walks per turn, on average: the mean of its roll.
constexpr double DORPLE_PACE = (1 + DORPLE_MOVES_MAX) / 2.0;
constexpr int HER_GUARDS = 5;     // GrumJugs sent to the Dorplettah's way
constexpr int HORIZON = 3;        // turns of the Dorple side's moves looked ahead, at most
// A lower level's error in a GrumJug's step, in the measure of coverage()
// per step of error in the Dorples' way home.
constexpr double COVER_NOISE = 0.15;

// What killing a piece of the kind is worth to the Grumjugs.
double kill_value(uint8_t kind) {
  switch (kind) {
    case K_DORPLINO: return 1.5;
    case K_DORPLETTAH: return 10;
    case K_DORPLEWIZ: return 3;
    case K_DORPLE: return 2;
    default: return 0;
  }
}

// What an attack on a square is worth: that of the piece the game attacks
// there (the first kind of GRUMJUG_PREY standing there).
double prey_value(const Board& b, int square) {
  for (uint8_t kind : GRUMJUG_PREY)
    for (const Piece& p : b.dorples)
      if (p.onmap && p.kind == kind && b.at(p.x, p.y) == square) return kill_value(kind);
  return 0;
}

struct Prey {
  int index;
  int square;
  std::vector<int> next;  // the squares its next three turns may cross
  std::vector<int> way;   // its way home further on (predict), nearest first
};

struct View {
  const Board& b;
  int horizon;                // turns of the Dorple side's moves looked ahead
  Occupancy o;
  std::vector<uint8_t> ground;
  std::vector<Prey> targets;  // the Dorplettah first, then nearest home first
  std::vector<int> way;       // steps home over open ground, GrumJugs in the way
  std::vector<uint8_t> ahead; // squares the Dorple side's next moves may cross
  bool predicted = false;     // the targets' ways further on are worked out

  View(const Board& board, int turns_ahead)
      : b(board), horizon(std::clamp(turns_ahead, 1, HORIZON)), o(board),
        ground(jug_ground(board, o)), way(open_way(board, o)), ahead(board.terrain.size(), 0) {
    for (size_t i = 0; i < b.dorples.size(); ++i) {
      const Piece& p = b.dorples[i];
      if (!p.onmap || !is_dorple_character(p.kind)) continue;
      Prey t{int(i), b.at(p.x, p.y), {}, {}};
      t.next = walk(t.square, way);
      for (int s : t.next) ahead[size_t(s)] = 1;
      targets.push_back(std::move(t));
    }
    // Ties keep the list order (a plain sort with the index as the last key:
    // libstdc++'s stable sort draws on a buffer call newer compilers deprecate).
    std::sort(targets.begin(), targets.end(), [&](const Prey& a, const Prey& c) {
      const bool ha = b.dorples[size_t(a.index)].kind == K_DORPLETTAH;
      const bool hc = b.dorples[size_t(c.index)].kind == K_DORPLETTAH;
      if (ha != hc) return ha;
      if (way[size_t(a.square)] != way[size_t(c.square)])
        return way[size_t(a.square)] < way[size_t(c.square)];
      return a.index < c.index;
    });
  }

  static std::vector<int> open_way(const Board& b, const Occupancy& o) {
    std::vector<int> home;
    for (int i = 0; i < int(b.terrain.size()); ++i)
      if (b.safe(i)) home.push_back(i);
    return distances(b, home, step_ground(b, o, K_DORPLE));
  }

  // The squares a piece at `from` walks over on the shortest way home
  // under the step counts `d`, for `horizon` turns of rolls at most.
  std::vector<int> walk(int from, const std::vector<int>& d) const {
    std::vector<int> squares;
    int cur = from;
    if (d[size_t(cur)] >= FAR) return squares;
    for (int k = 1; k <= DORPLE_MOVES_MAX * horizon && !b.safe(cur); ++k) {
      int next = cur;
      for (int dir : DIRS) {
        const int s = b.step(cur, dir);
        if (d[size_t(s)] < d[size_t(next)]) next = s;
      }
      if (next == cur || b.safe(next)) break;
      cur = next;
      squares.push_back(cur);
    }
    return squares;
  }

  // Every target's way home further on: the falling cost to the safe zone,
  // a GrumJug's square counted as three steps (it may be gone by then).
  void predict() {
    if (predicted) return;
    predicted = true;
    const std::vector<int> home = home_cost(b, o, 3);
    for (Prey& t : targets) {
      int cur = t.square;
      for (int n = 0; n < PREDICT && !b.safe(cur); ++n) {
        int next = -1;
        for (int dir : DIRS) {
          const int s = b.step(cur, dir);
          if (takes_steps(b.terrain[size_t(s)]) && !o.bomb[size_t(s)] &&
              (next < 0 || home[size_t(s)] < home[size_t(next)]))
            next = s;
        }
        if (next < 0 || home[size_t(next)] >= home[size_t(cur)]) break;
        t.way.push_back(next);
        cur = next;
      }
    }
  }

  // The square of the way a GrumJug at `from` can reach before the Dorple
  // passes it, and how many turns it needs; the last open square of the way
  // when it is too late for every other.
  std::pair<int, int> intercept(int from, const Prey& t) const {
    int last = -1;
    for (size_t i = 0; i < t.way.size(); ++i) {
      const int s = t.way[i];
      if (b.safe(s)) break;
      last = s;
      const int turns = b.chebyshev(from, s);
      if (turns <= double(i + 1) / DORPLE_PACE) return {s, turns};
    }
    if (last < 0) return {t.square, b.chebyshev(from, t.square)};
    return {last, b.chebyshev(from, last) + 100};
  }
};

// The narrowest place between the Dorple side and the safe zone, when the
// GrumJugs can hold every square of it: each square gets the nearest jug,
// sent there to stay (posts[jug] = 1). All Dorple-side characters are cut
// off if that can be done, else the Dorplettah.
void hold_narrows(View& v, const std::vector<int>& jugs, std::vector<int>& sent,
                  std::vector<uint8_t>& posts) {
  const Board& b = v.b;
  std::vector<int> all, her;
  for (const Prey& t : v.targets) {
    all.push_back(t.square);
    if (b.dorples[size_t(t.index)].kind == K_DORPLETTAH) her.push_back(t.square);
  }
  const int limit = int(jugs.size());
  std::vector<int> cut = narrowest(b, v.o, all, limit);
  if (cut.empty() && !her.empty()) cut = narrowest(b, v.o, her, limit);
  struct Claim { int d, square, jug, order; };
  std::vector<Claim> claims;
  for (int c : cut) {
    const std::vector<int> d = distances(b, {c}, v.ground);
    for (int j : jugs) {
      const int at = b.at(b.grumjugs[size_t(j)].x, b.grumjugs[size_t(j)].y);
      if (d[size_t(at)] < FAR) claims.push_back({d[size_t(at)], c, j, int(claims.size())});
    }
  }
  std::sort(claims.begin(), claims.end(), [](const Claim& a, const Claim& c) {
    return a.d != c.d ? a.d < c.d : a.order < c.order;  // ties in the order found
  });
  // The Dorple side's turns to each square of the cut, at its average pace.
  const std::vector<int> reach = distances(b, all, step_ground(b, v.o, K_DORPLE));
  std::vector<uint8_t> held(b.terrain.size(), 0);
  std::vector<int> holder(b.grumjugs.size(), -1);
  size_t holds = 0;
  for (const Claim& c : claims) {
    if (held[size_t(c.square)] || holder[size_t(c.jug)] >= 0) continue;
    // A post the GrumJug cannot reach before the Dorples is no post: the
    // place is not held, and the jugs do better where they are needed.
    if (c.d > reach[size_t(c.square)] / DORPLE_PACE) return;
    held[size_t(c.square)] = 1;
    holder[size_t(c.jug)] = c.square;
    ++holds;
  }
  if (holds < cut.size()) return;
  for (size_t j = 0; j < holder.size(); ++j)
    if (holder[j] >= 0) {
      sent[j] = holder[j];
      posts[j] = POST;
    }
}

// The square each GrumJug is sent to (-1: none), by its index: first the
// posts of the narrowest place; then the Dorplettah's way gets up to
// HER_GUARDS of them, every other Dorple-side character one, each the jug
// that gets there soonest; jugs left over go to the Dorplettah's way too.
// An empty working GrumBuggy gets the nearest GrumJug not at a post within
// FERRY_REACH steps, to board it: the buggy's four squares a turn and the
// riders' drop are the Grumjugs' only fast pieces.
constexpr int FERRY_REACH = 8;

void send_ferries(View& v, const std::vector<int>& jugs, std::vector<int>& sent,
                  std::vector<uint8_t>& posts) {
  const Board& b = v.b;
  for (const Piece& g : b.grumjugs) {
    if (!g.onmap || g.kind != K_GRUMBUGGY || g.cargo != NOTHING) continue;
    const int square = b.at(g.x, g.y);
    std::vector<uint8_t> pass = v.ground;
    pass[size_t(square)] = 1;
    const std::vector<int> d = distances(b, {square}, pass, nullptr, FERRY_REACH);
    int best = -1, bestd = FERRY_REACH + 1;
    for (int j : jugs) {
      const Piece& jug = b.grumjugs[size_t(j)];
      const int steps = d[size_t(b.at(jug.x, jug.y))];
      if (sent[size_t(j)] < 0 && steps < bestd) {
        best = j;
        bestd = steps;
      }
    }
    if (best >= 0) {
      sent[size_t(best)] = square;
      posts[size_t(best)] = FERRY;
    }
  }
}

// Worked out once a phase.
std::vector<int> send_jugs(View& v, const Skill& skill, std::vector<uint8_t>& posts) {
  const Board& b = v.b;
  v.predict();
  std::vector<int> sent(b.grumjugs.size(), -1), jugs;
  posts.assign(b.grumjugs.size(), 0);
  for (size_t i = 0; i < b.grumjugs.size(); ++i)
    if (b.grumjugs[i].onmap && b.grumjugs[i].kind == K_GRUMJUG) jugs.push_back(int(i));
  hold_narrows(v, jugs, sent, posts);
  if (skill.ferries) send_ferries(v, jugs, sent, posts);
  auto at = [&](int j) { return b.at(b.grumjugs[size_t(j)].x, b.grumjugs[size_t(j)].y); };
  for (const Prey& t : v.targets) {
    const bool her = b.dorples[size_t(t.index)].kind == K_DORPLETTAH;
    for (int k = 0; k < (her ? HER_GUARDS : 1); ++k) {
      int best = -1, bestturns = FAR, bestsquare = -1;
      for (int j : jugs) {
        if (sent[size_t(j)] >= 0) continue;
        const auto [square, turns] = v.intercept(at(j), t);
        if (turns < bestturns) {
          best = j;
          bestturns = turns;
          bestsquare = square;
        }
      }
      if (best >= 0) sent[size_t(best)] = bestsquare;
    }
  }
  if (!v.targets.empty())
    for (int j : jugs)
      if (sent[size_t(j)] < 0) sent[size_t(j)] = v.intercept(at(j), v.targets.front()).first;
  return sent;
}

int target_of(View& v, Memory& m, int jugindex) {
  if (m.targets.empty()) m.targets = send_jugs(v, m.skill, m.posts);
  return size_t(jugindex) < m.targets.size() ? m.targets[size_t(jugindex)] : -1;
}

// The post of the narrowest place the GrumJug holds, or -1.
int post_of(View& v, Memory& m, int jugindex) {
  const int target = target_of(v, m, jugindex);
  return size_t(jugindex) < m.posts.size() && m.posts[size_t(jugindex)] == POST ? target : -1;
}

int nearest_prey(const View& v, int square) {
  int best = FAR;
  for (const Prey& t : v.targets) best = std::min(best, v.b.chebyshev(square, t.square));
  return best;
}

// The neighbour with the best attack, or 0.
int attack_dir(const Board& b, int at) {
  int best = 0;
  double bestv = 0;
  for (int dir : DIRS) {
    const double value = prey_value(b, b.step(at, dir));
    if (value > bestv) {
      best = dir;
      bestv = value;
    }
  }
  return best;
}

int piece_at(const Board& b, int square, uint8_t kind) {
  for (size_t i = 0; i < b.grumjugs.size(); ++i) {
    const Piece& p = b.grumjugs[i];
    if (p.onmap && p.kind == kind && b.at(p.x, p.y) == square) return int(i);
  }
  return -1;
}

// A GrumBuggy here that a GrumJug can ride: working and without a rider.
bool free_buggy(const Board& b, int square) {
  const int i = piece_at(b, square, K_GRUMBUGGY);
  return i >= 0 && b.grumjugs[size_t(i)].cargo == NOTHING;
}

// One step toward `target` over safe ground, or 0 to stay.
int step_toward(const View& v, int from, int target) {
  const Board& b = v.b;
  if (target < 0 || target == from) return 0;
  std::vector<uint8_t> pass = v.ground;
  pass[size_t(target)] = 1;
  const std::vector<int> d = distances(b, {target}, pass);
  int best = 0, bestd = d[size_t(from)];
  for (int dir : DIRS) {
    const int s = b.step(from, dir);
    if (!v.ground[size_t(s)] || v.o.prey[size_t(s)]) continue;
    if (d[size_t(s)] < bestd) {
      best = dir;
      bestd = d[size_t(s)];
    }
  }
  return best;
}

// On the way of a Dorple-side character, a few squares ahead of it: a
// bomb set here is in its way.
bool bomb_site(View& v, int square) {
  v.predict();
  for (const Prey& t : v.targets)
    for (size_t i = 1; i < t.way.size() && i < 12; ++i)
      if (t.way[i] == square) return true;
  return false;
}

// A square next to `at` to step off a bomb just set.
int step_off(const View& v, int at, int target) {
  if (const int dir = step_toward(v, at, target)) return dir;
  for (int dir : DIRS) {
    const int s = v.b.step(at, dir);
    if (v.ground[size_t(s)] && !v.o.prey[size_t(s)] && !v.o.loose[size_t(s)]) return dir;
  }
  return 0;
}

// How much of the Dorple side's next moves GrumJugs can strike at, when the
// jug at `from` stands at `to`. Each Dorple-side character is taken to walk
// its rolls along the shortest open way home: after h turns it stands k
// squares along it with the chance that h dice sum to k. A GrumJug that can
// walk there in h steps (the last one an attack) strikes at it then. The
// next turn counts most, the Dorplettah most of all.
constexpr double TURN_WEIGHT[HORIZON + 1] = {0, 1, 0.6, 0.35};

// The chance that h rolls of a Dorple sum to k, for h up to HORIZON.
double dice(int h, int k) {
  constexpr int FACES = DORPLE_MOVES_MAX;
  static double table[HORIZON + 1][FACES * HORIZON + 1] = {};
  if (table[1][1] == 0) {
    table[0][0] = 1;
    for (int n = 1; n <= HORIZON; ++n)
      for (int sum = n; sum <= FACES * n; ++sum)
        for (int face = 1; face <= FACES && face <= sum; ++face)
          table[n][sum] += table[n - 1][sum - face] / FACES;
  }
  return h >= 0 && h <= HORIZON && k >= 0 && k <= FACES * HORIZON ? table[h][k] : 0;
}

// `others`: how many steps the other GrumJugs need to strike at each
// square; `ground`: where GrumJugs walk (and strike).
double coverage(const View& v, int from, int to, const std::vector<int>& others,
                const std::vector<uint8_t>& ground) {
  const Board& b = v.b;
  const std::vector<int> mine = distances(b, {to}, ground, nullptr, v.horizon);
  // The jug changes the Dorples' shortest ways only by standing in one.
  std::vector<int> changed;
  if (to != from && v.ahead[size_t(to)]) {
    Occupancy o = v.o;
    --o.jug[size_t(from)];
    ++o.jug[size_t(to)];
    changed = View::open_way(b, o);
  }
  const std::vector<int>& d = changed.empty() ? v.way : changed;
  double total = 0;
  for (const Prey& t : v.targets) {
    const uint8_t kind = b.dorples[size_t(t.index)].kind;
    const double w = kind == K_DORPLETTAH ? 10 : kind == K_DORPLINO ? 0.5 : 1;
    const std::vector<int> squares = changed.empty() ? t.next : v.walk(t.square, d);
    if (d[size_t(t.square)] >= FAR && std::min(others[size_t(t.square)], mine[size_t(t.square)]) <= 1)
      total += w;
    for (size_t k = 0; k < squares.size(); ++k) {
      const size_t s = size_t(squares[k]);
      for (int h = std::max(1, std::min(others[s], mine[s])); h <= v.horizon; ++h)
        total += w * TURN_WEIGHT[h] * dice(h, int(k) + 1);
    }
  }
  return total;
}

// The step (or 0 to stay) that stands GrumJugs next to most of the Dorple
// side's next move; -1 when no step changes that. A lower level errs by
// the skill's noise.
int covering_step(const View& v, const Skill& skill, int at) {
  const Board& b = v.b;
  std::vector<uint8_t> ground = v.ground;
  for (size_t i = 0; i < ground.size(); ++i) ground[i] = ground[i] || v.o.prey[i];
  std::vector<int> jugs;
  for (int i = 0; i < int(b.terrain.size()); ++i)
    if (v.o.jug[size_t(i)] > (i == at ? 1 : 0)) jugs.push_back(i);
  const std::vector<int> others = distances(b, jugs, ground, nullptr, v.horizon);
  auto error = [&](int dir) { return COVER_NOISE * skill.error(b.turns, b.current, at * 10 + dir); };
  const double stay = coverage(v, at, at, others, ground);
  double best = stay;
  int bestdir = 0;
  bool differs = false;
  for (int dir : DIRS) {
    const int s = b.step(at, dir);
    if (!v.ground[size_t(s)] || v.o.prey[size_t(s)]) continue;
    const double c = coverage(v, at, s, others, ground);
    if (c != stay) differs = true;
    if (c + error(dir) > best + error(bestdir) + 1e-9) {
      best = c;
      bestdir = dir;
    }
  }
  return differs ? bestdir : -1;
}

// The Dorplettah's best reply, the mean over her rolls of the Dorple plan's
// cost, when the GrumJug under command stands at `to`: the higher, the
// worse her next move.
double her_reply(const Board& b, int her, int to) {
  Board moved = b;
  Piece& jug = moved.grumjugs[size_t(b.current)];
  jug.x = int16_t(moved.sx(to));
  jug.y = int16_t(moved.sy(to));
  double sum = 0;
  for (const double c : best_replies(moved, her)) sum += c;
  return sum / DORPLE_MOVES_MAX;
}

// A reply worth less than this is no reason to step.
constexpr double REPLY_GAIN = 0.5;

// The step (or 0 to stay) of a GrumJug within the Dorplettah's reach that
// leaves her the worst best reply; -1 when she is out of its reach or no
// step changes her reply by REPLY_GAIN.
int reply_step(const View& v, int at) {
  const Board& b = v.b;
  int her = -1;
  for (size_t i = 0; i < b.dorples.size(); ++i)
    if (b.dorples[i].onmap && b.dorples[i].kind == K_DORPLETTAH) her = int(i);
  if (her < 0) return -1;
  const Piece& h = b.dorples[size_t(her)];
  if (b.chebyshev(at, b.at(h.x, h.y)) > DORPLE_MOVES_MAX + 2) return -1;
  const double stay = her_reply(b, her, at);
  double best = stay;
  int bestdir = 0;
  for (int dir : DIRS) {
    const int s = b.step(at, dir);
    if (!v.ground[size_t(s)] || v.o.prey[size_t(s)]) continue;
    const double c = her_reply(b, her, s);
    if (c > best + 1e-9) {
      best = c;
      bestdir = dir;
    }
  }
  return best > stay + REPLY_GAIN ? bestdir : -1;
}

int jug_key(const Board& b, Memory& m, const Piece& p) {
  View v(b, m.skill.horizon);
  const int at = b.at(p.x, p.y);
  if (const int dir = attack_dir(b, at)) return dir_key(dir);
  if (m.bomb_square == at) {
    if (const int dir = step_off(v, at, target_of(v, m, b.current))) return dir_key(dir);
    return ' ';
  }
  if (const int post = post_of(v, m, b.current); post >= 0) {
    if (post == at || p.movement <= 0) return ' ';
    const int dir = step_toward(v, at, post);
    return dir ? dir_key(dir) : ' ';
  }
  const int far = nearest_prey(v, at);
  if (m.skill.rides && free_buggy(b, at) && far >= 2) return 'R';
  if (const int target = target_of(v, m, b.current);
      size_t(b.current) < m.posts.size() && m.posts[size_t(b.current)] == FERRY && target != at &&
      free_buggy(b, target) && p.movement > 0 && far >= 2)
    if (const int dir = step_toward(v, at, target)) return dir_key(dir);
  if (p.cargo == NOTHING && v.o.loose[size_t(at)]) return 'p';
  if (p.movement <= 0) return ' ';
  if (p.cargo == K_GRUMBOMB && bomb_site(v, at) && step_off(v, at, -1)) {
    m.bomb_square = at;
    return 'S';
  }
  // A buggy or a loose bomb next to a GrumJug with nobody near: fetch it.
  if (far > 6 && m.skill.rides)
    for (int dir : DIRS) {
      const int s = b.step(at, dir);
      if (v.ground[size_t(s)] && free_buggy(b, s)) return dir_key(dir);
    }
  if (far > 3 && p.cargo == NOTHING)
    for (int dir : DIRS) {
      const int s = b.step(at, dir);
      if (v.ground[size_t(s)] && v.o.loose[size_t(s)]) return dir_key(dir);
    }
  if (m.skill.replies)
    if (const int dir = reply_step(v, at); dir > 0) return dir_key(dir);
  if (const int dir = covering_step(v, m.skill, at); dir >= 0) return dir ? dir_key(dir) : ' ';
  if (const int dir = step_toward(v, at, target_of(v, m, b.current))) return dir_key(dir);
  return ' ';
}

// ---- GrumBuggies -------------------------------------------------------------

// Riders that can still attack in this phase once put down.
int fresh_riders(const Board& b, const Piece& p) {
  int n = 0;
  for (int ref : {p.cargoref, p.cargo2ref})
    if (ref >= 0 && b.grumjugs[size_t(ref)].kind == K_PASSENGER &&
        b.grumjugs[size_t(ref)].movement > 0)
      ++n;
  return n;
}

double drop_value(const Board& b, int square) {
  double v = 0;
  for (int dir : DIRS) v = std::max(v, prey_value(b, b.step(square, dir)));
  return v;
}

int buggy_key(const Board& b, const Skill& skill, const Piece& p) {
  View v(b, skill.horizon);
  const int at = b.at(p.x, p.y);
  const int points = std::max<int>(p.movement, 0);
  const std::vector<uint8_t> drive = step_ground(b, v.o, K_GRUMBUGGY);
  const std::vector<uint8_t>& marked = b.spell;  // a spell breaks the buggy down
  const std::vector<int> d = distances(b, {at}, drive, &marked, points);

  if (fresh_riders(b, p) > 0) {
    int best = -1;
    double bestv = 0;
    for (size_t i = 0; i < d.size(); ++i) {
      if (d[i] > points) continue;
      const double value = drop_value(b, int(i)) - 0.01 * d[i];
      if (value > bestv) {
        best = int(i);
        bestv = value;
      }
    }
    if (best == at) return 'D';
    if (best >= 0)
      if (const int dir = first_step(b, d, at, best, &marked)) return dir_key(dir);
  }
  if (points <= 0 || v.targets.empty()) return ' ';
  // Toward the Dorplettah's way, a few squares ahead of her, never onto a
  // spell.
  v.predict();
  const Prey& t = v.targets.front();
  const int goal = t.way.empty() ? t.square : t.way[std::min<size_t>(t.way.size() - 1, 4)];
  std::vector<uint8_t> pass = drive;
  for (size_t i = 0; i < pass.size(); ++i) pass[i] = pass[i] && !marked[i];
  pass[size_t(goal)] = 1;
  const std::vector<int> back = distances(b, {goal}, pass);
  int bestdir = 0, bestd = back[size_t(at)];
  for (int dir : DIRS) {
    const int s = b.step(at, dir);
    if (!pass[size_t(s)] || b.safe(s)) continue;
    if (back[size_t(s)] < bestd) {
      bestdir = dir;
      bestd = back[size_t(s)];
    }
  }
  return bestdir ? dir_key(bestdir) : ' ';
}

}  // namespace

int grumjug_key(const Board& b, Memory& m) {
  m.follow(b);
  if (b.busy) return KEY_NONE;
  if (b.current < 0 || size_t(b.current) >= b.grumjugs.size()) return ' ';
  const Piece& p = b.grumjugs[size_t(b.current)];
  if (m.stuck(b, p, b.dorples)) return ' ';
  if (p.kind == K_GRUMJUG) return jug_key(b, m, p);
  if (p.kind == K_GRUMBUGGY) return buggy_key(b, m.skill, p);
  return ' ';
}

}  // namespace ai
