// replay.h: a journal played back. The replay answers every question the
// game asks (as the keyboard's override source) with the key the journal
// holds for that question, and no key to any other test; at the start of
// every phase it compares the game state's hash with the journal's. When
// its keys are spent it is gone, and the questions go back to the sides'
// players: a resumed game goes on exactly where it stopped.
#pragma once
#include <string>

#include "journal/journal.h"
#include "platform/keysource.h"

class journalreplay : public KeySource, public KeyObserver {
 public:
  // `hash` gives the game state's hash, turn and score, as the recorder's.
  journalreplay(const journal& j, std::string (*hash)(int* turn, int* score));

  int answer(const KeyQuestion& q) override;
  bool gone() const override { return next_key_ >= keys_.size(); }
  void answered(const KeyQuestion&, int) override {}
  void phase_began(KeyAsker asker, unsigned long questions) override;

  // Called with a one-line description at the first difference: a phase
  // whose state differs, or a read the journal holds no key for.
  void (*on_mismatch)(const std::string& why) = nullptr;
  // Called when the last key has been given (the next question goes to
  // the sides' players).
  void (*on_gone)() = nullptr;
  // Phases compared so far, all equal.
  int phases_matched = 0;
  // The question and the frame of the journal's last key (0: none).
  unsigned long last_question() const { return keys_.empty() ? 0 : keys_.back().question; }
  unsigned long last_frame() const { return keys_.empty() ? 0 : keys_.back().frame; }

 private:
  void mismatch(const std::string& why);
  std::vector<journalentry> keys_, phases_;
  size_t next_key_ = 0, next_phase_ = 0;
  std::string (*hash_)(int* turn, int* score);
  bool failed_ = false;
};
