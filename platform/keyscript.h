// keyscript.h: key scripts for headless and scripted runs. Whitespace is
// ignored, every other character is that key, and tokens in angle brackets
// name special keys, waits, screenshots and state dumps.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct ScriptStep {
  enum Kind { Key, Wait, Shot, State } kind;
  int value = 0;     // key code, or the number of frames to wait
  std::string file;  // <shot FILE>, <state FILE>
};

struct ScriptError {
  size_t position = 0;  // 1-based character position of the token
  std::string token;
  std::string message;  // "position 7: unknown token <Foo>"
};

// Parses a script; false with *error filled in when it is malformed.
// An extended key becomes two Key steps: 0, then its scan code.
bool parse_key_script(std::string_view text, std::vector<ScriptStep>* steps,
                      ScriptError* error);

}  // namespace plat

namespace plat {

// The script token of a key code (an extended key as KEY_EXTENDED | scan):
// the character itself, or its name in angle brackets ("<Right>", "<lt>",
// "<Space>"); empty when no token names it.
std::string key_token(int key);

}  // namespace plat
