// The pacing layer every player that is not a person shares: the still
// screens, the end of buying, the pause before each piece and Esc that
// skips it, no questions while a piece moves, the keys a piece may take,
// and the turn limit of a game with no person.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/players.h"
#include "game/dorple.h"
#include "platform/platform.h"
#include "support/support.h"

namespace {

// A brain that answers `key` and counts the questions it got.
class Stub : public KeySource {
 public:
  explicit Stub(int key, int* asked) : key_(key), asked_(asked) {}
  int answer(const KeyQuestion&) override {
    ++*asked_;
    return key_;
  }
  void hurry() override { ++hurried; }
  int hurried = 0;

 private:
  int key_;
  int* asked_;
};

class Paced : public ::testing::Test {
 protected:
  void SetUp() override {
    game.current_piece = nullptr;
    game.turns = 1;
    game.allocation_points[0] = game.allocation_points[1] = 5;
    key_set_source(SIDE_DORPLES, nullptr);
    key_set_source(SIDE_GRUMJUGS, nullptr);
  }
  void TearDown() override { SetUp(); }

  // A player for the Dorples whose brain answers `key`; window pacing
  // unless `headless`.
  std::unique_ptr<KeySource> player(int key, bool headless = false, int pause = 20) {
    PlayerConfig c;
    c.side = SIDE_DORPLES;
    c.paced = !headless;
    c.pause = headless ? 0 : pause;
    brain = new Stub(key, &asked);
    return std::unique_ptr<KeySource>(make_paced(brain, c, "stub"));
  }

  // The frame at which the player first gives a key to tests asked once a
  // frame from `from` on (-1: none within `limit` frames).
  static long first_key(KeySource& p, KeyAsker a, unsigned long from, int limit = 1000) {
    for (unsigned long f = from; f < from + unsigned(limit); ++f)
      if (p.answer({a, false, f, f}) != KEY_NONE) return long(f - from);
    return -1;
  }

  int asked = 0;
  Stub* brain = nullptr;
};

TEST_F(Paced, StillScreensGoOnByThemselves) {
  for (KeyAsker a : {KeyAsker::title, KeyAsker::still, KeyAsker::ending}) {
    auto window = player('x');
    EXPECT_EQ(first_key(*window, a, 100), STILL_PAUSE);
    auto headless = player('x', true);
    EXPECT_EQ(first_key(*headless, a, 100), 0);
    EXPECT_EQ(headless->answer({a, true, 1, 200}), ' ');
    EXPECT_EQ(asked, 0) << "the brain is not asked on a still screen";
  }
}

TEST_F(Paced, BuyingAsksTheBrainUntilThePointsAreSpent) {
  auto p = player('A', true);
  EXPECT_EQ(p->answer({KeyAsker::allocation, true, 1, 0}), 'A');
  game.allocation_points[SIDE_DORPLES] = 0;
  EXPECT_EQ(p->answer({KeyAsker::allocation, true, 2, 0}), 'Q');
  game.allocation_points[SIDE_DORPLES] = -3;
  EXPECT_EQ(p->answer({KeyAsker::allocation, true, 3, 0}), 'Q');
  EXPECT_EQ(asked, 1);
}

// Keys that buy nothing (for the other side, or no purchase at all) end
// the brain's buying once a hundred of them come in a row.
TEST_F(Paced, BuyingEndsAfterAHundredKeysThatBuyNothing) {
  auto p = player('1', true);
  for (int i = 0; i < KEYS_PER_PIECE; ++i)
    ASSERT_EQ(p->answer({KeyAsker::allocation, true, 1, 0}), '1');
  EXPECT_EQ(p->answer({KeyAsker::allocation, true, 1, 0}), 'Q');
  game.allocation_points[SIDE_DORPLES] = 4;  // a purchase: the count starts again
  EXPECT_EQ(p->answer({KeyAsker::allocation, true, 1, 0}), '1');
}

TEST_F(Paced, EachPieceStartsAfterThePause) {
  dorple a, b;
  struct Case {
    bool headless;
    int pause;
    long wait;
  };
  for (const Case c : {Case{false, 20, 20}, Case{false, 0, 0}, Case{false, 700, 700}, Case{true, 20, 0}}) {
    SCOPED_TRACE(std::to_string(c.pause) + (c.headless ? " headless" : " window"));
    auto p = player(' ', c.headless, c.pause);
    game.current_piece = &a;
    EXPECT_EQ(first_key(*p, KeyAsker::dorple_phase, 0), c.wait);
    EXPECT_EQ(p->answer({KeyAsker::dorple_phase, false, 1, 2000}), ' ')
        << "no pause within a piece";
    game.current_piece = &b;
    EXPECT_EQ(first_key(*p, KeyAsker::dorple_phase, 3000), c.wait);
  }
}

TEST_F(Paced, EscSkipsTheRestOfThePhasesPauses) {
  dorple a, b;
  auto p = player(' ');
  game.current_piece = &a;
  EXPECT_EQ(p->answer({KeyAsker::dorple_phase, false, 1, 0}), KEY_NONE);
  p->hurry();
  EXPECT_EQ(brain->hurried, 1);
  EXPECT_EQ(p->answer({KeyAsker::dorple_phase, false, 2, 1}), ' ');
  game.current_piece = &b;
  EXPECT_EQ(first_key(*p, KeyAsker::dorple_phase, 2), 0);
  // The next phase pauses again.
  EXPECT_EQ(first_key(*p, KeyAsker::grumjug_phase, 100), 20);
}

TEST_F(Paced, APieceThatMovesIsNotAsked) {
  dorple a;
  auto p = player('x', true);
  game.current_piece = &a;
  a.commands.addcommand(0, 0, 0, 0, 0);
  EXPECT_EQ(p->answer({KeyAsker::dorple_phase, false, 1, 1}), KEY_NONE);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(p->answer({KeyAsker::dorple_phase, true, 2, 1}), 'x') << "a read needs its key";
  a.commands.consume();
  EXPECT_EQ(p->answer({KeyAsker::dorple_phase, false, 3, 2}), 'x');
  EXPECT_EQ(asked, 2);
}

TEST_F(Paced, APieceGetsAHundredKeysThenItsTurnEnds) {
  dorple a, b;
  auto p = player(SCAN_LEFT | KEY_EXTENDED, true);
  game.current_piece = &a;
  for (int i = 0; i < KEYS_PER_PIECE; ++i)
    ASSERT_EQ(p->answer({KeyAsker::dorple_phase, false, 1, unsigned(i)}), SCAN_LEFT | KEY_EXTENDED);
  EXPECT_EQ(p->answer({KeyAsker::dorple_phase, false, 1, 200}), ' ');
  game.current_piece = &b;
  EXPECT_EQ(p->answer({KeyAsker::dorple_phase, false, 1, 201}), SCAN_LEFT | KEY_EXTENDED);
}

TEST_F(Paced, WithNoPersonTheGameIsGivenUpAfterTheTurnLimit) {
  dorple a;
  game.current_piece = &a;
  auto p = player('x', true);
  Stub other(' ', &asked);
  struct Case {
    int turns;
    bool person;
    int key;
  };
  for (const Case c : {Case{TURN_LIMIT, false, 'x'}, Case{TURN_LIMIT + 1, false, 'Q'},
                       Case{TURN_LIMIT + 1, true, 'x'}}) {
    game.turns = int16_t(c.turns);
    key_set_source(SIDE_DORPLES, p.get());
    key_set_source(SIDE_GRUMJUGS, c.person ? nullptr : &other);
    EXPECT_EQ(p->answer({KeyAsker::dorple_phase, false, 1, 1}), c.key) << c.turns;
  }
}

// A brain that answers nothing but <none> to question after question while
// its piece stands still is given up on once the run has lasted
// NONE_FRAMES frames, however many questions that takes.
TEST_F(Paced, ABrainThatOnlyAnswersNoneIsGivenUp) {
  for (unsigned long step : {1ul, 7ul}) {
    SCOPED_TRACE(step);
    dorple a;
    game.current_piece = &a;
    auto p = player(KEY_NONE, true);
    unsigned long number = 1, frame = 100;
    for (; frame < 100 + NONE_FRAMES; frame += step)
      ASSERT_EQ(p->answer({KeyAsker::dorple_phase, false, number++, frame}), KEY_NONE);
    const KeyQuestion last{KeyAsker::dorple_phase, false, number, 100 + NONE_FRAMES};
    EXPECT_EXIT(
        p->answer(last), ::testing::ExitedWithCode(1),
        "^dorplewander: stub: no key within 10 seconds of game time \\(only <none> answers\\)\n$");
  }
}

// Only an unbroken run counts: a question the brain is not asked (another
// player's), a piece that moves or a key starts it again.
struct NoneRuns {
  const char* name;
  // What happens at question i (from 0): not asked, the piece moves, a key.
  bool (*skipped)(unsigned long i);
  bool (*moving)(unsigned long i);
  bool (*key)(unsigned long i);
};

bool never(unsigned long) { return false; }

// A brain that answers *key.
class Pointed : public KeySource {
 public:
  explicit Pointed(const int* key) : key_(key) {}
  int answer(const KeyQuestion&) override { return *key_; }

 private:
  const int* key_;
};

// Twice NONE_FRAMES questions, a frame each, as the case says; exits 0
// unless the player was given up on.
[[noreturn]] void answer_runs(const NoneRuns& c) {
  dorple a, effect;
  game.current_piece = &a;
  int key = KEY_NONE;
  PlayerConfig config;
  config.paced = false;
  config.pause = 0;
  std::unique_ptr<KeySource> p(make_paced(new Pointed(&key), config, "stub"));
  for (unsigned long i = 0; i < 2 * NONE_FRAMES; ++i) {
    if (c.skipped(i)) continue;
    a.child = c.moving(i) ? &effect : nullptr;
    key = c.key(i) ? ' ' : KEY_NONE;
    p->answer({KeyAsker::dorple_phase, false, i + 1, i});
  }
  std::_Exit(0);
}

TEST_F(Paced, OnlyAnUnbrokenRunOfNoneCounts) {
  const NoneRuns cases[] = {
      {"another player's question", [](unsigned long i) { return i % 500 == 499; }, never, never},
      {"a piece that moves", never, [](unsigned long i) { return i >= 400 && i < 1000; }, never},
      {"a key", never, never, [](unsigned long i) { return i % 600 == 599; }},
  };
  for (const NoneRuns& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(answer_runs(c), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
