// netscreens.h: the network game's screens, drawn in the game's style on
// the visible page: the host's lobby, the lines of a game that waits for
// the other player (thinking, or the connection lost), and the line of a
// guest catching up with a game under way.
// The network (net/) calls them; they know nothing of it.
#pragma once

// The host waits for the other player: the port and the --join to give.
void show_net_lobby(unsigned port, const char* host_name);
// One line over the game: the other player, connected, has not answered
// yet: "The Grumjugs are thinking" (`side`: the other's side's name).
void show_net_thinking(const char* side);
// One line over the game: the connection is lost and being tried again
// for `seconds` so far (Esc stops it).
void show_net_lost(long seconds);
// One line over the game: how far the game so far has been played back.
void show_net_catching_up(int percent);
