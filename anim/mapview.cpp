// mapview.cpp: the map view. Draws a window of the map, terrain and actors
// row by row, every image placed by its bottom-right corner, wrapping across
// the map's edges (in a crowded square without the draws a later occupant
// covers, worked out once while the square's occupants sleep); and steps
// every square and every occupant of the whole map by one tick, passing the
// squares whose occupants all sleep.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "anim/anim.h"
#include "platform/kit.h"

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

// A set of drawings (open addressing; a null frame is a free slot) of at
// most half its size, which must be a power of two.
class drawings {
public:
  explicit drawings(size_t size = 16) : seen(size, drawing{nullptr, 0, 0}) {}

  void clear(size_t size) { seen.assign(size, drawing{nullptr, 0, 0}); }

  // False when the drawing was there already.
  bool insert(const drawing& d) {
    const size_t mask = seen.size() - 1;
    size_t h = (reinterpret_cast<uintptr_t>(d.frame) >> 4) * 31 + d.finex * 977u + d.finey;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      if (!seen[i].frame) {
        seen[i] = d;
        return true;
      }
      if (seen[i] == d) return false;
    }
  }

private:
  std::vector<drawing> seen;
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
    seen.clear(size);
    for (size_t i = list.size(); i-- > 0;) {
      const animactor* a = list[i];
      if (a->child) continue;
      covered[i] = !seen.insert({a->frame, a->finex, a->finey});
    }
  }

private:
  drawings seen;
};

// Where an image of `size` pixels goes in its square, from the actor's fine
// offset (its image's bottom-right corner): as the offset says, or, when
// `within` is a square's size (the pieces kept inside their squares), moved
// the least that keeps it inside the square (an image larger than the
// square stays as the offset says).
int image_place(int fine, int size, int within) {
  const int at = fine - size;
  if (within == 0 || size > within) return at;
  return std::clamp(at, 0, within - size);
}

void draw_actor(animactor* a, int left, int top, unsigned page, int within) {
  const icon& image = a->frame->image;
  a->draw(left + image_place(a->finex, image.width, within),
          top + image_place(a->finey, image.height, within), page);
}

// Sleeping occupants of a crowded square, one after the other in its list,
// drawn as one planar image with colour 0 where no draw sets a pixel (a
// masked draw never sets colour 0): each pixel holds what the last draw
// setting it sets, so one masked draw of the image at (left + x, top + y)
// leaves every pixel of the page as the draws one by one do, clipping
// included. An earlier draw of the same frame at the same place in the run
// is left out (the later one covers it). Only planar frames (format 0) are
// merged; otherwise the run's draws are kept as a list.
class layer {
public:
  std::vector<animactor*> list;  // the draws, when they are not merged
  std::vector<uint8_t> planar;   // the merged image; empty when not merged
  int x = 0, y = 0;              // its top-left corner from the square's

  void merge(int within) {
    within_ = within;
    leave_out_covered();
    planar.clear();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (const animactor* a : list) {
      const icon& image = a->frame->image;
      if (image.format != 0) return;
      if (!image.bitmap) continue;
      const int left = image_place(a->finex, image.width, within),
                top = image_place(a->finey, image.height, within);
      const int right = left + image.bitmap[0] * 4, bottom = top + image.bitmap[1];
      x0 = any ? std::min(x0, left) : left;
      y0 = any ? std::min(y0, top) : top;
      x1 = any ? std::max(x1, right) : right;
      y1 = any ? std::max(y1, bottom) : bottom;
      any = true;
    }
    const int bytewidth = (x1 - x0 + 3) / 4, height = y1 - y0;
    if (!any || bytewidth > 255 || height > 255) return;
    const int width = bytewidth * 4;
    std::vector<uint8_t> linear(size_t(width) * size_t(height), 0);
    for (const animactor* a : list) {
      const icon& image = a->frame->image;
      const uint8_t* bm = image.bitmap;
      if (!bm) continue;
      const int bw = bm[0], h = bm[1];
      const int left = image_place(a->finex, image.width, within) - x0,
                top = image_place(a->finey, image.height, within) - y0;
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < bw * 4; ++c)
          if (const uint8_t v = bm[2 + (c & 3) * bw * h + r * bw + (c >> 2)])
            linear[size_t(top + r) * size_t(width) + size_t(left + c)] = v;
    }
    planar.assign(2 + linear.size(), 0);
    planar[0] = uint8_t(bytewidth);
    planar[1] = uint8_t(height);
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c)
        planar[2 + size_t(c & 3) * size_t(bytewidth * height) + size_t(r * bytewidth + (c >> 2))] =
            linear[size_t(r) * size_t(width) + size_t(c)];
    x = x0;
    y = y0;
  }

  void draw(int left, int top, unsigned page) const {
    if (!planar.empty()) {
      x_put_masked_pbm(left + x, top + y, page, planar.data());
      return;
    }
    for (animactor* a : list) draw_actor(a, left, top, page, within_);
  }

private:
  int within_ = 0;
  void leave_out_covered() {
    size_t size = 16;
    while (size < 2 * list.size()) size *= 2;
    drawings seen(size);
    std::vector<animactor*> kept;
    for (size_t i = list.size(); i-- > 0;)
      if (seen.insert({list[i]->frame, list[i]->finex, list[i]->finey})) kept.push_back(list[i]);
    list.assign(kept.rbegin(), kept.rend());
  }
};

// How a crowded square is drawn while its version stays: runs of sleeping
// occupants as layers, and every other occupant drawn as it stands then. A
// sleeping occupant draws the same frame at the same place until it wakes
// (and has no child); a wake or a change of the list changes the version.
class kept_square {
public:
  uint64_t version = 0;
  bool built = false;  // the parts are made (the version was seen twice)
  int within = 0;      // the placing they were made for (image_place)

  void build(const animapsquare& sq, int inside) {
    within = inside;
    parts.clear();
    layer run;
    for (animactor* a = sq.occupants; a; a = a->next) {
      if (!a->asleep) {
        flush(run);
        parts.push_back({a, {}});
      } else if (a->frame) {
        run.list.push_back(a);
      }
    }
    flush(run);
    built = true;
  }

  void draw(int left, int top, unsigned page) const {
    for (const part& p : parts) {
      if (!p.awake)
        p.run.draw(left, top, page);
      else if (p.awake->frame)
        draw_actor(p.awake, left, top, page, within);
    }
  }

private:
  struct part {
    animactor* awake;  // drawn as it stands; null for a run
    layer run;
  };
  std::vector<part> parts;

  void flush(layer& run) {
    if (run.list.empty()) return;
    run.merge(within);
    parts.push_back({nullptr, std::move(run)});
    run = layer();
  }
};

// The crowded squares, by square. A square is built the second time it is
// drawn with the same version, so that one whose list changes at every frame
// (a piece walking through it) merges nothing.
class kept_squares {
public:
  kept_square* find(const animapsquare& sq) {
    auto it = kept.find(&sq);
    return it != kept.end() ? &it->second : nullptr;
  }

  // Notes the square's version, the first time it is drawn with it.
  void note(const animapsquare& sq) {
    if (kept.size() >= MOST && !find(sq)) kept.clear();
    kept_square& k = kept[&sq];
    k.version = sq.version;
    k.built = false;
  }

private:
  static constexpr size_t MOST = 4096;
  std::unordered_map<const animapsquare*, kept_square> kept;
};

// Draws the occupants of one square in list order; the corner of each image
// goes to the square's top-left corner plus the actor's pixel offsets. An
// occupant without a frame has no size and is skipped, and so is one whose
// drawing a later occupant covers.
void draw_occupants(const animapsquare& sq, int left, int top, unsigned page, int within) {
  static crowd c;
  static kept_squares kept;
  if (kept_square* k = kept.find(sq); k && k->version == sq.version) {
    if (!k->built || k->within != within) k->build(sq, within);
    k->draw(left, top, page);
    return;
  }
  c.take(sq);
  if (c.list.size() > CROWD) kept.note(sq);
  for (size_t i = 0; i < c.list.size(); ++i)
    if (!c.covered[i]) draw_actor(c.list[i], left, top, page, within);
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
      draw_occupants(sq, ax - s, ay - s, page, pieces_inside ? s : 0);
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
