// The journal's text: a journal written line by line reads back whole, a
// last line cut anywhere is left out, and damaged journals are refused
// with the line and the reason.
#include <gtest/gtest.h>

#include <string>

#include "game/setup.h"
#include "journal/journal.h"
#include "platform/keysource.h"
#include "platform/platform.h"

namespace {

// Builds one journal that most tests below share. Its body is a phase line, five key lines, a
// second phase line and the end line, so a full read gives seven entries, and the end line shows
// up in finished, winner and quit instead. Tests count on that order and number, so a line added
// here shifts entries[3] and the size of 7 checked after a cut.
std::string sample() {
  JournalHeader h;
  h.program = "0.1.0";
  h.game.data = {{"dorple.map", hash_bytes("map")}, {"dm256.pal", hash_bytes("pal")}};
  h.game.seed = 7;
  h.game.points[0] = 40;
  h.game.points[1] = -5;
  h.game.players[1] = "computer";
  h.game.settings = "aids=off";
  return journal_header_text(h) + journal_phase_line(1, "title", 0, 0, hash_bytes("s0")) +
         journal_key_line(1, 0, 13) + journal_key_line(9, 4, 'a') + journal_key_line(9, 4, '<') +
         journal_key_line(12, 30, KEY_EXTENDED | SCAN_RIGHT) + journal_key_line(14, 31, 1) +
         journal_phase_line(20, "dorple", 1, 2, hash_bytes("s1")) +
         journal_end_line("grumjugs", 2, 5, true);
}

TEST(JournalText, WrittenLinesReadBackWhole) {
  Journal j;
  std::string error;
  ASSERT_TRUE(read_journal(sample(), &j, &error)) << error;
  EXPECT_EQ(j.header.program, "0.1.0");
  ASSERT_EQ(j.header.game.data.size(), 2u);
  EXPECT_EQ(j.header.game.data[1].name, "dm256.pal");
  EXPECT_EQ(j.header.game.seed, 7);
  EXPECT_EQ(j.header.game.points[1], -5);
  // Player 0 is not set in sample(), so this checks the default.
  EXPECT_EQ(j.header.game.players[0], "human");
  EXPECT_EQ(j.header.game.players[1], "computer");
  EXPECT_EQ(j.header.game.settings, "aids=off");
  std::vector<int> keys;
  for (const JournalEntry& e : j.entries)
    if (e.kind == JournalEntry::KEY) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<int>{13, 'a', '<', KEY_EXTENDED | SCAN_RIGHT, 1}));
  EXPECT_STREQ(j.entries.back().phase, "dorple");
  EXPECT_EQ(j.entries.back().turn, 1);
  EXPECT_EQ(j.entries.back().score, 2);
  // Entry 0 is the title phase and entries 1 to 3 are the keys 13, 'a' and '<', so index 3 is the
  // second key of question 9, pressed at frame 4.
  EXPECT_EQ(j.entries[3].frame, 4u);
  EXPECT_TRUE(j.finished);
  EXPECT_EQ(j.winner, "grumjugs");
  EXPECT_TRUE(j.quit);
  // Reading back would also pass if writer and reader changed their spelling together. These two
  // lines pin the text itself, so that journals already written stay readable.
  EXPECT_NE(sample().find("key 12 30 <Right>\n"), std::string::npos);
  EXPECT_NE(sample().find("key 14 31 <code 1>\n"), std::string::npos);
}

// A chosen map's line reads back, a name with a space too; the classic
// map writes none.
TEST(JournalText, AChosenMapReadsBackAndTheClassicWritesNone) {
  // The leading newline ties the match to the start of a line, so that "map " inside another value
  // cannot count.
  EXPECT_EQ(sample().find("\nmap "), std::string::npos);
  for (const std::string name : {"fords", "random:17:30x20:v1", "/home/a b/my map.map"}) {
    JournalHeader h;
    h.game.map = name;
    h.game.map_hash = hash_bytes(name);
    Journal j;
    std::string error;
    // A header with no entries after it is a whole journal to the reader.
    ASSERT_TRUE(read_journal(journal_header_text(h), &j, &error)) << name << ": " << error;
    EXPECT_EQ(j.header.game.map, name);
    EXPECT_EQ(j.header.game.map_hash, hash_bytes(name));
  }
}

// Players' names (and data files') with spaces, quotes and other bytes
// read back whole; plain ones are written as journals always held them.
TEST(JournalText, AnyNameReadsBackWhole) {
  struct Case {
    std::string dorples, grumjugs;
    const char* line;  // the players line, when it is pinned
  };
  // The first three cases pin the exact text: plain names stay bare, and a name with a space gets
  // quotes. The last two check only the round trip, with quotes, a backslash, bytes above 127, a
  // tab and a newline. The newline matters most, because written raw it would split the players
  // line in two.
  const Case cases[] = {
      {"human", "computer", "players human computer\n"},
      {"exec:./bot", "greedy", "players exec:./bot greedy\n"},
      {"exec:python3 player.py dorples", "human",
       "players \"exec:python3 player.py dorples\" human\n"},
      {"exec:echo \"a b\" \\", "exec:python3 gr\xc3\xbcn.py \xe2\x9c\x93", nullptr},
      {"\"", "exec:tab\there\nand a line", nullptr},
  };
  for (const Case& c : cases) {
    JournalHeader h;
    h.program = "0.1.0";
    h.game.players[0] = c.dorples;
    h.game.players[1] = c.grumjugs;
    h.game.data = {{"dorple map copy.map", hash_bytes("map")}, {"dm256.pal", hash_bytes("pal")}};
    const std::string text = journal_header_text(h);
    if (c.line) {
      EXPECT_NE(text.find(c.line), std::string::npos) << text;
    }
    // The file name without spaces must stay unquoted even though the one listed before it needs
    // quotes.
    EXPECT_NE(text.find("\ndata dm256.pal "), std::string::npos) << text;
    Journal j;
    std::string error;
    ASSERT_TRUE(read_journal(text, &j, &error)) << error << "\n" << text;
    EXPECT_EQ(j.header.game.players[0], c.dorples);
    EXPECT_EQ(j.header.game.players[1], c.grumjugs);
    ASSERT_EQ(j.header.game.data.size(), 2u);
    EXPECT_EQ(j.header.game.data[0].name, "dorple map copy.map");
    // Writing the header just read must give the same text byte for byte, which also covers fields
    // not compared above.
    EXPECT_EQ(journal_header_text(j.header), text);
  }
}

TEST(JournalText, ALastLineCutAnywhereIsLeftOut) {
  const std::string whole = sample();
  // The text ends in a newline at size() - 1, so the search starts one before it and finds the
  // newline that closes the line above. With "a\nbc\n" (5 characters) it starts at 3, finds 1, and
  // last is 2, the 'b'.
  const size_t last = whole.rfind('\n', whole.size() - 2) + 1;
  // The first cut removes the end line entirely and the last one removes just its newline. Even
  // then the line does not count: a line is taken as written only once its newline is there.
  for (size_t cut = last; cut < whole.size(); ++cut) {
    Journal j;
    std::string error;
    ASSERT_TRUE(read_journal(whole.substr(0, cut), &j, &error)) << cut << ": " << error;
    EXPECT_FALSE(j.finished) << cut;
    EXPECT_EQ(j.entries.size(), 7u) << cut;
  }
}

// A journal cut anywhere in its header still writes a header that reads
// back the same (cut after its first line, the program is not yet known).
TEST(JournalText, AHeaderCutAnywhereWritesBackTheSame) {
  const std::string whole = sample();
  // The cuts run from just after the first line up to and including the start of the first phase
  // line, where the header is complete.
  for (size_t cut = whole.find('\n') + 1; cut <= whole.find("phase "); ++cut) {
    Journal j, k;
    std::string error;
    ASSERT_TRUE(read_journal(whole.substr(0, cut), &j, &error)) << cut << ": " << error;
    const std::string again = journal_header_text(j.header);
    // The second read is given the writer's own output, so the writer must produce a readable
    // header even from one with fields still missing.
    ASSERT_TRUE(read_journal(again, &k, &error)) << cut << ": " << error;
    EXPECT_EQ(journal_header_text(k.header), again) << cut;
  }
}

TEST(JournalText, DamagedJournalsAreRefusedWithTheLine) {
  const std::string head = "dorplewander journal 1\nprogram 0.1.0\n";
  struct Case {
    std::string text;
    const char* why;
  };
  const Case cases[] = {
      {"", "line 0: not a journal"},
      {"hello\n", "line 1: not a journal"},
      {"dorplewander journal x\n", "line 1: not a journal"},
      {"dorplewander journal 2\n", "line 1: journal format 2"},
      {"dorplewander journal 99999999999999999999\n", "line 1: not a journal"},
      {head + "seed 65536\n", "line 3: bad seed"},
      {head + "points 1 99999\n", "line 3: bad points"},
      {head + "map\n", "line 3: bad map"},
      {head + "map fords\n", "line 3: bad map"},
      {head + "map \"\" 0123456789abcdef\n", "line 3: bad map"},
      {head + "map fords 0123\n", "line 3: bad map"},
      {head + "key 0 0 a\n", "line 3: bad question number"},
      {head + "key 18446744073709551616 0 a\n", "line 3: bad question number"},
      {head + "key 5 x a\n", "line 3: bad frame"},
      {head + "key 5 9 <Nope>\n", "line 3: not a key: <Nope>"},
      {head + "key 5 9 ab\n", "line 3: not a key: ab"},
      {head + "key 5 9 <code 999>\n", "line 3: not a key"},
      {head + "key 5 9 a\nkey 4 9 b\n", "line 4: question numbers go backwards"},
      {head + "key 5 9 a\nkey 6 8 b\n", "line 4: frames go backwards"},
      {head + "phase 3 dorple 1 0 xyz\n", "line 3: bad state hash"},
      {head + "phase 3 dorple 1 0\n", "line 3: unknown entry 'phase'"},
      {head + "end dorples 4 2 quit=0\nkey 9 9 a\n", "line 4: entries after the end"},
      {head + "frobnicate 1\n", "line 3: unknown entry 'frobnicate'"},
      {head + "players human\n", "line 3: bad players"},
      {head + "players human computer greedy\n", "line 3: bad players"},
      {head + "players \"exec:a b human\n", "line 3: bad players"},
      {head + "players \"exec:a\\q\" human\n", "line 3: bad players"},
      {head + "players \"human\"computer\n", "line 3: bad players"},
      {head + "phase 3 chess 1 0 0123456789abcdef\n", "line 3: bad phase 'chess'"},
      {head + "key 4000000000 0 a\n", "line 3: question 4000000000 at frame 0 lies too far beyond"},
      {head + "key 1 4194305 a\n", "line 3: frame 4194305 lies too far beyond the last key's (0)"},
      {head + "key 1 10 a\nkey 4118 11 a\n", "line 4: question 4118 at frame 11 lies too far"},
      {head + "key 1 10 a\nphase 9000 dorple 1 0 0123456789abcdef\nkey 9000 11 a\n",
       "line 5: question 9000 at frame 11 lies too far"},
      {head + std::string(5000, 'x') + "\n", "line 3: longer than 4096 characters"},
      {head + std::string(5000, 'x'), "line 3: longer than 4096 characters"},
      {head + "frobnicate" + std::string(1000, 'y') + "\n",
       "line 3: unknown entry 'frobnicateyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy...'"},
  };
  for (const Case& c : cases) {
    Journal j;
    std::string error;
    EXPECT_FALSE(read_journal(c.text, &j, &error)) << c.text;
    // Only the start is compared, so a case may leave out the tail of a long message.
    EXPECT_EQ(error.substr(0, std::string(c.why).size()), c.why) << c.text;
    // Messages quote words from the journal, so the length is bounded here: the case with a
    // thousand extra letters must come back shortened.
    EXPECT_LT(error.size(), 120u) << error;
  }
}

// The furthest keys a game reaches are read: a key up to the frame gap
// after the one before, with questions up to twice its frames and the slack.
TEST(JournalText, TheFurthestKeysAGameReachesAreRead) {
  const std::string head = "dorplewander journal 1\nprogram 0.1.0\n";
  const unsigned long f = JOURNAL_MAX_FRAME_GAP;
  // The most questions that f frames allow.
  const unsigned long q = 2 * f + JOURNAL_QUESTION_SLACK;
  Journal j;
  std::string error;
  // The keys sit on the limit in turn. The first is f frames and q questions from the start, and
  // the second is the same distance on from the first. The third adds no frames, so the slack is
  // all it may use.
  EXPECT_TRUE(read_journal(head + journal_key_line(q, f, 'a') + journal_key_line(2 * q, 2 * f, 'b') +
                               journal_key_line(2 * q + JOURNAL_QUESTION_SLACK, 2 * f, 'c'),
                           &j, &error))
      << error;
  EXPECT_EQ(j.entries.size(), 3u);
}

// The bounds of a journal, tried small: its size, its entries and its lines.
TEST(JournalText, AJournalPastItsBoundsIsRefused) {
  JournalLimits small;
  small.bytes = 300;
  small.entries = 3;
  small.line = 40;
  // These two lines are 23 and 14 bytes with their newlines, 37 together, which the size cases
  // below rely on.
  const std::string head = "dorplewander journal 1\nprogram 0.1.0\n";
  const std::string keys = journal_key_line(1, 0, 'a') + journal_key_line(2, 1, 'b') +
                           journal_key_line(3, 2, 'c');
  struct Case {
    std::string text;
    const char* why;  // null: read
  };
  // The cases come in pairs, on the limit and one past it. "settings " is 9 characters, so 31 more
  // make a line of 40 and 32 make 41; the newline is not counted. The last pair pads the 37 bytes
  // of head with 263 or 264 newlines, giving 300 or 301 bytes, and also shows that blank lines are
  // no error.
  const Case cases[] = {
      {head + keys, nullptr},
      {head + keys + journal_key_line(4, 3, 'd'), "line 6: more than 3 entries"},
      {head + "settings " + std::string(31, 'x') + "\n", nullptr},
      {head + "settings " + std::string(32, 'x') + "\n", "line 3: longer than 40 characters"},
      {head + std::string(300 - head.size(), '\n'), nullptr},
      {head + std::string(301 - head.size(), '\n'), "line 0: over 300 bytes"},
  };
  for (const Case& c : cases) {
    Journal j;
    std::string error;
    EXPECT_EQ(read_journal(c.text, &j, &error, small), c.why == nullptr) << c.text;
    if (c.why) {
      EXPECT_EQ(error.substr(0, std::string(c.why).size()), c.why) << c.text;
    }
  }
}

}  // namespace
