// session.h: drives the real game binary headless on a fixture data set.
// A session is a seed, the points and a growing key script; every look at
// the game (a state dump, a screenshot) replays the whole script from the
// start, so a test can decide its next keys from what the game shows.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/fixture.h"
#include "support/support.h"
#include "tools/json/json.h"

namespace e2e {

using support::slurp;

class session {
public:
  std::string keys;
  std::vector<std::string> options;  // more command-line options (--aids)
  support::RunOptions run_options;   // the environment of the run

  session(const fixture::dataset& data, int seed, std::vector<std::string> points = {})
      : data_(data), seed_(seed), points_(std::move(points)) {}

  session& press(const std::string& k) {
    keys += k;
    return *this;
  }

  // Replays the script followed by `extra`.
  support::RunResult run(const std::string& extra = "") const {
    std::vector<std::string> args = {"--headless", "--seed", std::to_string(seed_), "--data",
                                     data_.dir.string(), "--keys", keys + extra};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), points_.begin(), points_.end());
    return support::run_program(support::dorple_bin(), args, run_options);
  }

  // The state dump where the script stands now.
  json::value state() {
    std::string file = out_.file("state" + std::to_string(++n_) + ".json");
    support::RunResult r = run("<state " + file + ">");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string text = slurp(file);
    if (text.empty()) {
      ADD_FAILURE() << "no state dump; stderr: " << r.err;
      return json::value();
    }
    return json::parse(text);
  }

  // The screen where the script stands now.
  support::PngImage shot() {
    std::string file = out_.file("shot" + std::to_string(++n_) + ".png");
    support::RunResult r = run("<shot " + file + ">");
    EXPECT_EQ(r.status, 0) << r.err;
    support::PngImage img;
    std::string error;
    EXPECT_TRUE(support::read_png(file, &img, &error)) << error;
    if (img.width != 360 || img.height != 200) {
      ADD_FAILURE() << "screenshot " << img.width << " x " << img.height;
      img.width = 360;
      img.height = 200;
      img.indices.assign(360 * 200, 0);
    }
    return img;
  }

private:
  const fixture::dataset& data_;
  int seed_;
  std::vector<std::string> points_;
  support::TempDir out_;
  int n_ = 0;
};

// Pixels and text of a screenshot, addressed by page coordinates: during
// play the screen shows the page from (20, 20); before the first flip (the
// title and the allocation) from (0, 0).
struct screen {
  const support::PngImage& img;
  int ox, oy;

  static screen play(const support::PngImage& i) { return {i, 20, 20}; }
  static screen title(const support::PngImage& i) { return {i, 0, 0}; }

  int at(int x, int y) const {
    int sx = x - ox, sy = y - oy;
    if (sx < 0 || sy < 0 || sx >= img.width || sy >= img.height) return -1;
    return img.indices[size_t(sy) * img.width + sx];
  }
  std::string text(int x, int y, size_t n, int colour) const {
    return fixture::read_text(img.indices.data(), img.width, x - ox, y - oy, int(n), colour);
  }
  // Every pixel of the w x h rectangle at (x, y) has this colour.
  bool filled(int x, int y, int w, int h, int colour) const {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i)
        if (at(x + i, y + j) != colour) return false;
    return true;
  }
  int count(int x0, int y0, int x1, int y1, int colour) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += at(x, y) == colour;
    return n;
  }
};

// A piece of the dump by side and index.
inline const json::value& piece(const json::value& st, const std::string& side, int i) {
  return st[side][size_t(i)];
}

// The kinds of one side's list, in order.
inline std::vector<int> kinds(const json::value& st, const std::string& side) {
  std::vector<int> k;
  for (const json::value& p : st[side].items) k.push_back(p["kind"].i());
  return k;
}

// The state byte of square (x, y).
inline int square_state(const json::value& st, int x, int y) {
  return std::stoi(st["states"][size_t(y)].s.substr(size_t(2 * x), 2), nullptr, 16);
}

// The columns of the safe zone: 1 when it lies on columns 1 and 2, 28 when
// on columns 28 and 29, -1 when it is not painted.
inline int safe_zone(const json::value& st) {
  if (square_state(st, 1, 5) == 3 && square_state(st, 2, 5) == 3) return 1;
  if (square_state(st, 28, 5) == 3 && square_state(st, 29, 5) == 3) return 28;
  return -1;
}

inline bool is_current(const json::value& st, const std::string& side, int index) {
  const json::value& c = st["current"];
  return !c.is_null() && c["side"].s == side && c["index"].i() == index;
}

// The key of a direction code (keypad layout), followed by a wait long
// enough for the step to play out.
inline std::string step(int dir) {
  static const char* const keys[] = {"", "<End>", "<Down>", "<PgDn>", "<Left>", "",
                                     "<Right>", "<Home>", "<Up>", "<PgUp>"};
  return std::string(keys[dir]) + "<wait 8>";
}

// The direction code from square (x, y) toward (tx, ty), without wrapping.
inline int toward(int x, int y, int tx, int ty) {
  int dx = (tx > x) - (tx < x), dy = (ty > y) - (ty < y);
  static const int codes[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
  return codes[dy + 1][dx + 1];
}

// Plays the game a decision at a time: `next` looks at the state and gives
// the keys to press, or "" once the game is where the test wants it.
template <class F>
json::value drive(session& s, F next, int limit = 80) {
  for (int i = 0; i < limit; ++i) {
    json::value st = s.state();
    std::string k = next(st);
    if (k.empty()) return st;
    s.press(k);
  }
  ADD_FAILURE() << "the game did not get where the test wanted it";
  return s.state();
}

// The first seed from `from` on whose game, after `keys`, passes `good`.
template <class F>
int seed_where(const fixture::dataset& data, std::vector<std::string> points,
               const std::string& keys, F good, int from = 1,
               const std::vector<std::string>& options = {}) {
  for (int seed = from; seed < from + 40; ++seed) {
    session s(data, seed, points);
    s.options = options;
    s.press(keys);
    if (good(s.state())) return seed;
  }
  ADD_FAILURE() << "no seed gives the game the test needs";
  return from;
}

}  // namespace e2e
