// The web page's keys: each browser key press gives the key the desktop
// gives for the same key, and every key a key script can name has one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyscript.h"
#include "platform/keysource.h"
#include "platform/webkeys.h"

namespace {

// The script token of the game's key for a press; "" for none.
std::string token(const char* key, const char* code) {
  const int k = plat::web_game_key(key, code);
  return k == KEY_NONE ? "" : plat::key_token(k);
}

TEST(WebKeys, APressGivesTheDesktopsKey) {
  struct Case {
    const char *key, *code, *token;
  } cases[] = {
      {"ArrowUp", "ArrowUp", "<Up>"},        {"ArrowLeft", "ArrowLeft", "<Left>"},
      {"PageDown", "PageDown", "<PgDn>"},    {"Home", "Home", "<Home>"},
      {"F1", "F1", "<F1>"},                  {"F10", "F10", "<F10>"},
      {"Enter", "Enter", "<Enter>"},         {"Enter", "NumpadEnter", "<Enter>"},
      {"Escape", "Escape", "<Esc>"},         {"Tab", "Tab", "<Tab>"},
      {"Backspace", "Backspace", "<Bksp>"},  {" ", "Space", "<Space>"},
      {"x", "KeyX", "x"},                    {"Q", "KeyQ", "Q"},
      {"<", "IntlBackslash", "<lt>"},        {"+", "NumpadAdd", "+"},
      // The keypad's digits are direction keys with Num Lock on or off...
      {"8", "Numpad8", "<Up>"},              {"ArrowUp", "Numpad8", "<Up>"},
      {"9", "Numpad9", "<PgUp>"},            {"End", "Numpad1", "<End>"},
      // ... but not its 5 and 0, which are what they say.
      {"5", "Numpad5", "5"},                 {"0", "Numpad0", "0"},
      // Keys the game does not know.
      {"F11", "F11", ""},                    {"F12", "F12", ""},
      {"Shift", "ShiftLeft", ""},            {"Control", "ControlLeft", ""},
      {"Insert", "Insert", ""},              {"Delete", "Delete", ""},
      {"\xc3\xa9", "Digit2", ""},            {"Dead", "BracketLeft", ""},
      {"F1x", "F1", ""},                     {"", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(token(c.key, c.code), c.token) << c.key << " " << c.code;
}

// Every special key of the key-script language has a browser key.
TEST(WebKeys, EveryKeyAScriptNamesHasABrowserKey) {
  struct Pair {
    const char *script, *key;
  } pairs[] = {{"<Up>", "ArrowUp"},    {"<Down>", "ArrowDown"}, {"<Left>", "ArrowLeft"},
               {"<Right>", "ArrowRight"}, {"<Home>", "Home"},  {"<End>", "End"},
               {"<PgUp>", "PageUp"},   {"<PgDn>", "PageDown"}, {"<Enter>", "Enter"},
               {"<Space>", " "},       {"<Esc>", "Escape"},     {"<Tab>", "Tab"},
               {"<Bksp>", "Backspace"}, {"<lt>", "<"},          {"<F1>", "F1"},
               {"<F2>", "F2"},         {"<F3>", "F3"},          {"<F4>", "F4"},
               {"<F5>", "F5"},         {"<F6>", "F6"},          {"<F7>", "F7"},
               {"<F8>", "F8"},         {"<F9>", "F9"},          {"<F10>", "F10"}};
  for (const Pair& p : pairs) {
    std::vector<plat::ScriptStep> steps;
    plat::ScriptError error;
    ASSERT_TRUE(plat::parse_key_script(p.script, &steps, &error)) << p.script;
    const int code = steps.size() == 2 ? KEY_EXTENDED | steps[1].value : steps.at(0).value;
    EXPECT_EQ(plat::web_game_key(p.key, ""), code) << p.script << " and the browser's " << p.key;
  }
}

}  // namespace
