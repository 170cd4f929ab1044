// Hostile key scripts: numbers far too large, tokens without an end, bytes
// that are not keys, scripts cut short at every character. A script is
// parsed whole or refused with the position and the token at fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyscript.h"

namespace {

using plat::ScriptError;
using plat::ScriptStep;

TEST(HostileKeyScript, RefusedWithPositionAndReason) {
  struct { std::string text; size_t position; const char* message; } cases[] = {
      {"<wait 3333333333>", 1, "position 1: bad number <wait 3333333333>"},
      {"<wait 1000001>", 1, "position 1: bad number <wait 1000001>"},
      {"<wait -1>", 1, "position 1: bad number <wait -1>"},
      {"<wait 0x10>", 1, "position 1: bad number <wait 0x10>"},
      {"<wait>", 1, "position 1: bad number <wait>"},
      {"ab<shot>", 3, "position 3: missing file name <shot>"},
      {"<state \t >", 1, "position 1: missing file name <state \t >"},
      {"<f0>", 1, "position 1: unknown token <f0>"},
      {"<f11>", 1, "position 1: unknown token <f11>"},
      {"<f01>", 1, "position 1: unknown token <f01>"},
      {"<f3333333333>", 1, "position 1: unknown token <f3333333333>"},
      {"<up 2>", 1, "position 1: unknown token <up 2>"},
      {"<>", 1, "position 1: unknown token <>"},
      {"<<up>>", 1, "position 1: unknown token <<up>"},
      {"x<up", 2, "position 2: missing '>' in <up"},
      {"<" + std::string(100, 'w'), 1, nullptr},  // the message shows the start only
      {std::string("a\0b", 3), 2, "position 2: not a key: byte 0x00"},
      {"\x7f", 1, "position 1: not a key: byte 0x7F"},
      {"ok\xff", 3, "position 3: not a key: byte 0xFF"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptStep> steps = {{ScriptStep::Key, 'k', {}}};
    ScriptError error;
    EXPECT_FALSE(plat::parse_key_script(c.text, &steps, &error)) << c.text;
    EXPECT_EQ(error.position, c.position) << c.text;
    if (c.message) {
      EXPECT_EQ(error.message, c.message);
    }
    EXPECT_LT(error.message.size(), 120u) << "one short line";
    EXPECT_EQ(steps.size(), 1u) << "a refused script leaves the steps alone";
  }
}

TEST(HostileKeyScript, LargestValuesThatAreAllowed) {
  std::vector<ScriptStep> steps;
  ScriptError error;
  ASSERT_TRUE(plat::parse_key_script("<wait 1000000><WAIT 0000000><F10><lt>~!", &steps, &error))
      << error.message;
  ASSERT_EQ(steps.size(), 7u);
  EXPECT_EQ(steps[0].value, 1000000);
  EXPECT_EQ(steps[1].value, 0);
  EXPECT_EQ(steps[4].value, '<');
}

// Every prefix of a valid script either parses or is refused at the token
// the cut went through.
TEST(HostileKeyScript, CutShortAtEveryCharacter) {
  const std::string whole = "x<Up> aa<wait 12>T<Esc><state s.json><F7>?<Enter>Q";
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    const std::string text = whole.substr(0, cut);
    std::vector<ScriptStep> steps;
    ScriptError error;
    const bool inside_token = text.rfind('<') != std::string::npos &&
                              (text.rfind('>') == std::string::npos || text.rfind('>') < text.rfind('<'));
    EXPECT_EQ(plat::parse_key_script(text, &steps, &error), !inside_token) << text;
    if (inside_token) {
      EXPECT_EQ(error.position, text.rfind('<') + 1) << text;
    }
  }
}

}  // namespace
