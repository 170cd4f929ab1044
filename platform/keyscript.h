// keyscript.h: key scripts for headless and scripted runs. Whitespace is
// ignored, every other character is that key, and tokens in angle brackets
// name special keys, waits, screenshots, state dumps and the mouse
// (<point X Y>, <click X Y>, <wheel up|down>: a pointer event, then the
// key that tells the game of it).
//
// A script is checked as its text arrives (ScriptReader), so a bad byte is
// reported at once however long the input, and kept compactly (KeyScript):
// one byte a key, four a wait of any length, a file name's own bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct ScriptStep {
  enum Kind { Key, Wait, Shot, State, Mouse, Think } kind;
  // key code, the number of frames to wait, the MouseEvent kind, or a
  // think's milliseconds
  int value = 0;
  std::string file;  // <shot FILE>, <state FILE>
  int x = 0, y = 0;  // a mouse step's point (a wheel's y: -1 up, 1 down)
};

struct ScriptError {
  size_t position = 0;  // 1-based character position of the token
  std::string token;
  std::string message;  // "position 7: unknown token <Foo>"
};

// The longest script text taken: 64 MB.
constexpr size_t MAX_SCRIPT_BYTES = size_t(64) << 20;

// The steps of a script in a compact form, played from the front. front()
// is the step in hand; its value may be changed (what is left of a wait)
// until pop_front() moves on.
class KeyScript {
 public:
  bool empty() const { return at_ >= code_.size(); }
  ScriptStep& front();
  void pop_front();
  size_t bytes() const { return code_.capacity(); }

 private:
  friend class ScriptReader;
  std::vector<uint8_t> code_;
  size_t at_ = 0, next_ = 0;
  ScriptStep current_{ScriptStep::Key, 0, {}};
  bool decoded_ = false;
};

// Parses script text fed in pieces of any size. feed() and finish() return
// false once the text is malformed (or longer than MAX_SCRIPT_BYTES); error()
// then says where and why, and nothing more is taken.
class ScriptReader {
 public:
  bool feed(std::string_view text);
  bool finish();  // the end of the text: false when it ends inside a token
  // Room for the steps of a text of `bytes` (its steps never take more
  // bytes than the text), so that a long script is not copied as it grows.
  void reserve(size_t bytes);
  const ScriptError& error() const { return error_; }
  KeyScript take() { return std::move(script_); }

 private:
  bool token(std::string_view body, size_t position);
  bool mouse(const std::string& word, std::string_view arg, std::string_view whole,
             size_t position);
  bool refuse(size_t position, std::string_view token, const std::string& why);
  void key(int code);
  void number(uint8_t op, uint32_t value);

  KeyScript script_;
  std::string pending_;      // an unfinished token from '<' on
  size_t pending_at_ = 0;    // its position (0-based)
  size_t seen_ = 0;          // bytes fed so far
  bool failed_ = false;
  ScriptError error_;
};

// Parses a whole script; false with *error filled in when it is malformed.
// An extended key becomes two Key steps: 0, then its scan code.
bool parse_key_script(std::string_view text, KeyScript* script, ScriptError* error);
// The same, as a list of steps.
bool parse_key_script(std::string_view text, std::vector<ScriptStep>* steps,
                      ScriptError* error);

}  // namespace plat

namespace plat {

// The script token of a key code (an extended key as KEY_EXTENDED | scan):
// the character itself, or its name in angle brackets ("<Right>", "<lt>",
// "<Space>"); empty when no token names it.
std::string key_token(int key);

}  // namespace plat
