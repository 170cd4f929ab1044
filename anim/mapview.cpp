// mapview.cpp: the map view. Draws a window of the map, terrain and actors
// row by row, every image placed by its bottom-right corner, wrapping across
// the map's edges (in a crowded square without the draws a later occupant
// covers, worked out once while the square's occupants sleep); and steps
// every square and every occupant of the whole map by one tick, passing the
// squares whose occupants all sleep.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "anim/anim.h"

namespace {

// Squares with more occupants than this look for draws that a later one
// covers; smaller ones draw every occupant.
constexpr size_t CROWD = 8;

// Where and what an occupant without a child draws.
struct drawing {
  const animicon_node* frame;
  uint8_t finex, finey;
  bool operator==(const drawing&) const = default;
};

// The occupants of a crowded square, and which of them a later occupant
// covers: one that draws the same frame at the same place sets every pixel
// the earlier one sets (colour 0 leaves the page alone in both), so the
// earlier draw changes nothing that stays. Scratch space kept between calls.
class crowd {
public:
  std::vector<animactor*> list;
  std::vector<bool> covered;

  void take(const animapsquare& sq) {
    list.clear();
    for (animactor* a = sq.occupants; a; a = a->next)
      if (a->frame) list.push_back(a);
    covered.assign(list.size(), false);
    if (list.size() <= CROWD) return;
    size_t size = 16;
    while (size < 2 * list.size()) size *= 2;
    seen.assign(size, drawing{nullptr, 0, 0});
    for (size_t i = list.size(); i-- > 0;) {
      const animactor* a = list[i];
      if (a->child) continue;
      covered[i] = !insert({a->frame, a->finex, a->finey}, size - 1);
    }
  }

private:
  std::vector<drawing> seen;  // open addressing; a null frame is a free slot

  // False when the drawing was there already.
  bool insert(const drawing& d, size_t mask) {
    size_t h = (reinterpret_cast<uintptr_t>(d.frame) >> 4) * 31 + d.finex * 977u + d.finey;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      if (!seen[i].frame) {
        seen[i] = d;
        return true;
      }
      if (seen[i] == d) return false;
    }
  }
};

// The draws of crowded squares whose occupants all sleep, by square: a
// sleeping occupant draws the same frame at the same place until it wakes,
// and a wake or a change of the list changes the square's version.
class sleeping_crowds {
public:
  struct draws {
    uint64_t version = 0;
    std::vector<animactor*> list;
  };

  // The draws kept for the square, or null when they are not known.
  const std::vector<animactor*>* find(const animapsquare& sq) const {
    auto it = kept.find(&sq);
    return it != kept.end() && it->second.version == sq.version ? &it->second.list : nullptr;
  }

  void keep(const animapsquare& sq, const crowd& c) {
    if (kept.size() >= MOST) kept.clear();
    draws& d = kept[&sq];
    d.version = sq.version;
    d.list.clear();
    for (size_t i = 0; i < c.list.size(); ++i)
      if (!c.covered[i]) d.list.push_back(c.list[i]);
  }

private:
  static constexpr size_t MOST = 4096;
  std::unordered_map<const animapsquare*, draws> kept;
};

void draw_actor(animactor* a, int left, int top, unsigned page) {
  const icon& image = a->frame->image;
  a->draw(left + a->finex - image.width, top + a->finey - image.height, page);
}

// Draws the occupants of one square in list order; the corner of each image
// goes to the square's top-left corner plus the actor's pixel offsets. An
// occupant without a frame has no size and is skipped, and so is one whose
// drawing a later occupant covers.
void draw_occupants(const animapsquare& sq, int left, int top, unsigned page) {
  static crowd c;
  static sleeping_crowds sleeping;
  if (sq.awake == 0) {
    if (const std::vector<animactor*>* list = sleeping.find(sq)) {
      for (animactor* a : *list) draw_actor(a, left, top, page);
      return;
    }
  }
  c.take(sq);
  if (sq.awake == 0 && c.list.size() > CROWD) sleeping.keep(sq, c);
  for (size_t i = 0; i < c.list.size(); ++i)
    if (!c.covered[i]) draw_actor(c.list[i], left, top, page);
}

}  // namespace

void animap::draw(int cx, int cy, int px, int py, int rx, int ry, unsigned page) {
  if (!squares) return;
  const int s = squaresize;
  for (int i = -ry; i <= ry; i++) {
    for (int j = -rx; j <= rx; j++) {
      animapsquare& sq = square(cx + j, cy + i);
      const int ax = px + s * j, ay = py + s * i;  // the square's anchor
      if (sq.frame)
        sq.animslave::draw(ax - sq.frame->image.width, ay - sq.frame->image.height, page);
      if (overlay) overlay->square(wrapcolumn(cx + j), wraprow(cy + i), ax - s, ay - s, page);
      draw_occupants(sq, ax - s, ay - s, page);
    }
  }
}

// Each occupant's link is taken before it advances: it may leave the list,
// move elsewhere or delete itself during its tick. A resting occupant falls
// asleep before its tick (the tick may wake it again). A square whose
// occupants all sleep is passed when the map counts a kind and the square
// holds none: then no tick there would change anything. Whatever an earlier
// tick of the sweep does to a square (an actor entering, a kind counted)
// shows in its counts before the sweep comes to it, so the order of the
// ticks is the same as when every occupant is visited.
void animap::advance() {
  if (!squares) return;
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      animapsquare& sq = squares[x][y];
      sq.advance();
      if (sq.awake == 0 && counted_kind >= 0 && sq.counted == 0) continue;
      for (animactor* a = sq.occupants; a;) {
        animactor* next = a->next;
        if (!a->asleep && a->resting()) {
          a->asleep = true;
          sq.awake--;
        }
        a->advance();
        a = next;
      }
    }
  }
}

void animap::show(int cx, int cy, int px, int py, int rx, int ry, unsigned page) {
  draw(cx, cy, px, py, rx, ry, page);
  advance();
}
