// lockstep.cpp: this machine's answers on their way out, the phase-by-phase
// comparison of the two games, and the sources and the reporter the key
// router asks and tells.
#include "net/lockstep.h"

#include <algorithm>

namespace {

long ms_since(std::chrono::steady_clock::time_point t) {
  return long(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
          .count());
}

}  // namespace

uint8_t net_phase_of(KeyAsker asker) {
  switch (asker) {
    case KeyAsker::title:
      return PHASE_TITLE;
    case KeyAsker::allocation:
      return PHASE_ALLOCATION;
    case KeyAsker::dorple_phase:
      return PHASE_DORPLES;
    case KeyAsker::grumjug_phase:
      return PHASE_GRUMJUGS;
    case KeyAsker::ending:
    case KeyAsker::still:
      break;
  }
  return PHASE_ENDING;
}

bool screen_question(KeyAsker a) {
  return a == KeyAsker::title || a == KeyAsker::still || a == KeyAsker::ending;
}

// ---- Outbox ---------------------------------------------------------------------

void Outbox::send(const Sent& a) {
  kept_.push_back(a);
  send_(net_answer(a.question, a.key, a.count));
}

void Outbox::flush() {
  if (run_ == 0) return;
  send({run_from_, -1, run_});
  run_ = 0;
}

void Outbox::answer(uint32_t question, int key) {
  if (key != KEY_NONE) {
    flush();
    send({question, int16_t(key), 1});
    return;
  }
  if (run_ && (run_from_ + run_ != question || run_ == NET_MAX_RUN)) flush();
  if (run_ == 0) {
    run_from_ = question;
    run_since_ = std::chrono::steady_clock::now();
  }
  ++run_;
  if (ms_since(run_since_) >= RUN_MS) flush();
}

void Outbox::confirm(uint32_t question) {
  while (!kept_.empty()) {
    Sent& a = kept_.front();
    if (a.question > question) return;
    const uint32_t last = a.question + a.count - 1;
    if (last > question) {  // a run confirmed in part
      a.count = uint16_t(last - question);
      a.question = question + 1;
      return;
    }
    kept_.pop_front();
  }
}

void Outbox::resend_after(uint32_t last) {
  if (run_) kept_.push_back({run_from_, -1, run_});  // sent below with the rest
  run_ = 0;
  confirm(last);
  for (const Sent& a : kept_) send_(net_answer(a.question, a.key, a.count));
}

// ---- Inbox ----------------------------------------------------------------------

const char* Inbox::accept(const NetMessage& m) {
  if (m.question <= last_) return "answered an old question again";
  if (answers_.size() >= MAX) return "answered too far ahead";
  last_ = m.question + m.count - 1;
  answers_.push_back({m.question, m.key, m.count});
  return nullptr;
}

Inbox::Take Inbox::take(uint32_t question, int* key) {
  if (answers_.empty()) return Take::not_yet;
  Answer& a = answers_.front();
  if (a.question != question) return Take::not_asked;
  *key = a.key;
  if (--a.count == 0)
    answers_.pop_front();
  else
    ++a.question;
  return Take::answered;
}

void Inbox::restart(uint32_t last) {
  answers_.clear();
  last_ = last;
}

// ---- Pace -----------------------------------------------------------------------

unsigned Pace::every(uint32_t question, uint32_t last) {
  const uint32_t behind = last > question ? last - question : 0;
  if (behind > BEHIND)
    hurrying_ = true;
  else if (behind <= 1)
    hurrying_ = false;
  return hurrying_ ? 0 : 1;
}

// ---- PhaseCheck -------------------------------------------------------------------

// This machine's mark of the same phase, or null when it has none (yet).
const PhaseMark* PhaseCheck::own_mark(const PhaseMark& m) const {
  auto at = std::lower_bound(own_.begin(), own_.end(), m.question,
                             [](const PhaseMark& o, uint32_t q) { return o.question < q; });
  for (; at != own_.end() && at->question == m.question; ++at)
    if (at->same_phase(m)) return &*at;
  return nullptr;
}

PhaseCheck::Result PhaseCheck::theirs(const PhaseMark& m, uint32_t* at) {
  *at = m.question;
  if (const PhaseMark* mine = own_mark(m))
    return mine->hash == m.hash ? Result::same : Result::differ;
  // A phase this game went past without beginning it.
  if (!own_.empty() && m.question < own_.back().question) return Result::differ;
  if (theirs_.size() >= allowed_) return Result::too_far;
  theirs_.push_back(m);
  return Result::waiting;
}

PhaseCheck::Result PhaseCheck::own(const PhaseMark& m, uint32_t* at) {
  own_.push_back(m);
  Result result = Result::waiting;
  for (auto it = theirs_.begin(); it != theirs_.end();) {
    if (it->question > m.question) break;
    *at = it->question;
    if (it->same_phase(m)) {
      if (it->hash != m.hash) return Result::differ;
      result = Result::same;
    } else if (it->question < m.question) {
      return Result::differ;  // the other began a phase this game never did
    } else {
      ++it;  // the same question, a phase still to come here
      continue;
    }
    it = theirs_.erase(it);
  }
  return result;
}

// ---- the sources and the reporter ---------------------------------------------------

// The screens between phases are each player's own: dismissed here at once.
// While a guest catches up, the history's key: the other machine gave it.
int RemotePlayer::answer(const KeyQuestion& q) {
  if (screen_question(q.asker)) return ' ';
  if (session_.replays(q.number)) return session_.history_key(q.number);
  return session_.remote_answer(q);
}
