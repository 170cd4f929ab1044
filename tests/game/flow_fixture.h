// flow_fixture.h: helpers of the turn and command tests: scripted keys for
// the command loops, the two piece lists, and frame counting.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "game/dorple.h"
#include "piece_fixture.h"
#include "platform/kit.h"
#include "platform/platform.h"
#include "platform/stdlib16.h"

namespace flow {

struct keys_ran_out {};
[[noreturn]] inline void ran_out() { throw keys_ran_out{}; }

// Plays a key script to the command loops of the test.
inline void keys(const char* script) {
  plat_on_keys_exhausted(ran_out);
  ASSERT_TRUE(plat_test_keys(script)) << script;
}

// True when the game read every key of the script.
inline bool keys_used_up() {
  try {
    while (!key_waiting()) {
    }
    key_read();
    return false;
  } catch (keys_ran_out&) {
    return true;
  }
}

// Sets one side's list to these pieces.
inline void side(dorplepiece**& list, int16_t& count, std::initializer_list<dorplepiece*> pieces) {
  list = pfix::keep(new dorplepiece*[100]);
  count = 0;
  for (dorplepiece* p : pieces) list[count++] = p;
}

// Frames drawn since the last call.
inline unsigned long frames() {
  static unsigned long last = 0;
  unsigned long now = kit_flips();
  unsigned long n = now - last;
  last = now;
  return n;
}

// A fresh game: both lists empty, score and turns 0, display set up.
class game : public ::testing::Test {
protected:
  animap* map = nullptr;
  void SetUp() override {
    kit_reset();
    x_set_mode();
    x_set_doublebuffer();
    ::game.score = ::game.turns = 0;
    side(dorples, numdorples, {});
    side(grumjugs, numgrumjugs, {});
    map = pfix::board(30, 20);
    dw::random_force(nullptr, 0);
  }
  void TearDown() override {
    dw::random_force(nullptr, 0);
    plat_test_keys("");
    plat_set_state_writer(nullptr);
  }
};

}  // namespace flow
