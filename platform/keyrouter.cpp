// keyrouter.cpp: the key router (keyrouter.h): each question to the side's
// key source, the override or the person at the keyboard (keysource.h), the
// observers told; and the free functions the classic game asks through,
// forwarded to the installed router.
#include "platform/keyrouter.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/frontend.h"
#include "platform/kit.h"
#include "platform/platform.h"

namespace plat {

// ---- observers --------------------------------------------------------------

KeyObservation::KeyObservation(KeyObservation&& other) noexcept
    : router_(std::exchange(other.router_, nullptr)), observer_(other.observer_) {}

KeyObservation& KeyObservation::operator=(KeyObservation&& other) noexcept {
  if (this != &other) {
    reset();
    router_ = std::exchange(other.router_, nullptr);
    observer_ = other.observer_;
  }
  return *this;
}

void KeyObservation::reset() {
  if (router_) router_->forget(observer_);
  router_ = nullptr;
}

KeyObservation KeyRouter::observe(KeyObserver& observer) {
  observers_.push_back(&observer);
  return KeyObservation(this, &observer);
}

void KeyRouter::forget(KeyObserver* observer) {
  const auto at = std::find(observers_.begin(), observers_.end(), observer);
  if (at != observers_.end()) observers_.erase(at);
}

// By index: an observer may register another while it is told.
void KeyRouter::tell_observers(const KeyQuestion& q, int key) {
  for (size_t i = 0; i < observers_.size(); ++i) {
    KeyObserver* o = observers_[i];
    o->asked(q, answered_raw_, answered_by_);
    if (key != KEY_NONE) o->answered(q, key);
  }
}

// ---- what the game is doing ---------------------------------------------------

void KeyRouter::set_asker(KeyAsker a) {
  if (a == KeyAsker::allocation && asker_ != a)
    done_buying_[SIDE_DORPLES] = done_buying_[SIDE_GRUMJUGS] = keyboard_done_buying_ = false;
  const bool phase = a != KeyAsker::still && asker_ != KeyAsker::still;
  asker_ = a;
  if (a != KeyAsker::still) phase_asker_ = a;
  if (phase)
    for (size_t i = 0; i < observers_.size(); ++i) observers_[i]->phase_began(a, questions_);
}

void KeyRouter::set_source(KeySide side, KeySource* source) {
  if (side < NUM_SIDES) sources_[side] = source;
}

KeySource* KeyRouter::source(KeySide side) const {
  return side < NUM_SIDES ? sources_[side] : nullptr;
}

void KeyRouter::set_override(KeySource* source, bool with_script) {
  override_ = source;
  override_with_script_ = with_script;
  override_followed_ = false;
}

void KeyRouter::follow_override(KeySource* source, bool raw) {
  override_ = source;
  override_with_script_ = false;
  override_followed_ = source != nullptr;
  override_raw_ = raw;
}

void KeyRouter::start_game() {
  questions_ = 0;
  frame_base_ = kit_flips() + person_.idle_ticks();
}

void KeyRouter::set_script(KeyScript script, bool ends_program) {
  person_.set_script(std::move(script), ends_program);
  pending_ = pending_scan_ = KEY_NONE;
}

// ---- routing ------------------------------------------------------------------

bool KeyRouter::has_keyboard() const { return !sources_[SIDE_DORPLES] || !sources_[SIDE_GRUMJUGS]; }

bool KeyRouter::is_person(int side) const { return !sources_[side] || sources_[side]->person(); }

// The source of a side's phase; null for any other asker or a side without one.
KeySource* KeyRouter::phase_source(KeyAsker phase) const {
  if (phase == KeyAsker::dorple_phase) return sources_[SIDE_DORPLES];
  if (phase == KeyAsker::grumjug_phase) return sources_[SIDE_GRUMJUGS];
  return nullptr;
}

int KeyRouter::ask_source(KeySource* source, const KeyQuestion& q) {
  if (override_followed_)
    person_.stand_in(q.blocking, true, KEY_NONE);
  else
    person_.beside(source);
  answered_by_ = source;
  const int key = source->answer(q);
  // A raw override's answer stands in for the source's (which keeps step).
  return answered_raw_ = override_followed_ && override_raw_ ? forced_ : key;
}

// A followed override answers for the person: the keyboard only counts the
// question's frames.
int KeyRouter::ask_person(const KeyQuestion& q) {
  answered_by_ = nullptr;
  if (override_followed_) {
    person_.stand_in(q.blocking, false, forced_);
    return answered_raw_ = forced_;
  }
  return answered_raw_ = q.blocking ? person_.read() : person_.test();
}

// A key that buys for a side other than `side` (-1: the person) is dropped.
bool KeyRouter::buys_for_other(int key, int side) const {
  if (!buyer_ || key < 0 || key >= KEY_EXTENDED) return false;
  const int s = buyer_(key);
  if (s < 0) return false;
  if (side >= 0) return s != side;
  return sources_[s] != nullptr;
}

// The buyers in turn: the sources that are not people (the Dorples'
// first), then the people by side: the keyboard (for every side without a
// source) and the sources that are people. Returns how many.
int KeyRouter::buyer_turns(buyer_turn* turns) {
  int n = 0;
  for (int side = 0; side < NUM_SIDES; ++side)
    if (!is_person(side)) turns[n++] = {sources_[side], side, &done_buying_[side]};
  bool keyboard_listed = false;
  for (int side = 0; side < NUM_SIDES; ++side) {
    if (sources_[side] && sources_[side]->person())
      turns[n++] = {sources_[side], side, &done_buying_[side]};
    if (!sources_[side] && !keyboard_listed) {
      turns[n++] = {nullptr, -1, &keyboard_done_buying_};
      keyboard_listed = true;
    }
  }
  return n;
}

// Each buyer buys until its Q; the last one's Q ends the buying.
int KeyRouter::route_allocation(const KeyQuestion& q) {
  buyer_turn turns[NUM_SIDES + 1];
  const int n = buyer_turns(turns);
  for (int i = 0; i < n; ++i) {
    if (*turns[i].done) continue;
    const int key = turns[i].source ? ask_source(turns[i].source, q) : ask_person(q);
    // The last buyer's Q ends the buying; any other ends its own turn and
    // answers this question with no key, so that each question has one
    // answerer (the next buyer gets the next question).
    if (key == 'Q') {
      if (i == n - 1) return key;
      *turns[i].done = true;
      return KEY_NONE;
    }
    return buys_for_other(key, turns[i].side) ? KEY_NONE : key;
  }
  return 'Q';
}

// Title, still screens and the ending: the keyboard when a side has no
// source, else a source that is a person, else the Dorples' source. A
// still screen drawn over a side's phase goes to that side's source when
// it answers such screens itself (a remote player: each player's screens
// are their own).
int KeyRouter::route_screen(const KeyQuestion& q) {
  if (q.asker == KeyAsker::still) {
    KeySource* s = phase_source(phase_asker_);
    if (s && s->answers_screens()) return ask_source(s, q);
  }
  if (has_keyboard()) return ask_person(q);
  for (int side = 0; side < NUM_SIDES; ++side)
    if (is_person(side)) return ask_source(sources_[side], q);
  return ask_source(sources_[SIDE_DORPLES], q);
}

int KeyRouter::route(const KeyQuestion& q) {
  if (override_ && override_->gone()) override_ = nullptr;
  if (override_ && override_followed_) {
    // The override answers; the question still goes its way so that its
    // answerer keeps step (the sides' own answers are dropped).
    forced_ = override_->answer(q);
    const int routed = route_to_sides(q);
    override_followed_ = override_ && !override_->gone();
    return override_raw_ ? routed : forced_;
  }
  if (override_) {
    if (override_with_script_) return ask_source(override_, q);
    answered_by_ = override_;
    return answered_raw_ = override_->answer(q);
  }
  return route_to_sides(q);
}

int KeyRouter::route_to_sides(const KeyQuestion& q) {
  switch (q.asker) {
    case KeyAsker::allocation:
      return route_allocation(q);
    case KeyAsker::dorple_phase:
    case KeyAsker::grumjug_phase: {
      KeySource* s = phase_source(q.asker);
      return s ? ask_source(s, q) : ask_person(q);
    }
    default:
      return route_screen(q);
  }
}

KeyQuestion KeyRouter::next_question(bool blocking) {
  return {asker_, blocking, ++questions_, kit_flips() + person_.idle_ticks() - frame_base_};
}

// Hands a whole key to the game: an extended key as 0, its scan code next.
int KeyRouter::deliver(int key) {
  if (key >= KEY_EXTENDED) {
    pending_scan_ = key & 0xff;
    return 0;
  }
  return key;
}

bool KeyRouter::waiting() {
  if (pending_ != KEY_NONE || pending_scan_ != KEY_NONE) return true;
  const KeyQuestion q = next_question(false);
  const int key = route(q);
  tell_observers(q, key);
  if (key == KEY_NONE) return false;
  pending_ = key;
  return true;
}

int KeyRouter::read() {
  if (pending_scan_ != KEY_NONE) return std::exchange(pending_scan_, KEY_NONE);
  if (pending_ != KEY_NONE) return deliver(std::exchange(pending_, KEY_NONE));
  for (;;) {
    const KeyQuestion q = next_question(true);
    const int key = route(q);
    // A source with no key yet is asked again; the person's queue lets a
    // tick pass between questions that see no flip.
    tell_observers(q, key);
    if (key != KEY_NONE) return deliver(key);
  }
}

// ---- the router the free functions reach ---------------------------------------

namespace {

// The router the program installed. The classic game asks the keyboard from
// everywhere through free functions (key_waiting, key_read, key_set_asker)
// and holds no reference; this pointer is how they find the router, and the
// keyboard's one file-scope variable.
KeyRouter* installed = nullptr;

}  // namespace

KeyRouter& key_router() {
  if (installed) return *installed;
  // For programs that install none (the unit tests, the tools): made at
  // the first question and kept to the end.
  static KeyRouter own;
  return own;
}

KeyRouter* install_key_router(KeyRouter* router) { return std::exchange(installed, router); }

bool presenting(unsigned long flip) { return key_router().presenting(flip); }
bool shows_frames() { return key_router().shows_frames(); }

void set_key_script(KeyScript script, bool ends_program) {
  key_router().set_script(std::move(script), ends_program);
}

}  // namespace plat

// ---- the free functions: thin forwards ------------------------------------------

bool key_waiting() { return plat::key_router().waiting(); }

int key_read() { return plat::key_router().read(); }

bool plat_test_keys(const char* text) {
  plat::KeyScript steps;
  plat::ScriptError error;
  if (!plat::parse_key_script(text ? text : "", &steps, &error)) {
    std::fprintf(stderr, "key script: %s\n", error.message.c_str());
    return false;
  }
  plat::key_router().set_script(std::move(steps), false);
  return true;
}

void plat_on_keys_exhausted(void (*handler)()) { plat::key_router().on_exhausted(handler); }

void plat_set_state_writer(StateWriter writer) {
  plat::key_router().set_state_writer(std::move(writer));
}

void plat_set_presenting(unsigned every) { plat::key_router().set_presenting(every); }

void plat_set_progress(unsigned long done, unsigned long total) {
  plat::key_router().set_progress(done, total);
}

void key_set_asker(KeyAsker a) { plat::key_router().set_asker(a); }

KeyAsker key_asker() { return plat::key_router().asker(); }
bool key_from_keyboard() { return plat::key_router().from_keyboard(); }

void key_set_buyer(int (*side_of_key)(int key)) { plat::key_router().set_buyer(side_of_key); }

void key_set_source(KeySide side, KeySource* source) {
  plat::key_router().set_source(side, source);
}

KeySource* key_source(KeySide side) { return plat::key_router().source(side); }

void key_set_override(KeySource* source, bool with_script) {
  plat::key_router().set_override(source, with_script);
}

void key_follow_override(KeySource* source) { plat::key_router().follow_override(source); }

void key_add_observer(KeyObserver* observer) {
  if (observer) plat::key_router().observe(*observer).release();
}

unsigned long key_questions() { return plat::key_router().questions(); }

void key_start_game() { plat::key_router().start_game(); }

int key_hold_tick(bool with_script) { return plat::key_router().hold_tick(with_script); }
