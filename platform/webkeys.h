// webkeys.h: the game's key for a key press in the browser, by the
// KeyboardEvent's `key` (what the key means) and `code` (where it is). The
// web front end's table; built in every build so that the native tests
// check it. Internal to platform/.
#pragma once

namespace plat {

// A key code, KEY_EXTENDED | scan code for an extended key, or KEY_NONE for
// a key the game does not know. Printable keys are their character, as the
// desktop's text input; the keypad's 1 to 9 (not 5) are direction keys
// whatever Num Lock says, as on the desktop. F11 and F12 are the front end's.
int web_game_key(const char* key, const char* code);

}  // namespace plat
