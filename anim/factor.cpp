// factor.cpp: facing actors, with one animation per facing code, that turn
// to the direction of each pixel step and rest on the first frame of their
// facing while their queue is empty.
#include "anim/facing.h"

animicon factor::ficon_table[200];

namespace {

constexpr int SETS = 20;

// Facings that borrow another facing's animation, by mode: {facing, source}.
struct borrow {
  uint8_t facing;
  uint8_t source;
};
constexpr borrow mode1[] = {{8, 5}, {2, 5}, {7, 4}, {1, 4}, {9, 6}, {3, 6}};
constexpr borrow mode2[] = {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}};
constexpr borrow mode3[] = {{7, 4}, {1, 4}, {9, 6}, {3, 6}};

template <int N>
void apply(factor& a, const borrow (&table)[N]) {
  for (const borrow& b : table) a.dirframes[b.facing] = a.dirframes[b.source];
}

// Facing of a step, indexed by the sign of dx, then the sign of dy.
constexpr uint8_t step_facing[3][3] = {{7, 4, 1}, {8, 5, 2}, {9, 6, 3}};

int sign_index(int v) { return v < 0 ? 0 : v == 0 ? 1 : 2; }

}  // namespace

void load_facings(animicon* table, int set, const char* const names[10]) {
  if (set < 0 || set >= SETS) return;
  for (int d = 0; d < 10; d++)
    if (names[d] && names[d][0]) table[set * 10 + d].addall(names[d], 0);
}

void assign_facings(factor& a, animicon* table, int set, int mode, int kind) {
  a.wake();
  a.set_kind(uint8_t(uint8_t(kind) == KIND_OF_SET ? set : kind));
  a.iconnum = uint8_t(set);
  for (int d = 0; d < 10; d++)
    a.dirframes[d] = set >= 0 && set < SETS ? table[set * 10 + d].head : nullptr;
  if (mode == 1) apply(a, mode1);
  if (mode == 2) apply(a, mode2);
  if (mode == 3) apply(a, mode3);
  for (int d = 0; d < 10; d++)
    if (!a.dirframes[d]) a.dirframes[d] = a.dirframes[5];
  if (a.facing > 9) a.facing = 5;
  a.frame = a.dirframes[a.facing];
}

void factor::load_factor(int set, const char* const names[10]) {
  load_facings(ficon_table, set, names);
}

void factor::assign_icon(int set, int mode, int newkind) {
  assign_facings(*this, ficon_table, set, mode, newkind);
}

// Facing codes outside 0 to 9 name no animation and are ignored.
void factor::turn(uint8_t to) {
  if (to > 9) return;
  wake();
  facing = to;
  frame = dirframes[to];
}

void factor::advance() {
  if (child) {
    child->advance();
    return;
  }
  uint8_t next_facing = facing;
  if (!commands.head || !commands.current) {
    frame = dirframes[facing];
  } else {
    if (frame) frame = frame->next;
    const script_node& c = *commands.current;
    if (c.command == CMD_IDLE) next_facing = 5;
    if (c.command == CMD_STEP) {
      finemoverel(c.dx, c.dy);
      next_facing = step_facing[sign_index(c.dx)][sign_index(c.dy)];
    }
    if (c.command == CMD_FACE) next_facing = uint8_t(c.param);
    commands.consume();
  }
  if (next_facing != facing) turn(next_facing);
}

// With no command the tick only puts the facing's first frame back.
bool factor::resting() const {
  return !child && !(commands.head && commands.current) && frame == dirframes[facing];
}

void factor::spawn(animactor* substitute) {
  animactor::spawn(substitute);
  if (auto* f = dynamic_cast<factor*>(substitute)) f->turn(facing);
}
