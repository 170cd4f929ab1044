// plan.h: the computer opponent's decisions, one key at a time, from the
// players' model of the board (board.h), and the plain baseline's. The
// players' key sources (computer.cpp, greedy.cpp) read the game into a
// board and ask these; the tests and the benchmark ask them on boards of
// their own.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "ai/board.h"

namespace ai {

// How well the computer plays at a level (skill.cpp): the game's levels 1
// (beginner) to 5 (best), 3 the normal one. Lower levels err as people do:
// they look fewer turns ahead, choose among nearly as good moves by chance
// (noise, in steps of the way home, never a move the rules refuse or
// standing still when a step helps) and forget that a ridden GrumBuggy
// threatens squares far from it. `seed` makes the chance the same for the
// same game.
struct Skill {
  int level = 3;
  int horizon = 3;             // turns of the Dorple side's moves the Grumjugs look ahead
  double noise = 0;            // the largest error added to a move's worth
  bool buggy_threat = true;    // the Dorples see the buggies' reach
  bool waits = true;           // the Dorples wait for the lanes to be cleared
  bool rides = true;           // the GrumJugs board buggies
  bool ferries = false;        // a GrumJug is sent to board each empty buggy
  bool replies = false;        // GrumJugs near the Dorplettah weigh her best reply
  uint32_t seed = 0;

  // The error (0 to noise) this skill adds to choice `what` of piece
  // `piece` in turn `turn`: the same for the same game and moment.
  double error(int turn, int piece, int what) const;
};

// The skill of a level (1 to 5), with the game's seed for its chance.
Skill skill_of(int level, uint32_t seed);

// What the computer remembers between its keys (memory.cpp): the phase it
// plays, the pieces told to wait in it, where its GrumJugs are sent, the
// square a blast is aimed at, a bomb just set (its carrier must step off),
// and how many keys the piece under command has had without anything
// changing.
struct Memory {
  int turn = -1;
  KeyAsker phase = KeyAsker::title;
  std::vector<uint8_t> waited;
  std::vector<int> targets;   // where each GrumJug is sent this phase
  std::vector<uint8_t> posts; // and whether it is to hold that square (POST) or board there (FERRY)
  int blast_target = -1;
  int bomb_square = -1;
  int piece = -1;
  int stale = 0;
  int64_t signature = 0;
  Skill skill;  // how well it plays (set once, when the player is made)

  // Starts a new phase when the board's turn or phase differs.
  void follow(const Board& b);
  // Counts the keys the piece under command `p` (of the side that is
  // asked; `others` the other side's list) gets while nothing changes: its
  // square, points, kind and loads, and the other side's graves (a won
  // attack changes only those). True once there have been more than
  // STALE_LIMIT such keys: the piece is told to end its move. Another piece
  // under command starts the count again and forgets a bomb just set.
  bool stuck(const Board& b, const ai::Piece& p, const std::vector<ai::Piece>& others);
};

// What a GrumJug is sent to its square for (Memory::posts).
constexpr uint8_t POST = 1, FERRY = 2;

// Keys that change nothing before the computer ends the piece's move.
constexpr int STALE_LIMIT = 25;

// The next key for the piece under command, or KEY_NONE while it is busy.
int dorple_key(const Board& b, Memory& m);
int grumjug_key(const Board& b, Memory& m);

// What the Dorple plan makes of the next move of piece `index` of the
// Dorple list, for each roll 1 to DORPLE_MOVES_MAX: the cost of the best
// square it can end on (lower is better for the Dorples; the safe zone far
// below everything). The Grumjugs' look-ahead takes it as the Dorples' best
// reply.
std::array<double, DORPLE_MOVES_MAX> best_replies(const Board& b, int index);

// The plain baseline's key (greedy.cpp) for the piece under command.
int greedy_dorple_key(const Board& b);
int greedy_grumjug_key(const Board& b);

// The allocation keys for a side with these points (then Q).
std::vector<int> dorple_purchases(int points);
std::vector<int> grumjug_purchases(int points);

}  // namespace ai
