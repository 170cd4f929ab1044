// json.h: the one small JSON reader of the tools and tests, enough for the
// game's state dumps: objects, arrays, strings with simple escapes, whole
// numbers, true, false and null. json::read reports a fault as a message,
// json::parse throws it (for the tests).
#pragma once
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace json {

class value {
public:
  enum kind_t { null, boolean, number, string, array, object } kind = null;
  bool b = false;
  long n = 0;
  std::string s;
  std::vector<value> items;
  std::map<std::string, value> fields;

  // The member of an object, or null when there is none.
  const value* get(const std::string& key) const {
    if (kind != object) return nullptr;
    auto it = fields.find(key);
    return it == fields.end() ? nullptr : &it->second;
  }
  const value& operator[](const std::string& key) const {
    if (const value* v = get(key)) return *v;
    throw std::runtime_error("no field " + key);
  }
  const value& operator[](size_t i) const {
    if (kind != array || i >= items.size())
      throw std::runtime_error("no item " + std::to_string(i));
    return items[i];
  }
  bool has(const std::string& key) const { return get(key) != nullptr; }
  size_t size() const { return kind == array ? items.size() : fields.size(); }
  bool is_null() const { return kind == null; }
  int i() const { return int(n); }
};

// A recursive-descent reader of one value followed by nothing but spaces.
class parser {
public:
  explicit parser(std::string_view text) : t(text) {}

  // The value, or nullopt with the reason in *error.
  std::optional<value> document(std::string* error) {
    value v;
    bool ok = parse(v, 0);
    if (ok) {
      space();
      ok = p == t.size() || fail("trailing text");
    }
    if (ok) return v;
    if (error) *error = why;
    return std::nullopt;
  }

private:
  static constexpr int MAX_DEPTH = 64;
  std::string_view t;
  size_t p = 0;
  std::string why;

  bool fail(const std::string& reason) {
    if (why.empty()) why = reason + " at byte " + std::to_string(p);
    return false;
  }
  void space() {
    while (p < t.size() && (t[p] == ' ' || t[p] == '\n' || t[p] == '\t' || t[p] == '\r')) ++p;
  }
  bool take(char c) {
    space();
    if (p < t.size() && t[p] == c) return ++p, true;
    return false;
  }
  bool word(std::string_view w) {
    if (t.substr(p, w.size()) != w) return false;
    p += w.size();
    return true;
  }
  bool str(std::string& out) {
    if (!take('"')) return fail("expected '\"'");
    while (p < t.size() && t[p] != '"') {
      char c = t[p++];
      if (c == '\\') {
        if (p >= t.size()) break;
        c = t[p++];
        if (c == 'n')
          c = '\n';
        else if (c == 't')
          c = '\t';
        else if (c == 'u')
          return fail("\\u escapes are not used by the dumps");
      }
      out += c;
    }
    if (p >= t.size()) return fail("unterminated string");
    ++p;
    return true;
  }
  bool num(value& v) {
    const std::string rest(t.substr(p, 40));
    char* end = nullptr;
    v.n = std::strtol(rest.c_str(), &end, 10);
    if (end == rest.c_str()) return fail("bad value");
    v.kind = value::number;
    p += size_t(end - rest.c_str());
    return true;
  }
  bool parse(value& v, int depth) {
    if (depth > MAX_DEPTH) return fail("nested too deeply");
    space();
    if (p >= t.size()) return fail("unexpected end");
    const char c = t[p];
    if (c == '{') {
      v.kind = value::object;
      ++p;
      if (take('}')) return true;
      do {
        std::string key;
        if (!str(key)) return false;
        if (!take(':')) return fail("expected ':'");
        value& field = v.fields[key];
        field = value{};  // a repeated key keeps its last value
        if (!parse(field, depth + 1)) return false;
      } while (take(','));
      return take('}') || fail("expected '}'");
    }
    if (c == '[') {
      v.kind = value::array;
      ++p;
      if (take(']')) return true;
      do {
        v.items.emplace_back();
        if (!parse(v.items.back(), depth + 1)) return false;
      } while (take(','));
      return take(']') || fail("expected ']'");
    }
    if (c == '"') {
      v.kind = value::string;
      return str(v.s);
    }
    if (word("true")) return v.kind = value::boolean, v.b = true, true;
    if (word("false")) return v.kind = value::boolean, v.b = false, true;
    if (word("null")) return v.kind = value::null, true;
    return num(v);
  }
};

// The value of the text, or nullopt with the reason in *error.
inline std::optional<value> read(std::string_view text, std::string* error) {
  return parser(text).document(error);
}

// The value of the text; throws std::runtime_error when it is not JSON.
inline value parse(const std::string& text) {
  std::string why;
  std::optional<value> v = read(text, &why);
  if (!v) throw std::runtime_error("json: " + why);
  return *std::move(v);
}

}  // namespace json
