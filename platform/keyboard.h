// keyboard.h: the person at the keyboard: the key script first, then the
// front end's live keys. The key router (keyrouter.h) owns one and asks it
// when the person is to answer; nothing else uses it.
#pragma once
#include <functional>
#include <utility>

#include "platform/keyscript.h"
#include "platform/platform.h"

class KeySource;

namespace plat {

class KeyQueue {
 public:
  // Replaces the script. `ends_program`: when the script runs out and the
  // front end has no live keys, the program ends with status 0 (a real run);
  // otherwise the exhausted handler runs (tests).
  void set_script(KeyScript script, bool ends_program);
  // Runs when a test's script has run out; it must not return (throw, or
  // end the process). Null: the test aborts with a message.
  void on_exhausted(void (*handler)()) { exhausted_handler_ = handler; }
  // Writes the game's state for the script's <state FILE>.
  void set_state_writer(StateWriter writer) { state_writer_ = std::move(writer); }
  const StateWriter& state_writer() const { return state_writer_; }
  // Every `every`-th flip is shown (0: none; plat_set_presenting).
  void set_presenting(unsigned every) { present_every_ = every; }
  bool shows_frames() const { return present_every_ != 0; }
  bool presenting(unsigned long flip) const {
    return present_every_ != 0 && flip % present_every_ == 0;
  }

  // The person's answer to a key test (a whole key: KEY_EXTENDED | scan
  // code for an extended one), or KEY_NONE.
  int test();
  // The person's answer to a read: waits for a key.
  int read();
  // While `source` answers: the script's shots, dumps and waits go on; live
  // keys are not the game's: the source is told of them.
  void beside(KeySource* source);
  // A question answered for this queue by a followed override (a journal
  // brought back): its frames count as they did when it was first answered,
  // by a source (`by_source`) or by the person with `key`; neither the
  // script nor the live keys are touched.
  void stand_in(bool blocking, bool by_source, int key);
  // Shows the picture, lets one tick pass; a live key pressed meanwhile, or
  // KEY_NONE (key_hold_tick). `with_script`: the script's next key too, once
  // its waits are over (a hold that ends the program takes the script's key).
  int hold_tick(bool with_script = false);
  // Runs at every tick a read waits for a live key (a network game keeps
  // its connection served while the person thinks); none: the front end's
  // own blocking wait.
  void while_waiting(std::function<void()> each_tick) { while_waiting_ = std::move(each_tick); }
  // Ticks let pass by key tests that saw no flip (they count as frames).
  unsigned long idle_ticks() const { return idle_ticks_; }

 private:
  void run_file_step(const ScriptStep& s);
  [[noreturn]] void exhausted();
  int from_script(bool blocking, unsigned long frames, bool take);
  unsigned long take_flips();
  unsigned long test_frames();
  int join_extended(int code, bool from_live);
  void wait_live();
  void think(int ms);

  KeyScript script_;
  bool ends_program_ = false;
  unsigned long seen_flips_ = 0;  // kit_flips() at the last question
  bool last_test_empty_ = false;
  unsigned long idle_ticks_ = 0;
  unsigned present_every_ = 1;
  void (*exhausted_handler_)() = nullptr;
  StateWriter state_writer_;
  std::function<void()> while_waiting_;
};

// Replaces the script of the router the free functions reach (plat_init).
void set_key_script(KeyScript script, bool ends_program);

}  // namespace plat
