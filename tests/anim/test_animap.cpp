// The tile map model and the map file: building, setting and resetting
// squares, the reader's number and byte rules, refusal of damaged files,
// saving and re-reading.
#include "map_fixture.h"
#include "platform/stdlib16.h"

using namespace mapfix;

namespace {

// Walks x inside y although squares is indexed [x][y], so the string comes out row by row: square
// (x, y) is at y * width + x. Codes are raw bytes and may be zero, which is why the expected
// strings below are built with an explicit length.
std::string codes_of(const animap& m) {
  std::string s;
  for (int y = 0; y < m.height; y++)
    for (int x = 0; x < m.width; x++) s += char(m.squares[x][y].terrain);
  return s;
}

// What a map should hold after reading. names may be shorter than numicons or empty; codes is in
// the order of codes_of.
struct expected_map {
  int numicons, squaresize, width, height;
  std::vector<std::string> names;
  std::string codes;
};

// A failed ASSERT leaves this function only, not the calling test, so a loop over several files
// goes on to its next case. It stands first because squares is null in a map that was not built.
void expect_map(const animap& m, const expected_map& e, const std::string& what) {
  ASSERT_TRUE(m.built()) << what << ": " << m.error;
  EXPECT_EQ(m.numicons, e.numicons) << what;
  EXPECT_EQ(m.squaresize, e.squaresize) << what;
  EXPECT_EQ(m.width, e.width) << what;
  EXPECT_EQ(m.height, e.height) << what;
  // Runs over the expected names, so names left out of the expectation go unchecked.
  for (size_t i = 0; i < e.names.size(); i++) EXPECT_EQ(m.iconnames[i], e.names[i]) << what;
  EXPECT_EQ(codes_of(m), e.codes) << what;
  for (int x = 0; x < m.width; x++)
    for (int y = 0; y < m.height; y++) EXPECT_EQ(m.squares[x][y].state, m.squares[x][y].terrain);
}

// The fixture is made anew for every test, so the bare file names below land in a fresh working
// directory and cannot meet files of another test.
class Map : public ::testing::Test {
protected:
  tempdir dir;
};

}  // namespace

TEST_F(Map, NumbersBuildAnEmptyMap) {
  // The constructor that takes numbers keeps the low byte of the square size: 280 - 256 = 24. The
  // file reader instead refuses 256, as the damaged files show.
  animap& m = *keep(new animap(4, 24 + 256, 3, 2));
  ASSERT_TRUE(m.built()) << m.error;
  EXPECT_EQ(m.squaresize, 24);
  EXPECT_EQ(m.width, 3);
  EXPECT_EQ(m.height, 2);
  EXPECT_EQ(m.numicons, 4);
  for (int x = 0; x < 3; x++)
    for (int y = 0; y < 2; y++) {
      const animapsquare& s = m.squares[x][y];
      EXPECT_EQ(s.frame, nullptr);
      EXPECT_EQ(s.terrain | s.state, 0);
      EXPECT_EQ(s.occupants, nullptr);
    }
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(m.icons[i].head, nullptr);
    EXPECT_EQ(m.iconnames[i][0], 0);
  }
}

TEST_F(Map, NumbersOutOfRangeBuildNothing) {
  // In the last case both sides are within 4096, and only the product fails: 4096 * 1025 =
  // 4198400, one row of 4096 more than the limit of 4096 * 1024 = 4194304.
  struct { int numicons, squaresize, width, height; const char* error; } cases[] = {
      {0, 24, 40, 20, "icon count 0 is out of range (1 to 256)"},
      {257, 24, 40, 20, "icon count 257 is out of range (1 to 256)"},
      {4, 0, 40, 20, "square size 0 is out of range (1 to 255)"},
      {4, 24, 0, 20, "width 0 is out of range (1 to 4096)"},
      {4, 24, -40, 20, "width -40 is out of range (1 to 4096)"},
      {4, 24, 40, 4097, "height 4097 is out of range (1 to 4096)"},
      {4, 24, 4096, 1025, "width 4096 by height 1025 makes 4198400 squares, more than 4194304"},
  };
  for (auto& t : cases) {
    animap m(t.numicons, t.squaresize, t.width, t.height);
    EXPECT_FALSE(m.built());
    EXPECT_EQ(m.squares, nullptr);
    EXPECT_STREQ(m.error, t.error);
    // With squares null, these calls must return without touching a square; getting through them
    // is the check.
    EXPECT_EQ(m.isinsquare(0, 0, 0), nullptr);
    m.setsquare(0, 0, 0);
    m.reset();
    m.advance();
    m.draw(0, 0, 100, 100, 1, 1, HiddenPageOffs);
  }
}

TEST_F(Map, SetsquareSetsTerrainStateAndFrameInsideTheMapOnly) {
  animap* m = newmap(3, 2);
  m->icons[3] = *ring(2);
  // Starts the square on the second frame, so that the check for the head proves setsquare
  // restarts the animation.
  m->squares[1][1].frame = m->icons[3].head->next;
  m->setsquare(1, 1, 3);
  EXPECT_EQ(m->squares[1][1].terrain, 3);
  EXPECT_EQ(m->squares[1][1].state, 3);
  EXPECT_EQ(m->squares[1][1].frame, m->icons[3].head);
  // The map is 3 by 2 with 4 icons, so x = 3, y = 2 and code 4 are the first values outside.
  // unsigned(-1) is the largest unsigned value and stands for a negative coordinate. The last
  // entry aims a bad code at the square already set, which must keep its 3 at index 1 * 3 + 1 = 4.
  struct { unsigned x, y; uint8_t code; } ignored[] = {{3, 0, 1}, {0, 2, 1}, {unsigned(-1), 0, 1}, {0, 0, 4}, {1, 1, 255}};
  for (auto& t : ignored) {
    m->setsquare(t.x, t.y, t.code);
    EXPECT_EQ(codes_of(*m), std::string("\0\0\0\0\3\0", 6));
  }
}

TEST_F(Map, ResetRestoresStatesAndRestartsTerrain) {
  animap* m = newmap(3, 2);
  for (int i = 0; i < 4; i++) m->icons[i] = *ring(3);
  // x + y runs from 0 to 3 here, so every one of the four icons is used.
  for (int x = 0; x < 3; x++)
    for (int y = 0; y < 2; y++) m->setsquare(unsigned(x), unsigned(y), uint8_t((x + y) % 4));
  // Two ways for a state to stray from its terrain: an added bit, 1 becoming 0x11 at (0, 1), and
  // another plain code, 3 over terrain 2 at (2, 0). Reset must take the state from the terrain in
  // both.
  m->squares[0][1].state |= 0x10;
  m->squares[2][0].state = 3;
  m->advance();
  m->reset();
  for (int x = 0; x < 3; x++)
    for (int y = 0; y < 2; y++) {
      const animapsquare& s = m->squares[x][y];
      EXPECT_EQ(s.state, s.terrain);
      EXPECT_EQ(s.terrain, (x + y) % 4);
      EXPECT_EQ(s.frame, m->icons[s.terrain].head);
    }
}

TEST_F(Map, RandomizeDrawsOneCodePerSquareRowByRow) {
  animap* m = newmap(3, 2);
  // The draws differ enough to show the order: filled column by column, the same six would read
  // back as 0 2 2 1 3 1.
  const int draws[] = {0, 1, 2, 3, 2, 1};
  dw::random_force(draws, 6);
  m->randomize();
  EXPECT_EQ(codes_of(*m), std::string("\0\1\2\3\2\1", 6));
}

TEST_F(Map, WellFormedFilesRead) {
  const std::string codes("\0\1\1\0\1\0", 6);
  const expected_map two = {2, 24, 3, 2, {"grass", "wall"}, codes};
  // White space between codes is skipped, and a number ends at the first character that cannot
  // belong to it, so 2grass is 2 and then a name. A leading 0 means octal (010 is 8) and 0x
  // hexadecimal (0x10 is 16). The case of 256 icons uses code 255, the highest one possible, and
  // leaves its names unchecked.
  struct { const char* what; std::string text; expected_map want; } cases[] = {
      {"line feeds", "2\n24\n3\n2\ngrass\nwall\n" + codes, two},
      {"CR LF", "2\r\n24\r\n3\r\n2\r\ngrass\r\nwall\r\n" + std::string("\0\1\1\r\n\0\1\0", 8), two},
      {"tabs and spaces", " \t2 24\t3  2\tgrass \twall\t " + std::string("\0 \1\t\1\0\f\1\v\0", 11), two},
      {"codes over lines", "2 24 3 2 grass wall\n" + std::string("\0\n\1\n\1\n\0\n\1\n\0\n", 12), two},
      {"plus sign and a number ending at a letter", "+2 24 3 2grass wall " + codes, two},
      {"octal 010", "010 24 1 1 a b c d e f g h \3",
       {8, 24, 1, 1, {"a", "b", "c", "d", "e", "f", "g", "h"}, "\3"}},
      {"hex 0x10 and 0X18", "0x10 0X18 1 1 a b c d e f g h i j k l m n o p \17",
       {16, 24, 1, 1, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"}, "\17"}},
      {"the four numbers 4 24 40 20", "4 24 40 20 a b c d " + std::string(800, '\2'),
       {4, 24, 40, 20, {"a", "b", "c", "d"}, std::string(800, '\2')}},
      {"a name of 14 characters", "1 24 1 1 abcdefghijklmn " + std::string(1, '\0'),
       {1, 24, 1, 1, {"abcdefghijklmn"}, std::string(1, '\0')}},
      {"the largest sizes", "256 255 1 1 " + [] { std::string s; for (int i = 0; i < 256; i++) s += "n "; return s; }() + "\377",
       {256, 255, 1, 1, {}, "\377"}},
  };
  for (auto& t : cases) {
    write_bytes("test.map", t.text);
    animap* m = keep(new animap("test.map"));
    expect_map(*m, t.want, t.what);
  }
}

TEST_F(Map, DamagedFilesAreRefusedWithTheReason) {
  // A lone 0x counts as the number 0 and so fails on range, not as a non-number. The twenty nines
  // are reported as 1099511627776, which is 2 to the power 40: the reader caps a long number
  // instead of overflowing. Terrains count from 0, and a bad code is named by its square: index 4
  // in a width of 3 is (1, 1).
  struct { std::string text; const char* error; } cases[] = {
      {"", "icon count is missing (the file ends early)"},
      {"2 24 3", "height is missing (the file ends early)"},
      {"two 24 3 2", "icon count is not a number"},
      {"2 24 - 2", "width is not a number"},
      {"2 24 3 0x", "height 0 is out of range (1 to 4096)"},
      {"0 24 3 2", "icon count 0 is out of range (1 to 256)"},
      {"-1 24 3 2", "icon count -1 is out of range (1 to 256)"},
      {"257 24 3 2", "icon count 257 is out of range (1 to 256)"},
      {"2 0 3 2", "square size 0 is out of range (1 to 255)"},
      {"2 256 3 2", "square size 256 is out of range (1 to 255)"},
      {"2 24 0 2", "width 0 is out of range (1 to 4096)"},
      {"2 24 4097 2", "width 4097 is out of range (1 to 4096)"},
      {"2 24 3 -2", "height -2 is out of range (1 to 4096)"},
      {"2 24 3 99999999999999999999", "height 1099511627776 is out of range (1 to 4096)"},
      {"2 24 4096 4096", "width 4096 by height 4096 makes 16777216 squares, more than 4194304"},
      {"2 24 3 2 grass", "the name of terrain 1 is missing (the file ends early)"},
      {"2 24 3 2 grass abcdefghijklmno \1", "the name of terrain 1 is longer than 14 characters"},
      {"2 24 3 2 grass wall " + std::string("\1\0\1\0\1", 5),
       "the terrain code of square (2, 1) is missing (the file ends early)"},
      {"2 24 3 2 grass wall " + std::string("\1\0\1\0\2\1", 6),
       "the terrain code 2 of square (1, 1) is not below the icon count 2"},
      {"2 24 3 2 grass wall " + std::string("\1\0\1\377\0\0", 6), "the terrain code 255 of square (0, 1) is not below"},
  };
  for (auto& t : cases) {
    write_bytes("bad.map", t.text);
    animap m("bad.map");
    EXPECT_FALSE(m.built()) << t.text;
    EXPECT_EQ(m.squares, nullptr) << t.text;
    // rfind from position 0 finds the text only at the very start, so this is a prefix test. The
    // message may go on after the expected part, as it does for code 255.
    EXPECT_EQ(std::string(m.error).rfind(std::string("bad.map: ") + t.error, 0), 0u)
        << t.text << " gave: " << m.error;
  }
  animap missing("nowhere.map");
  EXPECT_FALSE(missing.built());
  EXPECT_STREQ(missing.error, "nowhere.map: cannot be opened: No such file or directory");
}

TEST_F(Map, SaveWritesTheFormatAndReadsBackTheSame) {
  animap* m = newmap(3, 2, 24, 4);
  const char* names[] = {"grass", "wall", "rock", "abcdefghijklmn"};
  for (int i = 0; i < 4; i++) m->loadicon(i, names[i]);  // no image files: empty icons
  const int codes[] = {0, 1, 2, 3, 0, 3};
  for (int i = 0; i < 6; i++) m->setsquare(unsigned(i % 3), unsigned(i / 3), uint8_t(codes[i]));
  m->squares[1][0].state = 0x11;  // states are never written
  m->save("out.map");
  // The header and names take 40 bytes, one item per line, and the six codes follow with no
  // separator and no line feed at the end, 46 in all. The length must be given because the codes
  // contain zeros.
  EXPECT_EQ(read_bytes("out.map"),
            std::string("4\n24\n3\n2\ngrass\nwall\nrock\nabcdefghijklmn\n\0\1\2\3\0\3", 46));
  animap* back = keep(new animap("out.map"));
  expect_map(*back, {4, 24, 3, 2, {"grass", "wall", "rock", "abcdefghijklmn"},
                     std::string("\0\1\2\3\0\3", 6)}, "round trip");
  // Sizes of zero leave the map unbuilt, and saving it must not even create the file.
  animap unbuilt(0, 0, 0, 0);
  unbuilt.save("none.map");
  EXPECT_EQ(fopen("none.map", "rb"), nullptr);
}

TEST_F(Map, TerrainIconsLoadAsCompiledBitmaps) {
  write_image("gr.drw", 24, 24, 5);
  // The second frame of the family gr: the name gets a 2 before the extension, while the first
  // frame has no number.
  write_image("gr2.drw", 24, 24, 6);
  write_bytes("icons.map", "2 24 2 1 gr none " + std::string("\0\1", 2));
  animap* m = keep(new animap("icons.map"));
  ASSERT_TRUE(m->built()) << m->error;
  animicon& gr = m->icons[0];
  ASSERT_NE(gr.head, nullptr);
  EXPECT_EQ(gr.head->next->next, gr.head);  // two frames
  EXPECT_EQ(gr.head->image.format, 1);
  EXPECT_EQ(m->icons[1].head, nullptr);  // a name without files stays empty
  EXPECT_EQ(m->squares[0][0].frame, gr.head);
  EXPECT_EQ(m->squares[1][0].frame, nullptr);
  EXPECT_STREQ(m->iconnames[1], "none");
}

TEST_F(Map, LoadRereadsIntoTheStorageItFits) {
  write_image("gr.drw", 24, 24, 5);
  write_bytes("a.map", "2 24 3 2 gr wall " + std::string("\0\1\1\0\1\0", 6));
  animap* m = keep(new animap("a.map"));
  ASSERT_TRUE(m->built());
  write_bytes("b.map", "2\r\n24\r\n3\r\n2\r\ngr\r\nrock\r\n" + std::string("\1\1\1\r\n\0\0\0", 8));
  // Spoils a state so that expect_map, which compares states with terrains, shows that load
  // rewrites both.
  m->squares[0][0].state = 0x10;
  EXPECT_EQ(m->load("b.map"), 0);
  expect_map(*m, {2, 24, 3, 2, {"gr", "rock"}, std::string("\1\1\1\0\0\0", 6)}, "load");
  EXPECT_EQ(m->icons[0].head->next->next, m->icons[0].head);  // frames appended
  EXPECT_EQ(m->squares[0][1].frame, m->icons[0].head);

  // b.map left 1 1 1 0 0 0. A refused load must keep that, and the last file below tests it
  // hardest: its header fits and five zeros are good codes, so storing them while reading would
  // wipe the first row before the missing sixth is noticed.
  const std::string before = codes_of(*m);
  struct { std::string text; const char* error; } refused[] = {
      {"3 24 3 2 a b c " + std::string(6, '\0'), "c.map: 3 by 2 squares with 3 terrain icons do not fit"},
      {"2 24 4 2 a b " + std::string(8, '\0'), "c.map: 4 by 2 squares with 2 terrain icons do not fit"},
      {"2 24 3 3 a b " + std::string(9, '\0'), "c.map: 3 by 3 squares with 2 terrain icons do not fit"},
      {"2 24 3 2 a b " + std::string(5, '\0'), "c.map: the terrain code of square (2, 1) is missing"},
  };
  for (auto& t : refused) {
    write_bytes("c.map", t.text);
    EXPECT_EQ(m->load("c.map"), -1);
    EXPECT_EQ(std::string(m->error).rfind(t.error, 0), 0u) << m->error;
    EXPECT_EQ(codes_of(*m), before);
    EXPECT_EQ(m->width, 3);
    EXPECT_EQ(m->height, 2);
    EXPECT_EQ(m->numicons, 2);
    EXPECT_STREQ(m->iconnames[1], "rock");
  }
  EXPECT_EQ(m->load("nowhere.map"), -1);
  EXPECT_STREQ(m->error, "nowhere.map: cannot be opened: No such file or directory");

  // Fewer icons and squares fit the storage, and the square size may change too. Square (1, 0)
  // held 1 before, so the 0 found there comes from this file.
  write_bytes("d.map", "1 12 2 1 gr " + std::string("\0\0", 2));  // smaller: taken
  EXPECT_EQ(m->load("d.map"), 0);
  EXPECT_TRUE(m->built());
  EXPECT_EQ(m->squaresize, 12);
  EXPECT_EQ(m->width, 2);
  EXPECT_EQ(m->height, 1);
  EXPECT_EQ(m->numicons, 1);
  EXPECT_EQ(m->squares[1][0].terrain, 0);

  // a.map is well formed, but an unbuilt map has no storage to fit it into, and load does not
  // allocate any.
  animap unbuilt(0, 0, 0, 0);
  EXPECT_EQ(unbuilt.load("a.map"), -1);
  EXPECT_EQ(unbuilt.squares, nullptr);
}

TEST(AnimapWrap, ColumnsAndRowsWrapBothWays) {
  animap m(1, 24, 5, 3);
  // One value serves as both column and row, against sizes 5 and 3. The C++ remainder keeps the
  // sign, so -6 % 5 is -1 and needs 5 added to give column 4, while -6 % 3 is already row 0.
  struct {
    int v, column, row;
  } cases[] = {
      {0, 0, 0}, {4, 4, 1}, {5, 0, 2}, {-1, 4, 2}, {-5, 0, 1}, {-6, 4, 0}, {12, 2, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m.wrapcolumn(c.v), c.column) << c.v;
    EXPECT_EQ(m.wraprow(c.v), c.row) << c.v;
    EXPECT_EQ(&m.square(c.v, c.v), &m.squares[c.column][c.row]) << c.v;
  }
  // An unbuilt map must answer 0 for any coordinate, where a plain remainder by a width of zero
  // would be undefined.
  animap empty(0, 0, 0, 0);
  EXPECT_EQ(empty.wrapcolumn(-7), 0);
  EXPECT_EQ(empty.wraprow(3), 0);
  // This map is a local and not handed to keep like those of newmap, so the test releases it
  // itself.
  m.release();
}
