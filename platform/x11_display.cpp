// x11_display.cpp: the X display under SDL's x11 driver. Xlib's own handler
// of a lost connection calls exit(), whose handlers would close the window
// through the dead connection and spin there; ours ends the process with
// _exit() instead. SDL takes a fullscreen window for the size of the
// desktop even where no window manager made it so; X says what is shown.
#include "platform/x11_display.h"

#include <SDL.h>

#include "platform/platform.h"

#ifdef DW_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstring>
#endif

namespace plat {

#ifdef DW_HAVE_X11
namespace {

bool on_x11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0;
}

// Xlib's I/O error handler must not return; nothing may touch the display.
int display_lost(Display*) {
  plat_message("lost the connection to the display");
  _exit(1);
}

}  // namespace

void end_at_once_on_display_loss() {
  if (on_x11()) XSetIOErrorHandler(display_lost);
}

bool x11_window_size(SDL_Window* window, int* w, int* h) {
  if (!window || !on_x11()) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XWindowAttributes a;
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return false;
  *w = a.width;
  *h = a.height;
  return true;
}
#else
void end_at_once_on_display_loss() {}
bool x11_window_size(SDL_Window*, int*, int*) { return false; }
#endif

}  // namespace plat
