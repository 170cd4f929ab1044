// gameview.cpp: the players' view of the game (gameview.h): copies the
// game's state, read-only, into the players' model of the board.
#include "ai/gameview.h"

#include "game/dorple.h"

namespace ai {
namespace {

// Compares by address, so two pieces with equal fields stay distinct. A null piece, or one that is
// not in the list, gives -1.
int index_of(dorplepiece* const* list, int n, const dorplepiece* p) {
  for (int i = 0; p && i < n; ++i)
    if (list[i] == p) return i;
  return -1;
}

// Keeps the list's order, so an index into the result is also the piece's index in the game's
// list.
std::vector<Piece> read_list(dorplepiece* const* list, int n) {
  std::vector<Piece> out;
  // A negative count cast straight to size_t would ask for an enormous reserve, so it counts as
  // zero here.
  out.reserve(size_t(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) {
    const dorplepiece* p = list[i];
    Piece c;
    c.kind = p->kind;
    c.x = p->x;
    c.y = p->y;
    c.finex = p->finex;
    c.finey = p->finey;
    c.movement = p->movement;
    c.onmap = stands_on_map(p);
    c.cargo = p->cargo ? p->cargo->kind : NOTHING;
    c.cargo2 = p->cargo2 ? p->cargo2->kind : NOTHING;
    // Cargo is looked up in the carrier's own list. Cargo held elsewhere keeps its kind above but
    // gets -1 here.
    c.cargoref = index_of(list, n, p->cargo);
    c.cargo2ref = index_of(list, n, p->cargo2);
    out.push_back(c);
  }
  return out;
}

}  // namespace

Board read_game(KeyAsker asker) {
  Board b;
  b.asker = asker;
  b.turns = game.turns;
  b.score = game.score;
  // Without a built map the size, terrain and spell fields keep the values Board starts with.
  const animap* map = game_map && game_map->built() ? game_map : nullptr;
  if (map) {
    b.width = map->width;
    b.height = map->height;
    b.squaresize = map->squaresize;
    b.terrain.resize(size_t(b.width) * size_t(b.height));
    b.spell.resize(b.terrain.size());
    for (int x = 0; x < b.width; ++x)
      for (int y = 0; y < b.height; ++y) {
        const uint8_t state = map->squares[x][y].state;
        // Squares are stored row by row: on a map 10 wide, x 3 and y 2 give square 23.
        const size_t square = size_t(x) + size_t(y) * size_t(b.width);
        // The spell mark shares the state byte with the terrain, so it is split off into its own
        // array.
        b.terrain[square] = uint8_t(state & ~SPELL_MARK);
        b.spell[square] = (state & SPELL_MARK) != 0;
      }
  }
  if (dorples) b.dorples = read_list(dorples, numdorples);
  if (grumjugs) b.grumjugs = read_list(grumjugs, numgrumjugs);
  // Any asker but the Grumjug phase has the current piece looked up among the Dorples.
  dorplepiece* const* list = asker == KeyAsker::grumjug_phase ? grumjugs : dorples;
  const int n = asker == KeyAsker::grumjug_phase ? numgrumjugs : numdorples;
  if (list) b.current = index_of(list, n, game.current_piece);
  b.busy = piece_busy();
  b.aiming = game.aiming;
  b.aimx = game.aim_x;
  b.aimy = game.aim_y;
  return b;
}

int points_left(KeySide side) { return game.allocation_points[side]; }

int game_turn() { return game.turns; }

const dorplepiece* piece_in_command() { return game.current_piece; }

bool piece_moving() { return game.current_piece && game.current_piece->commands.current; }

bool piece_busy() {
  return game.current_piece && (game.current_piece->commands.current || game.current_piece->child);
}

bool blast_aimed() { return game.aiming; }

std::string state_line(const std::string& extra) { return state_json(true, extra); }

}  // namespace ai
