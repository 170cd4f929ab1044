// board.cpp: the players' measures of the board (see board.h).
#include "ai/board.h"

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <utility>

#include "platform/platform.h"

namespace ai {

const int DIRS[8] = {8, 2, 4, 6, 7, 9, 1, 3};

namespace {

constexpr int SCANS[10] = {0, SCAN_END, SCAN_DOWN, SCAN_PGDN, SCAN_LEFT,
                           0, SCAN_RIGHT, SCAN_HOME, SCAN_UP, SCAN_PGUP};

int wrap(int v, int size) {
  v %= size;
  return v < 0 ? v + size : v;
}

// The chances danger() counts that a Grumjug kills a piece of the kind: by
// a GrumJug standing next to it when the phase begins, and by a rider a
// GrumBuggy puts down next to it. From the game's fight rules: a GrumJug's
// blow wins on 1 to grumjug_wins_up_to(kind) of DIE_FACES; a Dorplino
// answers a miss with its own blow (it wins on 1 to DORPLINO_WINS_UP_TO),
// the two striking in turn until one falls. The other kinds cannot strike
// back, so a GrumJug standing next to one strikes again after a miss, where
// a rider has its one blow. Rounded as the planners were tuned with them:
// the GrumJug's chance to hundredths (two in three against a Dorplino, 0.97
// against the others), the rider's down to tenths (0.6 and 0.8: it may
// miss its moment).
struct KillChances {
  float jug, rider;
};

// A chance from its whole hundredths or tenths (the rounding is done in
// whole numbers before).
float hundredths(int h) { return float(h) / 100.0f; }
float tenths(int t) { return float(t) / 10.0f; }

KillChances kill_chances_of(uint8_t kind) {
  const int n = DIE_FACES, win = grumjug_wins_up_to(kind), miss = n - win;
  if (kind == K_DORPLINO) {
    // Each round of blows the GrumJug wins win / n, and n - answered of the
    // Dorplino's answers to its misses fail too: it wins the exchange
    // win * n out of n * n - miss * (n - answered).
    const int answered = DORPLINO_WINS_UP_TO;
    const int fight = win * n, of = n * n - miss * (n - answered);
    return {hundredths((200 * fight + of) / (2 * of)), tenths(10 * fight / of)};
  }
  // One blow wins win / n; a second after a miss leaves miss * miss of n * n.
  const int twice = n * n - miss * miss;
  return {hundredths((200 * twice + n * n) / (2 * n * n)), tenths(10 * win / n)};
}

}  // namespace

int Board::at(int x, int y) const { return wrap(x, width) + wrap(y, height) * width; }

void Board::link() const {
  around_.resize(terrain.size() * 10);
  for (size_t i = 0; i < terrain.size(); ++i)
    for (int dir = 0; dir <= 9; ++dir) {
      int dx, dy;
      getdeltas(uint8_t(dir), dx, dy);
      around_[i * 10 + size_t(dir)] = at(sx(int(i)) + dx, sy(int(i)) + dy);
    }
}

int Board::chebyshev(int a, int b) const {
  int dx = std::abs(sx(a) - sx(b)), dy = std::abs(sy(a) - sy(b));
  dx = std::min(dx, width - dx);
  dy = std::min(dy, height - dy);
  return std::max(dx, dy);
}

int dir_key(int dir) { return KEY_EXTENDED | SCANS[dir]; }

bool is_ridden_buggy(const Piece& p) {
  return p.kind == K_GRUMBUGGY && p.onmap && p.cargo == K_PASSENGER;
}

Occupancy::Occupancy(const Board& b) {
  const size_t n = b.terrain.size();
  jug.assign(n, 0);
  bomb.assign(n, 0);
  loose.assign(n, 0);
  prey.assign(n, 0);
  for (const Piece& p : b.grumjugs) {
    if (!p.onmap) continue;
    const size_t i = size_t(b.at(p.x, p.y));
    if (p.kind == K_GRUMJUG) ++jug[i];
    if (p.kind == K_GRUMBOMB_SET) bomb[i] = 1;
    if (p.kind == K_GRUMBOMB) loose[i] = 1;
  }
  for (const Piece& p : b.dorples)
    if (p.onmap && is_dorple_character(p.kind)) prey[size_t(b.at(p.x, p.y))] = 1;
}

std::vector<int> distances(const Board& b, const std::vector<int>& from,
                           const std::vector<uint8_t>& pass, const std::vector<uint8_t>* stop,
                           int limit) {
  std::vector<int> d(b.terrain.size(), FAR);
  std::vector<int> queue;
  queue.reserve(b.terrain.size());
  for (int f : from)
    if (d[size_t(f)] != 0) {
      d[size_t(f)] = 0;
      queue.push_back(f);
    }
  for (size_t head = 0; head < queue.size(); ++head) {
    const int i = queue[head];
    if (d[size_t(i)] >= limit) continue;
    if (stop && (*stop)[size_t(i)] && d[size_t(i)] > 0) continue;
    for (int dir : DIRS) {
      const int n = b.step(i, dir);
      if (!pass[size_t(n)] || d[size_t(n)] != FAR) continue;
      d[size_t(n)] = d[size_t(i)] + 1;
      queue.push_back(n);
    }
  }
  return d;
}

std::vector<uint8_t> step_ground(const Board& b, const Occupancy& o, uint8_t kind) {
  const bool passes = passes_grumjugs(kind);
  std::vector<uint8_t> g(b.terrain.size());
  for (size_t i = 0; i < g.size(); ++i)
    g[i] = takes_steps(b.terrain[i]) && (passes || !o.jug[i]) && !o.bomb[i];
  return g;
}

std::vector<uint8_t> jug_ground(const Board& b, const Occupancy& o) {
  std::vector<uint8_t> g(b.terrain.size());
  for (size_t i = 0; i < g.size(); ++i) g[i] = b.terrain[i] == CLASS_OPEN && !o.bomb[i];
  return g;
}

std::vector<int> home_cost(const Board& b, const Occupancy& o, int jugcost) {
  const int n = int(b.terrain.size());
  std::vector<int> cost(size_t(n), FAR);
  using Entry = std::pair<int, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
  for (int i = 0; i < n; ++i)
    if (b.safe(i)) {
      cost[size_t(i)] = 0;
      queue.push({0, i});
    }
  while (!queue.empty()) {
    const auto [c, i] = queue.top();
    queue.pop();
    if (c != cost[size_t(i)]) continue;
    for (int dir : DIRS) {
      const int m = b.step(i, dir);
      if (!b.open(m) || o.bomb[size_t(m)]) continue;
      const int next = c + (o.jug[size_t(m)] ? jugcost : 1);
      if (next < cost[size_t(m)]) {
        cost[size_t(m)] = next;
        queue.push({next, m});
      }
    }
  }
  return cost;
}

std::vector<float> danger(const Board& b, const Occupancy& o, uint8_t kind, bool buggies) {
  const size_t n = b.terrain.size();
  std::vector<float> survive(n, 1.0f);
  auto threaten = [&](int centre, float p) {
    for (int dir : DIRS) survive[size_t(b.step(centre, dir))] *= 1.0f - p;
  };
  const KillChances kills = kill_chances_of(kind);
  for (const Piece& p : b.grumjugs)
    if (p.onmap && p.kind == K_GRUMJUG) threaten(b.at(p.x, p.y), kills.jug);

  // A ridden GrumBuggy drives up to its BUGGY_MOVES steps (a spell-marked
  // square stops it) and drops its riders, who attack next to where they
  // stand.
  const std::vector<uint8_t> drive = step_ground(b, o, K_GRUMBUGGY);
  for (const Piece& p : b.grumjugs) {
    if (!buggies || !is_ridden_buggy(p)) continue;
    const int riders = 1 + (p.cargo2 == K_PASSENGER);
    const std::vector<int> d = distances(b, {b.at(p.x, p.y)}, drive, &b.spell, BUGGY_MOVES);
    std::vector<uint8_t> hit(n, 0);
    for (size_t i = 0; i < n; ++i) {
      if (d[i] > BUGGY_MOVES) continue;
      hit[i] = 1;
      for (int dir : DIRS) hit[size_t(b.step(int(i), dir))] = 1;
    }
    for (size_t i = 0; i < n; ++i)
      if (hit[i])
        for (int r = 0; r < riders; ++r) survive[i] *= 1.0f - kills.rider;
  }
  for (float& s : survive) s = 1.0f - s;
  return survive;
}

// The cut is found by augmenting paths over the squares, each square able
// to carry one path (the squares of `from` any number), each step and the
// step into the safe zone any number.
std::vector<int> narrowest(const Board& b, const Occupancy& o, const std::vector<int>& from,
                           int limit) {
  const int n = int(b.terrain.size());
  std::vector<uint8_t> ground(static_cast<size_t>(n)), source(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) ground[size_t(i)] = b.open(i) && !o.bomb[size_t(i)];
  for (int f : from) source[size_t(f)] = 1;
  std::vector<int> used(size_t(n), 0);        // paths through the square
  std::vector<int> flow(size_t(n) * 10, 0);   // paths stepping from the square in a direction
  // Nodes: 2i the way into square i, 2i+1 the way out of it; 2n the safe zone.
  const int sink = 2 * n;
  auto opposite = [](int dir) { return 10 - dir; };
  std::vector<int> parent(size_t(2 * n + 1));
  std::vector<int> queue;
  auto search = [&](bool augment) -> bool {
    std::fill(parent.begin(), parent.end(), -2);
    queue.clear();
    for (int f : from) {
      if (parent[2 * size_t(f)] != -2) continue;
      parent[2 * size_t(f)] = -1;
      queue.push_back(2 * f);
    }
    for (size_t head = 0; head < queue.size(); ++head) {
      const int node = queue[head], i = node / 2;
      auto visit = [&](int next) {
        if (parent[size_t(next)] != -2) return false;
        parent[size_t(next)] = node;
        queue.push_back(next);
        return next == sink;
      };
      if (node % 2 == 0) {  // into square i: through it, or back along a step into it
        if ((source[size_t(i)] || used[size_t(i)] == 0) && visit(node + 1)) break;
        for (int dir : DIRS) {
          const int u = b.step(i, opposite(dir));
          if (flow[size_t(u) * 10 + size_t(dir)] > 0 && visit(2 * u + 1)) break;
        }
      } else {  // out of square i: a step on, or back through it
        if (used[size_t(i)] > 0 && visit(node - 1)) break;
        bool reached = false;
        for (int dir : DIRS) {
          const int v = b.step(i, dir);
          if (b.safe(v)) reached = visit(sink);
          else if (ground[size_t(v)]) reached = visit(2 * v);
          if (reached) break;
        }
        if (reached) break;
      }
    }
    if (!augment || parent[size_t(sink)] == -2) return parent[size_t(sink)] != -2;
    for (int node = sink; parent[size_t(node)] >= 0; node = parent[size_t(node)]) {
      const int prev = parent[size_t(node)];
      const int i = prev / 2;
      if (node == sink) {
        for (int dir : DIRS)
          if (b.safe(b.step(i, dir))) {
            ++flow[size_t(i) * 10 + size_t(dir)];
            break;
          }
      } else if (prev % 2 == 0 && node == prev + 1) {
        ++used[size_t(i)];
      } else if (prev % 2 == 1 && node == prev - 1) {
        --used[size_t(i)];
      } else if (prev % 2 == 1) {  // a step from i into node / 2
        for (int dir : DIRS)
          if (b.step(i, dir) == node / 2) {
            ++flow[size_t(i) * 10 + size_t(dir)];
            break;
          }
      } else {  // back along a step from node / 2 into i
        for (int dir : DIRS)
          if (b.step(node / 2, dir) == i && flow[size_t(node / 2) * 10 + size_t(dir)] > 0) {
            --flow[size_t(node / 2) * 10 + size_t(dir)];
            break;
          }
      }
    }
    return true;
  };
  int paths = 0;
  while (search(true))
    if (++paths > limit) return {};
  if (paths == 0) return {};
  // Nearest the safe zone: the squares whose way out still reaches it
  // backwards while their way in does not.
  std::vector<uint8_t> late(size_t(2 * n + 1), 0);
  std::vector<int> back = {sink};
  late[size_t(sink)] = 1;
  for (size_t head = 0; head < back.size(); ++head) {
    const int node = back[head];
    auto reach = [&](int prev) {
      if (late[size_t(prev)]) return;
      late[size_t(prev)] = 1;
      back.push_back(prev);
    };
    if (node == sink) {
      for (int i = 0; i < n; ++i)
        if (ground[size_t(i)])
          for (int dir : DIRS)
            if (b.safe(b.step(i, dir))) {
              reach(2 * i + 1);
              break;
            }
      continue;
    }
    const int i = node / 2;
    if (node % 2 == 1) {  // out of i: reached from into i when i has room
      if (source[size_t(i)] || used[size_t(i)] == 0) reach(node - 1);
      for (int dir : DIRS) {  // or from the way into a square it steps back out of
        const int v = b.step(i, dir);
        if (!b.safe(v) && ground[size_t(v)] && flow[size_t(i) * 10 + size_t(dir)] > 0) reach(2 * v);
      }
    } else {  // into i: from every square stepping into it, and back through i
      for (int dir : DIRS) {
        const int u = b.step(i, opposite(dir));
        if (ground[size_t(u)]) reach(2 * u + 1);
      }
      if (used[size_t(i)] > 0) reach(node + 1);
    }
  }
  std::vector<int> cut;
  for (int i = 0; i < n; ++i)
    if (ground[size_t(i)] && !source[size_t(i)] && late[2 * size_t(i) + 1] && !late[2 * size_t(i)])
      cut.push_back(i);
  return cut;
}

int first_step(const Board& b, const std::vector<int>& dfrom, int from, int to,
               const std::vector<uint8_t>* stop) {
  if (to == from || dfrom[size_t(to)] >= FAR) return 0;
  int cur = to;
  while (dfrom[size_t(cur)] > 1) {
    int next = -1;
    for (int dir : DIRS) {
      const int n = b.step(cur, dir);
      if (dfrom[size_t(n)] != dfrom[size_t(cur)] - 1) continue;
      if (stop && (*stop)[size_t(n)] && n != from) continue;
      next = n;
      break;
    }
    if (next < 0) return 0;
    cur = next;
  }
  for (int dir : DIRS)
    if (b.step(from, dir) == cur) return dir;
  return 0;
}

}  // namespace ai
