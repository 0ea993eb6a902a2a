#include <gtest/gtest.h>

#include <array>

#include "game/Random.h"

// The first values of a fixed seed, worked out by hand from seed := seed * 134775813 + 1
// and "below k" := (seed * k) >> 32. A change to either constant moves every snowman.
TEST(RandomTest, FirstValuesOfAFixedSeed) {
  Randomize(0, 0);  // no counter: the millisecond clock, here 0
  EXPECT_EQ(RandSeed, 0u);
  EXPECT_EQ(Random(1000), 0);  // seed 1: 1 * 1000 >> 32 = 0
  EXPECT_EQ(RandSeed, 1u);
  EXPECT_EQ(Random(1000), 31);  // seed 134775814: 134775814000 >> 32 = 31
  EXPECT_EQ(RandSeed, 134775814u);
  // seed 134775814 * 134775813 + 1 mod 2^32 = 3698175007
  EXPECT_EQ(Random(800), 688);  // 3698175007 * 800 >> 32 = 688
  EXPECT_EQ(RandSeed, 3698175007u);
}

TEST(RandomTest, SeedTakesTheLowBitsOfTheCounter) {
  Randomize(0x1'2345'6789ull, 77);
  EXPECT_EQ(RandSeed, 0x23456789u);
  Randomize(0, 77);
  EXPECT_EQ(RandSeed, 77u);
}

TEST(RandomTest, ValuesStayBelowTheRangeAndCoverIt) {
  Randomize(12345, 0);
  std::array<int, 15> seen{};
  for (int i = 0; i < 3000; ++i) {
    const int32_t v = Random(15);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 15);
    ++seen[v];
  }
  for (int count : seen) EXPECT_GT(count, 100);
}
