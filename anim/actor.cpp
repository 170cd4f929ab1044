// actor.cpp: actors that stand in the occupant lists of a tile map's
// squares, move pixel by pixel across squares and the map's edges, find each
// other by kind, work off one command per tick and can hand their look over
// to a substitute child. Entering and leaving a list and changing kind keep
// the square's count of the map's counted kind. An actor that rests sleeps
// until something changes it (wake()), and the map's sweep passes squares
// whose occupants all sleep.
#include "anim/anim.h"

animicon animactor::actor_icons[20];

namespace {

constexpr int ACTOR_ICONS = 20;

}  // namespace

int animactor::load_actor(int n, const char* basename) {
  if (n < 0 || n >= ACTOR_ICONS) return 0;
  return actor_icons[n].addall(basename, 0);
}

void animactor::assign_icon(uint8_t icon, uint8_t newkind) {
  iconnum = icon;
  frame = icon < ACTOR_ICONS ? actor_icons[icon].head : nullptr;
  wake();
  set_kind(newkind == KIND_OF_SET ? icon : newkind);
}

void animactor::set_kind(uint8_t newkind) {
  wake();
  if (listed && map->counted_kind >= 0) {
    animapsquare& sq = map->squares[x][y];
    sq.counted = sq.counted + (newkind == map->counted_kind) - (kind == map->counted_kind);
  }
  kind = newkind;
}

// Enters the square's list before the first occupant whose finey is not
// smaller, so that equal values put the newcomer first.
void animactor::put(int col, int row) {
  x = int16_t(map->wrapcolumn(col));
  y = int16_t(map->wraprow(row));
  animactor** link = &map->squares[x][y].occupants;
  while (*link && (*link)->finey < finey) link = &(*link)->next;
  next = *link;
  *link = this;
  listed = true;
  asleep = false;
  animapsquare& sq = map->squares[x][y];
  sq.awake++;
  sq.changed();
  if (kind == map->counted_kind) sq.counted++;
}

// Unlinks the actor only when it is found in its square's list; an actor
// that is in no list (a spawned child) is left as it is.
void animactor::remove() {
  if (!map || !map->squares || x < 0 || x >= map->width || y < 0 || y >= map->height) return;
  animactor** link = &map->squares[x][y].occupants;
  while (*link && *link != this) link = &(*link)->next;
  if (!*link) return;
  *link = next;
  next = nullptr;
  listed = false;
  animapsquare& sq = map->squares[x][y];
  if (!asleep) sq.awake--;
  sq.changed();
  if (kind == map->counted_kind) sq.counted--;
}

void animactor::moveto(int col, int row) {
  remove();
  x = int16_t(uint16_t(col) % map->width);
  y = int16_t(uint16_t(row) % map->height);
  put(x, y);
}

void animactor::finemoverel(int dx, int dy) {
  const int s = map->squaresize;
  int col = x, row = y;
  int fx = int16_t(finex + dx), fy = int16_t(finey + dy);
  remove();
  while (fx >= s) { fx -= s; col++; }
  while (fx < 0) { fx += s; col--; }
  while (fy >= s) { fy -= s; row++; }
  while (fy < 0) { fy += s; row--; }
  x = int16_t(map->wrapcolumn(col));
  y = int16_t(map->wraprow(row));
  finex = uint8_t(fx);
  finey = uint8_t(fy);
  put(x, y);
}

animactor* animactor::isinsquare(uint8_t wanted) {
  const animapsquare& sq = map->squares[x][y];
  if (!map->may_hold(sq, wanted, this)) return nullptr;
  for (animactor* a = sq.occupants; a; a = a->next)
    if (a != this && a->kind == wanted) return a;
  return nullptr;
}

void animactor::spawn(animactor* substitute) {
  wake();
  child = substitute;
  child->parent = this;
  child->x = x;
  child->y = y;
  child->finex = finex;
  child->finey = finey;
  child->map = map;
}

// One tick: the frame steps, then the front command is performed (only a
// move means anything to a plain actor) and consumed.
void animactor::advance() {
  if (child) {
    child->advance();
    return;
  }
  if (frame) frame = frame->next;
  if (!commands.head || !commands.current) return;
  const script_node& c = *commands.current;
  if (c.command == CMD_STEP) finemoverel(c.dx, c.dy);
  commands.consume();
}

bool animactor::resting() const {
  return !child && !(commands.head && commands.current) && (!frame || frame->next == frame);
}

void animactor::wake() {
  if (!asleep) return;
  asleep = false;
  if (!listed) return;
  animapsquare& sq = map->squares[x][y];
  sq.awake++;
  sq.changed();
}

void animactor::draw(int px, int py, unsigned page) {
  if (child) {
    child->draw(px, py, page);
    return;
  }
  animslave::draw(px, py, page);
}

void animactor::show(int px, int py, unsigned page) {
  if (child) {
    child->show(px, py, page);
    return;
  }
  animslave::draw(px, py, page);
  advance();
}
