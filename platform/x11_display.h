// x11_display.h: what the window front end asks of an X display directly,
// where SDL does not tell it. Internal to platform/.
#pragma once

struct SDL_Window;

namespace plat {

// From now on a broken connection to the X server (the server gone) ends
// the program at once with status 1 and one line on stderr, closing
// nothing. Does nothing when the video driver is not x11.
void end_at_once_on_display_loss();

// The size the window really has on the X server; false when it is not an
// X window or the server does not say.
bool x11_window_size(SDL_Window* window, int* w, int* h);

}  // namespace plat
