// frontend.h: what the kit and the keyboard need from the running front end
// (window or headless). Internal to platform/.
#pragma once
#include <string>

namespace plat {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // After a page flip: show the new visible window; the window waits for
  // the next tick of its 70 Hz clock.
  virtual void flipped() = 0;
  // A key test found nothing and no flip happened since the last test:
  // show the visible page and let one tick pass without spinning.
  virtual void idle() = 0;
  // Live keys (none in the headless front end).
  virtual bool has_live_keys() const = 0;
  virtual bool live_key_waiting() = 0;
  virtual int live_key_read() = 0;  // blocks; -1 when there are no live keys
  // Closes the window, if any (text mode).
  virtual void close() = 0;
  // After a page flip that is not shown (plat_set_presenting): a front end
  // that must give its host a turn now and then (the web page) does it here.
  virtual void unseen() {}
  // Fullscreen on or off now (the start menu's setting); nothing headless.
  virtual void set_fullscreen(bool /*on*/) {}
};

// The running front end; null until plat_init (unit tests draw without one).
extern FrontEnd* front;

// Whether the front end shows the picture after flip number `flip` (see
// plat_set_presenting); idle ticks are let pass only while presenting.
bool presenting(unsigned long flip);
// False while no flip is shown at all (plat_set_presenting(0)).
bool shows_frames();

struct Options;
// Opens the window (window_sdl.cpp); null with a reason in *error when no
// window can be opened or the build has no window front end.
FrontEnd* open_window(const Options& options, std::string* error);
// False when the build has no window front end.
bool have_window();
// The headless front end: no window, no pacing, no live keys.
FrontEnd* make_headless();

// Writes the visible window (360 x 200 from the visible origin) as an 8-bit
// indexed PNG with the current palette, whole or not at all (safefile.h);
// false with a message on failure. `exclusive`: fail rather than replace an
// existing file, with errno EEXIST and no message.
bool write_screenshot(const std::string& path, bool exclusive = false);

}  // namespace plat
