// keyscript.cpp: the key script parser.
#include "platform/keyscript.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>
#include <iterator>

#include "platform/keysource.h"
#include "platform/kit.h"
#include "platform/platform.h"

namespace plat {
namespace {

// Turns script text into a compact byte code and plays that code back step by step. Text comes in
// through feed: plain characters are appended as keys at once, while a bracketed token is gathered
// in pending_ until its '>' and then given to token, which appends its opcodes. Every rejection
// goes through refuse, which drops the steps built so far and makes later calls of feed and finish
// fail too. finish belongs after the last feed and before take. On playback front decodes the step
// at at_ and pop_front moves past it. key_token goes the other way, from a key code to its text.
struct Named {
  const char* name;
  int code;
  bool extended;
};

// Names in lower case, as the parser compares them; `shown` is how a token
// is written out.
constexpr Named kNamed[] = {
    {"up", SCAN_UP, true},       {"down", SCAN_DOWN, true}, {"left", SCAN_LEFT, true},
    {"right", SCAN_RIGHT, true}, {"home", SCAN_HOME, true}, {"end", SCAN_END, true},
    {"pgup", SCAN_PGUP, true},   {"pgdn", SCAN_PGDN, true}, {"enter", 13, false},
    {"space", 32, false},        {"esc", 27, false},        {"tab", 9, false},
    {"bksp", 8, false},          {"lt", '<', false},
};
// Matched to kNamed by index. The assertion below compares only the lengths, so a reordered entry
// would still compile and give keys the wrong names.
constexpr const char* kShown[] = {"Up",    "Down",  "Left", "Right", "Home", "End", "PgUp",
                                  "PgDn",  "Enter", "Space", "Esc", "Tab",  "Bksp", "lt"};
static_assert(std::size(kShown) == std::size(kNamed));

// The cast matters: isspace is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// A decimal count of frames, 0 to 1000000.
bool parse_count(std::string_view s, int* out) {
  // Seven digits at most keep v within 9999999, so it cannot overflow before the range check.
  // Leading zeros count: "0000001" is taken, "00000001" is not. *out is untouched on failure.
  if (s.empty() || s.size() > 7) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > 1000000) return false;
  *out = v;
  return true;
}

// Opcodes of the compact form; key codes (all below 128) stand for
// themselves. A wait or a think is followed by its count in three bytes, a
// file step by the name's length (seven bits a byte, high bit: more) and the
// name, a mouse step by its kind, x and y in two bytes each.
enum : uint8_t { OP_WAIT = 0x80, OP_SHOT = 0x81, OP_STATE = 0x82, OP_MOUSE = 0x83, OP_THINK = 0x84 };

const char* const TOO_LONG = "the script is longer than 64 MB";

}  // namespace

// The script must not be empty, as the opcode is read unchecked. The step is decoded once and
// kept, so a value the caller has changed survives further calls until pop_front.
ScriptStep& KeyScript::front() {
  if (decoded_) return current_;
  size_t at = at_;
  const uint8_t op = code_[at++];
  current_.file.clear();
  if (op < OP_WAIT) {
    current_.kind = ScriptStep::Key;
    current_.value = op;
  } else if (op == OP_MOUSE) {
    current_.kind = ScriptStep::Mouse;
    current_.value = code_[at];
    current_.x = code_[at + 1] | code_[at + 2] << 8;
    // The cast brings the sign back: a wheel up is stored as FF FF, read as 65535 and becomes -1.
    current_.y = int16_t(code_[at + 3] | code_[at + 4] << 8);
    at += 5;
  } else if (op == OP_WAIT || op == OP_THINK) {
    current_.kind = op == OP_WAIT ? ScriptStep::Wait : ScriptStep::Think;
    current_.value = code_[at] | code_[at + 1] << 8 | code_[at + 2] << 16;
    at += 3;
  } else {
    current_.kind = op == OP_SHOT ? ScriptStep::Shot : ScriptStep::State;
    current_.value = 0;
    size_t length = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t b = code_[at++];
      length |= size_t(b & 0x7f) << shift;
      if (!(b & 0x80)) break;
    }
    current_.file.assign(reinterpret_cast<const char*>(&code_[at]), length);
    at += length;
  }
  decoded_ = true;
  next_ = at;
  return current_;
}

void KeyScript::pop_front() {
  // next_ is known only after decoding, so a step dropped without being looked at is decoded
  // first.
  front();
  at_ = next_;
  decoded_ = false;
  // Played steps keep their memory until the last one is popped; then the whole buffer is
  // released.
  if (empty()) {
    code_.clear();
    code_.shrink_to_fit();
    at_ = 0;
  }
}

// The code must be below 0x80, or front would read it as an opcode.
void ScriptReader::key(int code) { script_.code_.push_back(uint8_t(code)); }

void ScriptReader::number(uint8_t op, uint32_t value) {
  // Low byte first, as front reads it: 1000 (0x3E8) is stored as E8 03 00.
  const uint8_t bytes[4] = {op, uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16)};
  script_.code_.insert(script_.code_.end(), bytes, bytes + 4);
}

// One token between the brackets; false when it is not valid.
bool ScriptReader::token(std::string_view whole, size_t position) {
  // Needs both brackets present, so whole has at least two characters; feed passes it nothing
  // else.
  const std::string_view body = whole.substr(1, whole.size() - 2);
  const std::string_view t = trim(body);
  const size_t gap = static_cast<size_t>(std::find_if(t.begin(), t.end(), is_space) - t.begin());
  const std::string word = lower(t.substr(0, gap));
  // Only the word is lowered and split off, so a file name keeps its case and its inner spaces.
  const std::string_view arg = trim(t.substr(gap));
  if (word == "wait" || word == "think") {
    int n = 0;
    if (!parse_count(arg, &n)) return refuse(position, whole, "bad number");
    number(word == "wait" ? OP_WAIT : OP_THINK, uint32_t(n));
    return true;
  }
  if (word == "point" || word == "click" || word == "wheel") return mouse(word, arg, whole, position);
  if (word == "shot" || word == "state") {
    if (arg.empty()) return refuse(position, whole, "missing file name");
    std::vector<uint8_t>& c = script_.code_;
    c.push_back(word == "shot" ? OP_SHOT : OP_STATE);
    // Lowest seven bits first: a length of 200 becomes C8 01, which front reads back as 72 + (1 <<
    // 7).
    for (size_t n = arg.size();; n >>= 7) {
      c.push_back(uint8_t((n & 0x7f) | (n >= 0x80 ? 0x80 : 0)));
      if (n < 0x80) break;
    }
    c.insert(c.end(), arg.begin(), arg.end());
    return true;
  }
  if (!arg.empty()) return refuse(position, whole, "unknown token");
  for (const Named& n : kNamed) {
    if (word != n.name) continue;
    if (n.extended) key(0);
    key(n.code);
    return true;
  }
  if (word.size() >= 2 && word[0] == 'f') {
    int k = 0;
    // The test of word[1] refuses "f01", which parse_count alone would take as 1.
    if (parse_count(std::string_view(word).substr(1), &k) && k >= 1 && k <= 10 &&
        word[1] != '0') {
      key(0);
      key(SCAN_F1 + k - 1);
      return true;
    }
  }
  return refuse(position, whole, "unknown token");
}

// <point X Y>, <click X Y> (a point of the 360 x 200 picture) and
// <wheel up|down>: the event, then the key that tells the game of it.
bool ScriptReader::mouse(const std::string& word, std::string_view arg, std::string_view whole,
                         size_t position) {
  int x = 0, y = 0;
  uint8_t kind = MOUSE_WHEEL;
  if (word == "wheel") {
    const std::string a = lower(arg);
    if (a != "up" && a != "down") return refuse(position, whole, "wheel up or down, not");
    y = a == "up" ? -1 : 1;
  } else {
    const size_t gap = static_cast<size_t>(std::find_if(arg.begin(), arg.end(), is_space) - arg.begin());
    // For "10 20" the gap is 2, leaving "10" and "20". A missing Y is an empty string and a third
    // number leaves a space in Y; parse_count refuses both.
    if (!parse_count(arg.substr(0, gap), &x) || !parse_count(trim(arg.substr(gap)), &y) ||
        x >= KIT_SCREEN_WIDTH || y >= KIT_SCREEN_HEIGHT)
      return refuse(position, whole, "bad point");
    kind = word == "point" ? MOUSE_POINT : MOUSE_CLICK;
  }
  const auto y16 = static_cast<uint16_t>(int16_t(y));
  // With the two key bytes below, a mouse token takes 8 bytes, less than its shortest text,
  // "<wheel up>" with 10. reserve relies on steps never outgrowing their text.
  const uint8_t bytes[6] = {OP_MOUSE, kind, uint8_t(x), uint8_t(x >> 8), uint8_t(y16), uint8_t(y16 >> 8)};
  script_.code_.insert(script_.code_.end(), bytes, bytes + 6);
  key(0);
  key(SCAN_MOUSE);
  return true;
}

// Returns false so that callers can return its result directly. pos is 0-based and reported
// 1-based: in "a<foo>" the token is at position 2. With an empty token the message is why alone.
bool ScriptReader::refuse(size_t pos, std::string_view token, const std::string& why) {
  failed_ = true;
  error_.position = pos + 1;
  error_.token = std::string(token);
  error_.message = token.empty() ? why : "position " + std::to_string(pos + 1) + ": " + why + " " + error_.token;
  pending_.clear();
  script_ = KeyScript();
  return false;
}

bool ScriptReader::feed(std::string_view text) {
  if (failed_) return false;
  // seen_ never passes the limit, since text is cut to the room left, so this cannot wrap.
  const size_t room = MAX_SCRIPT_BYTES - seen_;
  const bool too_long = text.size() > room;
  // The part that fits is still parsed, so a bad byte in it is reported rather than the length.
  if (too_long) text = text.substr(0, room);
  for (size_t i = 0; i < text.size(); ++i) {
    // A non-empty pending_ means that we are inside a token, perhaps begun in an earlier piece:
    // "<wa" then "it 5>" gives "<wait 5>". Only '>' ends it, so a second '<' is just part of the
    // text.
    if (!pending_.empty()) {
      const size_t end = text.find('>', i);
      if (end == std::string_view::npos) {
        pending_.append(text.substr(i));
        break;
      }
      pending_.append(text.substr(i, end - i + 1));
      i = end;
      // Moved to a local because token gets a view of it, while refuse clears pending_.
      const std::string whole = std::move(pending_);
      pending_.clear();
      if (!token(whole, pending_at_)) return false;
      continue;
    }
    const char c = text[i];
    if (is_space(c)) continue;
    const size_t pos = seen_ + i;
    if (c == '<') {
      pending_.assign(1, '<');
      pending_at_ = pos;
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    // Also keeps plain keys below the opcodes. A '>' outside a token passes as an ordinary key.
    if (u < 33 || u > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", u);
      return refuse(pos, hex, "not a key: byte");
    }
    key(u);
  }
  seen_ += text.size();
  if (too_long) return refuse(seen_, "", TOO_LONG);
  return true;
}

bool ScriptReader::finish() {
  if (failed_) return false;
  if (!pending_.empty()) {
    // Cut to 40 characters, as an unclosed token may run on to the end of a long script.
    const std::string rest = pending_.substr(0, 40);
    return refuse(pending_at_, rest, "missing '>' in");
  }
  std::vector<uint8_t>& c = script_.code_;
  // Shrinking may copy the whole code, so some slack is tolerated: for 100000 bytes, up to 29096
  // spare.
  if (c.capacity() - c.size() > c.size() / 4 + 4096) c.shrink_to_fit();
  return true;
}

void ScriptReader::reserve(size_t bytes) {
  script_.code_.reserve(bytes < MAX_SCRIPT_BYTES ? bytes : MAX_SCRIPT_BYTES);
}

bool parse_key_script(std::string_view text, KeyScript* script, ScriptError* error) {
  ScriptReader reader;
  // finish is skipped when feed fails, and *script is left as it was on either failure.
  if (!reader.feed(text) || !reader.finish()) {
    if (error) *error = reader.error();
    return false;
  }
  *script = reader.take();
  return true;
}

bool parse_key_script(std::string_view text, std::vector<ScriptStep>* steps,
                      ScriptError* error) {
  KeyScript script;
  if (!parse_key_script(text, &script, error)) return false;
  std::vector<ScriptStep> out;
  for (; !script.empty(); script.pop_front()) out.push_back(script.front());
  *steps = std::move(out);
  return true;
}

std::string key_token(int key) {
  const bool extended = key >= KEY_EXTENDED;
  const int code = extended ? key & 0xff : key;
  // Names come before plain characters, so '<' is written "<lt>" and not as a bracket that would
  // open a token.
  for (size_t i = 0; i < std::size(kNamed); ++i)
    if (kNamed[i].code == code && kNamed[i].extended == extended)
      return std::string("<").append(kShown[i]).append(">");
  if (extended && code >= SCAN_F1 && code <= SCAN_F10)
    return std::string("<F").append(std::to_string(code - SCAN_F1 + 1)).append(">");
  if (!extended && code >= 33 && code <= 126) return std::string(1, char(code));
  return {};
}

}  // namespace plat
