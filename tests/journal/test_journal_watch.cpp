// A replay in the window as the person at it sees it: the journal answers
// every question, and the keys the person presses beside it steer it (+
// and - the speed, space a pause) or end it (Esc, Q), never reaching the
// game. The window is a stand-in with the person's keys typed in advance.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "journal/replay.h"
#include "platform/frontend.h"
#include "platform/keyrouter.h"
#include "platform/keysource.h"
#include "platform/platform.h"

namespace {

// The window: keys typed now, and keys typed once some ticks have passed
// (a person who waits, then presses a key).
class Person : public plat::FrontEnd {
public:
  void flipped() override {}
  void idle() override {
    ++ticks;
    while (!later_.empty() && later_.front().first <= ticks) {
      keys_.push_back(later_.front().second);
      later_.pop_front();
    }
  }
  bool has_live_keys() const override { return true; }
  bool live_key_waiting() override { return !keys_.empty(); }
  int live_key_read() override {
    if (keys_.empty()) return -1;
    const int k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void close() override {}
  void type(const std::string& keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }
  void type_after(int wait, int key) { later_.push_back({ticks + wait, key}); }
  int ticks = 0;

private:
  std::deque<int> keys_;
  std::deque<std::pair<int, int>> later_;
};

// A journal of the keys `keys`, one a question.
std::vector<JournalEntry> journal_of(const std::string& keys) {
  std::vector<JournalEntry> entries;
  for (size_t i = 0; i < keys.size(); ++i) {
    JournalEntry e;
    e.question = i + 1;
    e.key = keys[i];
    entries.push_back(e);
  }
  return entries;
}

// How often the window shows a frame: every n-th.
unsigned shown_every(const plat::KeyRouter& keys) {
  for (unsigned n = 1; n <= 64; ++n)
    if (keys.presenting(n)) return n;
  return 0;
}

// The replay set up as the window's --replay sets it up, in a router of its
// own that the free functions reach.
class WindowReplay : public ::testing::Test {
protected:
  void SetUp() override {
    plat::install_key_router(&keys);
    plat::front = person;
    key_set_override(&replay, true);
  }
  void TearDown() override {
    plat::front = nullptr;
    plat::install_key_router(nullptr);
    delete person;
  }
  plat::KeyRouter keys;
  Person* person = new Person;  // plat_exit deletes the front end
  WatchedReplay replay{journal_of("abcdefghijklmnop"), nullptr};
};

// + doubles the speed up to every 16th frame shown, - halves it down to
// every frame; the game is given the journal's keys all along.
TEST_F(WindowReplay, PlusAndMinusChangeTheSpeed) {
  struct Step {
    const char* typed;
    unsigned shown_every;
  };
  const Step steps[] = {
      {"", 1},  {"+", 2},  {"++", 8},   {"++", 16}, {"+", 16},
      {"-", 8}, {"x7", 8}, {"----", 1}, {"-", 1},   {"+", 2},
  };
  char next = 'a';
  for (const Step& s : steps) {
    person->type(s.typed);
    EXPECT_EQ(key_read(), next++) << "after '" << s.typed << "'";
    EXPECT_EQ(shown_every(keys), s.shown_every) << "after '" << s.typed << "'";
  }
}

// Space holds the replay: the clock ticks and the picture is shown, but no
// question is answered until space is pressed again.
TEST_F(WindowReplay, SpacePausesUntilSpaceAgain) {
  EXPECT_EQ(key_read(), 'a');
  int before = person->ticks;
  EXPECT_EQ(key_read(), 'b');
  EXPECT_LE(person->ticks - before, 1) << "a question of a replay going on";
  person->type(" ");
  person->type_after(40, '+');  // seen while paused
  person->type_after(50, ' ');
  before = person->ticks;
  const unsigned long asked = key_questions();
  EXPECT_EQ(key_read(), 'c');
  EXPECT_GE(person->ticks - before, 50) << "not held while paused";
  EXPECT_EQ(key_questions(), asked + 1);
  EXPECT_EQ(shown_every(keys), 2u);
  before = person->ticks;
  EXPECT_EQ(key_read(), 'd');
  EXPECT_LE(person->ticks - before, 1) << "still held after the second space";
}

// Esc and Q (either case) end the program at once, with status 0, however
// much of the journal is left; so does a key once the journal is spent (the
// last picture held until then). In a child, which the end leaves by
// plat_exit.
TEST_F(WindowReplay, EscAndQEndTheProgram) {
  struct Case {
    const char* name;
    std::string typed;
    int later;  // a key typed some ticks on (0: none)
    int reads;  // questions before the last one, which must not return
  };
  const Case cases[] = {
      {"Esc", "\x1b", 0, 0},
      {"Q", "Q", 0, 0},
      {"q", "q", 0, 0},
      {"Q while paused", " ", 'Q', 0},
      {"a key after the journal's end", "", 'x', 16},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          for (int i = 0; i < c.reads; ++i) key_read();
          person->type(c.typed);
          if (c.later) person->type_after(10, c.later);
          key_read();
          std::fprintf(stderr, "the replay went on\n");
          std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "")
        << c.name;
  }
}

// The label says the replay, its speed and a pause as they change; at the
// end of the journal, that a key ends it. Once the journal is spent at the
// game's ending, the ending's questions go to the person.
std::vector<std::string> labels_told;

TEST_F(WindowReplay, TheLabelFollowsTheSteeringAndTheEndingIsThePersons) {
  labels_told.clear();
  replay.on_label = [](const char* text) { labels_told.push_back(text); };
  EXPECT_EQ(replay.label(), "REPLAY x1");
  person->type("++");
  EXPECT_EQ(key_read(), 'a');
  EXPECT_EQ(replay.label(), "REPLAY x4");
  person->type(" ");
  person->type_after(5, ' ');
  EXPECT_EQ(key_read(), 'b');
  EXPECT_EQ(replay.label(), "REPLAY x4");
  // The steering came before the first question: x1 was never shown.
  const std::vector<std::string> told = {"REPLAY x2", "REPLAY x4", "REPLAY x4 paused",
                                         "REPLAY x4"};
  EXPECT_EQ(labels_told, told);
  for (char c = 'c'; c <= 'p'; ++c) EXPECT_EQ(key_read(), c);
  key_set_asker(KeyAsker::ending);
  EXPECT_TRUE(replay.gone());
  person->type("z");
  EXPECT_EQ(key_read(), 'z');
}

}  // namespace
