// The squares the player aids shade, against the pieces' own step rule on
// small maps drawn as text: blocked ground, a Grumjug in the way, the safe
// zone and spell marks, and the map's wrap; and the squares a GrumJug and a
// ridden GrumBuggy threaten.
#include <string>
#include <vector>

#include "game/aids/reach.h"
#include "game/piece_rules.h"
#include "piece_fixture.h"

namespace {

using pfix::at;

// One map square of a drawn case: its state, what stands on it, and whether
// the piece reaches it.
struct cell {
  uint8_t state;
  char stands;  // 0, 'J' a Grumjug, 'D' a Dorple, '@' the piece
  bool reached;
};

cell read_cell(char c) {
  switch (c) {
    case '.': return {0, 0, false};
    case 'o': return {0, 0, true};
    case '#': return {1, 0, false};
    case 'S': return {CLASS_SAFE, 0, false};
    case 'O': return {CLASS_SAFE, 0, true};
    case 'm': return {SPELL_MARK, 0, false};
    case 'M': return {SPELL_MARK, 0, true};
    case 's': return {CLASS_SAFE | SPELL_MARK, 0, false};
    case 'q': return {CLASS_SAFE | SPELL_MARK, 0, true};
    case 'J': return {0, 'J', false};
    case 'X': return {0, 'J', true};
    case 'D': return {0, 'D', false};
    case 'P': return {0, 'D', true};
    case '@': return {0, '@', false};
  }
  ADD_FAILURE() << "unknown map character " << c;
  return {0, 0, false};
}

struct reachcase {
  const char* what;
  uint8_t kind;  // the piece: K_DORPLE, K_DORPLINO, K_GRUMJUG or K_GRUMBUGGY
  int points;
  std::vector<std::string> rows;
};

dorplepiece* make_piece(animap* m, uint8_t kind, int x, int y) {
  switch (kind) {
    case K_DORPLINO: return at<dorplino>(m, x, y);
    case K_GRUMJUG: return at<grumjug>(m, x, y);
    case K_GRUMBUGGY: return at<grumbuggy>(m, x, y);
    default: return at<dorple>(m, x, y);
  }
}

// Builds the case's map and piece; `expected` gets the squares marked as
// reached, as offsets from the piece.
dorplepiece* build(const reachcase& c, squareset& expected) {
  const int h = int(c.rows.size()), w = int(c.rows[0].size());
  animap* m = pfix::board(w, h);
  int px = -1, py = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const cell k = read_cell(c.rows[size_t(y)][size_t(x)]);
      m->squares[x][y].state = k.state;
      if (k.stands == 'J') at<grumjug>(m, x, y);
      if (k.stands == 'D') at<dorple>(m, x, y);
      if (k.stands == '@') px = x, py = y;
    }
  EXPECT_GE(px, 0) << c.what;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (read_cell(c.rows[size_t(y)][size_t(x)]).reached)
        expected.add(column_offset(m, x, px), row_offset(m, y, py));
  dorplepiece* p = make_piece(m, c.kind, px, py);
  p->movement = int8_t(c.points);
  return p;
}

const reachcase CASES[] = {
    {"one point: the eight squares round it", K_DORPLE, 1,
     {".......", ".ooo...", ".o@o...", ".ooo...", "......."}},
    {"blocked ground stops it; two points go round", K_DORPLE, 2,
     {"ooooo..", "oo#oo..", "o#@#o..", "oo#oo..", "ooooo.."}},
    {"a Grumjug in the way is not passed", K_DORPLE, 2,
     {"ooooo..", "ooJoo..", "oo@Jo..", "ooooo..", "ooooo.."}},
    {"a Dorplino attacks the Grumjug, and does not step past it", K_DORPLINO, 2,
     {"ooooo..", "ooXoo..", "oo@Xo..", "ooooo..", "ooooo.."}},
    {"home in the safe zone ends the move", K_DORPLE, 2,
     {"oooOS....", "oooOS....", "oo@OS....", "oooOS....", "oooOS...."}},
    {"the map wraps round its edges", K_DORPLE, 1,
     {"oo....o", "@o....o", "oo....o", "......."}},
    {"a diagonal step passes between blocked corners", K_DORPLE, 6,
     {"#####..", "#o###..", "##@##..", "#####.."}},
    {"a Grumjug keeps out of the unmarked safe zone and attacks a Dorple", K_GRUMJUG, 1,
     {".......", "..Soq..", "..S@P..", "..ooo..", "......."}},
    {"a GrumBuggy passes Grumjugs and breaks down on a mark", K_GRUMBUGGY, 2,
     {".oooo..", ".oXoM..", ".oo@MM.", ".ooooo.", ".ooooo."}},
};

TEST(Reach, TheSquaresThePieceCanStepToByItsStepRule) {
  for (const reachcase& c : CASES) {
    squareset expected, got;
    dorplepiece* p = build(c, expected);
    reach_squares(p, p->movement, got);
    for (int dy = -squareset::RANGE; dy <= squareset::RANGE; ++dy)
      for (int dx = -squareset::RANGE; dx <= squareset::RANGE; ++dx)
        EXPECT_EQ(got.has(dx, dy), expected.has(dx, dy)) << c.what << ": offset " << dx << ", " << dy;
  }
}

// The one-step squares of the shading are exactly the steps move() takes.
TEST(Reach, OneStepAgreesWithTheMoveItself) {
  for (const reachcase& c : CASES) {
    for (uint8_t dir = 1; dir <= 9; ++dir) {
      if (dir == 5) continue;
      squareset expected, got;
      dorplepiece* p = build(c, expected);
      reach_squares(p, 1, got);
      int dx, dy;
      getdeltas(dir, dx, dy);
      const bool attack = p->step_from(p->x, p->y, dir) == stepresult::attacks;
      if (attack) {
        EXPECT_TRUE(got.has(dx, dy)) << c.what << ": dir " << int(dir);
        continue;  // an attack rolls dice; the fights are tested with the pieces
      }
      const int before = p->movement;
      p->move(dir);
      EXPECT_EQ(got.has(dx, dy), p->movement < before) << c.what << ": dir " << int(dir);
    }
  }
}

TEST(Reach, NoPointsNoReach) {
  animap* m = pfix::board(7, 5);
  dorple* d = at<dorple>(m, 3, 2);
  squareset got;
  reach_squares(d, 0, got);
  reach_squares(d, -1, got);
  EXPECT_EQ(got.count(), 0);
}

// threat_squares over the given Grumjug list, the game's list put back after.
template <size_t n>
void threats_of(dorplepiece* (&list)[n], animap* m, int cx, int cy, squareset& out) {
  dorplepiece** saved = grumjugs;
  const int16_t saved_n = numgrumjugs;
  grumjugs = list;
  numgrumjugs = int16_t(n);
  threat_squares(m, cx, cy, out);
  grumjugs = saved;
  numgrumjugs = saved_n;
}

TEST(Threat, AGrumJugOnFootStrikesOneStep) {
  animap* m = pfix::board(9, 7);
  m->squares[5][3].state = 1;            // rock
  m->squares[3][2].state = CLASS_SAFE;  // a GrumJug never enters it, but a piece there is home
  dorplepiece* list[] = {at<grumjug>(m, 4, 3)};
  at<dorple>(m, 3, 4);  // a Dorple in reach is threatened like open ground
  squareset got;
  threats_of(list, m, 4, 3, got);
  // Round (4, 3): the rock and the unmarked safe square are not threatened.
  const struct { int dx, dy; bool threat; } expect[] = {
      {-1, -1, false}, {0, -1, true}, {1, -1, true}, {-1, 0, true}, {1, 0, false},
      {-1, 1, true},  {0, 1, true},  {1, 1, true},  {2, 0, false}, {0, 0, false},
  };
  for (const auto& e : expect) EXPECT_EQ(got.has(e.dx, e.dy), e.threat) << e.dx << ", " << e.dy;
  EXPECT_EQ(got.count(), 6);
}

TEST(Threat, ARiddenGrumBuggyDrivesFourThenItsRiderStrikes) {
  animap* m = pfix::board(16, 12);
  grumbuggy* b = at<grumbuggy>(m, 0, 5);
  at<grumjug>(m, 0, 5);
  b->pick_up();
  ASSERT_TRUE(b->cargo && b->cargo->kind == K_PASSENGER);
  grumbuggy* empty = at<grumbuggy>(m, 8, 0);  // no rider: it threatens nothing
  dorplepiece* list[] = {b, empty};
  squareset got;
  threats_of(list, m, 0, 5, got);
  EXPECT_TRUE(got.has(5, 0));
  EXPECT_TRUE(got.has(-5, 5));  // across the map's left edge
  EXPECT_FALSE(got.has(6, 0));
  EXPECT_EQ(got.count(), 11 * 11);
}

}  // namespace
