// json.h: a small JSON reader for the game-state dumps the tests inspect.
#pragma once
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace json {

// Reads a JSON text into a tree of values by recursive descent. The free parse() runs a parser
// whose cursor p moves through the text; nested arrays and objects recurse, and document() then
// demands that only white space is left. The kind of a value tells which member holds its data.
// Malformed text and lookups of a missing field or item throw std::runtime_error.
class value {
public:
  enum kind_t { null, boolean, number, string, array, object } kind = null;
  bool b = false;
  long n = 0;
  std::string s;
  std::vector<value> items;
  std::map<std::string, value> fields;

  const value& operator[](const std::string& key) const {
    auto it = fields.find(key);
    if (kind != object || it == fields.end()) throw std::runtime_error("no field " + key);
    return it->second;
  }
  const value& operator[](size_t i) const {
    if (kind != array || i >= items.size()) throw std::runtime_error("no item " + std::to_string(i));
    return items[i];
  }
  bool has(const std::string& key) const { return kind == object && fields.count(key); }
  // A scalar has no fields, so its size is 0.
  size_t size() const { return kind == array ? items.size() : fields.size(); }
  bool is_null() const { return kind == null; }
  int i() const { return int(n); }
};

class parser {
public:
  explicit parser(const std::string& text) : t(text) {}

  value document() {
    value v = parse();
    space();
    if (p != t.size()) fail("trailing text");
    return v;
  }

private:
  // Held by reference: the text must outlive the parser.
  const std::string& t;
  size_t p = 0;

  [[noreturn]] void fail(const std::string& why) {
    throw std::runtime_error("json: " + why + " at " + std::to_string(p));
  }
  void space() {
    while (p < t.size() && (t[p] == ' ' || t[p] == '\n' || t[p] == '\t' || t[p] == '\r')) ++p;
  }
  bool take(char c) {
    space();
    if (p < t.size() && t[p] == c) return ++p, true;
    return false;
  }
  void expect(char c) {
    if (!take(c)) fail(std::string("expected ") + c);
  }
  bool word(const char* w) {
    space();
    std::string s(w);
    if (t.compare(p, s.size(), s) == 0) return p += s.size(), true;
    return false;
  }
  std::string str() {
    expect('"');
    std::string s;
    while (p < t.size() && t[p] != '"') {
      if (t[p] == '\\') ++p;
      if (p < t.size()) s += t[p++];
    }
    // The loop also stops at the end of the text, where this fails for an unclosed string.
    expect('"');
    return s;
  }
  value parse() {
    value v;
    space();
    if (p >= t.size()) fail("unexpected end");
    char c = t[p];
    if (c == '{') {
      v.kind = value::object;
      ++p;
      // The loop below needs a key each time round, so {} is settled here.
      if (take('}')) return v;
      do {
        std::string key = str();
        expect(':');
        // A repeated key overwrites the earlier value.
        v.fields[key] = parse();
      } while (take(','));
      expect('}');
    } else if (c == '[') {
      v.kind = value::array;
      ++p;
      if (take(']')) return v;
      do v.items.push_back(parse());
      while (take(','));
      expect(']');
    } else if (c == '"') {
      v.kind = value::string;
      v.s = str();
    } else if (word("true") || word("false")) {
      v.kind = value::boolean;
      // p is now just past the word: the two letters before it are "ue" for true, "se" for false.
      v.b = t[p - 1] == 'e' && t[p - 2] == 'u';
    } else if (word("null")) {
      v.kind = value::null;
    } else {
      v.kind = value::number;
      size_t used = 0;
      try {
        // Only integers are read: 12.5 gives n = 12 and used = 2, and the leftover .5 makes the
        // caller fail.
        v.n = std::stol(t.substr(p), &used);
      } catch (...) {
        fail("bad value");
      }
      p += used;
    }
    return v;
  }
};

inline value parse(const std::string& text) { return parser(text).document(); }

}  // namespace json
