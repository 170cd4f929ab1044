// netplay.h: one game on two machines, in lockstep on the keyboard's
// questions. Both games ask the same questions in the same order; each
// question belongs to one machine, the one whose player its side has
// (title, still screens and the ending belong to both: each player's
// own). The machine a question belongs to answers it with its own player
// and sends the answer, numbered, to the other, whose game takes it from
// that stream: both take the same path through the same code with the
// same random draws. The host is the authority: it sets the game up (seed,
// points, sides), keeps every key given so far, and a guest that joins
// again catches up from them. At the start of every phase both compare
// the game state's hash; a difference stops both games.
#pragma once
#include <string>

#include "game/setup.h"

// Sets a network game up before the title, when the command line asks for
// one (--host or --join; false otherwise): the host waits for its guest and
// tells it the game from this command line; the guest joins and takes its
// setup from the host. The other machine's side is played there: its
// player here becomes a person's place for the journal. `hash` gives the
// game state's hash at the start of every phase; `kept_in` names the file
// the game is kept in (its journal, or empty) for the message of a game
// that cannot go on. Ends the program with one line when the game cannot
// be set up.
bool net_open(gamesetup* setup, statehash hash, const std::string& (*kept_in)());

// Puts the other machine's player in its side's place (after the players
// of the command line are installed).
void net_install();
