// reach.cpp: the reach of a piece and the squares the Grumjugs threaten,
// found by a breadth-first walk over the pieces' own step rules.
#include "game/aids/reach.h"

#include <cstdlib>

namespace {

constexpr int R = squareset::RANGE;
constexpr int SIDE = 2 * R + 1;

// The walk: offsets from the start square reached with each number of
// steps; `mover` takes the steps and `points` bounds them.
void walk(const dorplepiece* mover, int sx, int sy, int points, squareset& reached) {
  if (points > R) points = R;
  int qx[SIDE * SIDE], qy[SIDE * SIDE], depth[SIDE * SIDE];
  bool seen[SIDE][SIDE] = {};
  int head = 0, tail = 0;
  seen[R][R] = true;
  qx[tail] = 0, qy[tail] = 0, depth[tail++] = 0;
  const animap* map = mover->map;
  while (head < tail) {
    const int ox = qx[head], oy = qy[head], d = depth[head++];
    if (d >= points) continue;
    const int fx = map->wrapcolumn(sx + ox), fy = map->wraprow(sy + oy);
    if (d > 0 && mover->stops_on(fx, fy)) continue;
    for (uint8_t dir = 1; dir <= 9; ++dir) {
      if (dir == 5) continue;
      int dx, dy;
      getdeltas(dir, dx, dy);
      const int nx = ox + dx, ny = oy + dy;
      if (std::abs(nx) > R || std::abs(ny) > R || seen[nx + R][ny + R]) continue;
      const stepresult r = mover->step_from(fx, fy, dir);
      if (r == stepresult::blocked) continue;
      seen[nx + R][ny + R] = true;
      reached.add(nx, ny);
      if (r == stepresult::steps) qx[tail] = nx, qy[tail] = ny, depth[tail++] = d + 1;
    }
  }
}

// Adds to `out` the squares the Grumjug `jug` may step or strike into from
// square (x, y), which lies at offset (ox, oy) from the centre of `out`.
void strikes_from(const dorplepiece* jug, int x, int y, int ox, int oy, squareset& out) {
  const animap* map = jug->map;
  const int fx = map->wrapcolumn(x), fy = map->wraprow(y);
  for (uint8_t dir = 1; dir <= 9; ++dir) {
    if (dir == 5 || jug->step_from(fx, fy, dir) == stepresult::blocked) continue;
    int dx, dy;
    getdeltas(dir, dx, dy);
    out.add(ox + dx, oy + dy);
  }
}

}  // namespace

void squareset::add(int dx, int dy) {
  if (std::abs(dx) <= R && std::abs(dy) <= R) in[dx + R][dy + R] = true;
}

bool squareset::has(int dx, int dy) const {
  return std::abs(dx) <= R && std::abs(dy) <= R && in[dx + R][dy + R];
}

int squareset::count() const {
  int n = 0;
  for (const auto& column : in)
    for (bool b : column) n += b;
  return n;
}

int column_offset(const animap* map, int x, int cx) {
  const int d = map->wrapcolumn(x - cx);
  return d > map->width / 2 ? d - map->width : d;
}

int row_offset(const animap* map, int y, int cy) {
  const int d = map->wraprow(y - cy);
  return d > map->height / 2 ? d - map->height : d;
}

void reach_squares(const dorplepiece* piece, int points, squareset& out) {
  if (!piece->map || points <= 0) return;
  walk(piece, piece->x, piece->y, points, out);
}

void threat_squares(animap* map, int cx, int cy, squareset& out) {
  // A piece further than this from the centre reaches nothing of the set.
  constexpr int FAR = R + BUGGY_MOVES + 1;
  for (int i = 0; i < numgrumjugs; ++i) {
    const dorplepiece* p = grumjugs[i];
    if (p->map != map) continue;
    const int ox = column_offset(map, p->x, cx), oy = row_offset(map, p->y, cy);
    if (std::abs(ox) > FAR || std::abs(oy) > FAR) continue;
    if (p->kind == K_GRUMJUG) {
      strikes_from(p, p->x, p->y, ox, oy, out);
    } else if (p->kind == K_GRUMBUGGY && p->cargo && p->cargo->kind == K_PASSENGER) {
      squareset drives;
      walk(p, p->x, p->y, BUGGY_MOVES, drives);
      drives.add(0, 0);
      for (int dx = -BUGGY_MOVES; dx <= BUGGY_MOVES; ++dx)
        for (int dy = -BUGGY_MOVES; dy <= BUGGY_MOVES; ++dy)
          if (drives.has(dx, dy)) strikes_from(p->cargo, p->x + dx, p->y + dy, ox + dx, oy + dy, out);
    }
  }
}
