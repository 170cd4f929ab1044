// history.cpp: the host's record of its game and the history a guest is
// told, held to the welcome's counts.
#include "net/history.h"

#include <algorithm>

bool GameLog::tellable() const {
  return done_ <= NET_MAX_DONE && keys_.size() <= NET_MAX_GAME_KEYS &&
         phases_.size() <= NET_MAX_GAME_PHASES;
}

void GameLog::count_into(NetMessage* w) const {
  w->done = done_;
  w->keys = uint32_t(keys_.size());
  w->hashes = uint32_t(phases_.size());
}

void HistoryTold::begin(const NetMessage& welcome) {
  done_ = welcome.done;
  want_keys_ = welcome.keys;
  want_phases_ = welcome.hashes;
  phases_ = 0;
  last_phase_question_ = 0;
  keys_.clear();
}

// Keys first, each a key (not a run of none) at a later question than the
// last, none past `done`; then the phases, in the order of their questions,
// none past the question after `done`.
HistoryTold::Take HistoryTold::take(const NetMessage& m, PhaseMark* mark, bool* is_phase) {
  *is_phase = false;
  if (m.kind == MSG_ANSWER) {
    const bool next = keys_.size() < want_keys_ && m.key != -1 && m.question <= done_ &&
                      (keys_.empty() || m.question > keys_.back().first);
    if (!next) return Take::out_of_order;
    keys_.emplace_back(m.question, m.key);
  } else if (m.kind == MSG_HASH) {
    const bool next = keys_.size() == want_keys_ && phases_ < want_phases_ &&
                      m.question <= uint64_t(done_) + 1 && m.question >= last_phase_question_;
    if (!next) return Take::out_of_order;
    ++phases_;
    last_phase_question_ = m.question;
    *mark = {m.question, m.phase, m.hash};
    *is_phase = true;
  } else {
    return Take::out_of_order;
  }
  return complete() ? Take::complete : Take::more;
}

int HistoryTold::key_at(uint64_t question) const {
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), question,
                                   [](const TakenKey& k, uint64_t q) { return k.first < q; });
  return at != keys_.end() && at->first == question ? at->second : -1;
}

MapTold::Take MapTold::take(const NetMessage& m) {
  if (m.kind != MSG_MAP || m.offset != bytes_.size() || complete()) return Take::out_of_order;
  if (m.piece.size() > want_ - bytes_.size()) return Take::too_long;
  bytes_ += m.piece;
  return complete() ? Take::complete : Take::more;
}
