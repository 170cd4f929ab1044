// dorptest.cpp: the program's entry: start-up, the game turn loop and the
// closing farewell. The sides' players (ai/players.h) are installed before
// the title; the result file is written once the game is decided.
#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>

#include "ai/players.h"
#include "game/dorple.h"
#include "game/aids/aids.h"
#include "journal/journal.h"
#include "journal/session.h"
#include "net/netplay.h"
#include "platform/keysource.h"
#include "platform/kit.h"
#include "platform/platform.h"
#include "platform/safefile.h"
#include "platform/stdlib16.h"

namespace {

// The field with the east safe zone must fit.
constexpr int MIN_MAP_WIDTH = EAST_EDGE.right + 1;
constexpr int MIN_MAP_HEIGHT = EAST_EDGE.bottom + 1;

// write_result has said why on stderr.
[[noreturn]] void fail_quietly() {
  x_text_mode();
  plat_exit(1);
}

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

// The game state's hash for the journal's phase lines.
std::string state_hash(int* turn, int* game_score) {
  *turn = game.turns;
  *game_score = game.score;
  return journal_hash(state_json(true, ""));
}

// The question of continuing an interrupted game, in the game's style.
bool resume_question(const journalsummary& s) {
  return ask_resume(s.date.c_str(), s.turn, s.score);
}

void farewell() {
  std::printf("Thank you for playing Dorplewander!\n");
  std::printf("\n");
  std::printf("Dorplewander %s\n", plat_version());
  std::printf("Free software under the MIT licence: use, copy, change and share it freely.\n");
  std::printf("Found a problem? Please report it on the project's issue tracker.\n");
}

void play(int argc, char** argv) {
  plat_init(argc, argv);
  plat_set_state_writer(write_state);
  gamesetup setup;
  if (argc == 3) {
    setup.points[0] = int16_t(dw::atoi(argv[1]));
    setup.points[1] = int16_t(dw::atoi(argv[2]));
  }
  dw::randomize();
  setup.seed = uint16_t(dw::seed());
  for (int side = 0; side < 2; ++side) setup.players[side] = plat_player(side);
  setup.settings = aids_setting();
  x_set_mode();
  x_set_doublebuffer();
  x_text_init();
  load_palette();
  load_dorple_icons();
  static animap map("dorple.map");
  game_map = &map;
  check_map(map);
  // The first-start hint comes before the journal opens: its key is no
  // question of the game.
  if (plat_take_first_start()) aids_first_start_hint();
  // A network game is set up by its host; a replayed or resumed game as
  // its journal says.
  const bool networked = net_open(&setup, state_hash);
  const journalmode journalled =
      journal_open(&setup, networked ? nullptr : resume_question, state_hash);
  aids_take_setting(setup.settings);
  dw::srandom16(setup.seed);
  key_start_game();
  // A replay answers every question itself: its players are never asked.
  if (journalled != journalmode::replay)
    install_players(setup.points[0], setup.points[1], setup.players);
  net_install();
  showlogo(&map);
  allocate_forces(&map, setup.points[0], setup.points[1]);
  turn_loop(map);
  // The game is decided: the result is written before the ending is shown.
  if (const char* result = plat_result_file(); result && !write_result(result, setup.players))
    fail_quietly();
  journal_close(game.score > 3 ? "dorples" : "grumjugs", game.score, game.turns, game.quit_game);
  endgame();
  x_text_mode();
  farewell();
  plat_exit(0);
}

}  // namespace

// Nothing the game runs into may end it as an abort: running out of memory
// or a failing system call gives one line and status 1.
int main(int argc, char** argv) {
  try {
    play(argc, argv);
  } catch (const std::bad_alloc&) {
    plat_fatal(1, "out of memory");
  } catch (const std::exception& e) {
    plat_fatal(1, "%s", e.what());
  }
}
