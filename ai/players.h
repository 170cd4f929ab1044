// players.h: a side's player from its name on the command line, and the
// pacing every player that is not a person shares.
//
// Each player that is not a person is a brain (computer, greedy, random, an
// outside program) inside one pacing layer (paced.cpp) that
//   - answers the title, the still screens and the ending itself: after a
//     short pause in the window, at once headless;
//   - on the buying screen asks the brain while its side has points left,
//     then answers Q (also after KEYS_PER_PIECE answers in a row that
//     bought nothing);
//   - in its side's phase waits `pause` frames before each piece (none
//     headless; a person's Esc skips the rest of the phase's pauses), asks
//     the brain only while the piece stands still (keys given while it moves
//     would be read and thrown away), ends the piece's turn (space) once
//     the brain has given KEYS_PER_PIECE keys for it (a step into blocked
//     ground costs nothing, so a brain could try it for ever), and with no
//     person in the game gives up with Q once the game has gone past
//     TURN_LIMIT turns, so that every game without a person ends;
//   - stops the game (one line naming the player, status 1) when the brain,
//     asked question after question while its piece stands still, has
//     answered nothing but <none> for NONE_SECONDS of game time: a brain
//     that never gives a key would stall the game for ever.
#pragma once
#include <cstdint>
#include <string>

#include "ai/ai.h"
#include "game/setup.h"
#include "platform/kit.h"
#include "platform/keyrouter.h"

// A game with no person is given up by the side in command after this many turns.
constexpr int TURN_LIMIT = 500;
// Keys a brain may give for one piece's turn before the turn is ended for
// it; also the answers in a row that buy nothing before its buying ends.
constexpr int KEYS_PER_PIECE = 100;
// Frames the window shows a still screen before a player that is not a
// person continues.
constexpr int STILL_PAUSE = 35;
// Game time a brain may answer only <none> while its piece stands still,
// in seconds and in the game's frames (70 a second): counted in frames, so
// that the same questions always reach it.
constexpr int NONE_SECONDS = 10;
constexpr unsigned long NONE_FRAMES = static_cast<unsigned long>(NONE_SECONDS) * KIT_FRAME_RATE;

// The player the command-line name gives: null for "human", a paced brain
// otherwise. An unknown name, or an outside program that cannot be started,
// gives null with the reason in *error.
KeySource* make_player(const std::string& name, const PlayerConfig& config, std::string* error);

// Builds both sides' players from the setup's names (the command line's,
// or a journal's) and points, and installs them as the sides' key sources
// in `keys`; the game's seed is drawn already. An unusable player ends the
// program with one line and status 1.
void install_players(const gamesetup& setup, plat::KeyRouter& keys);

// The pacing layer around a brain; owns it. `name` names the player in
// its messages.
KeySource* make_paced(KeySource* brain, const PlayerConfig& config, const std::string& name);

// Legal but aimless keys (random.cpp), from a generator seeded with `seed`
// and never the game's own random source.
KeySource* make_random(const PlayerConfig& config, uint32_t seed);

// An outside program answering over pipes (exec.cpp): `command` is the
// program and its arguments separated by spaces, run without a shell in
// the directory the game was started in. Null with *error when it cannot
// be started.
KeySource* make_exec(const std::string& command, const PlayerConfig& config, std::string* error);
