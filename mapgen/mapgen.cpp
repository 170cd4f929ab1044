// mapgen.cpp: the field of a map, the fairness rules, the narrowest cut
// (a maximum flow over squares split in two), the generator and the game's
// map file format.
#include "mapgen/mapgen.h"

#include <algorithm>
#include <cstdlib>

namespace mapgen {

// The order must follow the T_ codes, because encode writes the names in this order and a square's
// byte is the index of its name: 4 is "water", 8 is "forest".
const char* const TERRAIN_NAMES[NUM_TERRAIN] = {"grass", "rocks", "tree",     "safe",  "water",
                                                "bush",  "mountain", "wall", "forest"};

namespace {

// The remainder of a negative number is negative in C++, so it is shifted up once: with size 30,
// -1 gives 29 and 30 gives 0. The size must not be zero, which Grid::at and Grid::set check first.
int wrap(int v, int size) {
  v %= size;
  return v < 0 ? v + size : v;
}

constexpr int DX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int DY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

}  // namespace

uint8_t Grid::at(int x, int y) const {
  // A grid without squares reads as rocks, so open() is false on it and the division by zero in
  // wrap is never reached.
  if (width <= 0 || height <= 0) return T_ROCKS;
  return codes[size_t(wrap(y, height)) * size_t(width) + size_t(wrap(x, width))];
}

void Grid::set(int x, int y, uint8_t code) {
  if (width <= 0 || height <= 0) return;
  codes[size_t(wrap(y, height)) * size_t(width) + size_t(wrap(x, width))] = code;
}

Field field_of(const Grid& g) {
  Field f;
  // The edges start inside out, left and top past the last square and right and bottom at -1, so
  // the first open square sets all four. With no open square right stays below left, and the
  // result becomes the empty Field.
  f.left = g.width;
  f.top = g.height;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.open(x, y)) {
        f.left = std::min(f.left, x);
        f.right = std::max(f.right, x);
        f.top = std::min(f.top, y);
        f.bottom = std::max(f.bottom, y);
      }
  if (f.right < f.left) f = Field{};
  return f;
}

namespace {

// Which strip a square of the field belongs to: 1 west, 2 east, 0 neither.
int strip_of(const Field& f, int x, int y) {
  if (y < f.top || y > f.bottom) return 0;
  if (x == f.left || x == f.left + 1) return 1;
  if (x == f.right || x == f.right - 1) return 2;
  return 0;
}

// A small flow network with integer capacities (Edmonds-Karp).
struct Flow {
  // Edges are stored in pairs, the forward one at an even index and its reverse right after it, so
  // e ^ 1 is the partner of e. Anything that adds edges must keep these pairs together.
  struct Edge {
    int to, cap;
  };
  std::vector<Edge> edges;
  std::vector<std::vector<int>> out;  // edge indices by node, in the order added
  explicit Flow(int nodes) : out(size_t(nodes)) {}
  void add(int a, int b, int cap) {
    out[size_t(a)].push_back(int(edges.size()));
    edges.push_back({b, cap});
    out[size_t(b)].push_back(int(edges.size()));
    edges.push_back({a, 0});
  }
  // One shortest augmenting path of one unit; false when there is none.
  bool augment(int s, int t) {
    // For each node, the edge the search came in by; -1 is not yet visited and -2 marks the start.
    // Searching breadth first finds a path with the fewest edges.
    std::vector<int> via(out.size(), -1);
    std::vector<int> queue = {s};
    via[size_t(s)] = -2;
    for (size_t q = 0; q < queue.size() && via[size_t(t)] == -1; ++q)
      for (int e : out[size_t(queue[q])]) {
        const Edge& ed = edges[size_t(e)];
        if (ed.cap > 0 && via[size_t(ed.to)] == -1) {
          via[size_t(ed.to)] = e;
          queue.push_back(ed.to);
        }
      }
    if (via[size_t(t)] == -1) return false;
    // Walks back from t to s, moving one unit of capacity from each edge to its partner, so that a
    // later path can undo this choice. The partner's target is the node the edge came from.
    for (int v = t; v != s;) {
      int e = via[size_t(v)];
      edges[size_t(e)].cap -= 1;
      edges[size_t(e) ^ 1].cap += 1;
      v = edges[size_t(e) ^ 1].to;
    }
    return true;
  }
};

// Far more than the 4000 squares of the largest map, so an edge with this capacity never limits
// the flow there; the edges of capacity 1 do.
constexpr int LOTS = 1 << 20;

}  // namespace

// Square i becomes two nodes, 2i to enter and 2i + 1 to leave, joined by an edge of capacity 1
// when the square lies outside the strips. A path uses up each such square it crosses, so the
// greatest flow equals the fewest squares that cut the strips apart.
int narrowest_cut(const Grid& g, const Field& f, bool from_west, int limit) {
  if (f.empty()) return 0;
  const int n = g.width * g.height;
  const int source = 2 * n, sink = 2 * n + 1;
  const int from = from_west ? 1 : 2;
  Flow flow(2 * n + 2);
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      if (!g.open(x, y)) continue;
      const int i = y * g.width + x;
      const int strip = strip_of(f, x, y);
      if (strip != 0 && strip != from) {
        flow.add(2 * i, sink, LOTS);  // the other strip: where the paths end
        continue;
      }
      if (strip == from) flow.add(source, 2 * i, LOTS);
      // Squares of the starting strip get unlimited capacity, since the cut may not be made inside
      // a strip.
      flow.add(2 * i, 2 * i + 1, strip == from ? LOTS : 1);
      for (int d = 0; d < 8; ++d) {
        const int nx = wrap(x + DX[d], g.width), ny = wrap(y + DY[d], g.height);
        if (g.open(nx, ny)) flow.add(2 * i + 1, 2 * (ny * g.width + nx), LOTS);
      }
    }
  // Each successful call adds one unit, so the count is the flow. The limit also ends the loop
  // early when the strips touch and no square bounds the flow.
  int cut = 0;
  while (cut < limit && flow.augment(source, sink)) ++cut;
  return cut;
}

namespace {

// Every open square reached from (x, y) in eight-direction, wrapped steps.
std::vector<uint8_t> reached_from(const Grid& g, int x0, int y0) {
  std::vector<uint8_t> seen(g.codes.size(), 0);
  // The starting square is taken as open without a test; check_fair calls this after it has found
  // both strips open.
  std::vector<int> todo = {y0 * g.width + x0};
  seen[size_t(todo[0])] = 1;
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    for (int d = 0; d < 8; ++d) {
      const int nx = wrap(i % g.width + DX[d], g.width), ny = wrap(i / g.width + DY[d], g.height);
      const int j = ny * g.width + nx;
      if (g.open(nx, ny) && !seen[size_t(j)]) {
        // Marked when it is put on the list, not when taken off, so no square is listed twice.
        seen[size_t(j)] = 1;
        todo.push_back(j);
      }
    }
  }
  return seen;
}

}  // namespace

// The rules run from basic to costly, and the function returns early where later rules would rest
// on a broken one. Within a group it goes on, so several bad squares are reported at once.
std::vector<Failure> check_fair(const Grid& g, int room) {
  std::vector<Failure> out;
  auto fail = [&](const std::string& rule, int x = -1, int y = -1) { out.push_back({rule, x, y}); };
  if (g.width < MIN_WIDTH || g.height < MIN_HEIGHT || g.width > MAX_WIDTH || g.height > MAX_HEIGHT) {
    fail("the map is " + std::to_string(g.width) + " x " + std::to_string(g.height) +
         " squares; maps are " + std::to_string(MIN_WIDTH) + " x " + std::to_string(MIN_HEIGHT) +
         " to " + std::to_string(MAX_WIDTH) + " x " + std::to_string(MAX_HEIGHT));
    return out;
  }
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.at(x, y) == T_SAFE) fail("the safe zone is painted by the game, never drawn", x, y);
  const Field f = field_of(g);
  if (f.columns() < MIN_FIELD_COLUMNS || f.rows() < MIN_FIELD_ROWS) {
    fail("the open ground spans " + std::to_string(std::max(f.columns(), 0)) + " x " +
         std::to_string(std::max(f.rows(), 0)) + " squares; a field needs at least " +
         std::to_string(MIN_FIELD_COLUMNS) + " x " + std::to_string(MIN_FIELD_ROWS));
    // In a narrower field the strips could overlap, and the rules below would mean nothing.
    return out;
  }
  bool strips = true;
  for (int y = f.top; y <= f.bottom; ++y)
    for (int x : {f.left, f.left + 1, f.right - 1, f.right})
      if (!g.open(x, y)) {
        fail("a start or safe column must be open ground", x, y);
        strips = false;
      }
  for (int x : {f.king_x(), f.arrive_x()})
    if (!g.open(x, f.top)) fail("the GrumKing's square and the one beside it must be open", x, f.top);
  if (!strips) return out;
  // Steps work in both directions, so one search from the top left square is enough: if it reaches
  // every square of both strips, each of them reaches all the others.
  const std::vector<uint8_t> seen = reached_from(g, f.left, f.top);
  for (int y = f.top; y <= f.bottom; ++y)
    for (int x : {f.left, f.left + 1, f.right - 1, f.right})
      if (!seen[size_t(y * g.width + x)]) fail("this start square cannot reach the other side", x, y);
  // Strips that are not connected would have a cut of 0, which the next test would report as a
  // single square.
  if (!out.empty()) return out;
  for (bool west : {true, false}) {
    // The limit is the field's height, so a result equal to it means that many squares or more,
    // which is all the second test needs to know.
    const int cut = narrowest_cut(g, f, west, f.rows());
    const char* side = west ? " (safe zone east)" : " (safe zone west)";
    if (cut <= 1) fail(std::string("the narrowest place is a single square") + side);
    if (cut >= f.rows())
      fail(std::string("nothing narrows the way: the narrowest place is the field's whole height") +
           side);
  }
  int ground = 0;
  for (int y = f.top; y <= f.bottom; ++y)
    for (int x = f.left + 2; x <= f.right - 2; ++x) ground += g.open(x, y);
  if (ground < room)
    fail("only " + std::to_string(ground) + " open squares between the strips; the Grumjugs need " +
         std::to_string(room));
  return out;
}

// ---- the generator ----------------------------------------------------------

namespace {

// xorshift32 seeded through a mixing step: the same numbers everywhere.
struct Random {
  uint32_t s;
  // The product wraps at 32 bits. A state of zero would stay zero in every later step, so it is
  // replaced by 1.
  explicit Random(uint32_t seed) : s(seed * 2654435761u ^ 0x9e3779b9u) {
    if (s == 0) s = 1;
    for (int i = 0; i < 4; ++i) next();
  }
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  // For n of 1 or less no number is drawn. The map depends on the exact sequence of draws, so
  // adding, dropping or reordering a call changes what a seed gives and calls for a new
  // GENERATOR_VERSION.
  int below(int n) { return n <= 1 ? 0 : int(next() % uint32_t(n)); }
  // Both ends are included: between(-2, 2) is -2 plus below(5).
  int between(int a, int b) { return a + below(b - a + 1); }
};

constexpr uint8_t BLOBS[] = {T_ROCKS, T_TREE, T_BUSH, T_FOREST, T_MOUNTAIN, T_WATER};

// A river from top to bottom near the middle, wavy, with fords.
void river(Grid& g, const Field& f, Random& r) {
  int x = (f.left + f.right) / 2 + r.between(-2, 2);
  // On a 30 x 20 map the field has 19 rows, which gives 3 to 5 fords. Two may fall on the same
  // row, leaving fewer crossings.
  const int fords = r.between(3, 2 + f.rows() / 6);
  std::vector<int> ford_rows;
  for (int i = 0; i < fords; ++i) ford_rows.push_back(r.between(f.top + 1, f.bottom));
  for (int y = f.top + 1; y <= f.bottom; ++y) {
    // The bounds keep both water columns, x and x + 1, off the strips.
    if (r.below(4) == 0) x = std::clamp(x + r.between(-1, 1), f.left + 4, f.right - 5);
    if (std::find(ford_rows.begin(), ford_rows.end(), y) != ford_rows.end()) continue;
    g.set(x, y, T_WATER);
    // The second column matters where the river shifts sideways: past a single column, a diagonal
    // step would slip through there.
    g.set(x + 1, y, T_WATER);
  }
}

void blob(Grid& g, const Field& f, Random& r) {
  const int cx = r.between(f.left + 3, f.right - 3), cy = r.between(f.top + 1, f.bottom);
  const int rad = r.between(0, 2);
  const uint8_t code = BLOBS[r.below(int(sizeof BLOBS))];
  for (int dy = -rad; dy <= rad; ++dy)
    for (int dx = -rad; dx <= rad; ++dx)
      if (std::abs(dx) + std::abs(dy) <= rad + 1 && r.below(5) != 0) {
        const int x = cx + dx, y = cy + dy;
        if (x >= f.left + 2 && x <= f.right - 2 && y >= f.top && y <= f.bottom) g.set(x, y, code);
      }
}

void wall(Grid& g, const Field& f, Random& r) {
  const bool across = r.below(2) == 0;
  const int len = r.between(3, 7);
  int x = r.between(f.left + 3, f.right - 3), y = r.between(f.top + 1, f.bottom);
  for (int i = 0; i < len; ++i) {
    // Squares on a strip or outside the field are skipped, so a wall near the edge comes out
    // shorter instead of wrapping around.
    if (x >= f.left + 2 && x <= f.right - 2 && y >= f.top && y <= f.bottom) g.set(x, y, T_WALL);
    (across ? x : y) += 1;
  }
}

// The closed border: column 0 and row 0 (the map wraps onto them).
void border(Grid& g, Random& r) {
  // One row and one column close all four sides, because a step off the far edge wraps onto them.
  // Without column 0, the west strip would touch the east strip.
  for (int x = 0; x < g.width; ++x) g.set(x, 0, r.below(3) ? T_FOREST : T_MOUNTAIN);
  for (int y = 0; y < g.height; ++y) g.set(0, y, r.below(3) ? T_FOREST : T_MOUNTAIN);
}

// Later features overwrite earlier ones, so the GrumKing's squares are cleared last. Nothing is
// drawn on the strip columns, so field_of later finds the same rectangle as f here.
Grid attempt(int width, int height, Random& r) {
  Grid g(width, height, T_GRASS);
  border(g, r);
  const Field f{1, 1, width - 1, height - 1};
  if (r.below(2) == 0) river(g, f, r);
  const int area = f.columns() * f.rows();
  // On a 30 x 20 map the area is 29 x 19 = 551, which gives 13 to 26 blobs and, below, 0 to 5
  // walls.
  const int blobs = area / 40 + r.below(area / 40 + 1);
  for (int i = 0; i < blobs; ++i) blob(g, f, r);
  const int walls = r.below(area / 120 + 2);
  for (int i = 0; i < walls; ++i) wall(g, f, r);
  // The GrumKing's corner stays open.
  for (int x = f.king_x() - 1; x <= f.arrive_x() + 1; ++x)
    for (int y = f.top; y <= f.top + 1; ++y) g.set(x, y, T_GRASS);
  return g;
}

}  // namespace

Grid generate(uint32_t seed, int width, int height) {
  width = std::clamp(width, MIN_WIDTH, MAX_WIDTH);
  height = std::clamp(height, MIN_HEIGHT, MAX_HEIGHT);
  Random r(seed);
  // The random state carries on from one try to the next, so each try draws a different map while
  // the whole run still depends on the seed and size alone.
  for (int tries = 0; tries < 1000; ++tries) {
    Grid g = attempt(width, height, r);
    if (check_fair(g, DEFAULT_ROOM).empty()) return g;
  }
  // Never reached by the seeds tried; a plain fair field all the same: a
  // line of rocks with a gap every third row.
  Grid g = attempt(width, height, r);
  std::fill(g.codes.begin(), g.codes.end(), T_GRASS);
  border(g, r);
  // Rows 1, 4, 7 and so on stay open, which includes the GrumKing's square at (width / 2, 1). At
  // height 20 that makes 7 gaps in 19 rows.
  for (int y = 1; y < height; ++y)
    if (y % 3 != 1) g.set(width / 2, y, T_ROCKS);
  return g;
}

// ---- the game's map format --------------------------------------------------

std::string encode(const Grid& g) {
  std::string s = std::to_string(NUM_TERRAIN) + "\n24\n" + std::to_string(g.width) + "\n" +
                  std::to_string(g.height) + "\n";
  for (const char* name : TERRAIN_NAMES) s += std::string(name) + "\n";
  // The squares follow the last name as raw bytes, one each, with no separator or line end.
  s.append(g.codes.begin(), g.codes.end());
  return s;
}

// On false, *error is set and *g may already be partly filled, so the caller must not use it.
bool decode(const std::string& bytes, Grid* g, std::string* error) {
  size_t at = 0;
  auto line = [&](std::string* out) {
    const size_t end = bytes.find('\n', at);
    if (end == std::string::npos || end - at > 64) return false;
    *out = bytes.substr(at, end - at);
    at = end + 1;
    return true;
  };
  // At most six digits are accepted, so stol can neither overflow nor throw. Signs, spaces and a
  // carriage return before the line end are refused.
  auto number = [&](long lo, long hi, long* v) {
    std::string s;
    if (!line(&s) || s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos)
      return false;
    *v = std::stol(s);
    return *v >= lo && *v <= hi;
  };
  long icons = 0, square = 0, w = 0, h = 0;
  if (!number(1, 255, &icons) || !number(1, 255, &square) || !number(MIN_WIDTH, MAX_WIDTH, &w) ||
      !number(MIN_HEIGHT, MAX_HEIGHT, &h)) {
    *error = "not a map of " + std::to_string(MIN_WIDTH) + " x " + std::to_string(MIN_HEIGHT) +
             " to " + std::to_string(MAX_WIDTH) + " x " + std::to_string(MAX_HEIGHT) + " squares";
    return false;
  }
  // The names are read just to move past them; the grid keeps codes alone.
  std::string name;
  for (long i = 0; i < icons; ++i)
    if (!line(&name)) return *error = "the terrain names end early", false;
  // The rest of the file must be exactly one byte per square, which keeps the index at + i below
  // within the data.
  if (bytes.size() - at != size_t(w * h)) return *error = "the squares do not fill the map", false;
  *g = Grid(int(w), int(h), 0);
  for (size_t i = 0; i < g->codes.size(); ++i) {
    g->codes[i] = uint8_t(bytes[at + i]);
    if (g->codes[i] >= icons) return *error = "a terrain code beyond the names", false;
  }
  return true;
}

}  // namespace mapgen
