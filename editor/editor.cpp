// editor.cpp: the editor's state (the grid, the cursor, the brush, the undo
// and redo steps), its keys and its one screen.
#include "editor/editor.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "game/dorple.h"
#include "mapgen/mapgen.h"
#include "platform/kit.h"
#include "platform/platform.h"
#include "platform/safefile.h"

namespace fs = std::filesystem;
using namespace mapgen;

namespace {

// Where the cursor's square is drawn on the page, and the squares around.
constexpr int VIEW_X = 188, VIEW_Y = 92, VIEW_RX = 7, VIEW_RY = 4;
constexpr int CURSOR_COLOUR = 15, FAILURE_COLOUR = 40, TEXT_COLOUR = 10;
constexpr size_t MAX_STEPS = 1000;  // undo steps kept

// The brushes in the order Tab steps through them (the safe zone is the game's).
constexpr uint8_t BRUSHES[] = {T_GRASS, T_ROCKS, T_TREE, T_WATER, T_BUSH,
                               T_MOUNTAIN, T_WALL, T_FOREST};

// A new map: a closed first row and column, open ground beyond.
Grid new_grid() {
  Grid g(MIN_WIDTH, MIN_HEIGHT, T_GRASS);
  for (int x = 0; x < g.width; ++x) g.set(x, 0, T_FOREST);
  for (int y = 0; y < g.height; ++y) g.set(0, y, T_MOUNTAIN);
  return g;
}

// The drawn map, as large as a map may grow, made once and kept to the end
// of the program as the game keeps its map (a game may follow).
animap& drawn_map() {
  static animap* map = new animap(NUM_TERRAIN, 24, MAX_WIDTH, MAX_HEIGHT);
  return *map;
}

struct editor {
  std::string path, shown;
  Grid grid;
  std::vector<Grid> undo, redo;
  int cx = 1, cy = 1;
  size_t brush = 1;
  std::string message;
  std::vector<Failure> failures;  // of the last check, shown until the next change
  bool warned = false;            // an unfair map's save was warned about
  bool saved = false;             // the map on screen is the file's
  bool play = false;              // P: the map is played once saved
  animap& view = drawn_map();

  void show_grid() {
    view.width = uint16_t(grid.width);
    view.height = uint16_t(grid.height);
    for (int y = 0; y < grid.height; ++y)
      for (int x = 0; x < grid.width; ++x) view.setsquare(unsigned(x), unsigned(y), grid.at(x, y));
  }

  // Every change goes through here: the grid before it is an undo step.
  void change(const Grid& next, const std::string& what) {
    if (next.codes == grid.codes && next.width == grid.width) return;
    undo.push_back(grid);
    if (undo.size() > MAX_STEPS) undo.erase(undo.begin());
    redo.clear();
    grid = next;
    failures.clear();
    warned = false;
    saved = false;
    message = what;
    show_grid();
  }

  void step_back(std::vector<Grid>& from, std::vector<Grid>& to, const char* what) {
    if (from.empty()) {
      message = std::string("nothing to ") + what;
      return;
    }
    to.push_back(grid);
    grid = from.back();
    from.pop_back();
    cx = std::min(cx, grid.width - 1);
    cy = std::min(cy, grid.height - 1);
    failures.clear();
    warned = false;
    saved = false;
    message = what;
    show_grid();
  }

  void paint() {
    Grid next = grid;
    next.set(cx, cy, BRUSHES[brush]);
    change(next, "painted");
  }

  // The region of the cursor's terrain, in four directions, painted.
  void fill() {
    const uint8_t from = grid.at(cx, cy), to = BRUSHES[brush];
    if (from == to) return;
    Grid next = grid;
    std::vector<std::pair<int, int>> todo = {{cx, cy}};
    next.set(cx, cy, to);
    while (!todo.empty()) {
      auto [x, y] = todo.back();
      todo.pop_back();
      const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
      for (int d = 0; d < 4; ++d) {
        const int nx = x + dx[d], ny = y + dy[d];
        if (nx < 0 || ny < 0 || nx >= grid.width || ny >= grid.height || next.at(nx, ny) != from)
          continue;
        next.set(nx, ny, to);
        todo.push_back({nx, ny});
      }
    }
    change(next, "filled");
  }

  // The map one column or row wider or narrower (new squares closed).
  void resize(int dw, int dh) {
    const int w = std::clamp(grid.width + dw, MIN_WIDTH, MAX_WIDTH);
    const int h = std::clamp(grid.height + dh, MIN_HEIGHT, MAX_HEIGHT);
    if (w == grid.width && h == grid.height) {
      message = "maps are 30 x 20 to 80 x 50 squares";
      return;
    }
    Grid next(w, h, T_FOREST);
    for (int y = 0; y < std::min(h, grid.height); ++y)
      for (int x = 0; x < std::min(w, grid.width); ++x) next.set(x, y, grid.at(x, y));
    cx = std::min(cx, w - 1);
    cy = std::min(cy, h - 1);
    change(next, std::to_string(w) + " x " + std::to_string(h) + " squares");
  }

  void check() {
    failures = check_fair(grid, DEFAULT_ROOM);
    message = failures.empty() ? "fair: every rule holds"
                               : std::to_string(failures.size()) + " broken: " + failures[0].rule;
  }

  void save() {
    const std::vector<Failure> unfair = check_fair(grid, DEFAULT_ROOM);
    if (!unfair.empty() && !warned) {
      failures = unfair;
      warned = true;
      message = "not fair (" + unfair[0].rule + "): S again saves";
      return;
    }
    const std::string bytes = encode(grid);
    const bool ok = plat::write_file(path.c_str(), "the map ", [&](std::FILE* f) {
      return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    });
    message = ok ? "saved " + shown : "not saved: see the terminal";
    saved = ok;
  }

  void draw() {
    const unsigned page = HiddenPageOffs;
    view.show(cx, cy, VIEW_X, VIEW_Y, VIEW_RX, VIEW_RY, page);
    for (const Failure& f : failures)
      if (f.x >= 0) outline(f.x, f.y, FAILURE_COLOUR, page);
    outline(cx, cy, CURSOR_COLOUR, page);
    x_rect_fill(20, 198, 380, 220, page, 0);
    x_printf(24, 200, page, TEXT_COLOUR, "(%d, %d)  %d x %d  brush %d %s", cx, cy, grid.width,
             grid.height, int(BRUSHES[brush]), TERRAIN_NAMES[BRUSHES[brush]]);
    x_printf(24, 210, page, TEXT_COLOUR, "%.58s", message.c_str());
    x_page_flip(20, 20);
  }

  // A square's outline, when it lies in the view (the map wraps).
  void outline(int x, int y, int colour, unsigned page) {
    auto near = [](int d, int size, int r) {
      d %= size;
      if (d > size / 2) d -= size;
      if (d < -size / 2) d += size;
      return d >= -r && d <= r ? d : 99;
    };
    const int dx = near(x - cx, grid.width, VIEW_RX), dy = near(y - cy, grid.height, VIEW_RY);
    if (dx == 99 || dy == 99) return;
    // The view draws the cursor's square one square up and left of (VIEW_X, VIEW_Y).
    const int l = VIEW_X - 24 + 24 * dx, t = VIEW_Y - 24 + 24 * dy;
    x_rect_fill(l, t, l + 24, t + 1, page, colour);
    x_rect_fill(l, t + 23, l + 24, t + 24, page, colour);
    x_rect_fill(l, t, l + 1, t + 24, page, colour);
    x_rect_fill(l + 23, t, l + 24, t + 24, page, colour);
  }

  // One key; false to end the editor.
  bool key(int k, int scan) {
    if (k == 0) {
      if (const uint8_t dir = scan_direction(scan)) {
        int dx = 0, dy = 0;
        getdeltas(dir, dx, dy);
        cx = (cx + dx + grid.width) % grid.width;
        cy = (cy + dy + grid.height) % grid.height;
      }
      return true;
    }
    switch (k) {
      case 'Q': case 'q': case 27: return false;
      case ' ': case '\r': paint(); break;
      case 'F': case 'f': fill(); break;
      case '\t': brush = (brush + 1) % std::size(BRUSHES); break;
      case 'W': resize(1, 0); break;
      case 'w': resize(-1, 0); break;
      case 'H': resize(0, 1); break;
      case 'h': resize(0, -1); break;
      case 'U': case 'u': step_back(undo, redo, "undo"); break;
      case 'R': case 'r': step_back(redo, undo, "redo"); break;
      case 'C': case 'c': check(); break;
      case 'S': case 's': save(); break;
      case 'P': case 'p':
        // Saved first (an unfair map after its warning), then played.
        if (!saved) save();
        if (saved) return play = true, false;
        break;
      default:
        for (size_t b = 0; b < std::size(BRUSHES); ++b)
          if (k == '0' + BRUSHES[b]) brush = b;
    }
    return true;
  }
};

std::string read_all(const std::string& path, std::string* error) {
  FILE* f = plat::open_regular(path.c_str());
  if (!f) return *error = std::string("cannot be opened: ") + plat::open_error(errno), "";
  std::string bytes;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() < (size_t(1) << 20))
    bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

}  // namespace

int edit_map(const char* file, std::string* play) {
  editor e;
  e.shown = std::string(file).substr(0, 60);
  e.path = (fs::path(plat_start_directory()) / file).lexically_normal().string();
  std::error_code ec;
  if (fs::exists(e.path, ec)) {
    std::string error;
    const std::string bytes = read_all(e.path, &error);
    if (error.empty() && (!decode(bytes, &e.grid, &error) || encode(e.grid) != bytes))
      error = error.empty() ? "not a map of the game's own terrain" : error;
    if (!error.empty()) plat_fatal(1, "%s: %s", e.shown.c_str(), error.c_str());
    e.message = "editing " + e.shown;
  } else {
    e.grid = new_grid();
    e.message = "a new map: " + e.shown;
  }
  x_set_mode();
  x_set_doublebuffer();
  x_text_init();
  _DMloadpal("dm256.pal");
  for (int i = 0; i < NUM_TERRAIN; ++i) e.view.loadicon(i, TERRAIN_NAMES[i]);
  e.show_grid();
  for (;;) {
    e.draw();
    int scan = 0;
    const int k = getkey(&scan);
    if (!e.key(k, scan)) break;
  }
  x_text_mode();
  if (e.play) *play = e.path;
  return 0;
}
