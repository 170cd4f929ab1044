// Hostile key scripts: numbers far too large, tokens without an end, bytes
// that are not keys, scripts cut short at every character or fed in pieces,
// long and endless input. A script is parsed whole or refused with the
// position and the token at fault, and kept in about a byte a key.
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

// Text fed in pieces of every size is parsed as the whole text is: tokens
// and errors that straddle two pieces keep their steps and positions.
TEST(HostileKeyScript, FedInPiecesOfEverySize) {
  const std::string texts[] = {
      "x<Up> aa<wait 1234567>T<Esc><state dir/s.json><F7>?<Enter>Q<shot " + std::string(300, 'n') + ">",
      "ab<wait 12>c<bogus>d",
      "abc<Left",
      std::string("ok<Up>\0", 7),
  };
  for (const std::string& text : texts) {
    std::vector<ScriptStep> whole;
    ScriptError whole_error;
    const bool parsed = plat::parse_key_script(text, &whole, &whole_error);
    for (size_t piece = 1; piece <= text.size(); ++piece) {
      plat::ScriptReader reader;
      bool ok = true;
      for (size_t at = 0; ok && at < text.size(); at += piece)
        ok = reader.feed(std::string_view(text).substr(at, piece));
      ok = ok && reader.finish();
      ASSERT_EQ(ok, parsed) << text << " in pieces of " << piece;
      if (!ok) {
        EXPECT_EQ(reader.error().message, whole_error.message) << piece;
        continue;
      }
      plat::KeyScript script = reader.take();
      std::vector<ScriptStep> steps;
      for (; !script.empty(); script.pop_front()) steps.push_back(script.front());
      ASSERT_EQ(steps.size(), whole.size()) << piece;
      for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].kind, whole[i].kind);
        EXPECT_EQ(steps[i].value, whole[i].value);
        EXPECT_EQ(steps[i].file, whole[i].file);
      }
    }
  }
}

// Steps are kept in about a byte a key: long scripts, runs of one key and
// long waits cost no more than their text.
TEST(HostileKeyScript, KeptCompactly) {
  struct { const char* what; std::string text; size_t most_bytes; } cases[] = {
      {"a million different keys", std::string(1000000, 'a') + std::string(1000000, 'b'), 2000000},
      {"a run of extended keys", [] { std::string t; for (int i = 0; i < 100000; ++i) t += "<Up>"; return t; }(), 200000},
      {"long waits", [] { std::string t; for (int i = 0; i < 100000; ++i) t += "<wait 1000000>"; return t; }(), 400000},
      {"shots", [] { std::string t; for (int i = 0; i < 10000; ++i) t += "<shot s.png>"; return t; }(), 70000},
  };
  for (const auto& c : cases) {
    plat::KeyScript script;
    ScriptError error;
    ASSERT_TRUE(plat::parse_key_script(c.text, &script, &error)) << c.what << ": " << error.message;
    EXPECT_LE(script.bytes(), c.most_bytes + c.most_bytes / 4 + 4096) << c.what;
  }
}

// The first bad byte is reported however much text follows, and a script
// longer than the limit is refused in one line, fed piece by piece.
TEST(HostileKeyScript, LongInputIsCheckedAsItArrives) {
  plat::ScriptReader zeros;
  EXPECT_FALSE(zeros.feed(std::string(4096, '\0')));
  EXPECT_EQ(zeros.error().message, "position 1: not a key: byte 0x00");
  EXPECT_FALSE(zeros.feed("more")) << "nothing more is taken";

  const std::string spaces(1 << 16, ' ');
  plat::ScriptReader at_limit, beyond;
  for (size_t n = 0; n < plat::MAX_SCRIPT_BYTES; n += spaces.size()) {
    ASSERT_TRUE(at_limit.feed(spaces)) << n;
    ASSERT_TRUE(beyond.feed(spaces)) << n;
  }
  EXPECT_TRUE(at_limit.finish());
  EXPECT_FALSE(beyond.feed(" "));
  EXPECT_EQ(beyond.error().message, "the script is longer than 64 MB");
  EXPECT_FALSE(beyond.finish());
}

}  // namespace
