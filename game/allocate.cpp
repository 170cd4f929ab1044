// allocate.cpp: force allocation: the safe zone, the shared buying screen,
// the two piece lists and the placing of every piece on the map.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "game/dorple.h"
#include "game/aids/aids.h"
#include "platform/keysource.h"
#include "platform/kit.h"
#include "platform/platform.h"
#include "platform/stdlib16.h"

namespace {

enum side : uint8_t { DORPLES, GRUMJUGS };

// The nine counters, in list order within each side.
enum counter : uint8_t {
  C_DORPLETTAH, C_DORPLE, C_DORPLINO, C_DORPLEWIZ, C_BLASTER,
  C_GRUMKING, C_GRUMBUGGY, C_GRUMJUG, C_GRUMBOMB, NUM_COUNTERS
};

struct purchase {
  const char* keys;
  side buyer;
  counter what;
  int cost;
  uint8_t kind;  // the piece kind bought
};

const purchase purchases[] = {
    {"Aa", DORPLES, C_DORPLE, 1, K_DORPLE},   {"Bb", DORPLES, C_DORPLINO, 4, K_DORPLINO},
    {"Cc", DORPLES, C_DORPLEWIZ, 6, K_DORPLEWIZ}, {"Dd", DORPLES, C_BLASTER, 4, K_BLASTER},
    {"1", GRUMJUGS, C_GRUMJUG, 3, K_GRUMJUG},  {"2", GRUMJUGS, C_GRUMBUGGY, 3, K_GRUMBUGGY},
    {"3", GRUMJUGS, C_GRUMBOMB, 3, K_GRUMBOMB},
};

const purchase* purchase_of(uint8_t kind) {
  for (const purchase& p : purchases)
    if (p.kind == kind) return &p;
  return nullptr;
}

// One row of the screen: the icon set drawn facing the viewer at (picx,
// picy), its label at (labelx, texty) and its counter at (counterx, texty).
struct screenrow {
  counter what;
  int set;
  int picx, picy;
  int labelx, texty;
  const char* label;
  int counterx;
};

const screenrow dorplerows[] = {
    {C_DORPLETTAH, 4, 40, 40, 60, 46, "   Dorplettah", 30},
    {C_DORPLE, 0, 40, 72, 60, 78, "A: Dorple(1)", 30},
    {C_DORPLINO, 2, 40, 104, 60, 110, "B: Dorplino(4)", 30},
    {C_DORPLEWIZ, 1, 40, 136, 60, 142, "C: DorpleWiz(6)", 30},
    {C_BLASTER, 10, 40, 168, 60, 174, "D: DorpleBlaster(4)", 30},
};

const screenrow grumrows[] = {
    {C_GRUMKING, 6, 290, 40, 180, 46, "GrumKing", 310},
    {C_GRUMJUG, 5, 290, 72, 180, 78, "GrumJug(3)  :1", 310},
    {C_GRUMBUGGY, 7, 290, 104, 180, 110, "GrumBuggy(3):2", 310},
    {C_GRUMBOMB, 11, 290, 136, 180, 142, "GrumBomb(3) :3", 310},
};

template <std::size_t n>
void draw_pictures(const screenrow (&rows)[n]) {
  for (const screenrow& r : rows) factor::front_icon(r.set).draw(r.picx, r.picy, VisiblePageOffs);
}

template <std::size_t n>
void draw_labels(const screenrow (&rows)[n]) {
  for (const screenrow& r : rows) x_printf(r.labelx, r.texty, VisiblePageOffs, 10, "%s", r.label);
}

template <std::size_t n>
void draw_counts(const screenrow (&rows)[n], const int16_t counts[]) {
  for (const screenrow& r : rows)
    x_bgprintf(r.counterx, r.texty, VisiblePageOffs, 10, 0, "%d", counts[r.what]);
}

void draw_screen() {
  x_rect_fill(0, 0, 340, 220, VisiblePageOffs, 0);
  draw_pictures(dorplerows);
  x_set_font(0);
  x_printf(50, 20, VisiblePageOffs, 31, "Players: Allocate your forces!");
  x_set_font(2);
  draw_labels(dorplerows);
  draw_pictures(grumrows);
  draw_labels(grumrows);
  // With the aids, against the computer: the side the person buys for.
  if (aids_keys() && aids_person_leads(DORPLES) != aids_person_leads(GRUMJUGS))
    x_printf(aids_person_leads(DORPLES) ? 130 : 285, 35, VisiblePageOffs, 31, "(you)");
}

void draw_counters(const int16_t counts[], int dorplepoints, int grumpoints) {
  draw_counts(dorplerows, counts);
  draw_counts(grumrows, counts);
  x_bgprintf(55, 35, VisiblePageOffs, 10, 0, "Points: %d  ", dorplepoints);
  x_bgprintf(210, 35, VisiblePageOffs, 10, 0, "Points: %d  ", grumpoints);
}

// Pieces a side's list would hold: its leader and every piece bought.
int list_size(const int16_t counts[], side s) {
  if (s == DORPLES)
    return 1 + counts[C_DORPLE] + counts[C_DORPLINO] + counts[C_DORPLEWIZ] + counts[C_BLASTER];
  return 1 + counts[C_GRUMJUG] + counts[C_GRUMBUGGY] + counts[C_GRUMBOMB];
}

// A purchase that would take its side's list past what its 16-bit count
// holds does nothing.
void buy(int key, int16_t counts[], int16_t points[]) {
  for (const purchase& p : purchases)
    for (const char* c = p.keys; *c; ++c)
      if (*c == key && points[p.buyer] > 0 && list_size(counts, p.buyer) < INT16_MAX) {
        ++counts[p.what];
        points[p.buyer] = int16_t(points[p.buyer] - p.cost);
        note_event(gameevent::bought, nullptr);
        return;
      }
}

// The side a key buys for, or -1: the keyboard drops a side's player's keys
// that would buy for the other side.
int buyer_of(int key) {
  for (const purchase& p : purchases)
    for (const char* c = p.keys; *c; ++c)
      if (*c == key) return p.buyer == DORPLES ? SIDE_DORPLES : SIDE_GRUMJUGS;
  return -1;
}

// The safe zone of a game (s is 1 for the west, 0 for the east), and the
// strip across the field where the Dorples start.
const squarearea& safe_zone(int s) { return s == 1 ? WEST_EDGE : EAST_EDGE; }
const squarearea& dorple_start(int s) { return s != 0 ? EAST_EDGE : WEST_EDGE; }

void paint_safe_zone(animap* map, int s) {
  const squarearea& zone = safe_zone(s);
  for (int y = zone.top; y <= zone.bottom; ++y)
    for (int x = zone.left; x <= zone.right; ++x) map->setsquare(x, y, CLASS_SAFE);
}

// Creates `count` pieces of one kind at the end of a list.
template <class piecekind>
void create(dorplepiece** list, int& n, int count) {
  for (int i = 0; i < count; ++i) list[n++] = new piecekind;
}

void create_lists(const int16_t counts[]) {
  numdorples = int16_t(list_size(counts, DORPLES));
  numgrumjugs = int16_t(list_size(counts, GRUMJUGS));
  dorples = new dorplepiece*[numdorples];
  grumjugs = new dorplepiece*[numgrumjugs > MAX_GRUMJUGS ? numgrumjugs : MAX_GRUMJUGS];
  int n = 0;
  create<dorplettah>(dorples, n, 1);
  create<dorple>(dorples, n, counts[C_DORPLE]);
  create<dorplino>(dorples, n, counts[C_DORPLINO]);
  create<dorplewiz>(dorples, n, counts[C_DORPLEWIZ]);
  create<dorpleblaster>(dorples, n, counts[C_BLASTER]);
  n = 0;
  create<grumking>(grumjugs, n, 1);
  create<grumbuggy>(grumjugs, n, counts[C_GRUMBUGGY]);
  create<grumjug>(grumjugs, n, counts[C_GRUMJUG]);
  create<grumbomb>(grumjugs, n, counts[C_GRUMBOMB]);
}

void place_dorples(animap* map, int s) {
  const squarearea& zone = dorple_start(s);
  for (int i = 0; i < numdorples; ++i) {
    dorplepiece* p = dorples[i];
    p->finex = uint8_t(dw::random(10) + 10);
    p->finey = uint8_t(dw::random(10) + 10);
    p->map = map;
    int y = dw::random(zone.rows()) + zone.top;
    int x = dw::random(zone.columns()) + zone.left;
    p->put(x, y);
  }
}

void place_grumjugs(animap* map) {
  dorplepiece* king = grumjugs[0];
  king->finex = 20;
  king->finey = 20;
  king->map = map;
  king->put(15, 1);
  for (int i = 1; i < numgrumjugs; ++i) {
    dorplepiece* p = grumjugs[i];
    p->finex = uint8_t(dw::random(10) + 10);
    if (p->kind == K_GRUMBUGGY) p->finex = 23;
    p->finey = uint8_t(dw::random(10) + 10);
    p->map = map;
    int x, y;
    do {
      x = dw::random(GRUMJUG_GROUND.columns()) + GRUMJUG_GROUND.left;
      y = dw::random(GRUMJUG_GROUND.rows()) + GRUMJUG_GROUND.top;
    } while (map->square(x, y).state != CLASS_OPEN);
    p->put(x, y);
  }
}

}  // namespace

int purchase_cost(uint8_t kind) {
  const purchase* p = purchase_of(kind);
  return p ? p->cost : 0;
}

char purchase_key(uint8_t kind) {
  const purchase* p = purchase_of(kind);
  return p ? p->keys[0] : 0;
}

bool has_grumjug_ground(animap* map) {
  const squarearea& g = GRUMJUG_GROUND;
  for (int x = g.left; x <= g.right; ++x)
    for (int y = g.top; y <= g.bottom; ++y)
      if (map->square(x, y).state == CLASS_OPEN) return true;
  return false;
}

void allocate_forces(animap* map, int dorplepoints, int grumpoints) {
  set_phase(gamephase::allocation);
  key_set_buyer(buyer_of);
  numgrumjugs = numdorples = 0;
  int s = dw::random(2);
  paint_safe_zone(map, s);
  if (!has_grumjug_ground(map)) {
    // The safe zone covered the last open square the Grumjugs could start on.
    const squarearea& g = GRUMJUG_GROUND;
    plat_fatal(1,
               "dorple.map: no open square (state 0) left in "
               "columns %d to %d, rows %d to %d once the safe zone is painted",
               g.left, g.right, g.top, g.bottom);
  }
  draw_screen();
  int16_t counts[NUM_COUNTERS] = {};
  counts[C_DORPLETTAH] = counts[C_GRUMKING] = 1;
  int16_t points[2] = {int16_t(dorplepoints), int16_t(grumpoints)};
  int key = 0;
  while ((points[DORPLES] > 0 || points[GRUMJUGS] > 0) && key != 'Q') {
    draw_counters(counts, points[DORPLES], points[GRUMJUGS]);
    game.allocation_points[DORPLES] = points[DORPLES];
    game.allocation_points[GRUMJUGS] = points[GRUMJUGS];
    key = getkey(nullptr);
    buy(key, counts, points);
  }
  key_set_buyer(nullptr);
  if ((key != 'Q' || aids_keys()) && aids_on()) {
    // The buying ended by itself (or by Q, when the aids ask): show the
    // final counters until a key, which is used up.
    draw_counters(counts, points[DORPLES], points[GRUMJUGS]);
    aids_buying_done(key != 'Q');
  }
  create_lists(counts);
  count_armed_bombs(map);
  place_dorples(map, s);
  place_grumjugs(map);
}
