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
#include "game/dorple.h"
#include "game/play.h"
#include "game/setup.h"
#include "journal/recorder.h"
#include "journal/session.h"
#include "net/netplay.h"
#include "platform/keyrouter.h"
#include "platform/kit.h"
#include "platform/platform.h"

namespace {

// write_result has said why on stderr.
[[noreturn]] void fail_quietly() {
  x_text_mode();
  plat_exit(1);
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
  gamesetup setup = command_line_setup(argc, argv);
  animap* map = open_game();
  // A network game is set up by its host; a replayed or resumed game as
  // its journal says.
  const std::unique_ptr<NetGame> net = net_open(keys, net_config(), &setup);
  const JournalMode journalled =
      journal_open(&setup, net ? nullptr : resume_question, state_dump_hash);
  start_game(setup);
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
