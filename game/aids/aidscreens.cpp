// aidscreens.cpp: the still screens of the aids: the first-start hint, the
// tactical map with its legend, and the rules pages, whose numbers come from
// the game's own rule tables.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "game/aids/aids.h"
#include "game/piece_rules.h"
#include "platform/kit.h"

namespace {

constexpr int TEXT_COLOUR = 15, HEAD_COLOUR = 31, LINE_H = 9;

// The visible window's top-left pixel on the visible page.
int ox() { return kit_origin_x(); }
int oy() { return kit_origin_y(); }

// Blanks the visible window only, not the rest of the page. The right and bottom edges given to
// x_rect_fill are not painted, and the arithmetic all through these screens relies on that: px to
// px + 1 is one pixel wide.
void clear_screen() {
  x_rect_fill(ox(), oy(), ox() + KIT_SCREEN_WIDTH, oy() + KIT_SCREEN_HEIGHT, VisiblePageOffs, 0);
}

// Takes x and y from the window's corner, as the origin is added here. The text goes through "%s",
// so a percent sign in it, say in an image name off the map, is printed and not read as a format.
void line(int x, int y, int colour, const char* text) {
  x_printf(ox() + x, oy() + y, VisiblePageOffs, colour, "%s", text);
}

// ---- the tactical map ----

struct terraincolour {
  const char* name;  // the terrain image's base name on the map
  int colour;
};

// The kinds of ground by the names of their images; a name not in the table
// takes the colour of its terrain class.
const terraincolour TERRAIN_COLOURS[] = {
    {"grass", 44}, {"open", 44},     {"rocks", 5},   {"rock", 5},    {"tree", 42},
    {"bush", 46},  {"water", 51},    {"mountain", 7}, {"wall", 84},  {"forest", 61},
    {"safe", 111},
};
// Indexed by a square's state without its spell mark. The test c < 4 in ground_colour must follow
// this table's length.
constexpr int CLASS_COLOURS[] = {44, 5, 51, 111};  // open, blocked, blocked, safe
constexpr int SPELL_DOT = 70;

// One row for each kind the tactical map draws. A null label means the kind is drawn but gets no
// row in the legend; a kind with no row at all, such as a grave or a passenger, is not drawn.
struct piecestyle {
  uint8_t kind;
  int colour;
  const char* label;
};

// Drawn in this order, so a leader or a fighter shows over an item.
const piecestyle PIECE_STYLES[] = {
    {K_BLASTER, 30, "Blaster"},       {K_BLASTER_SET, 30, nullptr},  {K_GRUMBOMB, 4, "GrumBomb"},
    {K_GRUMBOMB_SET, 4, nullptr},     {K_SAFE, 23, nullptr},         {K_DORPLE, 58, "Dorple"},
    {K_DORPLEWIZ, 70, "DorpleWiz"},   {K_DORPLINO, 19, "Dorplino"},  {K_DORPLETTAH, 15, "Dorplettah"},
    {K_GRUMBUGGY, 36, "GrumBuggy"},   {K_BROKEBUGGY, 34, nullptr},   {K_GRUMJUG, 27, "GrumJug"},
    {K_GRUMKING, 75, "GrumKing"},
};

// The safe class is tested first, so a safe square shows as safe whatever its image. Then the
// image's name decides, and last the class. The spell mark shares the state byte and has to be
// masked off, or a marked square would match no class.
int ground_colour(const animap* map, int x, int y) {
  const animapsquare& sq = map->squares[x][y];
  if ((sq.state & uint8_t(~SPELL_MARK)) == CLASS_SAFE) return 111;
  if (map->iconnames && sq.terrain < map->numicons)
    for (const terraincolour& t : TERRAIN_COLOURS)
      if (std::strcmp(map->iconnames[sq.terrain], t.name) == 0) return t.colour;
  const int c = sq.state & uint8_t(~SPELL_MARK);
  // A state beyond the four known classes is shown as blocked ground instead of reading past the
  // table.
  return c < 4 ? CLASS_COLOURS[c] : CLASS_COLOURS[1];
}

// Where the map goes: its scale and the squares shown (all of them, or a
// window round the piece on a map too large for 4 pixels a square).
struct tacview {
  // scale is pixels a square; cols and rows count the squares shown; x0 and y0 are the map square
  // at the top left, before wrapping, so they can be negative; left and top are pixels from the
  // window's corner.
  int scale, cols, rows, x0, y0, left, top;
};

tacview layout(const animap* map, const dorplepiece* piece) {
  constexpr int W = 200, H = 190;
  tacview v;
  // The tighter direction sets the scale, which is then held between 4 and 8. A 40 x 30 map gives
  // 5 and 6, so 5, and is shown whole. A 64 x 64 map gives 3 and 2, is raised to 4, and shows 50 x
  // 47 squares.
  v.scale = W / map->width < H / map->height ? W / map->width : H / map->height;
  if (v.scale > 8) v.scale = 8;
  if (v.scale < 4) v.scale = 4;
  v.cols = map->width * v.scale <= W ? map->width : W / v.scale;
  v.rows = map->height * v.scale <= H ? map->height : H / v.scale;
  // A map shown whole starts at column 0. Otherwise the piece sits in the middle: at column 21
  // with 50 columns shown, x0 is -4, and draw_ground and place wrap it.
  v.x0 = v.cols == map->width ? 0 : piece->x - v.cols / 2;
  v.y0 = v.rows == map->height ? 0 : piece->y - v.rows / 2;
  v.left = 5;
  v.top = (KIT_SCREEN_HEIGHT - v.rows * v.scale) / 2;
  return v;
}

void draw_ground(const animap* map, const tacview& v) {
  for (int i = 0; i < v.cols; ++i)
    for (int j = 0; j < v.rows; ++j) {
      const int x = map->wrapcolumn(v.x0 + i), y = map->wraprow(v.y0 + j);
      const int px = ox() + v.left + i * v.scale, py = oy() + v.top + j * v.scale;
      x_rect_fill(px, py, px + v.scale, py + v.scale, VisiblePageOffs, ground_colour(map, x, y));
      // The mark is a single pixel inside the square's corner, so the ground's colour stays
      // readable. A piece drawn later on the same square covers it.
      if (map->squares[x][y].state & SPELL_MARK)
        x_rect_fill(px + 1, py + 1, px + 2, py + 2, VisiblePageOffs, SPELL_DOT);
    }
}

// The screen position of square (x, y) when it is shown.
bool place(const animap* map, const tacview& v, int x, int y, int& px, int& py) {
  // The reverse of draw_ground's sum: the distance from the window's first column, wrapped, so it
  // holds across the map's edge. With width 64 and x0 at -4, square 62 gives 66, which wraps to
  // column 2. When the square is outside the window, px and py are left unset and must not be
  // read.
  const int i = map->wrapcolumn(x - v.x0), j = map->wraprow(y - v.y0);
  if (i >= v.cols || j >= v.rows) return false;
  px = ox() + v.left + i * v.scale;
  py = oy() + v.top + j * v.scale;
  return true;
}

// Goes through both sides' lists once for each style, since the order of PIECE_STYLES, not that of
// the lists, decides which piece shows on a shared square.
void draw_pieces(const animap* map, const tacview& v) {
  for (const piecestyle& st : PIECE_STYLES)
    for (int side = 0; side < 2; ++side) {
      dorplepiece** list = side ? grumjugs : dorples;
      const int n = side ? numgrumjugs : numdorples;
      for (int i = 0; i < n; ++i) {
        int px, py;
        const dorplepiece* p = list[i];
        if (p->kind != st.kind || !place(map, v, p->x, p->y, px, py)) continue;
        // One pixel of ground is left on each side; at the smallest scale, 4, the piece is a 2 x 2
        // block.
        x_rect_fill(px + 1, py + 1, px + v.scale - 1, py + v.scale - 1, VisiblePageOffs, st.colour);
      }
    }
}

// A patch of 6 x 6 pixels set one pixel down, which leaves a gap between rows LINE_H apart.
void swatch(int x, int y, int colour) {
  x_rect_fill(ox() + x, oy() + y + 1, ox() + x + 6, oy() + y + 7, VisiblePageOffs, colour);
}

// The legend: the piece kinds, then the kinds of ground this map has.
void draw_legend(const animap* map, int x) {
  int y = 4;
  line(x, y, HEAD_COLOUR, "Tactical map");
  y += LINE_H + 2;
  const int column2 = x + 72;
  int y1 = y, y2 = y;
  for (const piecestyle& st : PIECE_STYLES) {
    if (!st.label) continue;
    swatch(x, y1, st.colour);
    line(x + 8, y1, TEXT_COLOUR, st.label);
    y1 += LINE_H;
  }
  swatch(x, y1, 0);
  // A white patch with a black one inside leaves a hollow frame, like the one aids_tactical_map
  // puts round the piece in command.
  x_rect_fill(ox() + x, oy() + y1 + 1, ox() + x + 6, oy() + y1 + 7, VisiblePageOffs, 15);
  x_rect_fill(ox() + x + 1, oy() + y1 + 2, ox() + x + 5, oy() + y1 + 6, VisiblePageOffs, 0);
  line(x + 8, y1, TEXT_COLOUR, "in command");
  bool shown[32] = {};
  // Lists an image only if some square uses it, and looks at no more than the first 32. A map
  // without image names goes straight to the safe zone and spell rows.
  for (int t = 0; map->iconnames && t < map->numicons && t < 32; ++t) {
    bool used = false;
    for (int i = 0; i < map->width && !used; ++i)
      for (int j = 0; j < map->height && !used; ++j) used = map->squares[i][j].terrain == t;
    const char* name = map->iconnames[t];
    if (!used || shown[t]) continue;
    shown[t] = true;
    int colour = -1;
    for (const terraincolour& tc : TERRAIN_COLOURS)
      if (std::strcmp(name, tc.name) == 0) colour = tc.colour;
    // A name without a colour of its own is left out, and "safe" is skipped because the safe zone
    // has a fixed row below.
    if (colour < 0 || std::strcmp(name, "safe") == 0) continue;
    swatch(column2, y2, colour);
    line(column2 + 8, y2, TEXT_COLOUR, name);
    y2 += LINE_H;
  }
  swatch(column2, y2, 111);
  line(column2 + 8, y2, TEXT_COLOUR, "safe zone");
  y2 += LINE_H;
  swatch(column2, y2, 0);
  x_rect_fill(ox() + column2 + 2, oy() + y2 + 3, ox() + column2 + 4, oy() + y2 + 5, VisiblePageOffs,
              SPELL_DOT);
  line(column2 + 8, y2, TEXT_COLOUR, "spell");
  line(x, 190, TEXT_COLOUR, "Any key: back to play");
}

// ---- the rules pages ----

// A line starting with '*' is a heading.
void styled_line(int x, int y, const char* text) {
  if (text[0] == '*')
    line(x, y, HEAD_COLOUR, text + 1);
  else
    line(x, y, TEXT_COLOUR, text);
}

// A screen of text lines, shown on the whole screen until a key.
struct textpage {
  // Lines past this number are dropped without a word, and vsnprintf cuts each at 63 characters.
  // The last line starts at 4 + 20 * 9 = 184.
  static constexpr int MAX_LINES = 21;
  char lines[MAX_LINES][64];
  int n = 0;

  // The attribute counts the hidden this as argument 1, so the format is argument 2 and the values
  // start at 3.
  void add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (n == MAX_LINES) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(lines[n++], sizeof lines[0], format, args);
    va_end(args);
  }
  void show() {
    clear_screen();
    for (int i = 0; i < n; ++i) styled_line(6, 4 + i * LINE_H, lines[i]);
    still_key();
  }
};

}  // namespace

void aids_first_start_hint() {
  clear_screen();
  logo.showmasked(ox() + 75, oy() + 15, VisiblePageOffs);
  const char* const lines[] = {
      "*Welcome to Dorplewander!",
      "",
      "The player aids are on: the turn and the",
      "score, where each piece can go, where the",
      "Grumjugs can strike, the odds of a fight,",
      "messages and a readable tactical map.",
      "Tab turns them off, for the classic screens.",
      "? shows the keys, and then the rules.",
      "",
      "Press a key to begin.",
  };
  for (int i = 0; i < int(std::size(lines)); ++i) styled_line(50, 80 + i * LINE_H, lines[i]);
  still_key();
  // The title is drawn on the page as the game found it: nothing of the
  // hint stays round it.
  x_rect_fill(0, 0, KIT_PAGE_WIDTH, KIT_PAGE_HEIGHT, VisiblePageOffs, 0);
}

// The piece must not be null. The order matters: the frame lies one pixel outside its square, over
// the neighbours, so it has to come after the ground and the pieces.
int aids_tactical_map(animap* map, const dorplepiece* piece) {
  clear_screen();
  const tacview v = layout(map, piece);
  draw_ground(map, v);
  draw_pieces(map, v);
  int px, py;
  if (place(map, v, piece->x, piece->y, px, py)) {
    x_rect_fill(px - 1, py - 1, px + v.scale + 1, py, VisiblePageOffs, 15);
    x_rect_fill(px - 1, py + v.scale, px + v.scale + 1, py + v.scale + 1, VisiblePageOffs, 15);
    x_rect_fill(px - 1, py, px, py + v.scale, VisiblePageOffs, 15);
    x_rect_fill(px + v.scale, py, px + v.scale + 1, py + v.scale, VisiblePageOffs, 15);
  }
  draw_legend(map, v.left + v.cols * v.scale + 8);
  return still_key();
}

namespace {

// The preview of a map of w x h squares coloured by colour(x, y).
template <typename Colour>
void map_preview(int w, int h, Colour colour, int left, int top, int width, int height) {
  // Keeps the divisions below from dividing by zero.
  if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return;
  const int scale = std::min(width / w, height / h);
  // Squares a pixel below one pixel a square.
  const int every = scale > 0 ? 1 : std::max((w + width - 1) / width, (h + height - 1) / height);
  const int size = scale > 0 ? scale : 1;
  const int cols = w / every, rows = h / every;
  // Unlike the other drawing here, left and top are used as page coordinates, without ox() and
  // oy() added.
  const int x0 = left + (width - cols * size) / 2, y0 = top + (height - rows * size) / 2;
  for (int i = 0; i < cols; ++i)
    for (int j = 0; j < rows; ++j)
      x_rect_fill(x0 + i * size, y0 + j * size, x0 + (i + 1) * size, y0 + (j + 1) * size,
                  VisiblePageOffs, colour(i * every, j * every));
}

// A terrain code of the game's legend in the tactical map's colours.
int terrain_code_colour(uint8_t code) {
  // The same order as ground_colour, for a grid that has terrain codes and no images. The bound is
  // checked before the code indexes TERRAIN_NAMES.
  if (code == mapgen::T_SAFE) return 111;
  if (code < mapgen::NUM_TERRAIN)
    for (const terraincolour& t : TERRAIN_COLOURS)
      if (std::strcmp(mapgen::TERRAIN_NAMES[code], t.name) == 0) return t.colour;
  return code == mapgen::T_GRASS ? CLASS_COLOURS[0] : CLASS_COLOURS[1];
}

}  // namespace

void aids_map_preview(const animap& map, int left, int top, int width, int height) {
  map_preview(map.width, map.height, [&map](int x, int y) { return ground_colour(&map, x, y); },
              left, top, width, height);
}

void aids_map_preview(const mapgen::Grid& grid, int left, int top, int width, int height) {
  map_preview(grid.width, grid.height,
              [&grid](int x, int y) { return terrain_code_colour(grid.at(x, y)); }, left, top,
              width, height);
}

namespace {

struct sidetally {
  int lost = 0, home = 0, left = 0;
};

// Counts by the kind each piece has now: a fallen one stays in its list as a grave. Passengers and
// broken buggies count as left. A kind that passes none of the tests adds to no count, so the
// three need not sum to n.
sidetally tally(dorplepiece** list, int n) {
  sidetally t;
  for (int i = 0; i < n; ++i) {
    const uint8_t kind = list[i]->kind;
    if (kind == K_GRAVE) ++t.lost;
    else if (kind == K_SAFE) ++t.home;
    else if (is_dorple_character(kind) || kind == K_GRUMJUG || kind == K_PASSENGER ||
             kind == K_GRUMBUGGY || kind == K_BROKEBUGGY || kind == K_GRUMKING)
      ++t.left;
  }
  return t;
}

// "You win", "The computer wins", or the side's name when both sides or
// neither are the person's.
const char* winner_line(bool dorples_won) {
  const int winner = dorples_won ? 0 : 1;
  const bool mine = aids_person_leads(winner), theirs = aids_person_leads(1 - winner);
  if (mine && !theirs) return "You win!";
  if (!mine && theirs) return "The computer wins.";
  return dorples_won ? "The Dorples win!" : "The Grumjugs win!";
}

}  // namespace

void aids_ending_page() {
  // The score alone decides the winner and is looked at before quit_game, so a game quit with the
  // winning score reached still reads as a Dorple win.
  const bool dorples_won = game.score >= WINNING_SCORE;
  const sidetally d = tally(dorples, numdorples), g = tally(grumjugs, numgrumjugs);
  textpage page;
  page.add("*%s", winner_line(dorples_won));
  page.add("%s", dorples_won ? "The Dorples reached the safe zone."
                             : game.quit_game ? "The game was given up."
                                              : "No Dorple is left to reach the safe zone.");
  page.add("%s", "");
  page.add("Score %d (%d wins), after %d turn%s.", game.score, WINNING_SCORE, game.turns,
           game.turns == 1 ? "" : "s");
  page.add("%s", "");
  page.add("*Dorples");
  page.add("  home %d, fallen %d, still out %d", d.home, d.lost, d.left);
  page.add("*Grumjugs");
  page.add("  fallen %d, still standing %d", g.lost, g.left);
  page.add("%s", "");
  page.add("Any key: the end");
  page.show();
}

void aids_after_help() {
  x_rect_fill(56, 198, 296, 209, VisiblePageOffs, 0);
  x_printf(56, 199, VisiblePageOffs, HEAD_COLOUR, "? again: the rules   other keys: back");
  // Any other key ends the help here and is used up, as nothing is returned to the caller.
  int key = still_key();
  if (key != '?' && key != 'r' && key != 'R') return;

  // Uses 20 of the 21 lines a textpage holds. With two more, the last one, the prompt for a key,
  // would be dropped. The second page is just as full.
  textpage one;
  one.add("*The rules (1 of 2)");
  one.add("Goal: Dorples step into the safe zone to be home:");
  one.add("each scores %d, the Dorplettah %d; a score of %d wins.", HOME_SCORE, LEADER_HOME_SCORE,
      WINNING_SCORE);
  one.add("The Grumjugs win when no Dorple is left, or on Q.");
  one.add("*Pieces and their costs (key at the buying)");
  one.add("%c Dorple %d   %c Dorplino %d   %c DorpleWiz %d", purchase_key(K_DORPLE),
      purchase_cost(K_DORPLE), purchase_key(K_DORPLINO), purchase_cost(K_DORPLINO),
      purchase_key(K_DORPLEWIZ), purchase_cost(K_DORPLEWIZ));
  one.add("%c DorpleBlaster %d   %c GrumJug %d", purchase_key(K_BLASTER), purchase_cost(K_BLASTER),
      purchase_key(K_GRUMJUG), purchase_cost(K_GRUMJUG));
  one.add("%c GrumBuggy %d   %c GrumBomb %d", purchase_key(K_GRUMBUGGY), purchase_cost(K_GRUMBUGGY),
      purchase_key(K_GRUMBOMB), purchase_cost(K_GRUMBOMB));
  one.add("The leaders come free: Dorplettah and GrumKing.");
  one.add("*Movement, a point a step");
  one.add("Dorple side: 1 to %d a turn, rolled every turn.", DORPLE_MOVES_MAX);
  one.add("GrumJug %d; GrumBuggy %d with a rider; King none.", GRUMJUG_MOVES, BUGGY_MOVES);
  one.add("Rock, water and the like block every piece; a");
  one.add("Grumjug blocks a Dorple. Grumjugs never enter the");
  one.add("safe zone. The map wraps round at its edges.");
  one.add("*Fights: a roll of six, blow for blow till one falls");
  one.add("Dorplino striking wins on 1 to %d.", DORPLINO_WINS_UP_TO);
  one.add("GrumJug wins on 1 to %d against a Dorplino,", grumjug_wins_up_to(K_DORPLINO));
  // K_DORPLE speaks for every target but the Dorplino, so this line holds only while
  // grumjug_wins_up_to gives those others the same number.
  one.add("on 1 to %d against the others.", grumjug_wins_up_to(K_DORPLE));
  one.add("Any key: the next page");
  one.show();

  textpage two;
  two.add("*The rules (2 of 2)");
  two.add("*GrumBombs");
  two.add("A GrumJug or GrumBuggy picks one up (P) and sets");
  two.add("it (S). It is armed when the carrier's turn ends,");
  two.add("then destroys every piece that comes into its");
  two.add("square, the carrier too if it is still there.");
  two.add("*Spells");
  two.add("A DorpleWiz casts (C); the spell works %d times in", SPELL_WORKS_IN);
  // The wizard's own square plus SPELL_RADIUS on either side: a radius of 2 would print 5 x 5.
  two.add("%d and marks the %d x %d squares round the wizard", DIE_FACES, 2 * SPELL_RADIUS + 1,
          2 * SPELL_RADIUS + 1);
  two.add("for the Grumjugs' next turn. A GrumBuggy there, or");
  two.add("one driving onto a mark, breaks down.");
  two.add("*Blasts");
  two.add("A piece on a set DorpleBlaster blasts (B): aim up to");
  two.add("%d squares away, confirm with space or Enter, and", BLAST_RANGE);
  two.add("it flies there over whatever lies between.");
  two.add("*Reinforcements");
  two.add("Every %d turns a new Grumjug piece arrives by the", REINFORCEMENT_EVERY);
  two.add("GrumKing: a bomb, a buggy, then GrumJugs while that");
  two.add("buggy waits (at most %d Grumjug pieces).", MAX_GRUMJUGS);
  two.add("Any key: back to play");
  two.show();
}
