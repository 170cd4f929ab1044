// keyboard.cpp: the person at the keyboard: the key script first, then the
// front end's live keys. Before the script answers, the shots and state
// dumps that stand before the next key or wait are carried out; a wait
// holds keys back for its number of page flips, counted from the moment the
// script reached it (a key test that finds no flip since the last
// unanswered test counts as one frame, so a screen that polls without
// flipping cannot stall a script). While a source that is not a person is
// asked, the script still runs its shots, dumps and waits; its keys wait
// for the person's next question.
#include "platform/keyboard.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/frontend.h"
#include "platform/keysource.h"
#include "platform/kit.h"
#include "platform/platform.h"

namespace plat {
namespace {

bool has_live() { return front && front->has_live_keys(); }
bool live() { return front && front->live_key_waiting(); }

}  // namespace

void KeyQueue::set_script(KeyScript steps, bool ends_program) {
  script_ = std::move(steps);
  ends_program_ = ends_program;
  seen_flips_ = kit_flips();
  last_test_empty_ = false;
}

void KeyQueue::run_file_step(const ScriptStep& s) {
  if (s.kind == ScriptStep::Mouse) {
    MouseEvent e;
    e.kind = uint8_t(s.value);
    e.x = s.x;
    e.y = s.y;
    plat_push_mouse(e);
    return;
  }
  if (s.kind == ScriptStep::Shot) {
    if (!write_screenshot(s.file)) plat_exit(1);
    return;
  }
  if (!state_writer_) {
    // The game registers its writer at start-up; only a program built on the
    // platform without one (a tool, a test) gets here.
    plat_fatal(2,
               "<state %s>: this program registers no game-state writer, "
               "so state dumps are not supported yet here",
               s.file.c_str());
  }
  if (!state_writer_(s.file.c_str())) plat_exit(1);
}

void KeyQueue::exhausted() {
  if (ends_program_) plat_exit(0);
  if (exhausted_handler_) exhausted_handler_();
  std::fprintf(stderr, "key_read: the test's key script has run out\n");
  std::abort();
}

// Plays the script up to its next key for a test (blocking false) or a read
// (blocking true); `frames` page flips have passed since the last question.
// Flips count only for a wait that stood first when the last question was
// answered: a step reached now starts from nothing. Returns the key code, -1
// for "no key yet", -2 for "script empty". `take` removes the key.
int KeyQueue::from_script(bool blocking, unsigned long frames, bool take) {
  for (;;) {
    while (!script_.empty() && (script_.front().kind == ScriptStep::Shot ||
                                script_.front().kind == ScriptStep::State ||
                                script_.front().kind == ScriptStep::Mouse)) {
      const ScriptStep s = script_.front();
      script_.pop_front();
      run_file_step(s);
      frames = 0;
    }
    if (script_.empty()) return -2;
    ScriptStep& s = script_.front();
    if (s.kind == ScriptStep::Think) {
      think(s.value);
      script_.pop_front();
      frames = 0;
      continue;
    }
    if (s.kind == ScriptStep::Wait) {
      const long left = static_cast<long>(s.value) - static_cast<long>(frames);
      frames = 0;
      if (!blocking && left > 0) {
        s.value = static_cast<int>(left);
        return -1;
      }
      script_.pop_front();
      continue;
    }
    const int code = s.value;
    if (take) script_.pop_front();
    return code;
  }
}

unsigned long KeyQueue::take_flips() {
  const unsigned long now = kit_flips();
  const unsigned long d = now - seen_flips_;
  seen_flips_ = now;
  return d;
}

// The flips since the last question; a test that finds none since the last
// empty test lets one tick pass and counts it as a frame.
unsigned long KeyQueue::test_frames() {
  unsigned long frames = take_flips();
  if (frames == 0 && last_test_empty_) {
    if (front && present_every_ != 0) front->idle();
    ++idle_ticks_;
    frames = 1;
  }
  return frames;
}

// One whole code from the script or the live keys: an extended key's 0 is
// joined with its scan code.
int KeyQueue::join_extended(int code, bool from_live) {
  if (code != 0) return code;
  int scan = from_live ? front->live_key_read() : from_script(true, 0, true);
  if (scan < 0) scan = 0;
  return KEY_EXTENDED | scan;
}

int KeyQueue::test() {
  const int r = from_script(false, test_frames(), false);
  if (r >= 0) {
    last_test_empty_ = false;
    return join_extended(from_script(true, 0, true), false);
  }
  if (r == -2) {
    if (!has_live()) exhausted();
    if (live()) {
      last_test_empty_ = false;
      return join_extended(front->live_key_read(), true);
    }
  }
  last_test_empty_ = true;
  return KEY_NONE;
}

// A person who thinks `ms` milliseconds (<think MS>): the picture shown,
// the waiting hook run, tick by tick.
void KeyQueue::think(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (while_waiting_) while_waiting_();
    if (front) front->idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// With a hook to run while waiting, the wait for a live key goes tick by
// tick; the front end's blocking read then finds the key there.
void KeyQueue::wait_live() {
  if (!while_waiting_) return;
  while (has_live() && !live()) {
    while_waiting_();
    front->idle();
  }
}

int KeyQueue::read() {
  last_test_empty_ = false;
  const int r = from_script(true, take_flips(), true);
  if (r >= 0) return join_extended(r, false);
  if (!has_live()) exhausted();
  wait_live();
  return join_extended(front->live_key_read(), true);
}

void KeyQueue::beside(KeySource* source) {
  from_script(false, test_frames(), false);
  last_test_empty_ = true;
  while (live()) {
    const int code = join_extended(front->live_key_read(), true);
    if (source) source->aside(code);
  }
}

void KeyQueue::stand_in(bool blocking, bool by_source, int key) {
  if (blocking && !by_source) {
    take_flips();
    last_test_empty_ = false;
    return;
  }
  test_frames();
  last_test_empty_ = by_source || key == KEY_NONE;
}

int KeyQueue::hold_tick(bool with_script) {
  if (!front) return KEY_NONE;
  // Each tick held counts as a frame for the script's waits.
  if (with_script && from_script(false, take_flips() + 1, false) >= 0)
    return join_extended(from_script(true, 0, true), false);
  front->idle();
  return live() ? join_extended(front->live_key_read(), true) : KEY_NONE;
}

}  // namespace plat
