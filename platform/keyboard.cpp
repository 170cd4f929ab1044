// keyboard.cpp: key_waiting and key_read, routed to the side's key source
// (keysource.h). The person at the keyboard is the key script first, then
// the front end's live keys. Before the script answers, the shots and state
// dumps that stand before the next key or wait are carried out; a wait
// holds keys back for its number of page flips, counted from the moment the
// script reached it (a key test that finds no flip since the last
// unanswered test counts as one frame, so a screen that polls without
// flipping cannot stall a script). While a source that is not a person is
// asked, the script still runs its shots, dumps and waits; its keys wait
// for the person's next question.
#include "platform/keyboard.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/frontend.h"
#include "platform/keysource.h"
#include "platform/kit.h"
#include "platform/platform.h"

namespace plat {
namespace {

// ---- the key script and the live keys: the person -------------------------

unsigned present_every = 1;  // plat_set_presenting

KeyScript script;
bool script_ends_program = false;
unsigned long seen_flips = 0;
bool last_test_empty = false;
void (*exhausted_handler)() = nullptr;
bool (*state_writer)(const char*) = nullptr;

void run_file_step(const ScriptStep& s) {
  if (s.kind == ScriptStep::Shot) {
    if (!write_screenshot(s.file)) plat_exit(1);
    return;
  }
  if (!state_writer) {
    // The game registers its writer at start-up; only a program built on the
    // platform without one (a tool, a test) gets here.
    plat_fatal(2,
               "<state %s>: this program registers no game-state writer, "
               "so state dumps are not supported yet here",
               s.file.c_str());
  }
  if (!state_writer(s.file.c_str())) plat_exit(1);
}

[[noreturn]] void exhausted() {
  if (script_ends_program) plat_exit(0);
  if (exhausted_handler) exhausted_handler();
  std::fprintf(stderr, "key_read: the test's key script has run out\n");
  std::abort();
}

// Plays the script up to its next key for a test (blocking false) or a read
// (blocking true); `frames` page flips have passed since the last question.
// Flips count only for a wait that stood first when the last question was
// answered: a step reached now starts from nothing. Returns the key code, -1
// for "no key yet", -2 for "script empty". `take` removes the key.
int from_script(bool blocking, unsigned long frames, bool take) {
  for (;;) {
    while (!script.empty() &&
           (script.front().kind == ScriptStep::Shot || script.front().kind == ScriptStep::State)) {
      const ScriptStep s = script.front();
      script.pop_front();
      run_file_step(s);
      frames = 0;
    }
    if (script.empty()) return -2;
    ScriptStep& s = script.front();
    if (s.kind == ScriptStep::Wait) {
      const long left = static_cast<long>(s.value) - static_cast<long>(frames);
      frames = 0;
      if (!blocking && left > 0) {
        s.value = static_cast<int>(left);
        return -1;
      }
      script.pop_front();
      continue;
    }
    const int code = s.value;
    if (take) script.pop_front();
    return code;
  }
}

unsigned long take_flips() {
  const unsigned long now = kit_flips();
  const unsigned long d = now - seen_flips;
  seen_flips = now;
  return d;
}

bool has_live() { return front && front->has_live_keys(); }
bool live() { return front && front->live_key_waiting(); }

// The flips since the last question; a test that finds none since the last
// empty test lets one tick pass and counts it as a frame.
unsigned long idle_ticks = 0;  // ticks let pass without a flip

unsigned long test_frames() {
  unsigned long frames = take_flips();
  if (frames == 0 && last_test_empty) {
    if (front && present_every != 0) front->idle();
    ++idle_ticks;
    frames = 1;
  }
  return frames;
}

// One whole code from the script or the live keys: an extended key's 0 is
// joined with its scan code.
int join_extended(int code, bool from_live) {
  if (code != 0) return code;
  int scan = from_live ? front->live_key_read() : from_script(true, 0, true);
  if (scan < 0) scan = 0;
  return KEY_EXTENDED | scan;
}

int person_test() {
  const int r = from_script(false, test_frames(), false);
  if (r >= 0) {
    last_test_empty = false;
    return join_extended(from_script(true, 0, true), false);
  }
  if (r == -2) {
    if (!has_live()) exhausted();
    if (live()) {
      last_test_empty = false;
      return join_extended(front->live_key_read(), true);
    }
  }
  last_test_empty = true;
  return KEY_NONE;
}

int person_read() {
  last_test_empty = false;
  const int r = from_script(true, take_flips(), true);
  if (r >= 0) return join_extended(r, false);
  if (!has_live()) exhausted();
  return join_extended(front->live_key_read(), true);
}

// While another source answers: the script's shots, dumps and waits go on;
// live keys are not the game's: the source is told of them.
void beside_source(keysource* source) {
  from_script(false, test_frames(), false);
  last_test_empty = true;
  while (live()) {
    const int code = join_extended(front->live_key_read(), true);
    if (source) source->aside(code);
  }
}

// ---- routing ---------------------------------------------------------------

keyasker asker = keyasker::title;
int (*buyer)(int) = nullptr;
keysource* sources[NUM_SIDES] = {};
keysource* override_source = nullptr;
bool override_with_script = true;
std::vector<keyobserver*> observers;
unsigned long questions = 0;
bool done_buying[NUM_SIDES] = {};
bool keyboard_done_buying = false;
keyasker phase_asker = keyasker::title;  // the last asker that is not a still screen
keysource* answered_by = nullptr;         // the source of the last answer (null: the keyboard)
int answered_raw = KEY_NONE;              // its answer, before the buying screen's rules
int pending = KEY_NONE;      // the key a test found, handed out by the next read
int pending_scan = KEY_NONE;  // the scan code after an extended key's 0

bool has_keyboard() { return !sources[SIDE_DORPLES] || !sources[SIDE_GRUMJUGS]; }
bool is_person(int side) { return !sources[side] || sources[side]->person(); }

int ask_source(keysource* source, const keyquestion& q) {
  beside_source(source);
  answered_by = source;
  return answered_raw = source->answer(q);
}

int ask_person(const keyquestion& q) {
  answered_by = nullptr;
  return answered_raw = q.blocking ? person_read() : person_test();
}

// A key that buys for a side other than `side` (-1: the person) is dropped.
bool buys_for_other(int key, int side) {
  if (!buyer || key < 0 || key >= KEY_EXTENDED) return false;
  const int s = buyer(key);
  if (s < 0) return false;
  if (side >= 0) return s != side;
  return sources[s] != nullptr;
}

// The buyers in turn: the sources that are not people (the Dorples'
// first), then the people by side: the keyboard (for every side without a
// source) and the sources that are people. Each buys until its Q; the
// last one's Q ends the buying.
int route_allocation(const keyquestion& q) {
  struct buyer_turn {
    keysource* source;  // null: the keyboard
    int side;           // -1: the keyboard
    bool* done;
  };
  buyer_turn turns[NUM_SIDES + 1];
  int n = 0;
  for (int side = 0; side < NUM_SIDES; ++side)
    if (!is_person(side)) turns[n++] = {sources[side], side, &done_buying[side]};
  bool keyboard_listed = false;
  for (int side = 0; side < NUM_SIDES; ++side) {
    if (sources[side] && sources[side]->person()) turns[n++] = {sources[side], side, &done_buying[side]};
    if (!sources[side] && !keyboard_listed) {
      turns[n++] = {nullptr, -1, &keyboard_done_buying};
      keyboard_listed = true;
    }
  }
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
int route_screen(const keyquestion& q) {
  if (q.asker == keyasker::still &&
      (phase_asker == keyasker::dorple_phase || phase_asker == keyasker::grumjug_phase)) {
    keysource* s = sources[phase_asker == keyasker::dorple_phase ? SIDE_DORPLES : SIDE_GRUMJUGS];
    if (s && s->answers_screens()) return ask_source(s, q);
  }
  if (has_keyboard()) return ask_person(q);
  for (int side = 0; side < NUM_SIDES; ++side)
    if (is_person(side)) return ask_source(sources[side], q);
  return ask_source(sources[SIDE_DORPLES], q);
}

int route(const keyquestion& q) {
  if (override_source && override_source->gone()) override_source = nullptr;
  if (override_source) {
    if (override_with_script) return ask_source(override_source, q);
    answered_by = override_source;
    return answered_raw = override_source->answer(q);
  }
  switch (q.asker) {
    case keyasker::allocation:
      return route_allocation(q);
    case keyasker::dorple_phase:
    case keyasker::grumjug_phase: {
      keysource* s = sources[q.asker == keyasker::dorple_phase ? SIDE_DORPLES : SIDE_GRUMJUGS];
      return s ? ask_source(s, q) : ask_person(q);
    }
    default:
      return route_screen(q);
  }
}

unsigned long frame_base = 0;  // the frame the game began at (key_start_game)

keyquestion next_question(bool blocking) {
  return {asker, blocking, ++questions, kit_flips() + idle_ticks - frame_base};
}

void tell_observers(const keyquestion& q, int key) {
  for (keyobserver* o : observers) {
    o->asked(q, answered_raw, answered_by);
    if (key != KEY_NONE) o->answered(q, key);
  }
}

// Hands a whole key to the game: an extended key as 0, its scan code next.
int deliver(int key) {
  if (key >= KEY_EXTENDED) {
    pending_scan = key & 0xff;
    return 0;
  }
  return key;
}

}  // namespace

bool presenting(unsigned long flip) { return present_every != 0 && flip % present_every == 0; }

void set_key_script(KeyScript steps, bool ends_program) {
  script = std::move(steps);
  script_ends_program = ends_program;
  seen_flips = kit_flips();
  last_test_empty = false;
  pending = pending_scan = KEY_NONE;
}

}  // namespace plat

bool key_waiting() {
  using namespace plat;
  if (pending != KEY_NONE || pending_scan != KEY_NONE) return true;
  const keyquestion q = next_question(false);
  const int key = route(q);
  tell_observers(q, key);
  if (key == KEY_NONE) return false;
  pending = key;
  return true;
}

int key_read() {
  using namespace plat;
  if (pending_scan != KEY_NONE) {
    const int scan = pending_scan;
    pending_scan = KEY_NONE;
    return scan;
  }
  if (pending != KEY_NONE) {
    const int key = pending;
    pending = KEY_NONE;
    return deliver(key);
  }
  for (;;) {
    const keyquestion q = next_question(true);
    const int key = route(q);
    // A source with no key yet is asked again; beside_source lets a tick
    // pass between questions that see no flip.
    tell_observers(q, key);
    if (key != KEY_NONE) return deliver(key);
  }
}

bool plat_test_keys(const char* text) {
  plat::KeyScript steps;
  plat::ScriptError error;
  if (!plat::parse_key_script(text ? text : "", &steps, &error)) {
    std::fprintf(stderr, "key script: %s\n", error.message.c_str());
    return false;
  }
  plat::set_key_script(std::move(steps), false);
  return true;
}

void plat_on_keys_exhausted(void (*handler)()) { plat::exhausted_handler = handler; }

void plat_set_state_writer(bool (*writer)(const char* path)) { plat::state_writer = writer; }

void key_set_asker(keyasker a) {
  using namespace plat;
  if (a == keyasker::allocation && asker != a)
    done_buying[SIDE_DORPLES] = done_buying[SIDE_GRUMJUGS] = keyboard_done_buying = false;
  const bool phase = a != keyasker::still && asker != keyasker::still;
  asker = a;
  if (a != keyasker::still) phase_asker = a;
  if (phase)
    for (keyobserver* o : observers) o->phase_began(a, questions);
}

keyasker key_asker() { return plat::asker; }

void key_set_buyer(int (*side_of_key)(int key)) { plat::buyer = side_of_key; }

void key_set_source(keyside side, keysource* source) {
  if (side < NUM_SIDES) plat::sources[side] = source;
}

keysource* key_source(keyside side) { return side < NUM_SIDES ? plat::sources[side] : nullptr; }

void key_set_override(keysource* source, bool with_script) {
  plat::override_source = source;
  plat::override_with_script = with_script;
}

void key_add_observer(keyobserver* observer) {
  if (observer) plat::observers.push_back(observer);
}

unsigned long key_questions() { return plat::questions; }

void key_start_game() {
  plat::questions = 0;
  plat::frame_base = kit_flips() + plat::idle_ticks;
}

void plat_set_presenting(unsigned every) { plat::present_every = every; }

int key_hold_tick() {
  using namespace plat;
  if (!front) return KEY_NONE;
  front->idle();
  return live() ? join_extended(front->live_key_read(), true) : KEY_NONE;
}
