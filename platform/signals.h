// signals.h: the signals that end the program, held back for a short,
// critical stretch (a file being replaced, the list of running programs
// changing), so that their handlers never see it half done. Nothing that
// can wait for ever may run while they are held.
#pragma once
#include <pthread.h>
#include <signal.h>

namespace plat {

class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t hold;
    sigemptyset(&hold);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&hold, s);
    pthread_sigmask(SIG_BLOCK, &hold, &saved_);
  }
  ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace plat
