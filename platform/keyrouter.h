// keyrouter.h: the key router: hands each of the game's keyboard questions
// to whoever answers it (keysource.h says who answers where: the sides'
// sources, an override, the person at the keyboard), and tells the
// observers. The composition root owns the router and hands it to those
// who set up the players, the journal and the network. The classic game
// asks through the free functions (key_waiting, key_read, key_set_asker
// ...), which forward to the router the program installed.
#pragma once
#include <algorithm>
#include <vector>

#include "platform/keyboard.h"
#include "platform/keysource.h"

namespace plat {

class KeyRouter;

// An observer's registration (KeyRouter::observe): the router tells the
// observer until the handle goes. A handle must not outlive its router.
class KeyObservation {
 public:
  KeyObservation() = default;
  KeyObservation(KeyObservation&& other) noexcept;
  KeyObservation& operator=(KeyObservation&& other) noexcept;
  KeyObservation(const KeyObservation&) = delete;
  KeyObservation& operator=(const KeyObservation&) = delete;
  ~KeyObservation() { reset(); }

  // Ends the registration now.
  void reset();
  // Leaves the observer registered for the router's life (key_add_observer,
  // whose callers hold no handle).
  void release() { router_ = nullptr; }

 private:
  friend class KeyRouter;
  KeyObservation(KeyRouter* router, KeyObserver* observer) : router_(router), observer_(observer) {}
  KeyRouter* router_ = nullptr;
  KeyObserver* observer_ = nullptr;
};

class KeyRouter {
 public:
  KeyRouter() = default;
  KeyRouter(const KeyRouter&) = delete;
  KeyRouter& operator=(const KeyRouter&) = delete;

  // The game's questions: a test for a waiting key and a blocking read; an
  // extended key is handed out as 0, then its scan code.
  bool waiting();
  int read();

  // What the game is doing now; the next questions are routed by it.
  void set_asker(KeyAsker asker);
  KeyAsker asker() const { return asker_; }
  // For the buying screen: the side a key buys for, or -1 (null: no key is
  // dropped).
  void set_buyer(int (*side_of_key)(int key)) { buyer_ = side_of_key; }
  // The side's player (not owned); null is the person at the keyboard.
  void set_source(KeySide side, KeySource* source);
  KeySource* source(KeySide side) const;
  // A source that answers every question (not owned; null: none); see
  // key_set_override for `with_script`.
  void set_override(KeySource* source, bool with_script = true);
  // An override that gives every answer while each question still goes its
  // usual way (key_follow_override): the sides' sources are asked and their
  // answers dropped, the person's part only counted, so that the players,
  // the buying screen and the frame count stand where they stood when the
  // answers were first given. Null: none. A `raw` override gives the
  // answers as their answerers gave them (KeyObserver::asked), and the
  // buying screen's rules make the game's key of each, as they did then.
  void follow_override(KeySource* source, bool raw = false);
  // Tells `observer` of every question and answer until the handle goes.
  [[nodiscard]] KeyObservation observe(KeyObserver& observer);
  // Questions asked so far in this game.
  unsigned long questions() const { return questions_; }
  // The game begins: questions and frames count from nothing again.
  void start_game();
  // For a source that holds the game while it waits (key_hold_tick).
  int hold_tick(bool with_script = false) { return person_.hold_tick(with_script); }
  // Runs at every tick the person's read waits (KeyQueue::while_waiting).
  void while_waiting(std::function<void()> each_tick) {
    person_.while_waiting(std::move(each_tick));
  }

  // The person at the keyboard: the key script and its helpers.
  void set_script(KeyScript script, bool ends_program);
  void on_exhausted(void (*handler)()) { person_.on_exhausted(handler); }
  void set_state_writer(StateWriter writer) { person_.set_state_writer(std::move(writer)); }
  // The state writer, for a front end that reads the state (the web page's taps).
  const StateWriter& state_writer() const { return person_.state_writer(); }
  // How often a flipped page is shown (plat_set_presenting).
  void set_presenting(unsigned every) { person_.set_presenting(every); }
  bool presenting(unsigned long flip) const { return person_.presenting(flip); }
  bool shows_frames() const { return person_.shows_frames(); }
  bool from_keyboard() const { return answered_by_ == nullptr; }
  // How far an unseen replay has come (plat_set_progress): its percent, or
  // -1 when none is under way.
  void set_progress(unsigned long done, unsigned long total) { done_ = done, total_ = total; }
  int progress_percent() const {
    return total_ ? static_cast<int>(std::min(done_, total_) * 100 / total_) : -1;
  }

 private:
  friend class KeyObservation;
  struct buyer_turn {
    KeySource* source;  // null: the keyboard
    int side;           // -1: the keyboard
    bool* done;
  };

  void forget(KeyObserver* observer);
  bool has_keyboard() const;
  bool is_person(int side) const;
  KeySource* phase_source(KeyAsker phase) const;
  int ask_source(KeySource* source, const KeyQuestion& q);
  int ask_person(const KeyQuestion& q);
  bool buys_for_other(int key, int side) const;
  int buyer_turns(buyer_turn* turns);
  int route_allocation(const KeyQuestion& q);
  int route_screen(const KeyQuestion& q);
  int route(const KeyQuestion& q);
  int route_to_sides(const KeyQuestion& q);
  KeyQuestion next_question(bool blocking);
  void tell_observers(const KeyQuestion& q, int key);
  int deliver(int key);

  KeyQueue person_;
  KeyAsker asker_ = KeyAsker::title;
  KeyAsker phase_asker_ = KeyAsker::title;  // the last asker that is not a still screen
  int (*buyer_)(int) = nullptr;
  KeySource* sources_[NUM_SIDES] = {};
  KeySource* override_ = nullptr;
  bool override_with_script_ = true;
  bool override_followed_ = false;  // follow_override: routed as usual, answered by the override
  bool override_raw_ = false;       // follow_override's raw
  int forced_ = KEY_NONE;           // the override's answer to the question being routed
  std::vector<KeyObserver*> observers_;
  unsigned long questions_ = 0;
  unsigned long frame_base_ = 0;  // the frame the game began at (start_game)
  unsigned long done_ = 0, total_ = 0;  // an unseen replay's progress (set_progress)
  bool done_buying_[NUM_SIDES] = {};
  bool keyboard_done_buying_ = false;
  KeySource* answered_by_ = nullptr;  // the source of the last answer (null: the keyboard)
  int answered_raw_ = KEY_NONE;       // its answer, before the buying screen's rules
  int pending_ = KEY_NONE;            // the key a test found, handed out by the next read
  int pending_scan_ = KEY_NONE;       // the scan code after an extended key's 0
};

// The router the free functions (key_waiting, key_read, key_set_asker ...,
// plat_test_keys, plat_set_presenting) forward to: the one installed, else
// the keyboard's own (for programs that install none).
KeyRouter& key_router();
// Installs `router` for the free functions (null: the keyboard's own
// again); returns the router installed before (null: the keyboard's own).
KeyRouter* install_key_router(KeyRouter* router);

}  // namespace plat
