// fuzz_keyscript: the key script parser. A refusal names a position inside
// the script; a parse gives only keys, waits and file steps with names.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/keyscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<plat::ScriptStep> steps;
  plat::ScriptError error;
  if (!plat::parse_key_script(text, &steps, &error)) {
    if (error.position < 1 || error.position > size || error.message.empty()) std::abort();
    return 0;
  }
  for (const plat::ScriptStep& s : steps) {
    if (s.kind == plat::ScriptStep::Key && (s.value < 0 || s.value > 255)) std::abort();
    if (s.kind == plat::ScriptStep::Wait && s.value < 0) std::abort();
    if ((s.kind == plat::ScriptStep::Shot || s.kind == plat::ScriptStep::State) && s.file.empty())
      std::abort();
  }
  return 0;
}
