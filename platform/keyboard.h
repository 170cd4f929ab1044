// keyboard.h: the key queue behind key_waiting / key_read: the key script
// first, then the front end's live keys. Internal to platform/.
#pragma once
#include "platform/keyscript.h"

namespace plat {

// Replaces the script. `ends_program`: when the script runs out and the
// front end has no live keys, the program ends with status 0 (a real run);
// otherwise the handler of plat_on_keys_exhausted runs (tests).
void set_key_script(KeyScript script, bool ends_program);

}  // namespace plat
