// keyscript.cpp: the key script parser.
#include "platform/keyscript.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "platform/keysource.h"
#include "platform/platform.h"

namespace plat {
namespace {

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
constexpr const char* kShown[] = {"Up",    "Down",  "Left", "Right", "Home", "End", "PgUp",
                                  "PgDn",  "Enter", "Space", "Esc", "Tab",  "Bksp", "lt"};
static_assert(std::size(kShown) == std::size(kNamed));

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

// One token between the brackets; false with a reason when it is not valid.
bool parse_token(std::string_view body, std::vector<ScriptStep>* steps, std::string* why) {
  const std::string_view t = trim(body);
  const size_t gap = std::find_if(t.begin(), t.end(), is_space) - t.begin();
  const std::string word = lower(t.substr(0, gap));
  const std::string_view arg = trim(t.substr(gap));
  if (word == "wait" || word == "shot" || word == "state") {
    if (word == "wait") {
      int n = 0;
      if (!parse_count(arg, &n)) return *why = "bad number", false;
      steps->push_back({ScriptStep::Wait, n, {}});
    } else {
      if (arg.empty()) return *why = "missing file name", false;
      steps->push_back({word == "shot" ? ScriptStep::Shot : ScriptStep::State, 0,
                        std::string(arg)});
    }
    return true;
  }
  if (!arg.empty()) return *why = "unknown token", false;
  for (const Named& n : kNamed) {
    if (word != n.name) continue;
    if (n.extended) steps->push_back({ScriptStep::Key, 0, {}});
    steps->push_back({ScriptStep::Key, n.code, {}});
    return true;
  }
  if (word.size() >= 2 && word[0] == 'f') {
    int k = 0;
    if (parse_count(std::string_view(word).substr(1), &k) && k >= 1 && k <= 10 &&
        word[1] != '0') {
      steps->push_back({ScriptStep::Key, 0, {}});
      steps->push_back({ScriptStep::Key, SCAN_F1 + k - 1, {}});
      return true;
    }
  }
  return *why = "unknown token", false;
}

bool fail(ScriptError* error, size_t pos, std::string_view token, const std::string& why) {
  if (error) {
    error->position = pos + 1;
    error->token = std::string(token);
    error->message = "position " + std::to_string(pos + 1) + ": " + why + " " + error->token;
  }
  return false;
}

}  // namespace

bool parse_key_script(std::string_view text, std::vector<ScriptStep>* steps,
                      ScriptError* error) {
  std::vector<ScriptStep> out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (is_space(c)) continue;
    if (c == '<') {
      const size_t end = text.find('>', i + 1);
      if (end == std::string_view::npos) {
        const std::string_view rest = text.substr(i, 40);
        return fail(error, i, rest, "missing '>' in");
      }
      std::string why;
      if (!parse_token(text.substr(i + 1, end - i - 1), &out, &why))
        return fail(error, i, text.substr(i, end - i + 1), why);
      i = end;
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    if (u < 33 || u > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", u);
      return fail(error, i, hex, "not a key: byte");
    }
    out.push_back({ScriptStep::Key, u, {}});
  }
  *steps = std::move(out);
  return true;
}

std::string key_token(int key) {
  const bool extended = key >= KEY_EXTENDED;
  const int code = extended ? key & 0xff : key;
  for (size_t i = 0; i < std::size(kNamed); ++i)
    if (kNamed[i].code == code && kNamed[i].extended == extended)
      return std::string("<").append(kShown[i]).append(">");
  if (extended && code >= SCAN_F1 && code <= SCAN_F10)
    return std::string("<F").append(std::to_string(code - SCAN_F1 + 1)).append(">");
  if (!extended && code >= 33 && code <= 126) return std::string(1, char(code));
  return {};
}

}  // namespace plat
