// reach.h: the squares the player aids shade, asked of the pieces' own step
// rules: where the piece under command can still go with its points, and
// where a Grumjug can attack in its next phase.
#pragma once
#include <cstdint>

#include "game/dorple.h"

// Squares around a centre square, by their offset from it (the map wraps,
// so an offset names one square however far the centre is from an edge).
class squareset {
public:
  static constexpr int RANGE = 8;  // offsets -RANGE to RANGE each way
  bool in[2 * RANGE + 1][2 * RANGE + 1] = {};

  void add(int dx, int dy);
  bool has(int dx, int dy) const;
  int count() const;
};

// The signed distance from column cx to column x (row cy to row y) the
// short way round the wrapping map: -width/2 .. width/2.
int column_offset(const animap* map, int x, int cx);
int row_offset(const animap* map, int y, int cy);

// Squares the piece can step (or attack) into with `points` steps from its
// square, by its step rule; a square where the step ends the move (home,
// breakdown) is reached but not left. The piece's own square is not in it.
void reach_squares(const dorplepiece* piece, int points, squareset& out);

// Squares around (cx, cy) a Grumjug-side piece can attack in its next
// phase: a GrumJug on foot one step, a ridden GrumBuggy's four steps and
// then its rider's one.
void threat_squares(animap* map, int cx, int cy, squareset& out);
