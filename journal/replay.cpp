// replay.cpp: a journal played back through the keyboard's questions.
#include "journal/replay.h"

#include <cstdio>

journalreplay::journalreplay(const journal& j, std::string (*hash)(int* turn, int* score))
    : hash_(hash) {
  for (const journalentry& e : j.entries) (e.kind == journalentry::KEY ? keys_ : phases_).push_back(e);
}

void journalreplay::mismatch(const std::string& why) {
  if (failed_) return;
  failed_ = true;
  next_key_ = keys_.size();
  if (on_mismatch) on_mismatch(why);
}

int journalreplay::answer(const KeyQuestion& q) {
  if (gone()) return KEY_NONE;
  const journalentry& e = keys_[next_key_];
  if (e.question == q.number) {
    ++next_key_;
    if (gone() && on_gone) on_gone();
    return e.key;
  }
  if (e.question < q.number)
    mismatch("question " + std::to_string(q.number) + " waits for a key the journal gives at question " +
             std::to_string(e.question));
  return KEY_NONE;
}

void journalreplay::phase_began(KeyAsker, unsigned long questions) {
  if (failed_ || next_phase_ >= phases_.size()) return;
  const journalentry& e = phases_[next_phase_++];
  int turn = 0, score = 0;
  const std::string now = hash_ ? hash_(&turn, &score) : hash_bytes("");
  if (e.question != questions + 1 || e.hash != now || e.turn != turn || e.score != score) {
    char why[160];
    std::snprintf(why, sizeof why, "the %s phase of turn %d (question %lu) differs from the journal",
                  e.phase.c_str(), e.turn, e.question);
    mismatch(why);
    return;
  }
  ++phases_matched;
}
