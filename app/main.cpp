// main.cpp: the program's entry, where its parts are put together: the
// front end, the game's setup, the network session, the journal session
// and the sides' players, around one game (game/play.h). The players are
// installed before the title; the result file is written once the game is
// decided.
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "ai/players.h"
#include "app/menuworld.h"
#include "editor/editor.h"
#include "game/dorple.h"
#include "game/aids/aids.h"
#include "game/maps.h"
#include "game/play.h"
#include "game/setup.h"
#include "journal/recorder.h"
#include "journal/session.h"
#include "menu/menu.h"
#include "net/netplay.h"
#include "platform/keyrouter.h"
#include "platform/kit.h"
#include "platform/platform.h"
#include "sound/sound.h"

namespace {

// write_result has said why on stderr.
[[noreturn]] void fail_quietly() {
  x_text_mode();
  plat_exit(1);
}

// Quit on the start menu: no game was played.
[[noreturn]] void quit_from_menu() {
  x_text_mode();
  plat_exit(0);
}

// The question of continuing an interrupted game, in the game's style.
bool resume_question(const JournalSummary& s) {
  return ask_resume(s.date.c_str(), s.turn, s.score);
}

// The network game the command line asks for (--host, --join).
NetConfig net_config() {
  const NetOptions& o = plat_net_options();
  NetConfig c;
  c.host_port = o.host_port;
  c.join = o.join ? o.join : "";
  c.side = o.side;
  c.give_up_ms = long(o.wait_seconds) * 1000;
  c.program = plat_version();
  c.headless = plat_headless();
  c.hash = state_dump_hash;
  c.kept_in = journal_path;
  c.seat_dir = journal_directory();
  return c;
}

void play(int argc, char** argv, plat::KeyRouter& keys) {
  plat_init(argc, argv);
  plat_set_state_writer(write_state);
  // The editor, and a map it saved to be played at once.
  std::string edited;
  if (const char* file = plat_edit_file()) {
    const int status = edit_map(file, &edited);
    if (edited.empty()) plat_exit(status);
  }
  gamesetup setup = command_line_setup(argc, argv);
  if (!edited.empty()) use_edited_map(edited, &setup);
  animap* map = open_game();
  // The sound hears the game from the menu and the title on.
  gamesound sound;
  sound.start();
  // The start menu fills the setup as the options would. An interrupted
  // game is offered first, by the resume question; the journal is then
  // asked nothing more.
  const bool menu = plat_menu_shows();
  if (menu) {
    menuworld world = menu_world();
    world.classic_map = map;
    if (world.can_continue &&
        ask_resume(world.continue_date.c_str(), world.continue_turn, world.continue_score))
      plat_choose_resume();
    else if (run_menu(&setup, world) == menuchoice::quit)
      quit_from_menu();
  }
  // A network game is set up by its host; a replayed or resumed game as
  // its journal says.
  const std::unique_ptr<NetGame> net = net_open(keys, net_config(), &setup);
  const JournalMode journalled =
      journal_open(&setup, net || menu ? nullptr : resume_question, state_dump_hash);
  map = use_map(map, setup, net != nullptr);
  start_game(setup);
  if (net) {
    std::string leaders[2] = {setup.players[0], setup.players[1]};
    net->name_players(leaders);
    aids_take_network(leaders, net->remote_side());
  }
  // The ending is heard from the side a person plays.
  const bool person[2] = {setup.players[0] == "human", setup.players[1] == "human"};
  sound.set_people(person);
  // A replay answers every question itself: its players are never asked.
  if (journalled != JournalMode::replay) install_players(setup, keys);
  if (net) net->install();
  play_game(map, setup);
  if (net) net->finish();
  // The game is decided: the result is written before the ending is shown,
  // naming the player each side really had.
  std::string played[2] = {setup.players[0], setup.players[1]};
  if (net) net->name_players(played);
  if (const char* result = plat_result_file(); result && !write_result(result, played))
    fail_quietly();
  journal_close(game_winner(), game.score, game.turns, game.quit_game);
  close_game();
  plat_exit(0);
}

}  // namespace

// Nothing the game runs into may end it as an abort: running out of memory
// or a failing system call gives one line and status 1. The key router
// lives outside the try, so that the exit handlers such a line runs still
// find it.
int main(int argc, char** argv) {
  plat::KeyRouter keys;
  plat::install_key_router(&keys);
  try {
    play(argc, argv, keys);
  } catch (const std::bad_alloc&) {
    plat_fatal(1, "out of memory");
  } catch (const std::exception& e) {
    plat_fatal(1, "%s", e.what());
  }
}
