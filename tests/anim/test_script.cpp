// Command scripts: what addcommand queues, and consuming commands tick by tick.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "anim/anim.h"

namespace {

using Line = std::tuple<int, int, int, int, int>;  // command, param, param2, dx, dy

// Starts at current, not head, so a node that advance_line has passed is left out; an empty script
// gives an empty list.
std::vector<Line> waiting(const script& s) {
  std::vector<Line> lines;
  for (const script_node* n = s.current; n; n = n->next)
    lines.emplace_back(n->command, n->param, n->param2, n->dx, n->dy);
  return lines;
}

struct QueueCase {
  const char* what;
  Line command;
  std::vector<Line> queued;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// QueueCase; a failure then names the case.
void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.what; }

class Queuing : public ::testing::TestWithParam<QueueCase> {};

TEST_P(Queuing, AddcommandOnAnEmptyScript) {
  const QueueCase& c = GetParam();
  script s;
  auto [command, param, param2, dx, dy] = c.command;
  s.addcommand(uint8_t(command), param, param2, dx, dy);
  EXPECT_EQ(waiting(s), c.queued);
  EXPECT_EQ(s.head != nullptr, !c.queued.empty());
  // tail is read only when something was queued, as an ignored command leaves no node to look at.
  if (!c.queued.empty()) {
    EXPECT_EQ(s.head, s.current);
    EXPECT_EQ(s.tail->next, nullptr);
  }
}

// Command 2 is expected to become param nodes of command 1, each moving dx / param and dy / param
// in integer division. So 25 in 4 steps gives 6 a step and covers only 24, while -25 gives -6 and
// 7 gives 1. The 9 in param2 is not passed on, and a step count of zero or less queues nothing.
INSTANTIATE_TEST_SUITE_P(
    Commands, Queuing,
    ::testing::Values(
        QueueCase{"move_24_in_4", {2, 4, 0, 24, -24}, std::vector<Line>(4, {1, 0, 0, 6, -6})},
        QueueCase{"move_25_drops_remainder", {2, 4, 0, 25, 0}, std::vector<Line>(4, {1, 0, 0, 6, 0})},
        QueueCase{"move_truncates_toward_zero", {2, 4, 9, -25, 7}, std::vector<Line>(4, {1, 0, 0, -6, 1})},
        QueueCase{"move_of_6_steps", {2, 6, 0, 0, 48}, std::vector<Line>(6, {1, 0, 0, 0, 8})},
        QueueCase{"move_of_0_steps", {2, 0, 0, 24, 0}, {}},
        QueueCase{"move_of_negative_steps", {2, -3, 0, 24, 0}, {}},
        QueueCase{"idle_kept", {0, 1, 2, 3, 4}, {{0, 1, 2, 3, 4}}},
        QueueCase{"step_kept", {1, 0, 5, -6, 6}, {{1, 0, 5, -6, 6}}},
        QueueCase{"turn_kept", {3, 0x0106, 0, 0, 0}, {{3, 0x0106, 0, 0, 0}}},
        QueueCase{"command_4_ignored", {4, 1, 1, 1, 1}, {}},
        QueueCase{"command_7_ignored", {7, 4, 0, 24, 0}, {}},
        QueueCase{"command_255_ignored", {255, 4, 0, 24, 0}, {}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Script, FourTicksEmptyTheQueue) {
  script s;
  s.addcommand(2, 4, 0, 24, -24);
  for (int tick = 0; tick < 4; ++tick) {
    // ASSERT rather than EXPECT: a queue that ran out early has to end the test before the next
    // line reads through a null current.
    ASSERT_NE(s.current, nullptr) << tick;
    EXPECT_EQ(s.current->dx, 6);
    s.consume();
  }
  EXPECT_EQ(s.head, nullptr);
  EXPECT_EQ(s.current, nullptr);
  s.consume();  // nothing left: no effect
  EXPECT_EQ(s.current, nullptr);
}

TEST(Script, CommandsAddedWhileBusyComeAfterInOrder) {
  script s;
  s.addcommand(2, 2, 0, 12, 0);
  // Uses up one of the two steps, so the script is still busy with the other when the next
  // commands arrive.
  s.consume();
  s.addcommand(3, 4, 0, 0, 0);
  s.addline(0, 0, 0, 0, 0);
  EXPECT_EQ(waiting(s), (std::vector<Line>{{1, 0, 0, 6, 0}, {3, 4, 0, 0, 0}, {0, 0, 0, 0, 0}}));
  s.consume();
  s.consume();
  s.consume();
  EXPECT_EQ(s.head, nullptr);
  s.addcommand(1, 0, 0, 2, 2);  // an emptied queue starts afresh
  EXPECT_EQ(waiting(s), (std::vector<Line>{{1, 0, 0, 2, 2}}));
  EXPECT_EQ(s.head, s.current);
}

TEST(Script, IdleCommandIsBusyForOneTick) {
  script s;
  // All zeros still makes a node, unlike a move of 0 steps.
  s.addcommand(0, 0, 0, 0, 0);
  EXPECT_NE(s.current, nullptr);
  s.consume();
  EXPECT_EQ(s.current, nullptr);
  EXPECT_EQ(s.head, nullptr);
}

TEST(Script, AdvanceLineOnlyMovesCurrent) {
  script s;
  s.addline(0, 0, 0, 0, 0);
  s.addline(1, 0, 0, 1, 1);
  script_node* first = s.current;
  s.advance_line();
  EXPECT_EQ(s.current, first->next);
  EXPECT_EQ(s.head, first);  // neither deleted nor unlinked
  delete first;              // what consume does after the tick
}  // the destructor frees the command still waiting

}  // namespace
