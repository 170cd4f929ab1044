// maps.h: the battlefields a game may be played on. The classic map is the
// data's dorple.map; the shipped maps lie in the data's maps folder and a
// player's own in $XDG_DATA_HOME/dorplewander/maps/ (each NAME.map, in the
// game's map format); any other map file is named by its path; and
// "random[:SEED[:WxH]]" is built by the generator (mapgen/).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/dorple.h"
#include "game/setup.h"
#include "mapgen/mapgen.h"

// The largest map file read (a map the map reader takes, with its names).
constexpr size_t MAP_FILE_MAX = size_t(4) << 20;

// A --map value (or a name a setup recorded) found: its name as a setup
// records it ("" for the classic map), and its file's bytes. False with a
// one-line reason in *error. A random map without a seed takes `seed`.
bool find_map(const std::string& value, uint16_t seed, std::string* name, std::string* bytes,
              std::string* error);

// A --map value made the setup's map, as the command line sets it: its
// recorded name and the hash of its file's bytes (a random map without a
// seed takes the setup's). The start menu sets its choice the same way.
// False with a one-line reason in *error.
bool set_setup_map(const std::string& value, gamesetup* setup, std::string* bytes,
                   std::string* error);

// True for a recorded map that is found by name (a shipped or player's map,
// or a generated one), false for a file named by its path: a network game
// plays maps by name only, so that a peer never names a file to open.
bool map_by_name(const std::string& name);

// A map a network game's host sent, its bytes checked against the setup's
// fingerprint: kept, unless this machine has it by its name already, in the
// player's maps folder as received/FINGERPRINT.map (the fingerprint, sixteen
// hex digits, is the only name taken from the peer), so that the game and
// its journal find it again. False with a one-line reason in *error.
bool keep_received_map(const gamesetup& setup, const std::string& bytes, std::string* error);

// True for the name of a shipped or player's map (neither the classic
// map, nor a generated one, nor a file's path).
bool plain_map_name(const std::string& name);

// The names of the maps chosen by name: the shipped ones, then the
// player's own, each once, in order.
std::vector<std::string> map_names();

// The setup's map made the running game's (game_map, game_field): the
// classic map stays the one open_game opened; any other is found again,
// checked against the setup's hash, read and checked like the classic one.
// A network game refuses a map that breaks the fairness rules. Stops with
// one line when the map cannot be played.
animap* use_map(animap* classic, const gamesetup& setup, bool network);

// A map just saved by the editor becomes the setup's.
void use_edited_map(const std::string& path, gamesetup* setup);

// A map's terrain codes as the fairness rules read them.
mapgen::Grid map_grid(const animap& map);

// The field of a map chosen with --map: the rectangle its open ground spans.
battlefield field_of_map(const animap& map);
