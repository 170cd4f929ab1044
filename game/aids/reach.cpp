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

// Adds the squares of `from` (offsets from the piece's square (px, py)) to
// `out` as offsets from (cx, cy).
void add_around(const squareset& from, int px, int py, int cx, int cy, const animap* map,
                squareset& out) {
  for (int dx = -R; dx <= R; ++dx)
    for (int dy = -R; dy <= R; ++dy)
      if (from.has(dx, dy))
        out.add(column_offset(map, px + dx, cx), row_offset(map, py + dy, cy));
}

// One step of the Grumjug `jug` from every square of `from` (offsets from
// (px, py)) and from (px, py) itself: the squares it may step or strike into.
void strikes(const dorplepiece* jug, const squareset& from, int px, int py, squareset& out) {
  const animap* map = jug->map;
  for (int dx = -R; dx <= R; ++dx)
    for (int dy = -R; dy <= R; ++dy) {
      if (!(from.has(dx, dy) || (dx == 0 && dy == 0))) continue;
      const int fx = map->wrapcolumn(px + dx), fy = map->wraprow(py + dy);
      for (uint8_t dir = 1; dir <= 9; ++dir) {
        if (dir == 5 || jug->step_from(fx, fy, dir) == stepresult::blocked) continue;
        int sx, sy;
        getdeltas(dir, sx, sy);
        out.add(dx + sx, dy + sy);
      }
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
  for (int i = 0; i < numgrumjugs; ++i) {
    const dorplepiece* p = grumjugs[i];
    if (p->map != map) continue;
    // Pieces too far away to reach the set are left out.
    if (std::abs(column_offset(map, p->x, cx)) > 2 * R || std::abs(row_offset(map, p->y, cy)) > 2 * R)
      continue;
    squareset steps, hits;
    if (p->kind == K_GRUMJUG) {
      strikes(p, steps, p->x, p->y, hits);
    } else if (p->kind == K_GRUMBUGGY && p->cargo && p->cargo->kind == K_PASSENGER) {
      walk(p, p->x, p->y, BUGGY_MOVES, steps);
      strikes(p->cargo, steps, p->x, p->y, hits);
    } else {
      continue;
    }
    add_around(hits, p->x, p->y, cx, cy, map, out);
  }
}
