// menuworld.h: what the start menu is told about the world outside the
// game: the journals to continue or replay, and the network's port.
#pragma once
#include "menu/menu.h"

menuworld menu_world();
