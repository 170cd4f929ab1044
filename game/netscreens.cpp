// netscreens.cpp: the network game's screens: the lobby and the lines of a
// game that waits or catches up.
#include "game/netscreens.h"

#include "platform/kit.h"

void show_net_lobby(unsigned port, const char* host_name) {
  x_rect_fill(0, 0, KIT_PAGE_WIDTH, KIT_PAGE_HEIGHT, VisiblePageOffs, 0);
  x_printf(40, 80, VisiblePageOffs, 15, "Waiting for the other player on port %u.", port);
  x_printf(40, 92, VisiblePageOffs, 15, "They join with: --join %s:%u", host_name, port);
  x_printf(40, 116, VisiblePageOffs, 15, "Esc: give up");
}

void show_net_thinking(const char* side) {
  x_bgprintf(78, 96, VisiblePageOffs, 15, 0, "       The %s are thinking       ", side);
}

void show_net_lost(long seconds) {
  x_bgprintf(78, 96, VisiblePageOffs, 15, 0, " Connection lost: retrying (%ld s, Esc to stop) ",
             seconds);
}

void show_net_catching_up(int percent) {
  x_bgprintf(78, 96, VisiblePageOffs, 15, 0, " catching up with the game: %3d %% (Esc: stop) ",
             percent);
}
