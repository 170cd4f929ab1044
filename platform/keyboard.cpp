// keyboard.cpp: key_waiting and key_read. The key script is played first:
// before a test or a read answers, the shots and state dumps that stand
// before the next key or wait are carried out; a wait holds keys back for
// its number of page flips (a key test that finds no flip since the last
// unanswered test counts as one frame, so a screen that polls without
// flipping cannot stall a script). Then live keys of the window take over.
#include "platform/keyboard.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/frontend.h"
#include "platform/kit.h"
#include "platform/platform.h"

namespace plat {
namespace {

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
    std::fprintf(stderr, "dorplewander: <state %s>: game-state dumps are not supported yet\n",
                 s.file.c_str());
    plat_exit(2);
  }
  if (!state_writer(s.file.c_str())) plat_exit(1);
}

[[noreturn]] void exhausted() {
  if (script_ends_program) plat_exit(0);
  if (exhausted_handler) exhausted_handler();
  std::fprintf(stderr, "key_read: the test's key script has run out\n");
  std::abort();
}

// Answers a test (blocking false) or a read (blocking true) from the
// script; `frames` page flips have passed since the last question.
// Returns the key code, -1 for "no key yet", -2 for "script empty".
int from_script(bool blocking, unsigned long frames, bool take) {
  for (;;) {
    while (!script.empty() &&
           (script.front().kind == ScriptStep::Shot || script.front().kind == ScriptStep::State)) {
      const ScriptStep s = script.front();
      script.pop_front();
      run_file_step(s);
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

bool live() { return front && front->live_key_waiting(); }

}  // namespace

void set_key_script(KeyScript steps, bool ends_program) {
  script = std::move(steps);
  script_ends_program = ends_program;
  seen_flips = kit_flips();
  last_test_empty = false;
}

}  // namespace plat

bool key_waiting() {
  using namespace plat;
  unsigned long frames = take_flips();
  if (frames == 0 && last_test_empty) {
    if (front) front->idle();
    frames = 1;
  }
  const int r = from_script(false, frames, false);
  bool waiting = r >= 0;
  if (r == -2) {
    if (!front || !front->has_live_keys()) exhausted();
    waiting = live();
  }
  last_test_empty = !waiting;
  return waiting;
}

int key_read() {
  using namespace plat;
  last_test_empty = false;
  const int r = from_script(true, take_flips(), true);
  if (r >= 0) return r;
  if (!front || !front->has_live_keys()) exhausted();
  return front->live_key_read();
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
