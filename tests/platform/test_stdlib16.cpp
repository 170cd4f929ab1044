// random, randomize and atoi: range and evenness of random, the 16-bit
// atoi table, seeding and the forced-results hook.
#include <gtest/gtest.h>

#include <climits>

#include "platform/stdlib16.h"

namespace {

// Tests the random source and the 16-bit atoi against fixed expectations. The generator's state is
// global, so the tests that depend on a particular sequence seed it first, and the statistical
// checks give the same result on each run.
TEST(Random, StaysInRangeAndIsEvenOverSix) {
  dw::srandom16(1234);
  int counts[6] = {};
  constexpr int N = 60000;
  for (int i = 0; i < N; ++i) {
    const int r = dw::random(6);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 6);
    ++counts[r];
  }
  for (int c : counts) {  // 10000 expected each; 5 sigma is about 456
    EXPECT_GT(c, 9500);
    EXPECT_LT(c, 10500);
  }
  for (int n : {1, 2, 10, 19, 26, 32767}) {
    int lo = INT_MAX, hi = INT_MIN;
    for (int i = 0; i < 20000; ++i) {
      const int r = dw::random(n);
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
    EXPECT_GE(lo, 0) << n;
    EXPECT_LE(hi, n - 1) << n;
    // Both ends are demanded for small ranges alone. With n = 26, 20000 draws are practically
    // certain to hit them, but with n = 32767 a given value is missed about half the time.
    if (n <= 26) {
      EXPECT_EQ(lo, 0) << n;
      EXPECT_EQ(hi, n - 1) << n;
    }
  }
}

TEST(Random, SameSeedSameSequence) {
  auto run = [](unsigned seed) {
    dw::srandom16(seed);
    std::vector<int> v;
    for (int i = 0; i < 50; ++i) v.push_back(dw::random(32768));
    return v;
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
  // random(32768) is the raw source: all 15 bits get used.
  dw::srandom16(99);
  int ored = 0;
  for (int i = 0; i < 1000; ++i) ored |= dw::random(32768);
  EXPECT_EQ(ored, 32767);
}

TEST(Random, ForcedResultsComeFirstThenTheSource) {
  dw::srandom16(5);
  const int a = dw::random(100), b = dw::random(100);
  dw::srandom16(5);
  const int forced[] = {3, 99, 0};
  dw::random_force(forced, 3);
  EXPECT_EQ(dw::random(6), 3);
  // 99 lies outside random(2)'s range, which shows that a forced result is handed back as it is,
  // not reduced to the range asked for.
  EXPECT_EQ(dw::random(2), 99);
  EXPECT_EQ(dw::random(10), 0);
  EXPECT_EQ(dw::random(100), a);  // the source was not advanced
  EXPECT_EQ(dw::random(100), b);
}

TEST(Atoi, Table) {
  struct Case {
    const char* text;
    int value;
  };
  // Values wrap modulo 65536 into the signed 16-bit range: -32769 + 65536 = 32767, and 4294967297
  // is 65536 * 65536 + 1, which leaves 1.
  const Case cases[] = {
      {"0", 0},          {"35", 35},          {"  \t\n42", 42},     {"+17", 17},
      {"-5", -5},        {"12abc", 12},       {"abc", 0},           {"", 0},
      {"-", 0},          {" - 3", 0},         {"32767", 32767},     {"32768", -32768},
      {"40000", 40000 - 65536}, {"65535", -1},  {"65536", 0},       {"65537", 1},
      {"-32768", -32768}, {"-32769", 32767},  {"4294967297", 1},    {"007", 7},
      {"3.9", 3},        {"--4", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(dw::atoi(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
