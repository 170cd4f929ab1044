// lockstep.h: the two games in step on the keyboard's questions. Each
// question belongs to one machine (the one whose player answers it); that
// machine sends its answer, numbered (Outbox), and the other machine keeps
// it (Inbox) until its game takes it in that player's place (RemotePlayer). A guest that joins a game
// under way answers every question up to the host's from the history, unseen
// (CatchingUp). At the start of every phase each side tells the other its
// game state's hash, and the two are compared phase by phase (PhaseCheck).
// The session (session.h) behind the Lockstep interface does the waiting
// and the talking.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "net/history.h"
#include "net/protocol.h"
#include "platform/keyrouter.h"
#include "platform/keysource.h"

// The wire code of a phase's asker (never a still screen).
uint8_t net_phase_of(KeyAsker asker);

// This machine's answers on their way out: a key at once; answers of no key
// as one run, sent when a key is answered, when this machine waits for the
// other, after RUN_MS or at NET_MAX_RUN questions. Every answer sent is kept
// until the other machine confirms it by number (its game has gone past
// it), and is sent again after a reconnect from the first one the other
// has not taken.
class Outbox {
 public:
  static constexpr int RUN_MS = 10;
  using Send = std::function<void(const NetMessage&)>;
  explicit Outbox(Send send) : send_(std::move(send)) {}
  void answer(uint32_t question, int key);
  void flush();
  // Forgets the run not sent yet (a guest welcomed now is told those
  // questions in the history).
  void discard() { run_ = 0; }
  // The other machine has taken every answer up to `question`.
  void confirm(uint32_t question);
  // A new connection to a machine that has taken the answers up to `last`:
  // the rest are sent again, in order.
  void resend_after(uint32_t last);
  size_t kept() const { return kept_.size(); }

 private:
  struct Sent {
    uint32_t question;
    int16_t key;
    uint16_t count;
  };
  void send(const Sent& a);

  Send send_;
  uint32_t run_from_ = 1;
  uint16_t run_ = 0;  // 0: no run yet
  std::chrono::steady_clock::time_point run_since_;
  std::deque<Sent> kept_;  // sent and not confirmed, in order
};

// The other machine's answers, kept in order until the game asks for them:
// each after the last one received, and no more than MAX of them waiting
// (a whole game's keys and the runs of no key between them: one machine
// may run far ahead of the other).
class Inbox {
 public:
  static constexpr size_t MAX = 2 * size_t(NET_MAX_GAME_KEYS);
  enum class Take : uint8_t { answered, not_yet, not_asked };

  // Null when the answer is kept; else what is wrong with it.
  const char* accept(const NetMessage& m);
  // The answer to `question`: not_yet when none has come, not_asked when
  // the next one is for another question.
  Take take(uint32_t question, int* key);
  // A new connection: only answers after `last` are taken from it.
  void restart(uint32_t last);
  uint32_t last() const { return last_; }
  size_t size() const { return answers_.size(); }

 private:
  struct Answer {
    uint32_t question;
    int16_t key;
    uint16_t count;
  };
  std::deque<Answer> answers_;
  uint32_t last_ = 0;  // the question of the newest answer received
};

// The watching machine's pace. The other's answers its game has not
// reached yet are a backlog (after a stall, a drop, a slow machine): past
// BEHIND questions the game plays it unpaced and unseen, as a resume does,
// until it is one question behind, then at the game's speed again.
class Pace {
 public:
  static constexpr uint32_t BEHIND = 4;
  // How often a flip is shown (plat_set_presenting) at `question`, the
  // other machine having answered up to `last` (0: a question of this
  // machine's: no backlog).
  unsigned every(uint32_t question, uint32_t last);

 private:
  bool hurrying_ = false;
};

// The phases' hashes of both games, compared phase by phase: a phase is its
// first question and which phase it is (several may begin at one question:
// an empty Grumjug phase, the next Dorple phase, the ending). This
// machine's are all kept; the other's wait, up to a bound, for this game to
// reach their phase. The other's may come again (a guest that joins again
// is told every phase of the game so far): a phase that was compared is
// compared again.
class PhaseCheck {
 public:
  enum class Result : uint8_t { same, waiting, differ, too_far };
  // The other's hashes that may wait: a whole game's (one machine may run
  // far ahead: a side with nothing to move asks no question), and what a
  // history announced on top.
  static constexpr size_t MAX_AHEAD = NET_MAX_GAME_PHASES;

  // This machine began a phase; `differ` with *at the question where the
  // games part.
  Result own(const PhaseMark& m, uint32_t* at);
  // The other machine's hash of a phase.
  Result theirs(const PhaseMark& m, uint32_t* at);
  // `more` of the other's hashes may wait on top of MAX_AHEAD (a history).
  void allow(size_t more) { allowed_ = MAX_AHEAD + more; }
  size_t waiting() const { return theirs_.size(); }
  // This machine's phases that began after `question`, in order.
  template <class Each>
  void own_after(uint32_t question, Each&& each) const {
    for (const PhaseMark& m : own_)
      if (m.question > question) each(m);
  }

 private:
  const PhaseMark* own_mark(const PhaseMark& m) const;

  std::vector<PhaseMark> own_;
  std::deque<PhaseMark> theirs_;
  size_t allowed_ = MAX_AHEAD;
};

// The session as the lockstep's sources and reporter see it.
class Lockstep {
 public:
  virtual ~Lockstep() = default;
  // The other machine's answer to `q`: waits for it.
  virtual int remote_answer(const KeyQuestion& q) = 0;
  virtual bool remote_person() const = 0;
  // A question of a game joined under way, up to the host's: its answer
  // from the history.
  virtual int replayed_answer(const KeyQuestion& q) = 0;
  // True while questions up to `number` are answered from the history.
  virtual bool replays(unsigned long number) const = 0;
  // The key the history holds at question `number` (-1: none).
  virtual int history_key(unsigned long number) const = 0;
  // Every question, its answer and who gave it (null: the person here).
  virtual void asked(const KeyQuestion& q, int key, const KeySource* by) = 0;
  // A key the game took.
  virtual void took(const KeyQuestion& q, int key) = 0;
  virtual void phase_began(KeyAsker asker, unsigned long questions) = 0;
};

// The other machine's player, in its side's place here.
class RemotePlayer : public KeySource {
 public:
  explicit RemotePlayer(Lockstep& session) : session_(session) {}
  int answer(const KeyQuestion& q) override;
  bool person() const override { return session_.remote_person(); }
  bool answers_screens() const override { return true; }

 private:
  Lockstep& session_;
};

// A guest that joins a game under way: every question up to the host's is
// answered as the host's game answered it. It is followed (the questions
// still go their way, KeyRouter::follow_override), so that the buying
// turns and this machine's players stand where the host's game left them.
class CatchingUp : public KeySource {
 public:
  explicit CatchingUp(Lockstep& session) : session_(session) {}
  int answer(const KeyQuestion& q) override {
    answered_ = q.number;
    return session_.replayed_answer(q);
  }
  // Gone once it has answered the host's last question.
  bool gone() const override { return !session_.replays(answered_ + 1); }

 private:
  Lockstep& session_;
  unsigned long answered_ = 0;
};

// Tells the session of every question.
class Reporter : public KeyObserver {
 public:
  explicit Reporter(Lockstep& session) : session_(session) {}
  void asked(const KeyQuestion& q, int key, KeySource* by) override { session_.asked(q, key, by); }
  void answered(const KeyQuestion& q, int key) override { session_.took(q, key); }
  void phase_began(KeyAsker asker, unsigned long questions) override {
    session_.phase_began(asker, questions);
  }

 private:
  Lockstep& session_;
};

// The title, still screens and the ending are each player's own.
bool screen_question(KeyAsker asker);
