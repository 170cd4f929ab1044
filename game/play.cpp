// play.cpp: one game's run: the screen and the map opened, the turn loop,
// the ending and the farewell.
#include "game/play.h"

#include <cerrno>
#include <cstdio>

#include "game/dorple.h"
#include "game/aids/aids.h"
#include "platform/keysource.h"
#include "platform/kit.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/safefile.h"
#include "platform/stdlib16.h"

namespace {

// The field with the east safe zone must fit.
constexpr int MIN_MAP_WIDTH = EAST_EDGE.right + 1;
constexpr int MIN_MAP_HEIGHT = EAST_EDGE.bottom + 1;

void load_palette() {
  switch (_DMloadpal("dm256.pal")) {
    case 0: break;
    case -2:
      plat_message("warning: dm256.pal is not a palette file; using the default colours");
      break;
    default:
      plat_message("warning: dm256.pal cannot be read: %s; using the default colours",
                   plat::open_error(errno));
      break;
  }
}

// Stops with a message when the map cannot carry a game: missing or
// refused, too small, or without ground for the Grumjugs.
void check_map(animap& map) {
  if (!map.built()) plat_fatal(1, "%s", map.error[0] ? map.error : "dorple.map: cannot be read");
  if (map.width < MIN_MAP_WIDTH || map.height < MIN_MAP_HEIGHT)
    plat_fatal(1, "dorple.map: the map is %d x %d squares; the game needs at least %d x %d",
               map.width, map.height, MIN_MAP_WIDTH, MIN_MAP_HEIGHT);
  const squarearea& g = GRUMJUG_GROUND;
  if (!has_grumjug_ground(&map))
    plat_fatal(1,
               "dorple.map: no open square (state 0) in columns %d to %d, rows %d to %d "
               "for the Grumjugs",
               g.left, g.right, g.top, g.bottom);
}

void turn_loop(animap& map) {
  char lastkey = 'd';
  for (;;) {
    ++game.turns;
    if (dorpleturn(&map) == 0) break;
    if (game.score >= WINNING_SCORE) break;
    lastkey = grumturn(&map);
    for (int x = 0; x < map.width; ++x)
      for (int y = 0; y < map.height; ++y) map.squares[x][y].state &= uint8_t(~SPELL_MARK);
    if (lastkey == 'Q') break;
  }
}

void farewell() {
  std::printf("Thank you for playing Dorplewander!\n");
  std::printf("\n");
  std::printf("Dorplewander %s\n", plat_version());
  std::printf("Free software under the MIT licence: use, copy, change and share it freely.\n");
  std::printf("Found a problem? Please report it on the project's issue tracker.\n");
}

}  // namespace

animap* open_game() {
  x_set_mode();
  x_set_doublebuffer();
  x_text_init();
  load_palette();
  load_dorple_icons();
  static animap map("dorple.map");
  game_map = &map;
  check_map(map);
  plat_on_saved_picture(aids_tell_saved);
  // The first-start hint comes before the journal opens: its key is no
  // question of the game.
  if (plat_take_first_start()) aids_first_start_hint();
  return &map;
}

void start_game(const gamesetup& setup) {
  aids_take_setting(setup.settings);
  for (int side = 0; side < 2; ++side) game.levels[side] = int8_t(plat::player_level(setup.players[side]));
  aids_take_players(setup.players);
  dw::srandom16(setup.seed);
  key_start_game();
}

void play_game(animap* map, const gamesetup& setup) {
  showlogo(map);
  allocate_forces(map, setup.points[0], setup.points[1]);
  turn_loop(*map);
}

const char* game_winner() { return game.score >= WINNING_SCORE ? "dorples" : "grumjugs"; }

void close_game() {
  endgame();
  x_text_mode();
  farewell();
}
