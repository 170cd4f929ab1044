// The map view: placement of terrain and occupants by their bottom-right
// corners, the drawing order, the wrap-around of the view, and the sweep that
// steps every square and occupant.
#include <algorithm>
#include <functional>

#include "map_fixture.h"

using namespace mapfix;

namespace {

// An actor that records where it is drawn and counts its ticks.
struct probe : animactor {
  int id = 0;
  int ticks = 0;
  std::vector<std::vector<int>>* log = nullptr;
  void advance() override {
    ticks++;
    animactor::advance();
  }
  void draw(int x, int y, unsigned) override {
    if (log) log->push_back({id, x, y});
  }
};

animicon* load(const char* base, uint8_t format = 0) {
  animicon* a = keep(new animicon);
  EXPECT_TRUE(a->addall(base, format)) << base;
  return a;
}

class View : public ::testing::Test {
protected:
  void SetUp() override { page = clear_page(); }
  tempdir dir;
  unsigned page = 0;
};

}  // namespace

TEST_F(View, SingleSquarePlacesTerrainAndOccupantsByTheirCorners) {
  write_image("tall.drw", 24, 48, 5, 6, 24);
  write_image("red.drw", 4, 2, 9);
  write_image("blue.drw", 4, 2, 10);
  write_image("big.drw", 6, 6, 12);
  animap* map = newmap(3, 3, 24, 1);
  map->loadicon(0, "tall");
  for (int x = 0; x < 3; x++)
    for (int y = 0; y < 3; y++) map->setsquare(unsigned(x), unsigned(y), 0);
  animicon* red = load("red");
  animicon* blue = load("blue");
  animicon* big = load("big");
  animactor top, bottom, substituted, frameless, child, child2, over, under;
  top.frame = red->head;
  bottom.frame = blue->head;
  substituted.frame = red->head;  // drawn as its child, placed by its own 4 x 2 frame
  child.frame = big->head;
  child2.frame = big->head;       // a frameless occupant is skipped, child and all
  over.frame = blue->head;
  under.frame = red->head;
  place(top, map, 1, 1, 0, 0);
  place(bottom, map, 1, 1, 23, 23);
  place(substituted, map, 1, 1, 12, 12);
  substituted.spawn(&child);
  place(frameless, map, 1, 1, 5, 5);
  frameless.spawn(&child2);
  place(under, map, 1, 1, 20, 16);
  place(over, map, 1, 1, 20, 17);  // later in the list: drawn on top

  map->draw(1, 1, 100, 100, 0, 0, page);
  picture want;
  want.fill(76, 52, 24, 24, 5);  // the 24 x 48 frame reaches into the square above
  want.fill(76, 76, 24, 24, 6);
  want.fill(72, 74, 4, 2, 9);    // finex = finey = 0: corner at the square's top-left
  want.fill(84, 86, 6, 6, 12);
  want.fill(92, 90, 4, 2, 9);
  want.fill(92, 91, 4, 2, 10);
  want.fill(95, 97, 4, 2, 10);   // finex = finey = 23: corner one pixel inside the anchor
  EXPECT_EQ(difference(page_picture(page), want), "");
  for (animactor* a : {&top, &bottom, &substituted, &frameless, &under, &over}) a->remove();
}

TEST_F(View, LaterRowsCoverTallTerrainAndTheRestOfThePageStays) {
  write_image("tall.drw", 24, 48, 5, 6, 24);
  animap* map = newmap(3, 3, 24, 1);
  map->loadicon(0, "tall");
  map->reset();
  x_rect_fill(0, 0, KIT_PAGE_WIDTH, KIT_PAGE_HEIGHT, page, 3);
  map->draw(1, 1, 100, 100, 0, 1, page);
  picture want;
  want.fill(0, 0, KIT_PAGE_WIDTH, KIT_PAGE_HEIGHT, 3);
  want.fill(76, 28, 24, 72, 5);  // each row's top half covers the bottom half above it
  want.fill(76, 100, 24, 24, 6);
  EXPECT_EQ(difference(page_picture(page), want), "");
}

TEST_F(View, TheViewWrapsAcrossTheEdgesRowByRow) {
  struct { int width, height, cx, cy, rx, ry; std::vector<int> columns, rows; } cases[] = {
      {40, 20, 0, 0, 7, 0, {33, 34, 35, 36, 37, 38, 39, 0, 1, 2, 3, 4, 5, 6, 7}, {0}},
      {40, 20, 0, 0, 1, 1, {39, 0, 1}, {19, 0, 1}},
      {3, 2, 0, 1, 2, 1, {1, 2, 0, 1, 2}, {0, 1, 0}},  // wider and taller than the map
  };
  for (auto& t : cases) {
    animap* map = newmap(t.width, t.height, 24, 1);
    animicon* frames = ring(1, 8, 8);
    std::vector<std::vector<int>> log;
    std::vector<probe> probes(size_t(t.width * t.height));
    for (int x = 0; x < t.width; x++)
      for (int y = 0; y < t.height; y++) {
        probe& p = probes[size_t(y * t.width + x)];
        p.id = y * 1000 + x;
        p.log = &log;
        p.frame = frames->head;
        place(p, map, x, y, 3, 4);
      }
    probe frameless;
    frameless.log = &log;
    place(frameless, map, t.cx, t.cy, 1, 1);  // no frame: not drawn
    map->draw(t.cx, t.cy, 200, 120, t.rx, t.ry, page);
    std::vector<std::vector<int>> want;
    for (int i = -t.ry; i <= t.ry; i++)
      for (int j = -t.rx; j <= t.rx; j++)
        want.push_back({t.rows[size_t(i + t.ry)] * 1000 + t.columns[size_t(j + t.rx)],
                        200 + 24 * (j - 1) + 3 - 8, 120 + 24 * (i - 1) + 4 - 8});
    EXPECT_EQ(log, want) << t.width << " x " << t.height;
    frameless.remove();
    for (probe& p : probes) p.remove();
  }
}

TEST_F(View, AdvanceStepsEverySquareAndEveryOccupant) {
  animap* map = newmap(3, 2, 24, 2);
  map->icons[0] = *ring(3);
  map->icons[1] = *ring(1);
  map->setsquare(0, 0, 1);
  for (int i = 1; i < 6; i++) map->setsquare(unsigned(i % 3), unsigned(i / 3), 0);
  probe a, b, c;
  place(a, map, 0, 0);
  place(b, map, 0, 0, 0, 4);
  place(c, map, 2, 1);
  map->advance();
  EXPECT_EQ(map->squares[0][0].frame, map->icons[1].head);
  for (int i = 1; i < 6; i++) EXPECT_EQ(map->squares[i % 3][i / 3].frame, map->icons[0].head->next);
  EXPECT_EQ(a.ticks + b.ticks + c.ticks, 3);
  EXPECT_EQ(a.ticks * b.ticks * c.ticks, 1);
  for (probe* p : {&a, &b, &c}) p->remove();
}

TEST_F(View, MoversIntoSquaresTheSweepVisitsLaterAreAdvancedTwice) {
  struct { const char* what; int x, y, finey, dx, dy, ticks; } cases[] = {
      {"right into a later square", 1, 1, 0, 24, 0, 2},
      {"down into a later row", 1, 1, 0, 0, 24, 2},
      {"left into a visited square", 1, 1, 0, -24, 0, 1},
      {"over the right edge to column 0", 4, 1, 0, 24, 0, 1},
      {"behind its successor in its own square", 1, 1, 0, 0, 5, 2},
      {"still before its successor", 1, 1, 0, 0, 2, 1},
  };
  for (auto& t : cases) {
    animap* map = newmap(5, 3);
    probe mover, successor;
    place(mover, map, t.x, t.y, 0, t.finey);
    place(successor, map, t.x, t.y, 0, 3);
    mover.commands.addcommand(1, 0, 0, t.dx, t.dy);
    map->advance();
    EXPECT_EQ(mover.ticks, t.ticks) << t.what;
    EXPECT_EQ(successor.ticks, 1) << t.what;
    EXPECT_EQ(mover.commands.head, nullptr) << t.what;
    mover.remove();
    successor.remove();
  }
}

TEST_F(View, AnEventEndingInTheSweepLeavesAndTheOthersStillAdvance) {
  animap* map = newmap(3, 3);
  event::event_icons[6] = *ring(1);
  event tmpl;
  tmpl.map = map;
  tmpl.assign_event(6, 255);
  probe before, after, last;
  place(before, map, 1, 1, 0, 0);
  place(after, map, 1, 1, 0, 9);
  place(last, map, 2, 2, 0, 9);
  tmpl.addat(1, 1, 0, 5);  // between the two probes
  tmpl.addat(2, 2, 0, 0);  // at the head
  ASSERT_EQ(occupants(map, 1, 1).size(), 3u);
  map->advance();
  EXPECT_EQ(occupants(map, 1, 1), std::vector<animactor*>({&before, &after}));
  EXPECT_EQ(occupants(map, 2, 2), std::vector<animactor*>({&last}));
  EXPECT_EQ(before.ticks + after.ticks + last.ticks, 3);
  EXPECT_EQ(before.ticks * after.ticks * last.ticks, 1);
  for (probe* p : {&before, &after, &last}) p->remove();
}

TEST_F(View, ShowDrawsAThreeFrameEventThreeTimesThenItIsGone) {
  write_image("ev.drw", 4, 4, 1);
  write_image("ev2.drw", 4, 4, 2);
  write_image("ev3.drw", 4, 4, 3);
  ASSERT_TRUE(event::load_event(7, "ev"));
  animap* map = newmap(3, 3);
  event tmpl;
  tmpl.map = map;
  tmpl.assign_event(7, 255);
  tmpl.addat(1, 1, 10, 10);
  for (uint8_t colour : {1, 2, 3, 0}) {
    page = clear_page();
    map->show(1, 1, 100, 100, 0, 0, page);
    picture want;
    want.fill(100 - 24 + 10 - 4, 100 - 24 + 10 - 4, 4, 4, colour);
    EXPECT_EQ(difference(page_picture(page), want), "") << int(colour);
  }
  EXPECT_EQ(map->squares[1][1].occupants, nullptr);
}

// A crowded square leaves out the draws a later occupant covers (the same
// frame at the same place); the picture is the one drawing every occupant in
// list order gives, children and half-transparent frames included.
TEST_F(View, CrowdedSquareLooksAsIfEveryOccupantWereDrawn) {
  write_image("half.drw", 8, 8, 9, 0, 4);   // transparent below
  write_image("low.drw", 8, 8, 0, 10, 4);   // transparent above
  write_image("full.drw", 6, 6, 12);
  animap* map = newmap(3, 3, 24, 1);
  animicon* frames[] = {load("half"), load("low"), load("full")};
  std::vector<animactor> crowd(60);
  animactor substitute;
  substitute.frame = frames[2]->head;
  for (size_t i = 0; i < crowd.size(); i++) {
    crowd[i].frame = frames[i % 3]->head;
    place(crowd[i], map, 1, 1, 10 + int(i * 7 % 5), 10 + int(i * 3 % 4));
  }
  crowd[17].spawn(&substitute);  // drawn as its child wherever it stands
  map->draw(1, 1, 100, 100, 0, 0, page);
  const picture got = page_picture(page);

  clear_page();
  for (animactor* a : occupants(map, 1, 1)) {
    const icon& image = a->frame->image;
    a->draw(100 - 24 + a->finex - image.width, 100 - 24 + a->finey - image.height, page);
  }
  EXPECT_EQ(difference(got, page_picture(page)), "");
  crowd[17].child = nullptr;
  for (animactor& a : crowd) a.remove();
}

// A resting occupant falls asleep in the sweep, and a square whose occupants
// all sleep is passed while the map counts a kind the square does not hold;
// every change a tick would see wakes the sleeper for the next sweep, and
// without a counted kind every occupant is visited as before.
TEST_F(View, SleepingSquaresArePassedUntilAChangeWakesThem) {
  constexpr uint8_t COUNTED = 11;
  animicon* one = ring(1);
  animicon* two = ring(2);
  struct change {
    const char* what;
    bool counts;       // the map counts a kind
    int ticks_after;   // ticks of the sleeper in the sweep after the change
    bool stays_awake;  // its square is walked in every sweep from then on
    std::function<void(probe& sleeper, probe& other)> act;
  };
  const change changes[] = {
      {"nothing changes", true, 0, false, [](probe&, probe&) {}},
      {"no kind is counted", false, 1, true, [](probe&, probe&) {}},
      {"a command", true, 1, false, [](probe& s, probe&) { s.commands.addcommand(CMD_IDLE, 0, 0, 0, 0); }},
      {"a new frame", true, 1, false, [](probe& s, probe&) { s.assign_icon(0, 0); }},
      {"a kind", true, 1, false, [](probe& s, probe&) { s.set_kind(3); }},
      {"a newcomer", true, 1, false, [&](probe& s, probe& o) { place(o, s.map, 1, 1, 0, 9); }},
      {"a counted newcomer", true, 1, true,
       [&](probe& s, probe& o) { o.kind = COUNTED; place(o, s.map, 1, 1, 0, 9); }},
      {"an animated newcomer", true, 1, true,
       [&](probe& s, probe& o) { o.frame = two->head; place(o, s.map, 1, 1, 0, 9); }},
  };
  for (const change& c : changes) {
    animap* map = newmap(3, 3);
    if (c.counts) map->count_kind(COUNTED);
    probe sleeper, other;
    sleeper.frame = one->head;  // one frame: its tick changes nothing
    place(sleeper, map, 1, 1, 0, 5);
    map->advance();
    EXPECT_EQ(sleeper.ticks, 1) << c.what;
    EXPECT_TRUE(sleeper.asleep) << c.what;
    c.act(sleeper, other);
    sleeper.ticks = 0;
    map->advance();
    EXPECT_EQ(sleeper.ticks, c.ticks_after) << c.what;
    map->advance();  // a command's tick, then one that finds it resting
    sleeper.ticks = 0;
    map->advance();  // asleep again, unless a counted kind or an animation is there
    EXPECT_EQ(sleeper.ticks, c.stays_awake ? 1 : 0) << c.what;
    sleeper.remove();
    other.remove();
  }
}

// A crowded square keeps its runs of sleeping occupants merged into images
// while its list and sleepers stay, and draws its awake occupants as they
// stand: every draw gives the picture of every occupant drawn in list order,
// also where the page's edge cuts the square, with an animated occupant
// among the sleepers, and again after one of them moved.
TEST_F(View, CrowdLooksAsIfEveryOccupantWereDrawnWhileItSleeps) {
  write_image("half.drw", 8, 8, 9, 0, 4);   // transparent below
  write_image("low.drw", 8, 8, 0, 10, 4);   // transparent above
  write_image("full.drw", 6, 6, 12);
  write_image("blink.drw", 5, 5, 20);
  write_image("blink2.drw", 7, 3, 21);
  animicon* frames[] = {load("half"), load("low"), load("full")};
  animicon* blink = load("blink");
  struct view { const char* what; int px, py; };
  const view views[] = {{"inside the page", 100, 100}, {"cut by the top left", 10, 5},
                        {"cut by the bottom right", 378, 250}};
  for (const view& v : views) {
    animap* map = newmap(3, 3, 24, 1);
    map->count_kind(11);
    std::vector<animactor> crowd(40);
    for (size_t i = 0; i < crowd.size(); i++) {
      crowd[i].frame = (i == 20 ? blink : frames[i % 3])->head;
      // the animated one mid-list, to the right of the others
      place(crowd[i], map, 1, 1, i == 20 ? 22 : 8 + int(i * 7 % 9), 6 + int(i * 3 % 11));
    }
    for (int step = 0; step < 2; step++) {
      for (int frame = 0; frame < 4; frame++) {  // noted, built, then kept
        map->advance();
        ASSERT_EQ(map->squares[1][1].awake, 1u) << v.what;  // the animated one
        page = clear_page();
        for (animactor* a : occupants(map, 1, 1)) {
          const icon& image = a->frame->image;
          a->draw(v.px - 24 + a->finex - image.width, v.py - 24 + a->finey - image.height, page);
        }
        const picture want = page_picture(page);
        clear_page();
        map->draw(1, 1, v.px, v.py, 0, 0, page);
        EXPECT_EQ(difference(page_picture(page), want), "")
            << v.what << ", step " << step << ", frame " << frame;
      }
      crowd[7].finemoverel(3, 4);  // moves within the square, later in the list
    }
    for (animactor& a : crowd) a.remove();
  }
}

// Kept inside their squares, occupants move the least that keeps their
// image in the square: one whose offset leaves it inside stays; a crowded
// square (drawn merged once its version is seen twice) agrees, and goes
// back to the offsets when the map does.
TEST_F(View, PiecesInsideTheirSquaresMoveTheLeastThatKeepsThemThere) {
  write_image("piece.drw", 16, 12, 9);
  write_image("small.drw", 4, 4, 10);
  animap* map = newmap(3, 3, 24, 1);
  animicon* piece = load("piece");
  animicon* small = load("small");
  animactor left_out, inside;
  left_out.frame = piece->head;
  inside.frame = small->head;
  place(left_out, map, 1, 1, 10, 8);  // classic corner (-6, -4): out over the left and top
  place(inside, map, 1, 1, 20, 20);
  map->pieces_inside = true;
  map->draw(1, 1, 100, 100, 0, 0, page);
  picture want;
  want.fill(76, 76, 16, 12, 9);
  want.fill(92, 92, 4, 4, 10);
  EXPECT_EQ(difference(page_picture(page), want), "");
  left_out.remove();
  inside.remove();

  std::vector<animactor> crowd(40);
  for (size_t i = 0; i < crowd.size(); i++) {
    crowd[i].frame = (i % 2 ? small : piece)->head;
    place(crowd[i], map, 1, 1, 4 + int(i * 7 % 19), 4 + int(i * 3 % 17));
  }
  auto each_drawn = [&](bool inside_squares) {
    clear_page();
    for (animactor* a : occupants(map, 1, 1)) {
      const icon& image = a->frame->image;
      int x = a->finex - image.width, y = a->finey - image.height;
      if (inside_squares) {
        x = std::clamp(x, 0, 24 - image.width);
        y = std::clamp(y, 0, 24 - image.height);
      }
      a->draw(100 - 24 + x, 100 - 24 + y, page);
    }
    return page_picture(page);
  };
  for (bool inside_squares : {true, true, true, false, false, true}) {
    map->pieces_inside = inside_squares;
    const picture want_now = each_drawn(inside_squares);
    clear_page();
    map->draw(1, 1, 100, 100, 0, 0, page);
    EXPECT_EQ(difference(page_picture(page), want_now), "") << inside_squares;
  }
  for (animactor& a : crowd) a.remove();
}
