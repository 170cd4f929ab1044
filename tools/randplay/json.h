// json.h: a small JSON reader for the game's state dumps.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace randplay {

struct Json {
  enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<Json> array;
  std::vector<std::string> keys;  // an object's member names, with `members`
  std::vector<Json> members;

  // The member of an object, or null when there is none.
  const Json* get(std::string_view key) const;
  bool is(Type t) const { return type == t; }
};

// Parses one JSON value (and nothing after it but whitespace); nullopt with
// a reason in *error when the text is not JSON.
std::optional<Json> parse_json(std::string_view text, std::string* error);

}  // namespace randplay
