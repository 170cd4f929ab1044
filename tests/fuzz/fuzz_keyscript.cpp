// fuzz_keyscript: the key script parser. A refusal names a position inside
// the script; a parse gives only keys, waits and file steps with names; and
// the text fed in pieces (as a file is read) gives the same steps or the
// same refusal as the whole text.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/keyscript.h"

namespace {

bool same(const plat::ScriptStep& a, const plat::ScriptStep& b) {
  return a.kind == b.kind && a.value == b.value && a.file == b.file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<plat::ScriptStep> steps;
  plat::ScriptError error;
  const bool parsed = plat::parse_key_script(text, &steps, &error);
  if (!parsed && (error.position < 1 || error.position > size || error.message.empty())) std::abort();
  for (const plat::ScriptStep& s : steps) {
    if (s.kind == plat::ScriptStep::Key && (s.value < 0 || s.value > 255)) std::abort();
    if (s.kind == plat::ScriptStep::Wait && s.value < 0) std::abort();
    if ((s.kind == plat::ScriptStep::Shot || s.kind == plat::ScriptStep::State) && s.file.empty())
      std::abort();
  }
  const size_t piece = size % 7 + 1;
  plat::ScriptReader reader;
  bool ok = true;
  for (size_t at = 0; ok && at < size; at += piece) ok = reader.feed(text.substr(at, piece));
  ok = ok && reader.finish();
  if (ok != parsed) std::abort();
  if (!ok) {
    if (reader.error().message != error.message) std::abort();
    return 0;
  }
  plat::KeyScript script = reader.take();
  for (const plat::ScriptStep& s : steps) {
    if (script.empty() || !same(script.front(), s)) std::abort();
    script.pop_front();
  }
  if (!script.empty()) std::abort();
  return 0;
}
