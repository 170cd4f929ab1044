// Words of a line: split on runs of spaces; a word that needs it is written
// quoted and read back whole (spaces, quotes, backslashes, control bytes,
// UTF-8), a plain word stays as it is, and a malformed quoted word is
// refused.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/words.h"

namespace {

TEST(Words, SplitOnRunsOfSpaces) {
  struct Case {
    std::string_view line;
    std::vector<std::string_view> words;
  };
  // Only the space separates words here: a tab stays inside its word and quotes mean nothing, so
  // a\tb "c d" gives three words, the last two being "c and d".
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"players human computer", {"players", "human", "computer"}},
      {"  python3   player.py dorples ", {"python3", "player.py", "dorples"}},
      {"a\tb \"c d\"", {"a\tb", "\"c", "d\""}},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::split_words(c.line), c.words) << c.line;
}

TEST(Words, AQuotedWordReadsBackWhole) {
  struct Case {
    std::string word;
    std::string written;
  };
  // A space, a control byte, a leading quote or an empty word calls for quoting; a backslash or a
  // later quote alone does not. The bell's literal is split before "del" because \x would also
  // take the d and e as hex digits, and the length 8 carries the word past its zero byte.
  const Case cases[] = {
      {"human", "human"},
      {"exec:./bot", "exec:./bot"},
      {"exec:C:\\bot\\x", "exec:C:\\bot\\x"},
      {"exec:a\"b", "exec:a\"b"},
      {"exec:b\xc3\xb8t", "exec:b\xc3\xb8t"},
      {"exec:python3 player.py dorples", "\"exec:python3 player.py dorples\""},
      {"exec:echo \"hi\" \\ there", "\"exec:echo \\\"hi\\\" \\\\ there\""},
      {"\"quoted\"", "\"\\\"quoted\\\"\""},
      {"", "\"\""},
      {" ", "\" \""},
      {"line\nbreak\rtab\tbell\x07" "del\x7f", "\"line\\nbreak\\rtab\\tbell\\x07del\\x7f\""},
      {"exec:python3 gr\xc3\xbcn.py", "\"exec:python3 gr\xc3\xbcn.py\""},
      {std::string("nul\0byte", 8), "\"nul\\x00byte\""},
  };
  for (const Case& c : cases) {
    const std::string written = plat::quote_word(c.word);
    EXPECT_EQ(written, c.written) << c.word;
    // The spaces in front and the word behind show that take_word skips the first and stops where
    // the quoted word ends. The string must outlive rest, which only views it.
    std::string line = "  " + written + " next";
    std::string_view rest = line;
    std::string back, next;
    ASSERT_TRUE(plat::take_word(&rest, &back)) << written;
    EXPECT_EQ(back, c.word) << written;
    ASSERT_TRUE(plat::take_word(&rest, &next)) << written;
    EXPECT_EQ(next, "next");
    EXPECT_FALSE(plat::take_word(&rest, &next)) << "nothing is left";
  }
}

TEST(Words, MalformedQuotedWordsAreRefused) {
  for (std::string_view bad : {"", "   ", "\"open", "\"a\"b", "\"bad \\q escape\"", "\"cut \\",
                               "\"\\x4\"", "\"\\xg0\""}) {
    std::string_view rest = bad;
    std::string word;
    EXPECT_FALSE(plat::take_word(&rest, &word)) << bad;
  }
  // Hex digits are read in either case, though quote_word writes small ones as in \x7f: 4A is 74,
  // the letter J.
  std::string_view upper = "\"\\x4A\"";
  std::string word;
  ASSERT_TRUE(plat::take_word(&upper, &word));
  EXPECT_EQ(word, "J");
}

}  // namespace
