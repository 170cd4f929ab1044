// history.h: the game so far, for a guest that joins a game under way. The
// host keeps every key its players answered (before the buying screen's
// rules) and the hash of every phase (GameLog);
// a guest is told them after the welcome, in order, and plays the game back
// from them (HistoryTold), with every count and number held to what the
// welcome said and the welcome to what a game can have (protocol.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "net/protocol.h"

// The hash of the game state at the start of one phase.
struct PhaseMark {
  uint32_t question = 0;  // the phase's first question
  uint8_t phase = PHASE_TITLE;
  uint64_t hash = 0;
  bool same_phase(const PhaseMark& o) const { return question == o.question && phase == o.phase; }
};

// An answer of a key, as its answerer gave it: its question and the key.
using TakenKey = std::pair<uint32_t, int16_t>;

// The host's record of its game.
class GameLog {
 public:
  // A question was asked (and answered): the newest is `done`.
  void asked(uint32_t question) { done_ = question; }
  // A key answered to `question` (KeyObserver::asked).
  void took(uint32_t question, int16_t key) { keys_.emplace_back(question, key); }
  void began(const PhaseMark& m) { phases_.push_back(m); }

  uint32_t done() const { return done_; }
  // True while the whole game can still be told in one welcome.
  bool tellable() const;
  // The welcome's counts of the history (done, keys, hashes) into `w`.
  void count_into(NetMessage* w) const;
  // The messages that follow the welcome, in order, each to `send`: every
  // key, then every phase.
  template <class Send>
  void tell(Send&& send) const {
    for (const auto& [q, key] : keys_) send(net_answer(q, key));
    for (const PhaseMark& m : phases_) send(net_hash(m.question, m.phase, m.hash));
  }

 private:
  uint32_t done_ = 0;
  std::vector<TakenKey> keys_;
  std::vector<PhaseMark> phases_;
};

// The history a guest is told: the welcome's counts, then the messages.
class HistoryTold {
 public:
  enum class Take : uint8_t { more, complete, out_of_order };

  // Starts anew with the welcome's counts (read and checked already).
  void begin(const NetMessage& welcome);
  // Takes the next message of the history. A phase is given back in *mark
  // (for the comparison of the two games); `out_of_order` for anything but
  // the next key or phase the welcome announced.
  Take take(const NetMessage& m, PhaseMark* mark, bool* is_phase);
  bool complete() const { return keys_.size() == want_keys_ && phases_ == want_phases_; }

  // Questions the host had answered when it welcomed this guest.
  uint32_t done() const { return done_; }
  bool covers(uint64_t question) const { return complete() && question <= done_; }
  // The key the host's game took at `question`, or -1 (none).
  int key_at(uint64_t question) const;

 private:
  uint32_t done_ = 0;
  uint32_t want_keys_ = 0, want_phases_ = 0;
  uint32_t phases_ = 0;
  uint32_t last_phase_question_ = 0;
  std::vector<TakenKey> keys_;
};

// The map's file a guest is sent after the welcome: its pieces in order,
// none past the size the welcome said (itself at most NET_MAX_MAP).
class MapTold {
 public:
  enum class Take : uint8_t { more, complete, out_of_order, too_long };

  void begin(uint32_t size) {
    want_ = size;
    bytes_.clear();
  }
  Take take(const NetMessage& m);
  bool complete() const { return bytes_.size() == want_; }
  const std::string& bytes() const { return bytes_; }

 private:
  uint32_t want_ = 0;
  std::string bytes_;
};
