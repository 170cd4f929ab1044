// paced.cpp: the pacing layer every player that is not a person shares
// (see players.h): still screens, the end of buying, the pause before each
// piece, waiting while a piece moves, the turn limit of a game with no
// person, and the end of a brain that only ever answers <none>.
#include <cstdint>
#include <memory>
#include <string>

#include "ai/gameview.h"
#include "ai/players.h"
#include "platform/platform.h"

namespace {

// After this many frames of a moving piece the brain is asked anyway, so
// that a piece that never stands still cannot stall its side.
constexpr int BUSY_LIMIT = 200;

class Paced : public KeySource {
 public:
  Paced(KeySource* brain, const PlayerConfig& config, std::string name)
      : brain_(brain), config_(config), name_(std::move(name)) {}

  int answer(const KeyQuestion& q) override {
    if (q.asker != KeyAsker::still && q.asker != phase_) {
      phase_ = q.asker;
      hurried_ = false;
      piece_ = nullptr;
      piece_started_ = false;
    }
    switch (q.asker) {
      case KeyAsker::allocation:
        return buying(q);
      case KeyAsker::dorple_phase:
      case KeyAsker::grumjug_phase:
        return in_phase(q);
      default:
        return still_screen(q);
    }
  }

  void hurry() override {
    hurried_ = true;
    brain_->hurry();
  }

 private:
  // True once `frames` frames have passed since the first question of this
  // wait (skipped once hurried).
  bool waited(const KeyQuestion& q, unsigned long frames) {
    if (!waiting_) {
      waiting_ = true;
      wait_start_ = q.frame;
    }
    if (hurried_ || q.frame - wait_start_ >= frames) {
      waiting_ = false;
      return true;
    }
    return false;
  }

  // The brain buys while its side has points left; keys that buy nothing
  // (the keyboard drops those that buy for the other side) end its buying
  // after KEYS_PER_PIECE of them in a row.
  int buying(const KeyQuestion& q) {
    const int points = ai::points_left(config_.side);
    if (points != last_points_) {
      last_points_ = points;
      idle_buys_ = 0;
    }
    if (points <= 0 || ++idle_buys_ > KEYS_PER_PIECE) return 'Q';
    return brain_->answer(q);
  }

  int still_screen(const KeyQuestion& q) {
    return waited(q, config_.paced ? STILL_PAUSE : 0) ? ' ' : KEY_NONE;
  }

  int in_phase(const KeyQuestion& q) {
    if (ai::piece_in_command() != piece_ || !piece_started_) {
      piece_ = ai::piece_in_command();
      piece_started_ = true;
      waiting_ = false;
      paused_ = false;
      busy_ = 0;
      keys_ = 0;
    }
    if (!paused_ && !waited(q, config_.paced ? unsigned(config_.pause) : 0u)) return KEY_NONE;
    paused_ = true;
    if (!q.blocking && ai::piece_moving() && ++busy_ < BUSY_LIMIT) return KEY_NONE;
    busy_ = 0;
    if (ai::game_turn() > TURN_LIMIT && no_person()) return 'Q';
    if (keys_ >= KEYS_PER_PIECE) return ' ';
    const int key = brain_->answer(q);
    if (key != KEY_NONE) ++keys_;
    count_none(q, key);
    return key;
  }

  // A run of <none> answers to questions in a row, all handed to the brain
  // while its piece stands still (one the pacing answered itself, or a
  // question to another player, breaks it), ends the game once it has
  // lasted NONE_FRAMES frames.
  void count_none(const KeyQuestion& q, int key) {
    const bool idle = key == KEY_NONE && !ai::piece_busy();
    if (!idle) {
      none_run_ = false;
      return;
    }
    if (!none_run_ || q.number != last_none_ + 1) {
      none_run_ = true;
      none_since_ = q.frame;
    }
    last_none_ = q.number;
    if (q.frame - none_since_ >= NONE_FRAMES)
      plat_fatal(1, "%s: no key within %d seconds of game time (only <none> answers)",
                 name_.c_str(), NONE_SECONDS);
  }

  static bool no_person() { return key_source(SIDE_DORPLES) && key_source(SIDE_GRUMJUGS); }

  std::unique_ptr<KeySource> brain_;
  PlayerConfig config_;
  std::string name_;
  KeyAsker phase_ = KeyAsker::title;
  bool hurried_ = false;
  const dorplepiece* piece_ = nullptr;
  bool piece_started_ = false;
  bool paused_ = false;  // the pause before this piece is over
  bool waiting_ = false;
  unsigned long wait_start_ = 0;
  int busy_ = 0;
  int keys_ = 0;  // keys the brain gave for this piece
  int last_points_ = INT32_MIN;
  int idle_buys_ = 0;  // buying questions since the side's points last changed
  bool none_run_ = false;         // the brain's last answers were <none> (count_none)
  unsigned long none_since_ = 0;  // the frame of the run's first
  unsigned long last_none_ = 0;   // the question of its last
};

}  // namespace

KeySource* make_paced(KeySource* brain, const PlayerConfig& config, const std::string& name) {
  return new Paced(brain, config, name);
}
