// netplay.h: one game on two machines, in lockstep on the keyboard's
// questions. Both games ask the same questions in the same order; each
// question belongs to one machine, the one whose player its side has
// (title, still screens and the ending belong to both: each player's
// own). The machine a question belongs to answers it with its own player
// and sends the answer, numbered, to the other, whose game takes it from
// that stream: both take the same path through the same code with the
// same random draws. The host is the authority: it sets the game up (seed,
// points, sides), keeps every key given so far, and a guest that joins
// again catches up from them; the seat belongs to the guest that holds
// it. At the start of every phase both compare the game state's hash; a
// difference stops both games.
//
// The parts: the messages (protocol.h), the connections (transport.h), the
// session and its states (session.h), the host's door (door.h) and seat
// (seat.h), the lockstep's sources (lockstep.h) and the game so far
// (history.h); the lobby and waiting screens are the game's
// (game/netscreens.h).
#pragma once
#include <memory>
#include <string>

#include "game/setup.h"
#include "platform/keyrouter.h"

// What the network game is asked to do, from the command line.
struct NetConfig {
  int host_port = -1;                         // --host PORT (0: any free port); -1: not hosting
  std::string join;                           // --join HOST[:PORT]; empty: not joining
  int side = 0;                               // --side: the host's side (0 Dorples, 1 Grumjugs)
  long give_up_ms = 60000;                    // --net-wait: how long a lost peer is waited for
  std::string program;                        // this program's version
  bool headless = false;                      // the bytes sent and received are told at the end
  statehash hash = nullptr;                   // the game state's hash, at the start of every phase
  const std::string& (*kept_in)() = nullptr;  // the file the game is kept in, or empty
  std::string seat_dir;                       // where a guest keeps its seat (empty: nowhere)
};

// The network game as the program's entry sees it.
class NetGame {
 public:
  virtual ~NetGame() = default;
  // Puts the other machine's player in its side's place (after the players
  // of the command line are installed).
  virtual void install() = 0;
  // The players each side really had: the other machine's side is named
  // by that machine (in the journal it is a person's place).
  virtual void name_players(std::string players[2]) const = 0;
  // The side the other machine plays.
  virtual int remote_side() const = 0;
  // The game is over: waits until the other machine's game has taken this
  // machine's last answers (a side that ends first waits, up to the
  // config's give_up_ms of a lost connection, joining again meanwhile).
  virtual void finish() = 0;
};

// Sets a network game up before the title when the config asks for one
// (null otherwise): the host waits for its guest and tells it the game from
// this command line; the guest joins and takes its setup from the host. The
// other machine's side is played there: its player here becomes a person's
// place for the journal. Ends the program with one line when the game
// cannot be set up; the web page refuses --host and --join.
std::unique_ptr<NetGame> net_open(plat::KeyRouter& keys, const NetConfig& config, gamesetup* setup);
