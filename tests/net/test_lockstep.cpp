// The session's parts that hold what a peer sends to bounds, without a
// network: the other machine's answers (in order, and no more ahead than a
// game can have), the phase-by-phase comparison of the two games (several
// phases at one question, the other's hashes ahead, a history told again),
// the history a guest is told (its order and counts), the host's door (a
// flood of connections, per address and in all) and the runs of no key.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "net/door.h"
#include "net/history.h"
#include "net/lockstep.h"
#include "net/protocol.h"

namespace {

using Result = PhaseCheck::Result;

// Answers are kept in order and taken question by question, a run of no
// key over its questions; an answer to a question already answered, or one
// past the bound, is not kept.
TEST(Inbox, KeepsTheOthersAnswersInOrderAndBounded) {
  Inbox in;
  int key = 0;
  EXPECT_EQ(in.take(1, &key), Inbox::Take::not_yet);
  EXPECT_EQ(in.accept(net_answer(1, 'a')), nullptr);
  EXPECT_EQ(in.accept(net_answer(2, -1, 3)), nullptr);
  EXPECT_STREQ(in.accept(net_answer(4, 'b')), "answered an old question again");
  EXPECT_EQ(in.accept(net_answer(5, 'c')), nullptr);
  EXPECT_EQ(in.take(2, &key), Inbox::Take::not_asked);
  const int want[] = {'a', -1, -1, -1, 'c'};
  for (uint32_t q = 1; q <= 5; ++q) {
    ASSERT_EQ(in.take(q, &key), Inbox::Take::answered) << q;
    EXPECT_EQ(key, want[q - 1]) << q;
  }
  EXPECT_EQ(in.take(6, &key), Inbox::Take::not_yet);
  in.restart(100);
  EXPECT_STREQ(in.accept(net_answer(100, 'x')), "answered an old question again");
  for (uint32_t i = 0; i < Inbox::MAX; ++i) ASSERT_EQ(in.accept(net_answer(101 + i, 'x')), nullptr);
  EXPECT_STREQ(in.accept(net_answer(101 + uint32_t(Inbox::MAX), 'x')), "answered too far ahead");
  EXPECT_EQ(in.size(), Inbox::MAX);
}

PhaseMark mark(uint32_t question, uint8_t phase, uint64_t hash) { return {question, phase, hash}; }

// A game the Grumjugs win by elimination: the last Dorple phase begins and
// finds no Dorple, and the ending begins at the same question, with
// another state. Each side compares the other's phases with its own of the
// same question and phase, whichever side is ahead.
TEST(PhaseCheck, TwoPhasesAtOneQuestionAreTwoPhases) {
  const PhaseMark dorples = mark(214, PHASE_DORPLES, 0x30a4),
                  ending = mark(214, PHASE_ENDING, 0x99);
  uint32_t at = 0;
  PhaseCheck ahead;  // has begun both before the other's arrive
  EXPECT_EQ(ahead.own(dorples, &at), Result::waiting);
  EXPECT_EQ(ahead.own(ending, &at), Result::waiting);
  EXPECT_EQ(ahead.theirs(dorples, &at), Result::same);
  EXPECT_EQ(ahead.theirs(ending, &at), Result::same);
  PhaseCheck behind;  // has the other's two before its own
  EXPECT_EQ(behind.theirs(dorples, &at), Result::waiting);
  EXPECT_EQ(behind.theirs(ending, &at), Result::waiting);
  EXPECT_EQ(behind.own(dorples, &at), Result::same);
  EXPECT_EQ(behind.own(ending, &at), Result::same);
  EXPECT_EQ(behind.waiting(), 0u);
}

TEST(PhaseCheck, GamesThatDifferAreFound) {
  uint32_t at = 0;
  PhaseCheck hashes;
  hashes.own(mark(1, PHASE_TITLE, 1), &at);
  EXPECT_EQ(hashes.theirs(mark(1, PHASE_TITLE, 2), &at), Result::differ);
  EXPECT_EQ(at, 1u);
  // The other began a phase at a question this game went past without one.
  PhaseCheck missed;
  missed.own(mark(1, PHASE_TITLE, 1), &at);
  missed.own(mark(9, PHASE_ALLOCATION, 2), &at);
  EXPECT_EQ(missed.theirs(mark(5, PHASE_DORPLES, 3), &at), Result::differ);
  EXPECT_EQ(at, 5u);
  // ... or this game reaches a later question while the other's waits.
  PhaseCheck skipped;
  EXPECT_EQ(skipped.theirs(mark(5, PHASE_DORPLES, 3), &at), Result::waiting);
  EXPECT_EQ(skipped.own(mark(6, PHASE_DORPLES, 3), &at), Result::differ);
  EXPECT_EQ(at, 5u);
}

// The other's hashes wait for this game up to a bound (plus what a
// history announced); a guest told the game again compares it again.
TEST(PhaseCheck, TheOthersHashesAheadAreBounded) {
  uint32_t at = 0;
  PhaseCheck check;
  for (uint32_t q = 1; q <= PhaseCheck::MAX_AHEAD; ++q)
    ASSERT_EQ(check.theirs(mark(q, PHASE_DORPLES, q), &at), Result::waiting) << q;
  EXPECT_EQ(check.theirs(mark(PhaseCheck::MAX_AHEAD + 1, PHASE_DORPLES, 0), &at), Result::too_far);
  PhaseCheck told;
  told.allow(100);
  for (uint32_t q = 1; q <= PhaseCheck::MAX_AHEAD + 100; ++q)
    ASSERT_EQ(told.theirs(mark(q, PHASE_DORPLES, q), &at), Result::waiting) << q;
  EXPECT_EQ(told.theirs(mark(999, PHASE_DORPLES, 0), &at), Result::too_far);
  PhaseCheck again;
  for (uint32_t q = 1; q <= 3; ++q) again.own(mark(q, PHASE_DORPLES, q), &at);
  for (int round = 0; round < 1000; ++round)
    ASSERT_EQ(again.theirs(mark(2, PHASE_DORPLES, 2), &at), Result::same);
  EXPECT_EQ(again.waiting(), 0u);
}

NetMessage welcome(uint32_t done, uint32_t keys, uint32_t hashes) {
  NetMessage w;
  w.kind = MSG_WELCOME;
  w.done = done;
  w.keys = keys;
  w.hashes = hashes;
  return w;
}

// The history after a welcome of 10 questions, 2 keys and 2 phases: each
// row a sequence of messages and what the last one makes of it.
TEST(HistoryTold, IsHeldToTheWelcome) {
  using Take = HistoryTold::Take;
  struct Row {
    const char* name;
    std::vector<NetMessage> messages;
    Take last;
  };
  const Row rows[] = {
      {"the whole history",
       {net_answer(1, ' '), net_answer(7, 'Q'), net_hash(1, PHASE_TITLE, 5),
        net_hash(2, PHASE_ALLOCATION, 6)},
       Take::complete},
      {"a key past done", {net_answer(11, 'a')}, Take::out_of_order},
      {"a key at the same question again",
       {net_answer(3, 'a'), net_answer(3, 'b')},
       Take::out_of_order},
      {"keys going back", {net_answer(3, 'a'), net_answer(2, 'b')}, Take::out_of_order},
      {"a run of none", {net_answer(1, -1, 5)}, Take::out_of_order},
      {"more keys than said",
       {net_answer(1, 'a'), net_answer(2, 'b'), net_answer(3, 'c')},
       Take::out_of_order},
      {"a phase before the keys",
       {net_answer(1, 'a'), net_hash(1, PHASE_TITLE, 5)},
       Take::out_of_order},
      {"a phase past the next question",
       {net_answer(1, 'a'), net_answer(2, 'b'), net_hash(12, PHASE_DORPLES, 5)},
       Take::out_of_order},
      {"phases going back",
       {net_answer(1, 'a'), net_answer(2, 'b'), net_hash(5, PHASE_DORPLES, 5),
        net_hash(4, PHASE_GRUMJUGS, 5)},
       Take::out_of_order},
      {"more phases than said",
       {net_answer(1, 'a'), net_answer(2, 'b'), net_hash(1, PHASE_TITLE, 5),
        net_hash(2, PHASE_ALLOCATION, 6), net_hash(3, PHASE_DORPLES, 7)},
       Take::out_of_order},
      {"a message of another kind", {net_text(MSG_BYE, "x")}, Take::out_of_order},
  };
  for (const Row& r : rows) {
    HistoryTold told;
    told.begin(welcome(10, 2, 2));
    Take t = Take::more;
    for (const NetMessage& m : r.messages) {
      PhaseMark phase;
      bool is_phase = false;
      t = told.take(m, &phase, &is_phase);
      if (t == Take::out_of_order) break;
    }
    EXPECT_EQ(t, r.last) << r.name;
  }
}

TEST(HistoryTold, GivesTheHostsKeys) {
  HistoryTold told;
  told.begin(welcome(10, 2, 0));
  EXPECT_FALSE(told.covers(1));
  PhaseMark phase;
  bool is_phase = false;
  told.take(net_answer(1, ' '), &phase, &is_phase);
  told.take(net_answer(7, 0x148), &phase, &is_phase);
  EXPECT_TRUE(told.covers(10));
  EXPECT_FALSE(told.covers(11));
  EXPECT_EQ(told.key_at(1), ' ');
  EXPECT_EQ(told.key_at(5), -1);
  EXPECT_EQ(told.key_at(7), 0x148);
}

// The host's log tells every key and phase of its game, in order, and the
// welcome counts them.
TEST(GameLog, TellsTheGameSoFar) {
  GameLog log;
  log.began(mark(1, PHASE_TITLE, 5));
  log.asked(1);
  log.took(1, ' ');
  log.began(mark(2, PHASE_ALLOCATION, 6));
  log.asked(2);
  log.asked(3);
  log.took(3, 'Q');
  NetMessage w = welcome(0, 0, 0);
  log.count_into(&w);
  EXPECT_EQ(w.done, 3u);
  EXPECT_EQ(w.keys, 2u);
  EXPECT_EQ(w.hashes, 2u);
  HistoryTold told;
  told.begin(w);
  HistoryTold::Take last = HistoryTold::Take::more;
  log.tell([&](const NetMessage& m) {
    PhaseMark phase;
    bool is_phase = false;
    last = told.take(m, &phase, &is_phase);
  });
  EXPECT_EQ(last, HistoryTold::Take::complete);
  EXPECT_TRUE(log.tellable());
}

// A flood of connections that say nothing: from one address it never holds
// more than PER_ADDRESS, in all never more than MAX_LINKS; the newest is
// always kept (the real guest that just arrived); each goes at its time.
TEST(Door, AFloodCannotKeepTheNewestOut) {
  const Door::Time t0{};
  Door door;
  std::vector<NetLink> out;
  const uint32_t flood = 0x0100007f, guest = 0x0200000a;
  for (uint32_t i = 1; i <= 100; ++i) {
    door.arrived({i, i}, flood, t0, &out);
    ASSERT_LE(door.size(), Door::PER_ADDRESS);
  }
  EXPECT_EQ(out.size(), 100 - Door::PER_ADDRESS);
  EXPECT_TRUE(door.waiting({100, 100}));
  EXPECT_FALSE(door.waiting({1, 1}));
  door.arrived({500, 500}, guest, t0, &out);
  EXPECT_TRUE(door.waiting({500, 500}));
  for (uint32_t i = 0; i < 100; ++i) {
    door.arrived({1000 + i, 1000 + i}, 0x10000000 + i, t0, &out);
    ASSERT_LE(door.size(), Door::MAX_LINKS);
    ASSERT_TRUE(door.waiting({1000 + i, 1000 + i}));
  }
  out.clear();
  door.expired(t0 + Door::HELLO_MS - std::chrono::milliseconds(1), &out);
  EXPECT_TRUE(out.empty());
  door.expired(t0 + Door::HELLO_MS, &out);
  EXPECT_EQ(out.size(), Door::MAX_LINKS);
  EXPECT_EQ(door.size(), 0u);
}

TEST(Door, ALinkShownOutGoesAtItsTime) {
  const Door::Time t0{};
  Door door;
  std::vector<NetLink> out;
  door.arrived({1, 1}, 7, t0, &out);
  door.arrived({2, 2}, 7, t0, &out);
  door.show_out({1, 1}, t0);
  EXPECT_FALSE(door.waiting({1, 1}));
  EXPECT_TRUE(door.holds({1, 1}));
  door.forget({2, 2});
  EXPECT_FALSE(door.holds({2, 2}));
  door.expired(t0 + Door::LEAVE_MS, &out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0] == (NetLink{1, 1}));
}

// Answers of no key go as runs, broken by a key, by a gap and at NET_MAX_RUN.
TEST(Outbox, SendsRunsOfNoKey) {
  std::vector<NetMessage> sent;
  Outbox out([&](const NetMessage& m) { sent.push_back(m); });
  for (uint32_t q = 1; q <= 3; ++q) out.answer(q, -1);
  out.answer(4, 'a');
  for (uint32_t q = 5; q < 5 + NET_MAX_RUN + 2; ++q) out.answer(q, -1);
  out.answer(5000, -1);
  out.flush();
  out.answer(6000, -1);
  out.discard();
  out.flush();
  // Runs of a few questions may also be cut by the clock (RUN_MS): what
  // was sent covers the questions exactly, in order.
  uint32_t next = 1;
  for (const NetMessage& m : sent) {
    if (m.question == 5000) next = 5000;
    EXPECT_EQ(m.question, next);
    EXPECT_LE(m.count, NET_MAX_RUN);
    EXPECT_EQ(m.key, m.question == 4 ? 'a' : -1);
    next = m.question + m.count;
  }
  EXPECT_EQ(next, 5001u);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().question, 5000u);
}

// What was sent stays until the other machine confirms it by number, a
// run confirmed in part keeps its rest; a new connection gets again what
// the other lacks, in order, the run not yet sent with it.
TEST(Outbox, KeepsWhatIsNotConfirmedAndSendsItAgain) {
  std::vector<NetMessage> sent;
  Outbox out([&](const NetMessage& m) { sent.push_back(m); });
  out.answer(1, 'a');
  for (uint32_t q = 2; q <= 5; ++q) out.answer(q, -1);
  out.answer(6, 'b');
  out.answer(7, -1);
  out.confirm(1);
  out.confirm(3);  // the run in part: 4-5 left (the clock may have cut it)
  sent.clear();
  out.resend_after(4);
  struct Want {
    uint32_t question;
    int key;
    uint16_t count;
  };
  const Want want[] = {{5, -1, 1}, {6, 'b', 1}, {7, -1, 1}};
  ASSERT_EQ(sent.size(), std::size(want));
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].question, want[i].question) << i;
    EXPECT_EQ(sent[i].key, want[i].key) << i;
    EXPECT_EQ(sent[i].count, want[i].count) << i;
  }
  out.confirm(7);
  EXPECT_EQ(out.kept(), 0u);
  sent.clear();
  out.resend_after(7);
  EXPECT_TRUE(sent.empty());
}

// A backlog past Pace::BEHIND is played unseen until the game is one
// question behind; this machine's own questions are always paced.
TEST(Pace, HurriesThroughABacklogOnly) {
  Pace pace;
  struct Step {
    uint32_t question, last;
    unsigned every;
  };
  const Step steps[] = {
      {10, 11, 1}, {11, 11 + Pace::BEHIND, 1}, {12, 30, 0}, {25, 30, 0},
      {29, 30, 1}, {30, 33, 1}, {31, 0, 1},    {32, 50, 0}, {33, 0, 1},
  };
  for (const Step& s : steps) EXPECT_EQ(pace.every(s.question, s.last), s.every) << s.question;
}

}  // namespace
