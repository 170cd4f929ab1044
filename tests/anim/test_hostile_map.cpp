// Hostile map files: header numbers far too large for their fields, sizes
// whose product overflows, negative and zero sizes, too few code bytes,
// files cut short at every byte, terrain names that are paths. Each is refused with a reason, by the file
// constructor and by re-reading into an existing map, which then keeps
// what it held.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "map_fixture.h"

using namespace mapfix;

namespace {

class HostileMap : public ::testing::Test {
 protected:
  tempdir dir;
};

std::string codes(size_t n) {
  std::string c;
  for (size_t i = 0; i < n; ++i) c += char(i % 2);
  return c;
}

std::string terrain_of(const animap& m) {
  std::string t;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) t += char(m.squares[x][y].terrain);
  return t;
}

// A built 4 x 3 map with two terrains, kept until the program ends.
animap* existing() {
  write_bytes("good.map", "2 24 4 3 grass wall " + std::string("\1\0\1\0\0\1\0\1\1\1\0\0", 12));
  animap* m = keep(new animap("good.map"));
  EXPECT_TRUE(m->built()) << m->error;
  return m;
}

// Refused by both readers; the existing map keeps its sizes, names and codes.
void expect_refused(const std::string& text, const std::string& why) {
  SCOPED_TRACE(why);
  animap* m = existing();
  const std::string before = terrain_of(*m);
  write_bytes("bad.map", text);
  animap fresh("bad.map");
  EXPECT_FALSE(fresh.built());
  EXPECT_EQ(fresh.squares, nullptr);
  EXPECT_EQ(std::string(fresh.error).rfind("bad.map: " + why, 0), 0u) << fresh.error;
  EXPECT_EQ(m->load("bad.map"), -1);
  EXPECT_NE(m->error[0], 0);
  EXPECT_EQ(m->width, 4);
  EXPECT_EQ(m->height, 3);
  EXPECT_EQ(m->numicons, 2);
  EXPECT_STREQ(m->iconnames[1], "wall");
  EXPECT_EQ(terrain_of(*m), before);
}

TEST_F(HostileMap, HostileFilesAreRefusedWithTheReason) {
  struct { std::string text; const char* why; } cases[] = {
      // Header numbers far too large for their fields.
      {"3333333333 24 3 2", "icon count 3333333333 is out of range (1 to 256)"},
      {"2 3333333333 3 2", "square size 3333333333 is out of range (1 to 255)"},
      {"2 24 3333333333 2", "width 3333333333 is out of range (1 to 4096)"},
      {"2 24 3 3333333333", "height 3333333333 is out of range (1 to 4096)"},
      {"2 24 3 -3333333333", "height -3333333333 is out of range (1 to 4096)"},
      {"2 24 3 0x7fffffffffffffffffff", "height 1099511627776 is out of range (1 to 4096)"},
      // Fields that would wrap: 8 bits for the square size, 16 for the sizes.
      {"2 280 3 2", "square size 280 is out of range (1 to 255)"},
      {"2 24 65536 2", "width 65536 is out of range (1 to 4096)"},
      {"2 24 3 65537", "height 65537 is out of range (1 to 4096)"},
      {"257 24 3 2", "icon count 257 is out of range (1 to 256)"},
      // width x height beyond 16 and 32 bits.
      {"2 24 4096 1025", "width 4096 by height 1025 makes 4198400 squares, more than 4194304"},
      {"2 24 0x10000 0x10000", "width 65536 is out of range"},
      {"2 24 4096 4096", "width 4096 by height 4096 makes 16777216 squares"},
      // Zero and negative sizes.
      {"0 24 3 2", "icon count 0 is out of range"},
      {"2 0 3 2", "square size 0 is out of range"},
      {"2 24 0 2", "width 0 is out of range"},
      {"2 24 3 0", "height 0 is out of range"},
      {"2 -24 3 2", "square size -24 is out of range"},
      {"2 24 -3 2", "width -3 is out of range"},
      {"-2 24 3 2", "icon count -2 is out of range"},
      {"2 24 -0 2", "width 0 is out of range"},
      // Fewer code bytes than width x height.
      {"2 24 3 2 a b", "the terrain code of square (0, 0) is missing (the file ends early)"},
      {"2 24 3 2 a b " + codes(1), "the terrain code of square (1, 0) is missing"},
      {"2 24 3 2 a b " + codes(5), "the terrain code of square (2, 1) is missing"},
      {"2 24 3 2 a b " + std::string("\1 \0 \1\r\n\t\0\v\f", 11),
       "the terrain code of square (1, 1) is missing"},
      {"2 24 300 1 a b " + codes(299), "the terrain code of square (299, 0) is missing"},
      // Names: missing, too long, holding a zero byte.
      {"2 24 3 2 a", "the name of terrain 1 is missing"},
      {"2 24 3 2 a bbbbbbbbbbbbbbb " + codes(6), "the name of terrain 1 is longer than 14"},
      {"1 24 1 1 " + std::string("\0\0x;\1a\n\0", 8), "the name of terrain 0 holds a zero byte"},
      {"2 24 3 2 a " + std::string("b\0c ", 4) + codes(6), "the name of terrain 1 holds a zero byte"},
      // Names that would reach outside the data directory or name a hidden file.
      {"2 24 3 2 a /tmp/ab " + codes(6), "the name of terrain 1 is not a plain file name"},
      {"2 24 3 2 a sub/b " + codes(6), "the name of terrain 1 is not a plain file name"},
      {"2 24 3 2 .. b " + codes(6), "the name of terrain 0 is not a plain file name"},
      {"2 24 3 2 a b..c " + codes(6), "the name of terrain 1 is not a plain file name"},
      {"2 24 3 2 a .b " + codes(6), "the name of terrain 1 is not a plain file name"},
      // Codes without a terrain.
      {"2 24 3 2 a b " + std::string("\0\1\2\0\0\0", 6), "the terrain code 2 of square (2, 0)"},
      {"1 24 1 1 a \377", "the terrain code 255 of square (0, 0)"},
  };
  for (const auto& c : cases) expect_refused(c.text, c.why);
}

// Only a regular file is read: a FIFO would hang the reader, a directory
// reads as nothing.
TEST_F(HostileMap, WhatIsNotARegularFileIsRefusedWithTheReason) {
  struct { const char* name; void (*make)(const char*); const char* why; } cases[] = {
      {"dir.map", [](const char* n) { ASSERT_EQ(mkdir(n, 0755), 0); }, "cannot be opened: Is a directory"},
      {"fifo.map", [](const char* n) { ASSERT_EQ(mkfifo(n, 0644), 0); }, "cannot be opened: not a regular file"},
      {"loop.map", [](const char* n) { ASSERT_EQ(symlink(n, n), 0); }, "cannot be opened: Too many levels of symbolic links"},
      {"missing.map", [](const char*) {}, "cannot be opened: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(c.name);
    animap* m = existing();
    animap fresh(c.name);
    EXPECT_FALSE(fresh.built());
    EXPECT_EQ(std::string(fresh.error), std::string(c.name) + ": " + c.why);
    EXPECT_EQ(m->load(c.name), -1);
    EXPECT_EQ(std::string(m->error), std::string(c.name) + ": " + c.why);
  }
}

TEST_F(HostileMap, CutShortAtEveryByteOffsetIsRefused) {
  write_image("grass.drw", 24, 24, 5);
  const std::string whole = "2\n24\n5\n3\ngrass\nwall\n" + codes(15);
  write_bytes("whole.map", whole);
  animap* full = keep(new animap("whole.map"));
  ASSERT_TRUE(full->built()) << full->error;
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    animap* m = existing();
    const std::string before = terrain_of(*m);
    write_bytes("cut.map", whole.substr(0, cut));
    animap fresh("cut.map");
    EXPECT_FALSE(fresh.built());
    EXPECT_NE(std::string(fresh.error).find("the file ends early"), std::string::npos)
        << fresh.error;
    EXPECT_EQ(m->load("cut.map"), -1);
    EXPECT_EQ(terrain_of(*m), before);
  }
}

}  // namespace
