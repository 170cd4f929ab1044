// json.cpp: a recursive-descent JSON reader, enough for the state dumps.
#include "tools/randplay/json.h"

#include <cstdlib>

namespace randplay {
namespace {

// Turns JSON text into a Json tree by recursive descent. value() picks a reader from the next
// character, and the array and object readers call it again for what they hold. The readers share
// pos_, a byte offset that only moves forward, and error_. A failure travels up as false through
// the callers, and parse_json turns it into nullopt with a reason.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  bool value(Json& out, int depth) {
    // Bounds the recursion, so deeply nested input ends in an error rather than using up the
    // stack.
    if (depth > 64) return fail("nested too deeply");
    space();
    if (pos_ >= text_.size()) return fail("unexpected end");
    const char c = text_[pos_];
    if (c == '{') return object(out, depth);
    if (c == '[') return array(out, depth);
    if (c == '"') {
      out.type = Json::Type::String;
      return string(out.string);
    }
    if (literal("true")) return out.type = Json::Type::Bool, out.boolean = true, true;
    if (literal("false")) return out.type = Json::Type::Bool, out.boolean = false, true;
    if (literal("null")) return out.type = Json::Type::Null, true;
    // Whatever is left must be a number, so a misspelt word is reported here as "not a value".
    return number(out);
  }

  bool at_end() {
    space();
    return pos_ == text_.size();
  }
  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& why) {
    if (error_.empty()) error_ = why + " at byte " + std::to_string(pos_);
    return false;
  }
  void space() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\t'))
      ++pos_;
  }
  bool literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }
  bool eat(char c) {
    space();
    if (pos_ < text_.size() && text_[pos_] == c) return ++pos_, true;
    return false;
  }
  bool string(std::string& out) {
    ++pos_;  // the opening quote
    while (pos_ < text_.size() && text_[pos_] != '"') {
      char c = text_[pos_++];
      if (c == '\\') {
        // A backslash as the last byte leaves pos_ at the end, which is then reported as an
        // unterminated string.
        if (pos_ >= text_.size()) break;
        c = text_[pos_++];
        if (c == 'n') c = '\n';
        else if (c == 't') c = '\t';
        else if (c == 'u') return fail("\\u escapes are not used by the dumps");
      }
      out += c;
    }
    if (pos_ >= text_.size()) return fail("unterminated string");
    ++pos_;
    return true;
  }
  bool number(Json& out) {
    // strtod needs a terminated string and a string_view has no terminator, hence the short copy.
    const std::string rest(text_.substr(pos_, 40));
    char* end = nullptr;
    out.number = std::strtod(rest.c_str(), &end);
    if (end == rest.c_str()) return fail("not a value");
    out.type = Json::Type::Number;
    pos_ += size_t(end - rest.c_str());
    return true;
  }
  bool array(Json& out, int depth) {
    out.type = Json::Type::Array;
    ++pos_;
    if (eat(']')) return true;
    do {
      // The element is added first and filled in place. The reference stays valid because nested
      // values only grow their own vectors.
      out.array.emplace_back();
      if (!value(out.array.back(), depth + 1)) return false;
    } while (eat(','));
    return eat(']') || fail("expected ']'");
  }
  bool object(Json& out, int depth) {
    out.type = Json::Type::Object;
    ++pos_;
    if (eat('}')) return true;
    do {
      space();
      if (pos_ >= text_.size() || text_[pos_] != '"') return fail("expected a key");
      std::string key;
      if (!string(key)) return false;
      if (!eat(':')) return fail("expected ':'");
      // keys and members grow together, since get() pairs them by index. With a duplicate key it
      // finds the first.
      out.keys.push_back(std::move(key));
      out.members.emplace_back();
      if (!value(out.members.back(), depth + 1)) return false;
    } while (eat(','));
    return eat('}') || fail("expected '}'");
  }

  std::string_view text_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace

const Json* Json::get(std::string_view key) const {
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == key) return &members[i];
  return nullptr;
}

std::optional<Json> parse_json(std::string_view text, std::string* error) {
  Parser p(text);
  Json out;
  // at_end() records no message, so an empty error means the value was good but text followed it.
  if (!p.value(out, 0) || !p.at_end()) {
    if (error) *error = p.error().empty() ? "text after the value" : p.error();
    return std::nullopt;
  }
  return out;
}

}  // namespace randplay
