// words.cpp: splitting a line into words, and the quoted word.
#include "platform/words.h"

#include <cstdio>

namespace plat {
namespace {

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Takes both letter cases, though quote_word writes only lowercase; -1 marks any other character.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The quoted word at the start of `s` (its opening quote already taken)
// into *word; the bytes it took in *used. False when it is malformed.
bool unquote(std::string_view s, std::string* word, size_t* used) {
  word->clear();
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      *used = i + 1;
      // The closing quote must end the line or stand before a space, so "a"b is malformed.
      return i + 1 == s.size() || s[i + 1] == ' ';
    }
    if (c != '\\') {
      *word += c;
      continue;
    }
    if (++i == s.size()) return false;
    switch (s[i]) {
      case '"': *word += '"'; break;
      case '\\': *word += '\\'; break;
      case 'n': *word += '\n'; break;
      case 'r': *word += '\r'; break;
      case 't': *word += '\t'; break;
      case 'x': {
        // Both digits must lie inside s before either is read; a bad first digit leaves low at -1
        // too, so one test covers both.
        const int high = i + 2 < s.size() ? hex_digit(s[i + 1]) : -1;
        const int low = high >= 0 ? hex_digit(s[i + 2]) : -1;
        if (low < 0) return false;
        *word += char(high * 16 + low);
        // Leaves i on the second digit; the loop's ++i steps past it.
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return false;  // no closing quote
}

}  // namespace

std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    // Trailing spaces leave i equal to start, and no empty word is added. The views point into the
    // caller's text, which must outlive them.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

std::string quote_word(std::string_view word) {
  // Unquoted, an empty word would vanish between spaces and a leading quote would send take_word
  // into unquote. A backslash alone needs no quoting, since take_word copies plain words
  // unchanged.
  bool plain = !word.empty() && word[0] != '"';
  for (char c : word) plain = plain && c != ' ' && !is_control(static_cast<unsigned char>(c));
  if (plain) return std::string(word);
  std::string out = "\"";
  for (char c : word) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (is_control(u)) {
      // Backslash, x, two digits and the terminating null: byte 27 gives \x1b.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", u);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

bool take_word(std::string_view* line, std::string* word) {
  // Work goes on a copy, so *line is unchanged on failure, though *word may hold a partial word.
  std::string_view s = *line;
  while (!s.empty() && s[0] == ' ') s.remove_prefix(1);
  if (s.empty()) return false;
  size_t used = 0;
  if (s[0] == '"') {
    if (!unquote(s.substr(1), word, &used)) return false;
    // Counts the opening quote unquote never saw: for "a b" c, 4 becomes 5, leaving the space and
    // c.
    ++used;
  } else {
    used = s.find(' ');
    if (used == std::string_view::npos) used = s.size();
    word->assign(s.substr(0, used));
  }
  *line = s.substr(used);
  return true;
}

}  // namespace plat
