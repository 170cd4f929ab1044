// bench_game.h: games on the shipped data for the benchmarks: the data
// loaded once as at start-up, and a game after its allocation (its own map,
// the two piece lists bought by a key script), which it can make the running
// game again; and one frame of the command loop in such a game.
#pragma once
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/pagecopy.h"
#include "game/dorple.h"
#include "platform/frontend.h"
#include "platform/kit.h"
#include "platform/platform.h"
#include "platform/stdlib16.h"

namespace bench {

// Runs f inside the data directory, then goes back.
template <class F>
void in_data_dir(F f) {
  namespace fs = std::filesystem;
  const fs::path back = fs::current_path();
  fs::current_path(DORPLE_DATA);
  f();
  fs::current_path(back);
}

// The display and every image, the palette and the font, as at start-up;
// once per run.
inline void load_game_data() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  in_data_dir([] {
    x_set_mode();
    x_set_doublebuffer();
    x_text_init();
    _DMloadpal("dm256.pal");
    load_dorple_icons();
  });
}

// A game after the allocation: its own map from "dorple.map" and the two
// piece lists the allocation screen bought with the given keys.
struct game {
  animap* map = nullptr;
  dorplepiece** dorplelist = nullptr;
  dorplepiece** grumlist = nullptr;
  int count = 0;
  int grumcount = 0;

  game(int dorplepoints, int grumpoints, const std::string& keys) {
    load_game_data();
    in_data_dir([&] { map = new animap("dorple.map"); });
    if (!map->built()) return;
    game_map = map;
    dw::srandom16(1);
    plat_test_keys(keys.c_str());
    allocate_forces(map, dorplepoints, grumpoints);
    dorplelist = dorples;
    grumlist = grumjugs;
    count = numdorples;
    grumcount = numgrumjugs;
  }

  bool ready() const { return map && map->built() && count > 0; }

  // Makes this the running game: its map and lists in the game's state.
  void use() const {
    game_map = map;
    dorples = dorplelist;
    numdorples = int16_t(count);
    grumjugs = grumlist;
    numgrumjugs = int16_t(grumcount);
  }
};

inline std::string repeat(char c, int n) { return std::string(size_t(n), c); }

// One frame of the command loop with no key waiting: the piece idles, then
// display() draws the view and the panel, advances the map and flips. The
// frame is centred on each Dorple-side piece in turn, 64 frames each.
// With in_command the piece is also the one under command with its full
// points (what the player aids draw for).
inline void run_frames(benchmark::State& state, game& g, bool in_command = false) {
  if (!g.ready()) {
    state.SkipWithError("the shipped data did not load");
    return;
  }
  plat::FrontEnd* headless = plat::make_headless();
  plat::front = headless;
  long frame = 0;
  loop_timer timer;
  for (auto _ : state) {
    dorplepiece* piece = g.dorplelist[(frame++ / 64) % g.count];
    if (in_command) {
      ::game.current_piece = piece;
      piece->movement = DORPLE_MOVES_MAX;
    }
    if (!piece->commands.current) piece->commands.addcommand(CMD_IDLE, 0, 0, 0, 0);
    display(piece, g.map);
  }
  timer.report(state);
  plat::front = nullptr;
  delete headless;
  state.counters["dorple_side"] = g.count;
  state.counters["grumjug_side"] = g.grumcount;
}

}  // namespace bench
