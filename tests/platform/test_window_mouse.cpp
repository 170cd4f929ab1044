// The window's mouse: real SDL pointer events pushed into the window front
// end under SDL's offscreen driver give a SCAN_MOUSE key and the event at
// its point of the 360 x 200 picture, only while the game wants the mouse.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/frontend.h"
#include "platform/kit.h"
#include "platform/options.h"
#include "platform/platform.h"

namespace {

struct Case {
  const char* name;
  bool wanted;
  SDL_Event event;
  std::vector<int> codes;
  MouseEvent mouse;  // what plat_take_mouse gives (when codes say a key came)
};

SDL_Event motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
SDL_Event button(int x, int y, Uint8 which) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event wheel(int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  return e;
}

const std::vector<int> TOLD = {0, SCAN_MOUSE};

// Scale 1 with the 4:3 screen's pixels: the window is 360 x 270, all picture.
int check_mouse() {
  kit_reset();
  plat::Options o;
  o.scale = 1;
  std::string why;
  plat::FrontEnd* w = plat::open_window(o, &why);
  if (!w) {
    std::fprintf(stderr, "no window: %s\n", why.c_str());
    return 3;
  }
  const Case cases[] = {
      {"not wanted", false, motion(10, 10), {}, {}},
      {"a point", true, motion(180, 135), TOLD, {MOUSE_POINT, 180, 100}},
      {"the corner", true, motion(359, 269), TOLD, {MOUSE_POINT, 359, 199}},
      {"a left click", true, button(0, 27, SDL_BUTTON_LEFT), TOLD, {MOUSE_CLICK, 0, 20}},
      {"a right click", true, button(5, 5, SDL_BUTTON_RIGHT), {}, {}},
      {"the wheel up", true, wheel(2), TOLD, {MOUSE_WHEEL, 0, -1}},
      {"the wheel down", true, wheel(-1), TOLD, {MOUSE_WHEEL, 0, 1}},
  };
  int wrong = 0;
  for (const Case& c : cases) {
    plat_want_mouse(c.wanted);
    SDL_Event e = c.event;
    SDL_PushEvent(&e);
    w->idle();
    std::vector<int> got;
    while (w->live_key_waiting()) got.push_back(w->live_key_read());
    MouseEvent m;
    const bool queued = plat_take_mouse(&m);
    const bool right = got == c.codes && queued == !c.codes.empty() &&
                       (!queued || (m.kind == c.mouse.kind && m.x == c.mouse.x && m.y == c.mouse.y));
    if (!right) {
      std::fprintf(stderr, "%s: %zu codes, event %d at %d, %d\n", c.name, got.size(),
                   queued ? m.kind : -1, m.x, m.y);
      ++wrong;
    }
  }
  plat_want_mouse(false);
  w->close();
  return wrong == 0 ? 0 : 1;
}

// In a child that ends with _Exit: the graphics libraries SDL loads keep
// memory to the end.
TEST(WindowMouse, SDLPointerEventsGiveTheMenusPoints) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!plat::have_window()) GTEST_SKIP() << "built without SDL2";
  EXPECT_EXIT(std::_Exit(check_mouse()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
