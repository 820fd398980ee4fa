#include "base/Random.h"
#include "base/Ratio.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>

namespace {

using namespace Kiln;

// Drawn during static initialisation, before main: the generator must already
// hold its start-up seed by then.
const uint32_t kFirstDrawAtStart = Rand();

TEST(Random, StartsSeededWith4357) { EXPECT_EQ(kFirstDrawAtStart, 2146374468u); }

TEST(Random, KnownOutputs) {
  SeedRandom(4357);
  const uint32_t expected[] = {2146374468u, 699692587u, 1213834231u, 1920714022u, 994957275u};
  for (uint32_t value : expected) EXPECT_EQ(Rand(), value);

  SeedRandom(0);  // 0 stands for 4357
  for (uint32_t value : expected) EXPECT_EQ(Rand(), value);

  // The reference generator's 10,000th output for its default seed, less its top bit.
  SeedRandom(5489);
  uint32_t value = 0;
  for (int i = 0; i < 10000; ++i) value = Rand();
  EXPECT_EQ(value, 1976176347u);
}

// Across many regenerations of the state the sequence is the standard one with
// the top bit cleared.
TEST(Random, MatchesTheStandardTwisterWith31Bits) {
  for (uint32_t seed : {1u, 12345u, 0xFFFFFFFFu}) {
    SeedRandom(seed);
    std::mt19937 reference(seed);
    for (int i = 0; i < 3000; ++i) {
      uint32_t value = Rand();
      ASSERT_EQ(value, reference() & 0x7FFFFFFFu) << "seed " << seed << " draw " << i;
      ASSERT_LT(value, 0x80000000u);
    }
  }
}

TEST(Random, RandBelowStaysInRange) {
  SeedRandom(99);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(RandBelow(1), 0u);
  std::set<uint32_t> seen;
  for (int i = 0; i < 1000; ++i) {
    uint32_t value = RandBelow(6);
    ASSERT_LT(value, 6u);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST(Ratio, ReducesByTheGreatestCommonDivisor) {
  struct Case {
    int32_t num, den, wantNum, wantDen;
  };
  const Case cases[] = {
      {800, 600, 4, 3}, {0, 5, 0, 1}, {1920, 1080, 16, 9}, {7, 3, 7, 3}, {640, 480, 4, 3}, {INT_MIN, INT_MIN, 1, 1},
  };
  for (const Case& c : cases) {
    Ratio ratio;
    ratio.Set(c.num, c.den);
    EXPECT_EQ(ratio.mNumerator, c.wantNum) << c.num << "/" << c.den;
    EXPECT_EQ(ratio.mDenominator, c.wantDen) << c.num << "/" << c.den;
  }
  EXPECT_EQ(Ratio(), Ratio(1, 1));
  EXPECT_EQ(Ratio().mNumerator, 1);
}

}  // namespace
