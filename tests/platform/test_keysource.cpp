// Key sources: who answers the game's keyboard questions. The classic game
// (no sources) asks the person for everything; a side's source answers its
// phase; the buying screen asks the sources first, each until its Q, and
// drops keys that buy for the other side; title and still screens go to the
// person when there is one; observers see every key; an override answers all.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/keysource.h"
#include "platform/kit.h"
#include "platform/platform.h"

namespace {

struct ScriptDone {};

// Answers from a list of keys, then KEY_NONE; remembers who asked.
class listsource : public keysource {
 public:
  explicit listsource(std::deque<int> keys) : keys_(std::move(keys)) {}
  int answer(const keyquestion& q) override {
    askers.push_back(q.asker);
    if (keys_.empty()) return KEY_NONE;
    const int k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void hurry() override { ++hurried; }
  std::vector<keyasker> askers;
  int hurried = 0;

 private:
  std::deque<int> keys_;
};

class recorder : public keyobserver {
 public:
  void answered(const keyquestion& q, int key) override {
    keys.push_back(key);
    numbers.push_back(q.number);
  }
  std::vector<int> keys;
  std::vector<unsigned long> numbers;
};

int side_of(int key) {
  if ((key >= 'A' && key <= 'D') || (key >= 'a' && key <= 'd')) return SIDE_DORPLES;
  if (key >= '1' && key <= '3') return SIDE_GRUMJUGS;
  return -1;
}

class Sources : public ::testing::Test {
 protected:
  void SetUp() override {
    kit_reset();
    plat_on_keys_exhausted([] { throw ScriptDone{}; });
  }
  void TearDown() override {
    key_set_source(SIDE_DORPLES, nullptr);
    key_set_source(SIDE_GRUMJUGS, nullptr);
    key_set_override(nullptr);
    key_set_buyer(nullptr);
    key_set_asker(keyasker::title);
    plat_on_keys_exhausted(nullptr);
  }
  // Reads keys until the script runs out (the person is asked with nothing left).
  std::vector<int> read_all(int most = 20) {
    std::vector<int> got;
    try {
      while (int(got.size()) < most) got.push_back(key_read());
    } catch (ScriptDone&) {
    }
    return got;
  }
};

TEST_F(Sources, WithoutSourcesThePersonAnswersEverything) {
  ASSERT_TRUE(plat_test_keys("a1Q"));
  key_set_asker(keyasker::allocation);
  key_set_buyer(side_of);
  EXPECT_EQ(read_all(), (std::vector<int>{'a', '1', 'Q'}));
}

TEST_F(Sources, APhaseIsAnsweredByItsSideOnly) {
  listsource grum({'x', KEY_EXTENDED | SCAN_LEFT});
  key_set_source(SIDE_GRUMJUGS, &grum);
  ASSERT_TRUE(plat_test_keys("k"));
  key_set_asker(keyasker::grumjug_phase);
  EXPECT_TRUE(key_waiting());
  EXPECT_EQ(key_read(), 'x');
  EXPECT_EQ(key_read(), 0);
  EXPECT_EQ(key_read(), SCAN_LEFT);
  EXPECT_FALSE(key_waiting());  // the source has nothing more; the script's k waits
  key_set_asker(keyasker::dorple_phase);
  EXPECT_EQ(read_all(), (std::vector<int>{'k'}));
}

TEST_F(Sources, BuyingAsksTheSourcesFirstEachUntilItsQ) {
  struct Case {
    const char* name;
    bool dorple_source, grum_source;
    const char* script;
    std::vector<int> keys;
  };
  // Dorple source buys A, tries 1 (the other side's: dropped), B, then Q;
  // the Grumjug source buys 2, tries C (dropped), then Q.
  const Case cases[] = {
      {"both sources: the last Q ends the buying", true, true, "", {'A', 'B', '2', 'Q'}},
      {"Dorple source, Grumjug person", true, false, "3Aa2Q", {'A', 'B', '3', '2', 'Q'}},
      {"Grumjug source, Dorple person", false, true, "1AQ", {'2', 'A', 'Q'}},
  };
  for (const Case& c : cases) {
    listsource d({'A', '1', 'B', 'Q'}), g({'2', 'C', 'Q'});
    key_set_source(SIDE_DORPLES, c.dorple_source ? &d : nullptr);
    key_set_source(SIDE_GRUMJUGS, c.grum_source ? &g : nullptr);
    ASSERT_TRUE(plat_test_keys(c.script));
    key_set_asker(keyasker::title);
    key_set_asker(keyasker::allocation);
    key_set_buyer(side_of);
    std::vector<int> got;
    try {
      for (int i = 0; i < 10; ++i) {
        got.push_back(key_read());
        if (got.back() == 'Q') break;
      }
    } catch (ScriptDone&) {
    }
    EXPECT_EQ(got, c.keys) << c.name;
  }
}

TEST_F(Sources, StillScreensAskThePersonWhenThereIsOne) {
  listsource d({' '}), g({'g'});
  key_set_source(SIDE_DORPLES, &d);
  ASSERT_TRUE(plat_test_keys("p"));
  key_set_asker(keyasker::still);
  EXPECT_EQ(key_read(), 'p');
  key_set_source(SIDE_GRUMJUGS, &g);
  key_set_asker(keyasker::ending);
  EXPECT_EQ(key_read(), ' ');  // nobody at the keyboard: the Dorples' source
  EXPECT_TRUE(g.askers.empty());
}

TEST_F(Sources, ObserversSeeEveryKeyAndTheOverrideAnswersAll) {
  recorder rec;
  key_add_observer(&rec);
  listsource all({'r', KEY_EXTENDED | SCAN_UP, 'z'});
  key_set_override(&all);
  key_set_asker(keyasker::dorple_phase);
  EXPECT_TRUE(key_waiting());
  EXPECT_EQ(key_read(), 'r');
  key_set_asker(keyasker::allocation);
  EXPECT_EQ(key_read(), 0);
  EXPECT_EQ(key_read(), SCAN_UP);
  key_set_asker(keyasker::still);
  EXPECT_EQ(key_read(), 'z');
  EXPECT_EQ(rec.keys, (std::vector<int>{'r', KEY_EXTENDED | SCAN_UP, 'z'}));
  ASSERT_EQ(rec.numbers.size(), 3u);
  EXPECT_LT(rec.numbers[0], rec.numbers[1]);
  EXPECT_LT(rec.numbers[1], rec.numbers[2]);
}

}  // namespace
