// replay.h: a journal played back. The replay answers every question the
// game asks (as the keyboard's override source) with the key the journal
// holds for that question, and no key to any other test; at the start of
// every phase it compares the game state's hash with the journal's. When
// its keys are spent it is gone, and the questions go back to the sides'
// players: a resumed game goes on exactly where it stopped.
#pragma once
#include <string>
#include <vector>

#include "journal/journal.h"
#include "platform/keysource.h"
#include "platform/platform.h"

class JournalReplay : public KeySource, public KeyObserver {
 public:
  // `hash` gives the game state's hash, turn and score, as the recorder's.
  JournalReplay(std::vector<JournalEntry> entries, std::string (*hash)(int* turn, int* score));

  int answer(const KeyQuestion& q) override;
  bool gone() const override { return next_key_ >= entries_.size(); }
  void answered(const KeyQuestion&, int) override {}
  void phase_began(KeyAsker asker, unsigned long questions) override;

  // Called with a one-line description at the first difference: a phase
  // whose state differs, or a read the journal holds no key for.
  void (*on_mismatch)(const std::string& why) = nullptr;
  // Called when the last key has been given (the next question goes to
  // the sides' players).
  virtual void handed_back() {}
  // Phases compared so far, all equal.
  int phases_matched = 0;
  // The question and the frame of the journal's last key (0: none).
  unsigned long last_question() const { return last_question_; }
  unsigned long last_frame() const { return last_frame_; }

 protected:
  const std::vector<JournalEntry>& entries() const { return entries_; }

 private:
  void mismatch(const std::string& why);
  static size_t next_of(const std::vector<JournalEntry>& e, size_t from, JournalEntry::Kind k);
  std::vector<JournalEntry> entries_;
  size_t next_key_ = 0, next_phase_ = 0;  // indices into entries_ (its size: none left)
  unsigned long last_question_ = 0, last_frame_ = 0;
  std::string (*hash_)(int* turn, int* score);
  bool failed_ = false;
};

// A replay in the window, at game speed; the person's keys beside it
// (KeySource::aside) steer it: space pauses it and goes on, + and - double
// and halve its speed (every frame shown up to every 16th), Esc or Q ends
// the program. Its label ("REPLAY x2 paused") goes to `on_label` whenever
// it changes. A game played to its end is shown to its end: once the
// journal is spent and the ending asks, the questions go to the person at
// the keyboard (the ending screens wait for their keys); a journal that
// stops before the game does is held on its last picture until a key,
// which ends the program.
class WatchedReplay : public JournalReplay {
public:
  static constexpr unsigned MAX_SPEED = 16;
  using JournalReplay::JournalReplay;

  void aside(int key) override;
  int answer(const KeyQuestion& q) override;
  bool gone() const override;
  void handed_back() override { plat_set_presenting(1); }

  // The label the window shows now.
  std::string label() const;
  void (*on_label)(const char* text) = nullptr;

private:
  void tell_label();
  [[noreturn]] void hold_at_end();
  unsigned speed_ = 1;
  bool paused_ = false;
  bool at_end_ = false;
  std::string told_;
};
