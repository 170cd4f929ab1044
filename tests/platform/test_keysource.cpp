// Key sources: who answers the game's keyboard questions. The classic game
// (no sources) asks the person for everything; a side's source answers its
// phase; the buying screen asks the sources first, each until its Q, and
// drops keys that buy for the other side; title and still screens go to the
// person when there is one; observers see every key; an override answers all.
// Each test has a router of its own, installed for the free functions the
// game asks through.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/frontend.h"
#include "platform/keyrouter.h"
#include "platform/keysource.h"
#include "platform/kit.h"
#include "platform/platform.h"
#include "support/support.h"

namespace {

struct ScriptDone {};

void script_done() { throw ScriptDone{}; }

// Answers from a list of keys, then KEY_NONE; remembers who asked and what
// it was told.
class listsource : public KeySource {
 public:
  explicit listsource(std::deque<int> keys) : keys_(std::move(keys)) {}
  int answer(const KeyQuestion& q) override {
    askers.push_back(q.asker);
    if (keys_.empty()) return KEY_NONE;
    const int k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void hurry() override { ++hurried; }
  void aside(int key) override {
    asides.push_back(key);
    KeySource::aside(key);
  }
  bool gone() const override { return gone_when_empty && keys_.empty(); }
  bool person() const override { return is_person; }
  bool answers_screens() const override { return screens; }

  std::vector<KeyAsker> askers;
  std::vector<int> asides;
  int hurried = 0;
  bool gone_when_empty = false, is_person = false, screens = false;

 private:
  std::deque<int> keys_;
};

class recorder : public KeyObserver {
 public:
  void answered(const KeyQuestion& q, int key) override {
    keys.push_back(key);
    numbers.push_back(q.number);
  }
  void asked(const KeyQuestion& /*q*/, int key, KeySource* by) override {
    raw.push_back(key);
    by_whom.push_back(by);
  }
  void phase_began(KeyAsker asker, unsigned long questions) override {
    phases.push_back(asker);
    at.push_back(questions);
  }
  std::vector<int> keys;
  std::vector<unsigned long> numbers;
  std::vector<int> raw;
  std::vector<KeySource*> by_whom;
  std::vector<KeyAsker> phases;
  std::vector<unsigned long> at;
};

int side_of(int key) {
  if ((key >= 'A' && key <= 'D') || (key >= 'a' && key <= 'd')) return SIDE_DORPLES;
  if (key >= '1' && key <= '3') return SIDE_GRUMJUGS;
  return -1;
}

// Who plays a side: the person at the keyboard, a source that is not a
// person (the computer), or a source that is (a player at another machine).
enum class who { keyboard, computer, person };

void play_as(plat::KeyRouter& keys, KeySide side, who w, listsource& source) {
  source.is_person = w == who::person;
  keys.set_source(side, w == who::keyboard ? nullptr : &source);
}

void give_script(plat::KeyRouter& keys, const char* text) {
  plat::KeyScript steps;
  ASSERT_TRUE(plat::parse_key_script(text, &steps, nullptr)) << text;
  keys.set_script(std::move(steps), false);
}

class Sources : public ::testing::Test {
 protected:
  void SetUp() override {
    kit_reset();
    keys.on_exhausted(script_done);
    before = plat::install_key_router(&keys);
  }
  void TearDown() override { plat::install_key_router(before); }
  // Reads keys until the script runs out (the person is asked with nothing left).
  std::vector<int> read_all(int most = 20) {
    std::vector<int> got;
    try {
      while (int(got.size()) < most) got.push_back(key_read());
    } catch (ScriptDone&) {
    }
    return got;
  }
  plat::KeyRouter keys;
  plat::KeyRouter* before = nullptr;
};

TEST_F(Sources, WithoutSourcesThePersonAnswersEverything) {
  ASSERT_TRUE(plat_test_keys("a1Q"));
  key_set_asker(KeyAsker::allocation);
  key_set_buyer(side_of);
  EXPECT_EQ(read_all(), (std::vector<int>{'a', '1', 'Q'}));
}

TEST_F(Sources, APhaseIsAnsweredByItsSideOnly) {
  listsource grum({'x', KEY_EXTENDED | SCAN_LEFT});
  key_set_source(SIDE_GRUMJUGS, &grum);
  ASSERT_TRUE(plat_test_keys("k"));
  key_set_asker(KeyAsker::grumjug_phase);
  EXPECT_TRUE(key_waiting());
  EXPECT_EQ(key_read(), 'x');
  EXPECT_EQ(key_read(), 0);
  EXPECT_EQ(key_read(), SCAN_LEFT);
  EXPECT_FALSE(key_waiting());  // the source has nothing more; the script's k waits
  key_set_asker(KeyAsker::dorple_phase);
  EXPECT_EQ(read_all(), (std::vector<int>{'k'}));
}

TEST_F(Sources, APhaseGoesToItsSidesSourceWhateverTheOtherSideIs) {
  struct Case {
    KeyAsker phase;
    who dorples, grumjugs;
    int key;
  };
  const Case cases[] = {
      {KeyAsker::dorple_phase, who::computer, who::keyboard, 'd'},
      {KeyAsker::dorple_phase, who::person, who::computer, 'd'},
      {KeyAsker::dorple_phase, who::keyboard, who::computer, 'k'},
      {KeyAsker::grumjug_phase, who::computer, who::computer, 'g'},
      {KeyAsker::grumjug_phase, who::keyboard, who::person, 'g'},
      {KeyAsker::grumjug_phase, who::computer, who::keyboard, 'k'},
  };
  for (const Case& c : cases) {
    plat::KeyRouter r;
    r.on_exhausted(script_done);
    listsource d({'d'}), g({'g'});
    play_as(r, SIDE_DORPLES, c.dorples, d);
    play_as(r, SIDE_GRUMJUGS, c.grumjugs, g);
    give_script(r, "k");
    r.set_asker(c.phase);
    EXPECT_EQ(r.read(), c.key) << int(c.phase) << " " << int(c.dorples) << int(c.grumjugs);
  }
}

TEST_F(Sources, BuyingAsksTheSourcesFirstEachUntilItsQ) {
  struct Case {
    const char* name;
    who dorples, grumjugs;
    const char* script;
    std::vector<int> keys;
  };
  // Dorple source buys A, tries 1 (the other side's: dropped), B, then Q;
  // the Grumjug source buys 2, tries C (dropped), then Q. The keyboard's
  // keys that buy for a side with a source are dropped too.
  const Case cases[] = {
      {"both sources: the last Q ends the buying", who::computer, who::computer, "",
       {'A', 'B', '2', 'Q'}},
      {"Dorple source, Grumjug person", who::computer, who::keyboard, "3Aa2Q",
       {'A', 'B', '3', '2', 'Q'}},
      {"Grumjug source, Dorple person", who::keyboard, who::computer, "1AQ", {'2', 'A', 'Q'}},
      {"a computer before a remote person, whatever their sides", who::person, who::computer, "",
       {'2', 'A', 'B', 'Q'}},
      {"two remote people by side", who::person, who::person, "", {'A', 'B', '2', 'Q'}},
      {"the keyboard's Dorples before the remote Grumjugs", who::keyboard, who::person, "1AQ",
       {'A', '2', 'Q'}},
      {"the remote Dorples before the keyboard's Grumjugs", who::person, who::keyboard, "3Aa2Q",
       {'A', 'B', '3', '2', 'Q'}},
  };
  for (const Case& c : cases) {
    listsource d({'A', '1', 'B', 'Q'}), g({'2', 'C', 'Q'});
    play_as(keys, SIDE_DORPLES, c.dorples, d);
    play_as(keys, SIDE_GRUMJUGS, c.grumjugs, g);
    ASSERT_TRUE(plat_test_keys(c.script));
    key_set_asker(KeyAsker::title);
    key_set_asker(KeyAsker::allocation);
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

TEST_F(Sources, ANonLastQEndsOnlyThatTurnAndAnswersWithNoKey) {
  recorder rec;
  const plat::KeyObservation watching = keys.observe(rec);
  listsource d({'Q'});
  keys.set_source(SIDE_DORPLES, &d);
  ASSERT_TRUE(plat_test_keys("2Q"));
  keys.set_buyer(side_of);
  keys.set_asker(KeyAsker::allocation);
  EXPECT_FALSE(keys.waiting());  // the Dorple source's Q: its turn is over
  EXPECT_EQ(rec.raw, (std::vector<int>{'Q'}));
  EXPECT_EQ(rec.by_whom, (std::vector<KeySource*>{&d}));
  EXPECT_TRUE(rec.keys.empty());
  EXPECT_EQ(keys.read(), '2');  // the keyboard's turn
  EXPECT_EQ(keys.read(), 'Q');  // the last buyer's Q ends the buying
  EXPECT_EQ(d.askers.size(), 1u);
  // The next buying screen starts every turn again.
  ASSERT_TRUE(plat_test_keys(""));
  keys.set_asker(KeyAsker::title);
  keys.set_asker(KeyAsker::allocation);
  EXPECT_FALSE(keys.waiting());
  EXPECT_EQ(d.askers.size(), 2u);
}

TEST_F(Sources, StillScreensAskThePersonWhenThereIsOne) {
  listsource d({' '}), g({'g'});
  key_set_source(SIDE_DORPLES, &d);
  ASSERT_TRUE(plat_test_keys("p"));
  key_set_asker(KeyAsker::still);
  EXPECT_EQ(key_read(), 'p');
  key_set_source(SIDE_GRUMJUGS, &g);
  key_set_asker(KeyAsker::ending);
  EXPECT_EQ(key_read(), ' ');  // nobody at the keyboard: the Dorples' source
  EXPECT_TRUE(g.askers.empty());
}

TEST_F(Sources, ScreensGoToTheKeyboardElseAPersonElseTheDorples) {
  struct Case {
    who dorples, grumjugs;
    int key;  // k: the keyboard
  };
  const Case cases[] = {
      {who::keyboard, who::keyboard, 'k'}, {who::computer, who::keyboard, 'k'},
      {who::keyboard, who::computer, 'k'}, {who::person, who::keyboard, 'k'},
      {who::computer, who::computer, 'd'}, {who::computer, who::person, 'g'},
      {who::person, who::computer, 'd'},   {who::person, who::person, 'd'},
  };
  for (KeyAsker screen : {KeyAsker::title, KeyAsker::still, KeyAsker::ending}) {
    for (const Case& c : cases) {
      plat::KeyRouter r;
      r.on_exhausted(script_done);
      listsource d({'d'}), g({'g'});
      play_as(r, SIDE_DORPLES, c.dorples, d);
      play_as(r, SIDE_GRUMJUGS, c.grumjugs, g);
      give_script(r, "k");
      r.set_asker(screen);
      EXPECT_EQ(r.read(), c.key) << int(screen) << " " << int(c.dorples) << int(c.grumjugs);
    }
  }
}

TEST_F(Sources, AStillScreenOverAPhaseGoesToASourceThatAnswersScreens) {
  struct Case {
    const char* name;
    std::vector<KeyAsker> before;  // what the game did before the still screen
    who dorples;
    bool dorple_screens, grum_screens;
    int key;
  };
  // The Grumjugs are a player at another machine.
  const Case cases[] = {
      {"over the Grumjugs' phase: theirs", {KeyAsker::grumjug_phase}, who::keyboard, false, true,
       'g'},
      {"a source that leaves screens to others", {KeyAsker::grumjug_phase}, who::keyboard, false,
       false, 'k'},
      {"over the other side's phase", {KeyAsker::dorple_phase}, who::keyboard, false, true, 'k'},
      {"over the Dorples' phase: theirs", {KeyAsker::dorple_phase}, who::computer, true, true, 'd'},
      {"the Dorples' source leaves it to the person", {KeyAsker::dorple_phase}, who::computer,
       false, true, 'g'},
      {"one still screen after another", {KeyAsker::grumjug_phase, KeyAsker::still},
       who::keyboard, false, true, 'g'},
      {"over the title", {KeyAsker::grumjug_phase, KeyAsker::title}, who::keyboard, false, true,
       'k'},
      {"over the buying screen", {KeyAsker::allocation}, who::computer, true, true, 'g'},
  };
  for (const Case& c : cases) {
    plat::KeyRouter r;
    r.on_exhausted(script_done);
    listsource d({'d'}), g({'g'});
    d.screens = c.dorple_screens;
    g.screens = c.grum_screens;
    play_as(r, SIDE_DORPLES, c.dorples, d);
    play_as(r, SIDE_GRUMJUGS, who::person, g);
    give_script(r, "k");
    for (KeyAsker a : c.before) r.set_asker(a);
    r.set_asker(KeyAsker::still);
    EXPECT_EQ(r.read(), c.key) << c.name;
  }
}

TEST_F(Sources, ObserversSeeEveryKeyAndTheOverrideAnswersAll) {
  recorder rec;
  const plat::KeyObservation watching = keys.observe(rec);
  listsource all({'r', KEY_EXTENDED | SCAN_UP, 'z'});
  key_set_override(&all);
  key_set_asker(KeyAsker::dorple_phase);
  EXPECT_TRUE(key_waiting());
  EXPECT_EQ(key_read(), 'r');
  key_set_asker(KeyAsker::allocation);
  EXPECT_EQ(key_read(), 0);
  EXPECT_EQ(key_read(), SCAN_UP);
  key_set_asker(KeyAsker::still);
  EXPECT_EQ(key_read(), 'z');
  EXPECT_EQ(rec.keys, (std::vector<int>{'r', KEY_EXTENDED | SCAN_UP, 'z'}));
  ASSERT_EQ(rec.numbers.size(), 3u);
  EXPECT_LT(rec.numbers[0], rec.numbers[1]);
  EXPECT_LT(rec.numbers[1], rec.numbers[2]);
}

TEST_F(Sources, AnObserverSeesEachQuestionItsAnswererAndThePhases) {
  recorder rec;
  const plat::KeyObservation watching = keys.observe(rec);
  listsource g({KEY_NONE, 'g'});
  keys.set_source(SIDE_GRUMJUGS, &g);
  give_script(keys, "k<Up>");
  keys.set_asker(KeyAsker::title);
  EXPECT_EQ(keys.read(), 'k');
  keys.set_asker(KeyAsker::still);  // a still screen is no phase, nor is the way back
  keys.set_asker(KeyAsker::title);
  keys.set_asker(KeyAsker::dorple_phase);
  EXPECT_TRUE(keys.waiting());
  EXPECT_EQ(keys.read(), 0);
  EXPECT_EQ(keys.read(), SCAN_UP);
  keys.set_asker(KeyAsker::dorple_phase);  // the same asker again begins a phase again
  keys.set_asker(KeyAsker::grumjug_phase);
  EXPECT_EQ(keys.read(), 'g');  // asked twice: no key the first time
  keys.set_asker(KeyAsker::ending);
  EXPECT_EQ(rec.raw, (std::vector<int>{'k', KEY_EXTENDED | SCAN_UP, KEY_NONE, 'g'}));
  EXPECT_EQ(rec.by_whom, (std::vector<KeySource*>{nullptr, nullptr, &g, &g}));
  EXPECT_EQ(rec.keys, (std::vector<int>{'k', KEY_EXTENDED | SCAN_UP, 'g'}));
  EXPECT_EQ(rec.numbers, (std::vector<unsigned long>{1, 2, 4}));
  EXPECT_EQ(rec.phases,
            (std::vector<KeyAsker>{KeyAsker::title, KeyAsker::dorple_phase, KeyAsker::dorple_phase,
                                   KeyAsker::grumjug_phase, KeyAsker::ending}));
  EXPECT_EQ(rec.at, (std::vector<unsigned long>{0, 1, 2, 2, 4}));
}

TEST_F(Sources, AnObserverIsToldUntilItsHandleGoes) {
  recorder kept, moved, dropped;
  plat::KeyObservation a = keys.observe(kept);
  plat::KeyObservation b;
  {
    plat::KeyObservation inner = keys.observe(moved);
    b = std::move(inner);
    const plat::KeyObservation gone = keys.observe(dropped);
  }
  give_script(keys, "xy");
  EXPECT_EQ(keys.read(), 'x');
  b.reset();
  EXPECT_EQ(keys.read(), 'y');
  EXPECT_EQ(kept.keys, (std::vector<int>{'x', 'y'}));
  EXPECT_EQ(moved.keys, (std::vector<int>{'x'}));
  EXPECT_TRUE(dropped.keys.empty());
  EXPECT_TRUE(dropped.phases.empty());
}

TEST_F(Sources, TheOverrideAnswersUntilItIsGone) {
  listsource all({'o', 'p'}), grum({'g'});
  all.gone_when_empty = true;
  keys.set_source(SIDE_GRUMJUGS, &grum);
  keys.set_override(&all);
  give_script(keys, "k");
  keys.set_asker(KeyAsker::grumjug_phase);
  EXPECT_EQ(keys.read(), 'o');
  keys.set_asker(KeyAsker::title);
  EXPECT_EQ(keys.read(), 'p');
  EXPECT_EQ(keys.read(), 'k');  // gone: the questions are the sides' again
  keys.set_asker(KeyAsker::grumjug_phase);
  EXPECT_EQ(keys.read(), 'g');
  EXPECT_EQ(all.askers, (std::vector<KeyAsker>{KeyAsker::grumjug_phase, KeyAsker::title}));
}

TEST_F(Sources, AnOverrideWithoutTheScriptLeavesItForLater) {
  support::TempDir dir;
  for (bool with_script : {true, false}) {
    plat::KeyRouter r;
    r.on_exhausted(script_done);
    const std::string shot = dir.file(with_script ? "with.png" : "without.png");
    give_script(r, ("<shot " + shot + ">k").c_str());
    listsource all({'o'});
    all.gone_when_empty = true;
    r.set_override(&all, with_script);
    r.set_asker(KeyAsker::dorple_phase);
    EXPECT_EQ(r.read(), 'o');
    EXPECT_EQ(std::filesystem::exists(shot), with_script) << with_script;
    EXPECT_EQ(r.read(), 'k');
    EXPECT_TRUE(std::filesystem::exists(shot)) << with_script;
  }
}

// A followed override (a journal brought back) answers every question,
// while the sides' sources are still asked: once it is gone the buying goes
// on where it stood (the computer, done buying, is not asked again) and the
// person's script is untouched.
TEST_F(Sources, AFollowedOverrideKeepsTheSidesInStep) {
  listsource journal({'a', 'b', KEY_NONE, '1'}), computer({'a', 'b', 'Q'});
  journal.gone_when_empty = true;
  keys.set_source(SIDE_DORPLES, &computer);
  keys.set_buyer(side_of);
  give_script(keys, "2Q");
  keys.follow_override(&journal);
  keys.set_asker(KeyAsker::allocation);
  EXPECT_EQ(read_all(), (std::vector<int>{'a', 'b', '1', '2', 'Q'}));
  EXPECT_EQ(computer.askers.size(), 3u);  // its buys and its Q, none after
  EXPECT_EQ(journal.askers.size(), 4u);
}

// A front end with live keys typed in advance.
class typing : public plat::FrontEnd {
 public:
  explicit typing(std::deque<int> keys) : keys_(std::move(keys)) {}
  void flipped() override {}
  void idle() override { ++idles; }
  bool has_live_keys() const override { return true; }
  bool live_key_waiting() override { return !keys_.empty(); }
  int live_key_read() override {
    if (keys_.empty()) return -1;
    const int k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void close() override {}
  void type(int key) { keys_.push_back(key); }
  int idles = 0;

 private:
  std::deque<int> keys_;
};

TEST_F(Sources, LiveKeysWhileASourceIsAskedAreToldToIt) {
  typing live({KEY_ESC, 'p', 0, SCAN_UP});
  plat::front = &live;
  listsource grum({'g'});
  keys.set_source(SIDE_GRUMJUGS, &grum);
  keys.set_asker(KeyAsker::grumjug_phase);
  EXPECT_EQ(keys.read(), 'g');
  EXPECT_EQ(grum.asides, (std::vector<int>{KEY_ESC, 'p', KEY_EXTENDED | SCAN_UP}));
  EXPECT_EQ(grum.hurried, 1);
  live.type('m');
  keys.set_asker(KeyAsker::dorple_phase);
  EXPECT_EQ(keys.read(), 'm');  // the person's own phase: the game's key
  live.type('h');
  EXPECT_EQ(keys.hold_tick(), 'h');
  EXPECT_EQ(keys.hold_tick(), KEY_NONE);
  EXPECT_EQ(live.idles, 2);
  // A hold that takes the script's keys: the script's key once its wait is
  // over (each tick a frame), never by a plain hold.
  give_script(keys, "<wait 2>s");
  EXPECT_EQ(keys.hold_tick(), KEY_NONE);
  EXPECT_EQ(keys.hold_tick(true), KEY_NONE);
  EXPECT_EQ(keys.hold_tick(true), 's');
  plat::front = nullptr;
}

// A person who thinks: the key comes after some ticks. The read runs the
// hook at each tick it waits (a network game serves its connection), and
// without a hook waits in the front end as before.
class thinking : public typing {
 public:
  thinking(int key, int ticks) : typing({}), key_(key), ticks_(ticks) {}
  void idle() override {
    typing::idle();
    if (idles == ticks_) type(key_);
  }

 private:
  int key_, ticks_;
};

TEST_F(Sources, APersonsReadRunsTheWaitingHookAtEveryTick) {
  thinking slow('k', 5);
  plat::front = &slow;
  int served = 0;
  keys.while_waiting([&] { ++served; });
  keys.set_asker(KeyAsker::dorple_phase);
  EXPECT_EQ(keys.read(), 'k');
  EXPECT_EQ(served, 5);
  keys.while_waiting(nullptr);
  slow.type('j');
  EXPECT_EQ(keys.read(), 'j');
  EXPECT_EQ(served, 5);
  plat::front = nullptr;
}

TEST_F(Sources, TheFreeFunctionsReachTheInstalledRouter) {
  plat::KeyRouter other;
  other.on_exhausted(script_done);
  give_script(keys, "a");
  keys.set_asker(KeyAsker::ending);
  EXPECT_EQ(plat::install_key_router(&other), &keys);
  EXPECT_EQ(key_asker(), KeyAsker::title);
  ASSERT_TRUE(plat_test_keys("b"));
  EXPECT_EQ(key_read(), 'b');
  EXPECT_EQ(other.questions(), 1u);
  EXPECT_EQ(plat::install_key_router(&keys), &other);
  EXPECT_EQ(key_asker(), KeyAsker::ending);
  EXPECT_EQ(key_read(), 'a');
  EXPECT_EQ(key_questions(), 1u);
  key_start_game();
  EXPECT_EQ(keys.questions(), 0u);
}

}  // namespace
