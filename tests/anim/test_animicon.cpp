// Animated icons: frame families, the frame ring, stepping and drawing.
#include <gtest/gtest.h>

#include "anim/anim.h"
#include "image_files.h"

using namespace imgtest;

namespace {

class Frames : public ::testing::Test {
 protected:
  void SetUp() override { set_up_display(); }
  ScratchDir dir;
};

// The widths of the ring's frames from head, checking the links both ways.
std::vector<int> ring_widths(const animicon& a) {
  std::vector<int> widths;
  // An empty animation has no tail either, so returning here keeps the link checks below from
  // following null pointers.
  if (!a.head) return widths;
  const animicon_node* n = a.head;
  // The body runs before the test because the walk starts on the node that also ends it; a
  // one-frame ring is counted once. The limit of 1000 widths stops a walk whose links never lead
  // back to head, so a broken ring fails the comparison instead of hanging the test.
  do {
    EXPECT_EQ(n->next->prev, n);
    widths.push_back(n->image.width);
    n = n->next;
  } while (n != a.head && widths.size() < 1000);
  EXPECT_EQ(a.tail->next, a.head);
  EXPECT_EQ(a.head->prev, a.tail);
  return widths;
}

// Each file of a family gets its own width, so the ring shows which loaded.
struct FamilyCase {
  const char* what;
  const char* base;
  std::vector<std::pair<const char*, int>> files;  // name, width
  // Expected widths in ring order. An empty list means that addall must return 0 and leave head,
  // tail and current null.
  std::vector<int> frames;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name on a
// failure instead of the raw bytes of the struct.
void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.what; }

class Families : public Frames, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(Families, LoadInOrderUpToTheFirstMissingName) {
  const FamilyCase& c = GetParam();
  for (const auto& [name, width] : c.files) write_solid(name, width, 1, 5);
  TestAnim a;
  EXPECT_EQ(a.addall(c.base, 0) != 0, !c.frames.empty());
  EXPECT_EQ(ring_widths(a), c.frames);
  if (c.frames.empty()) {
    EXPECT_EQ(a.head, nullptr);
    EXPECT_EQ(a.tail, nullptr);
    EXPECT_EQ(a.current, nullptr);
  } else {
    EXPECT_EQ(a.current, a.head);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, Families,
    ::testing::Values(
        FamilyCase{"gap_ends_family", "x", {{"x.drw", 1}, {"x2.drw", 2}, {"x4.drw", 4}}, {1, 2}},
        FamilyCase{"single_file", "solo", {{"solo.drw", 3}}, {3}},
        FamilyCase{"first_missing", "gone", {{"gone2.drw", 2}}, {}},
        FamilyCase{"seven_letters_append", "dorplex",
                   {{"dorplex.drw", 1}, {"dorplex2.drw", 2}, {"dorplex3.drw", 3}}, {1, 2, 3}},
        FamilyCase{"eight_letters_replace_last",
                   "grumking",
                   {{"grumking.drw", 1}, {"grumkin2.drw", 2}, {"grumkin3.drw", 3},
                    {"grumking2.drw", 9}},
                   {1, 2, 3}},
        FamilyCase{"longer_names_replace_last",
                   "abcdefghij",
                   {{"abcdefghij.drw", 1}, {"abcdefghi2.drw", 2}, {"abcdefghij2.drw", 9}},
                   {1, 2}},
        FamilyCase{"counter_goes_past_nine",
                   "c",
                   {{"c.drw", 1}, {"c2.drw", 2}, {"c3.drw", 3}, {"c4.drw", 4}, {"c5.drw", 5},
                    {"c6.drw", 6}, {"c7.drw", 7}, {"c8.drw", 8}, {"c9.drw", 9}, {"c:.drw", 10}},
                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Frames, AddallAppendsBehindExistingFrames) {
  write_solid("a.drw", 1, 1, 5);
  write_solid("a2.drw", 2, 1, 5);
  write_solid("b.drw", 3, 1, 5);
  TestAnim a;
  ASSERT_NE(a.addall("a", 0), 0);
  ASSERT_NE(a.addall("b", 0), 0);
  EXPECT_EQ(ring_widths(a), (std::vector<int>{1, 2, 3}));
  // The result tells whether the ring holds frames, not whether this call added one: it is nonzero
  // here, but 0 for a missing family on an empty animation.
  EXPECT_NE(a.addall("none", 0), 0);  // nothing new, the old frames stay
  EXPECT_EQ(ring_widths(a), (std::vector<int>{1, 2, 3}));
}

TEST_F(Frames, AddKeepsAFrameThatDidNotLoad) {
  write_solid("a.drw", 1, 1, 5);
  TestAnim a;
  EXPECT_NE(a.add("a.drw", 0), nullptr);
  // A null result does not mean that nothing was added. The node is linked in as the tail with a
  // null bitmap, and a caller that doesn't want it has to call removetail.
  EXPECT_EQ(a.add("none.drw", 0), nullptr);
  ASSERT_EQ(ring_widths(a).size(), 2u);
  EXPECT_EQ(a.tail->image.bitmap, nullptr);
  a.removetail();
  EXPECT_EQ(ring_widths(a), (std::vector<int>{1}));
  a.removetail();  // the last frame stays
  EXPECT_EQ(ring_widths(a), (std::vector<int>{1}));
  EXPECT_EQ(a.head->next, a.head);
}

TEST_F(Frames, SlaveStepsRoundTheRing) {
  write_solid("r.drw", 1, 1, 5);
  write_solid("r2.drw", 2, 1, 5);
  write_solid("r3.drw", 3, 1, 5);
  TestAnim a;
  ASSERT_NE(a.addall("r", 0), 0);
  animslave s;
  s.advance();  // no frame: nothing moves
  EXPECT_EQ(s.frame, nullptr);
  s.frame = a.head;
  // Three steps on a three-frame ring end where they began.
  s.advance(3);
  EXPECT_EQ(s.frame, a.head);
  s.advance();
  EXPECT_EQ(s.frame->image.width, 2);
  s.advance(0);
  // Zero and negative counts leave the frame alone. Two steps either way from width 2 would land
  // on another frame: backwards on 3, forwards on 1.
  s.advance(-2);
  EXPECT_EQ(s.frame->image.width, 2);
  // From width 2 the two steps pass 3 and wrap to the head.
  s.advance(2);
  EXPECT_EQ(s.frame, a.head);
}

// Showing also steps, but the only node is its own next, so both the animation and the slave must
// still point at it after every round.
TEST_F(Frames, OneFrameRingKeepsShowingItsFrame) {
  write_solid("one.drw", 2, 2, 6);
  TestAnim a;
  ASSERT_NE(a.addall("one", 0), 0);
  animslave s;
  s.frame = a.head;
  fill_page(HiddenPageOffs, 1);
  for (int i = 0; i < 3; ++i) {
    a.show(0, 0, HiddenPageOffs);
    s.show(10, 0, HiddenPageOffs);
    EXPECT_EQ(a.current, a.head);
    EXPECT_EQ(s.frame, a.head);
  }
  EXPECT_EQ(pixel(HiddenPageOffs, 1, 1), 6);
  EXPECT_EQ(pixel(HiddenPageOffs, 11, 1), 6);
}

// Frames: 4 x 2 of colour 3 with a colour-0 pixel at (1, 0), then 2 x 1 of colour 8.
class Drawing : public Frames {
 protected:
  void SetUp() override {
    Frames::SetUp();
    // Pixels run row by row, so the second byte is the one at (1, 0).
    const uint8_t first[] = {3, 0, 3, 3, 3, 3, 3, 3};
    write("f.drw", dm256::encode_image(4, 2, first));
    write_solid("f2.drw", 2, 1, 8);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on head
    // and tail being two different frames.
    ASSERT_NE(a.addall("f", 0), 0);
  }
  TestAnim a;
};

TEST_F(Drawing, ShowIsOpaqueAndSteps_DrawIsMaskedAndStays) {
  unsigned page = HiddenPageOffs;
  fill_page(page, 1);
  a.draw(0, 0, page);
  EXPECT_EQ(a.current, a.head);
  EXPECT_EQ(pixel(page, 1, 0), 1);  // colour 0 is transparent
  EXPECT_EQ(pixel(page, 0, 0), 3);
  a.show(0, 0, page);
  EXPECT_EQ(a.current, a.tail);
  EXPECT_EQ(pixel(page, 1, 0), 0);  // opaque, and 8 columns wide
  // The frame is only 4 pixels wide, yet columns 4 to 7 are overwritten with 0 as well, while
  // column 8 keeps the background.
  EXPECT_EQ(pixel(page, 7, 1), 0);
  EXPECT_EQ(pixel(page, 8, 1), 1);
  // The second show draws the 2 x 1 frame and wraps current back to the head.
  a.show(0, 20, page);
  EXPECT_EQ(a.current, a.head);
  EXPECT_EQ(pixel(page, 0, 20), 8);
}

TEST_F(Drawing, HideRestoresTheFrameJustShown) {
  fill_page(HiddenPageOffs, 1);
  fill_page(VisiblePageOffs, 2);
  a.show(10, 10, HiddenPageOffs);  // draws the 4 x 2 frame, current is now 2 x 1
  // Hide has to use the size of the frame before current. With current's own 2 x 1 size, columns
  // 12 and 13 and the whole of row 11 would not be restored.
  a.hide(10, 10, HiddenPageOffs, VisiblePageOffs);
  for (int y = 10; y < 12; ++y)
    for (int x = 10; x < 14; ++x) ASSERT_EQ(pixel(HiddenPageOffs, x, y), 2) << x << "," << y;
  EXPECT_EQ(pixel(HiddenPageOffs, 14, 10), 0);  // the opaque margin is not the frame's
}

TEST_F(Drawing, SlaveShowDrawsMaskedThenAdvances) {
  animslave s;
  s.frame = a.head;
  fill_page(HiddenPageOffs, 1);
  s.show(0, 0, HiddenPageOffs);
  EXPECT_EQ(s.frame, a.tail);
  // Unlike the animation's own show, the slave's is masked: the colour-0 pixel leaves the
  // background 1 in place.
  EXPECT_EQ(pixel(HiddenPageOffs, 1, 0), 1);
  EXPECT_EQ(pixel(HiddenPageOffs, 2, 1), 3);
  s.draw(0, 5, HiddenPageOffs);  // no step
  EXPECT_EQ(s.frame, a.tail);
  EXPECT_EQ(pixel(HiddenPageOffs, 0, 5), 8);
}

TEST(EmptyAnimations, DrawAndStepNothing) {
  // This test uses no fixture, so it has to set up the display itself.
  set_up_display();
  fill_page(HiddenPageOffs, 1);
  TestAnim a;
  a.show(0, 0, HiddenPageOffs);
  a.draw(0, 0, HiddenPageOffs);
  a.hide(0, 0, HiddenPageOffs, VisiblePageOffs);
  // With no frames at all, removetail must do nothing, just as it keeps the last frame of a
  // one-frame ring.
  a.removetail();
  animslave s;
  s.show(0, 0, HiddenPageOffs);
  s.draw(0, 0, HiddenPageOffs);
  EXPECT_EQ(a.current, nullptr);
  EXPECT_EQ(s.frame, nullptr);
  EXPECT_EQ(pixel(HiddenPageOffs, 0, 0), 1);
}

}  // namespace
