// The tactical map drawn onto the visible page: its frame, the 2 x 2
// blocks by terrain class, and the dots of the pieces in their order.
#include <algorithm>

#include "flow_fixture.h"

using namespace pfix;
using flow::keys;

namespace {

class screens : public flow::game {};

TEST_F(screens, TacticalMapBlocksFrameAndDotsInOrder) {
  animap* m = board(6, 4);
  m->square(1, 0).state = 1;
  m->square(2, 0).state = 2;
  m->square(3, 0).state = 3;
  m->square(4, 0).state = 0x10;  // a spell mark keeps the terrain's colour
  m->square(5, 0).state = 0x13;
  m->square(0, 1).state = 7;     // a class of its own: drawn as blocked ground
  dorple* d = at<dorple>(m, 2, 2);
  grumjug* g = at<grumjug>(m, 2, 2);  // a Grumjug's dot covers a Dorple's
  dorple* current = at<dorple>(m, 4, 3);
  grumjug* under = at<grumjug>(m, 4, 3);  // the current piece is always on top
  dorple* alone = at<dorple>(m, 5, 1);
  flow::side(dorples, numdorples, {d, current, alone});
  flow::side(grumjugs, numgrumjugs, {g, under});
  uint8_t* page = kit_page(VisiblePageOffs);
  std::fill(page, page + KIT_PAGE_WIDTH * KIT_PAGE_HEIGHT, uint8_t(99));
  keys("x");
  EXPECT_EQ(tactical_map(m, current), 'x');

  auto at_page = [&](int x, int y) { return int(page[y * KIT_PAGE_WIDTH + x]); };
  // The frame: (39, 39) to (41 + 2W, 41 + 2H), exclusive, around the blocks.
  for (int x = 39; x < 41 + 12; ++x) {
    EXPECT_EQ(at_page(x, 39), 0) << x;
    EXPECT_EQ(at_page(x, 40 + 8), 0) << x;
  }
  for (int y = 39; y < 41 + 8; ++y) {
    EXPECT_EQ(at_page(39, y), 0) << y;
    EXPECT_EQ(at_page(40 + 12, y), 0) << y;
  }
  EXPECT_EQ(at_page(38, 38), 99);
  EXPECT_EQ(at_page(53, 49), 99);
  // Every block is 2 x 2; its top-left pixel is where a dot goes.
  const int row0[] = {43, 8, 63, 111, 43, 111};
  for (int x = 0; x < 6; ++x)
    for (int dx = 0; dx < 2; ++dx)
      for (int dy = 0; dy < 2; ++dy) EXPECT_EQ(at_page(40 + 2 * x + dx, 40 + dy), row0[x]) << x;
  EXPECT_EQ(at_page(41, 43), 8);
  EXPECT_EQ(at_page(40 + 4, 40 + 4), 28);       // (2, 2): Grumjug over Dorple
  EXPECT_EQ(at_page(41 + 4, 41 + 4), 43);
  EXPECT_EQ(at_page(40 + 8, 40 + 6), 15);       // (4, 3): the current piece
  EXPECT_EQ(at_page(40 + 10, 40 + 2), 58);      // (5, 1): a Dorple alone
}

}  // namespace
