// webkeys.cpp: the browser's key names to the game's key codes.
#include "platform/webkeys.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/keysource.h"
#include "platform/platform.h"

namespace plat {
namespace {

// Turns one browser key press into a game key code by trying two name tables, the function keys
// and plain characters in turn. The physical position is looked up first, because with Num Lock on
// a keypad key also reports a digit, which would otherwise come out as that character. KEY_NONE
// marks a failed lookup, so no table entry may use it as its code.
struct NamedKey {
  const char* name;
  int code;  // a key code, or KEY_EXTENDED | scan code
};

// By KeyboardEvent.key.
constexpr NamedKey kNamed[] = {
    {"ArrowUp", KEY_EXTENDED | SCAN_UP},     {"ArrowDown", KEY_EXTENDED | SCAN_DOWN},
    {"ArrowLeft", KEY_EXTENDED | SCAN_LEFT}, {"ArrowRight", KEY_EXTENDED | SCAN_RIGHT},
    {"Home", KEY_EXTENDED | SCAN_HOME},      {"End", KEY_EXTENDED | SCAN_END},
    {"PageUp", KEY_EXTENDED | SCAN_PGUP},    {"PageDown", KEY_EXTENDED | SCAN_PGDN},
    {"Enter", 13},                           {"Escape", KEY_ESC},
    {"Tab", 9},                              {"Backspace", 8},
};

// By KeyboardEvent.code: the keypad's direction keys.
constexpr NamedKey kPad[] = {
    {"Numpad7", KEY_EXTENDED | SCAN_HOME},  {"Numpad8", KEY_EXTENDED | SCAN_UP},
    {"Numpad9", KEY_EXTENDED | SCAN_PGUP},  {"Numpad4", KEY_EXTENDED | SCAN_LEFT},
    {"Numpad6", KEY_EXTENDED | SCAN_RIGHT}, {"Numpad1", KEY_EXTENDED | SCAN_END},
    {"Numpad2", KEY_EXTENDED | SCAN_DOWN},  {"Numpad3", KEY_EXTENDED | SCAN_PGDN},
};

template <size_t N>
int lookup(const NamedKey (&table)[N], const char* name) {
  for (const NamedKey& k : table)
    if (std::strcmp(k.name, name) == 0) return k.code;
  return KEY_NONE;
}

}  // namespace

int web_game_key(const char* key, const char* code) {
  const int pad = lookup(kPad, code);
  if (pad != KEY_NONE) return pad;
  for (int n = 1; n <= 10; ++n) {
    // "F10" and its terminator fill the four bytes exactly; F3 gives SCAN_F1 + 2.
    char name[4];
    std::snprintf(name, sizeof name, "F%d", n);
    if (std::strcmp(key, name) == 0) return KEY_EXTENDED | (SCAN_F1 + n - 1);
  }
  const int named = lookup(kNamed, key);
  if (named != KEY_NONE) return named;
  const auto c = static_cast<unsigned char>(key[0]);
  // The second byte must end the string, which turns away unlisted names such as "Shift"; an empty
  // key fails the range test before that byte is read.
  if (c >= 32 && c < 127 && key[1] == 0) return c;
  return KEY_NONE;
}

}  // namespace plat
