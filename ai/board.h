// board.h: the players' own model of the board: the squares' terrain, the
// pieces of both sides and who is asked, copied from the game's state by one
// adapter (gameview.cpp), and the measures the players plan with: step
// distances over terrain, what a piece can reach this turn and how likely a
// square is to be attacked in the Grumjugs' next phase. Nothing here changes
// the game; the players read its state only through the adapter, and take
// its rules' numbers and codes from the game's headers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/dorple.h"
#include "platform/keysource.h"

namespace ai {

// Piece kinds and terrain classes are the game's own codes (game/dorple.h:
// K_DORPLE and the others, CLASS_OPEN, CLASS_SAFE), and so are the rules the
// measures below follow: a rule changed there changes what the players
// believe. The terrain of a square is its state without the spell mark.

constexpr uint8_t NOTHING = 255;

struct Piece {
  uint8_t kind = 0;
  int16_t x = 0, y = 0;
  int8_t movement = 0;
  bool onmap = false;
  uint8_t finex = 0, finey = 0;  // pixel offset inside the square
  // The kinds of what it carries (NOTHING: an empty slot) and their
  // indices in the same side's list (-1: none).
  uint8_t cargo = NOTHING, cargo2 = NOTHING;
  int cargoref = -1, cargo2ref = -1;
};

struct Board {
  int width = 0, height = 0, squaresize = 24;
  std::vector<uint8_t> terrain;  // class per square, x + y * width
  std::vector<uint8_t> spell;    // 1 where a spell lies
  std::vector<Piece> dorples, grumjugs;
  int turns = 0, score = 0;
  KeyAsker asker = KeyAsker::title;
  int current = -1;     // index of the piece under command in its side's list
  bool busy = false;    // that piece is still playing a step or an effect
  bool aiming = false;  // a blast is being aimed
  int aimx = 0, aimy = 0;

  int at(int x, int y) const;  // square index, wrapped
  int sx(int i) const { return i % width; }
  int sy(int i) const { return i / width; }
  bool open(int i) const { return terrain[size_t(i)] == CLASS_OPEN; }
  bool safe(int i) const { return terrain[size_t(i)] == CLASS_SAFE; }
  // Steps one square in direction dir (keypad code 1 to 9); wrapped.
  int step(int i, int dir) const {
    if (around_.size() != terrain.size() * 10) link();
    return around_[size_t(i) * 10 + size_t(dir)];
  }
  // Chebyshev distance on the wrapped map.
  int chebyshev(int a, int b) const;

 private:
  // Every square's neighbour in each direction, worked out on first use.
  mutable std::vector<int> around_;
  void link() const;
};

// The eight step directions (keypad codes; the game's getdeltas() gives
// their deltas).
extern const int DIRS[8];
// The key that steps in direction dir.
int dir_key(int dir);

constexpr int FAR = 1 << 20;

// A GrumBuggy that can drive this phase or the next: working, with a rider.
bool is_ridden_buggy(const Piece& p);

// Occupancy the rules care about, by square.
struct Occupancy {
  std::vector<uint8_t> jug;    // GrumJugs standing there
  std::vector<uint8_t> bomb;   // armed GrumBombs
  std::vector<uint8_t> loose;  // unset GrumBombs lying there
  std::vector<uint8_t> prey;   // Dorple characters standing there
  explicit Occupancy(const Board& b);
};

// Breadth-first step distances from `from` (a square, or several) over the
// squares `pass` allows; FAR where unreachable. `stop` squares are entered
// but not left (the safe zone for a Dorple).
std::vector<int> distances(const Board& b, const std::vector<int>& from,
                           const std::vector<uint8_t>& pass,
                           const std::vector<uint8_t>* stop = nullptr, int limit = FAR);

// The squares a piece of the kind may step onto by the game's step rule
// (terrain that takes steps; a GrumJug there stops all but the kinds that
// pass them), never an armed bomb: a Dorple-side piece's ground
// (K_DORPLE), a GrumBuggy's (K_GRUMBUGGY).
std::vector<uint8_t> step_ground(const Board& b, const Occupancy& o, uint8_t kind);
// The squares a GrumJug steps onto without harm: open ground, no armed bomb.
std::vector<uint8_t> jug_ground(const Board& b, const Occupancy& o);

// Cost to the safe zone from every square for a Dorple-side piece: one per
// step, a GrumJug's square counted as `jugcost` steps (it may move or fall),
// armed bombs never; 0 on the safe zone.
std::vector<int> home_cost(const Board& b, const Occupancy& o, int jugcost);

// The chance that a Dorple-side piece of the kind standing on each square
// when the Grumjugs' phase begins is attacked and killed in it: GrumJugs
// next to it, and riders a GrumBuggy can bring within its BUGGY_MOVES
// steps (unless `buggies` is false: a player that forgets them). The chances
// follow the game's fight rules.
std::vector<float> danger(const Board& b, const Occupancy& o, uint8_t kind, bool buggies = true);

// The fewest squares of open ground that, held, cut every square of `from`
// off the safe zone (a minimum cut; of the smallest cuts the one nearest
// the safe zone). Armed bombs already cut; the squares of `from` are never
// taken. Empty when it takes more than `limit` squares, or none.
std::vector<int> narrowest(const Board& b, const Occupancy& o, const std::vector<int>& from,
                           int limit);

// The first step (direction) of a shortest path from `from` to `to`, with
// `dfrom` the distances measured from `from` (and the same `stop`); 0 when
// there is none or to == from.
int first_step(const Board& b, const std::vector<int>& dfrom, int from, int to,
               const std::vector<uint8_t>* stop = nullptr);

}  // namespace ai
