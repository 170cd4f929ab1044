// replay.cpp: a journal played back through the keyboard's questions.
#include "journal/replay.h"

#include <cstdio>
#include <utility>

#include "platform/platform.h"

// Two cursors walk one entry list independently: answer() moves the key cursor as questions are
// asked, phase_began() moves the phase cursor and compares the game's state. The first difference
// pushes the key cursor to the end, so the replay counts as spent and gives no more keys. The
// watched replay wraps answer() with pausing, a label and a hold on the last picture.
JournalReplay::JournalReplay(std::vector<JournalEntry> entries,
                             std::string (*hash)(int* turn, int* score))
    : entries_(std::move(entries)), hash_(hash) {
  for (const JournalEntry& e : entries_)
    if (e.kind == JournalEntry::KEY) last_question_ = e.question, last_frame_ = e.frame;
  next_key_ = next_of(entries_, 0, JournalEntry::KEY);
  next_phase_ = next_of(entries_, 0, JournalEntry::PHASE);
}

size_t JournalReplay::next_of(const std::vector<JournalEntry>& e, size_t from,
                              JournalEntry::Kind k) {
  while (from < e.size() && e[from].kind != k) ++from;
  return from;
}

void JournalReplay::mismatch(const std::string& why) {
  if (failed_) return;
  failed_ = true;
  next_key_ = entries_.size();
  if (on_mismatch) on_mismatch(why);
}

int JournalReplay::answer(const KeyQuestion& q) {
  // The call is qualified because a subclass may override gone() to stay false with the keys
  // spent; a virtual call would then let the next line index past entries_.
  if (JournalReplay::gone()) return KEY_NONE;
  const JournalEntry& e = entries_[next_key_];
  if (e.question == q.number) {
    // The cursor moves before handed_back() runs, so gone() is already true there.
    next_key_ = next_of(entries_, next_key_ + 1, JournalEntry::KEY);
    if (JournalReplay::gone()) handed_back();
    return e.key;
  }
  // A key for a later question is no difference: with the next key at question 15, questions 12 to
  // 14 get KEY_NONE. Being asked 16 while 15 is still pending is one.
  if (e.question < q.number)
    mismatch("question " + std::to_string(q.number) + " waits for a key the journal gives at question " +
             std::to_string(e.question));
  return KEY_NONE;
}

void JournalReplay::phase_began(KeyAsker, unsigned long questions) {
  if (failed_ || next_phase_ >= entries_.size()) return;
  const JournalEntry& e = entries_[next_phase_];
  next_phase_ = next_of(entries_, next_phase_ + 1, JournalEntry::PHASE);
  int turn = 0, score = 0;
  const std::string now = hash_ ? hash_(&turn, &score) : hash_bytes("");
  // The recorder writes the number of the question to come: after 11 questions the phase line says
  // 12.
  if (e.question != questions + 1 || journal_hex(e.hash) != now || e.turn != turn || e.score != score) {
    char why[160];
    std::snprintf(why, sizeof why, "the %s phase of turn %d (question %lu) differs from the journal",
                  e.phase, e.turn, e.question);
    mismatch(why);
    return;
  }
  ++phases_matched;
}

void WatchedReplay::aside(int key) {
  if (key == ' ') paused_ = !paused_;
  if (key == '+' && speed_ < MAX_SPEED) speed_ *= 2;
  if (key == '-' && speed_ > 1) speed_ /= 2;
  if (key == KEY_ESC || key == 'Q' || key == 'q') plat_exit(0);
  plat_set_presenting(speed_);
  tell_label();
}

std::string WatchedReplay::label() const {
  if (at_end_) return "REPLAY ended: press a key";
  std::string s = "REPLAY x" + std::to_string(speed_);
  if (paused_) s += " paused";
  return s;
}

void WatchedReplay::tell_label() {
  std::string now = label();
  if (now == told_) return;
  told_ = std::move(now);
  if (on_label) on_label(told_.c_str());
}

// The journal is spent and the game goes on: the picture stays until the
// person's key.
void WatchedReplay::hold_at_end() {
  at_end_ = true;
  paused_ = false;
  plat_set_presenting(1);
  tell_label();
  for (;;) {
    const int key = key_hold_tick(true);
    if (key != KEY_NONE) plat_exit(0);
  }
}

// Spent, at the ending: the ending's questions are the person's.
bool WatchedReplay::gone() const {
  // Until the ending asks, this stays false even with the keys spent, so that answer() can hold
  // the last picture.
  return JournalReplay::gone() && key_asker() == KeyAsker::ending;
}

int WatchedReplay::answer(const KeyQuestion& q) {
  tell_label();
  // Paused: the picture stays, the clock ticks, the person's keys are seen.
  while (paused_) {
    const int key = key_hold_tick();
    if (key != KEY_NONE) aside(key);
  }
  if (JournalReplay::gone()) hold_at_end();
  return JournalReplay::answer(q);
}
