// setup.h: what fixes a game before its first key, and the hashes that tell
// two games' data and states apart. The journal, the network and the
// players read a game's setup from here; the program's entry builds it
// from the command line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The sides' points on the buying screen unless the command line gives
// others, Dorples first.
constexpr int16_t DEFAULT_POINTS[2] = {35, 36};

// The points that make a game against the computer even, by the side the
// computer leads (0 the Dorples, 1 the Grumjugs) and its level: measured by
// tools/arena with the computer at the level against itself (docs/ai.md
// names the command and the seeds). --fair starts a game with them.
struct fairpoints {
  int computer_side;
  int level;
  int16_t points[2];  // Dorples first
};
extern const fairpoints FAIR_POINTS[10];

// The fair points of a game with these players (as the side options name
// them) into points: when one side is the computer and the other is not,
// or both are the computer at the same level. False, points unchanged,
// for any other game.
bool fair_points(const std::string players[2], int16_t points[2]);

// One data file and the hash of its bytes.
struct datafile {
  std::string name;  // the file's name in the data directory
  std::string hash;  // hash_bytes of its bytes
};

// How a game is set up: everything that fixes it before its first key.
// The journal's header, the network's welcome and the players read and
// write this one record.
struct gamesetup {
  uint16_t seed = 0;
  int16_t points[2] = {DEFAULT_POINTS[0], DEFAULT_POINTS[1]};  // Dorples first
  std::string players[2] = {"human", "human"};  // as the side options name them
  std::string settings;                         // those that change what keys do (the aids)
  std::vector<datafile> data;                   // the data fingerprint
  // The battlefield (maps.h): empty for the classic map of the data;
  // otherwise the map's name, its file, or "random:SEED:WxH:vN", and the
  // hash of its file's bytes, so that a replay or a peer plays the same one.
  std::string map;
  std::string map_hash;
};

// The settings word that says the aids ask their questions (the fight
// preview, E, the end of the buying): they change which keys the game reads.
constexpr std::string_view AID_QUESTIONS = "aidkeys=2";

// The settings without AID_QUESTIONS: a network game in which a program
// plays a side asks none (the machine that runs the program counts that
// side as a program's, the other as a person's, so the two would ask
// differently).
std::string settings_without_questions(const std::string& settings);

// The setup the command line gives (after plat_init): two numbers are the
// sides' points, the seed is drawn (--seed or the clock), the players and
// the aids setting are the options', the data the data directory's.
gamesetup command_line_setup(int argc, char** argv);

// 64-bit FNV-1a of the bytes, as 16 lower-case hex digits.
std::string hash_bytes(std::string_view bytes);

// The hash of every regular file of the data directory, by name.
std::vector<datafile> data_fingerprint(const std::string& dir);

// The whole fingerprint as one hash: two machines play the same data when
// theirs are equal.
std::string fingerprint_hash(const std::vector<datafile>& files);

// The hash of the game state's dump (state_json), with the turn and the
// score: two games that agree on it are in the same state.
using statehash = std::string (*)(int* turn, int* score);
std::string state_dump_hash(int* turn, int* score);
