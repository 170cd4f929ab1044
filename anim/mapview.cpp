// mapview.cpp: the map view. Draws a window of the map, terrain and actors
// row by row, every image placed by its bottom-right corner, wrapping across
// the map's edges; and steps every square and every occupant of the whole
// map by one tick.
#include "anim/anim.h"

namespace {

// Draws the occupants of one square in list order; the corner of each image
// goes to the square's top-left corner plus the actor's pixel offsets. An
// occupant without a frame has no size and is skipped.
void draw_occupants(const animapsquare& sq, int left, int top, unsigned page) {
  for (animactor* a = sq.occupants; a; a = a->next) {
    if (!a->frame) continue;
    const icon& image = a->frame->image;
    a->draw(left + a->finex - image.width, top + a->finey - image.height, page);
  }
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
// move elsewhere or delete itself during its tick.
void animap::advance() {
  if (!squares) return;
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      animapsquare& sq = squares[x][y];
      sq.advance();
      for (animactor* a = sq.occupants; a;) {
        animactor* next = a->next;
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
