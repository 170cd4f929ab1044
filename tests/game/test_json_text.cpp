// The JSON strings of the state dump and the result file: the player names
// come from the command line or a journal, so any byte may be in them.
#include <gtest/gtest.h>

#include <string>

#include "game/dorple.h"

namespace {

TEST(JsonString, EscapesQuotesBackslashesAndControlCharactersOnly) {
  const struct {
    const char* text;
    const char* json;
  } cases[] = {
      {"", "\"\""},
      {"greedy", "\"greedy\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"tab\there\nline\x1f", "\"tab\\u0009here\\u000aline\\u001f\""},
      {"caf\xc3\xa9 \x7f", "\"caf\xc3\xa9 \x7f\""},  // bytes from 0x7f up as they are
  };
  for (const auto& c : cases) EXPECT_EQ(json_string(c.text), c.json) << c.text;
  EXPECT_EQ(json_string(nullptr), "null");
}

}  // namespace
