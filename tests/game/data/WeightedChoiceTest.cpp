// The weighted choice: exact picks for given draws, weights of 0 and below, and
// the spread of picks from the seeded framework generator.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Random.h"
#include "game/data/WeightedChoice.h"

namespace gametest {
namespace {

using Kiln::PickWeightedIndex;

// Hands out the given values in turn.
Kiln::RandomDraw Sequence(std::vector<uint32_t> values) {
  // The position is on the heap because copies of the returned callable must share one count; a
  // copied counter would start its own sequence. After the last value it wraps to the first.
  auto next = std::make_shared<size_t>(0);
  return [values, next] { return values[(*next)++ % values.size()]; };
}

TEST(WeightedChoiceTest, ExactPicksForGivenDraws) {
  struct Case {
    const char* what;
    std::vector<int> weights;
    std::vector<uint32_t> draws;
    std::vector<int> picks;
  };
  // The picks match the draw modulo the sum of the positive weights, walked through in index
  // order: with {1, 3}, draw 4 leaves 0 and picks index 0, while 1 to 3 pick index 1. With no
  // positive weight the pick is -1.
  const Case cases[] = {
      {"even pair", {1, 1}, {0, 1, 2, 3}, {0, 1, 0, 1}},
      {"one in four", {1, 3}, {0, 1, 2, 3, 4}, {0, 1, 1, 1, 0}},
      {"zero in the middle", {2, 0, 2}, {0, 1, 2, 3, 2147483647}, {0, 0, 2, 2, 2}},
      {"only the second", {0, 5}, {0, 4, 5, 99}, {1, 1, 1, 1}},
      {"negative counts as 0", {-5, 2, -1}, {0, 1, 7}, {1, 1, 1}},
      {"no weight", {}, {0, 1}, {-1, -1}},
      {"all zero", {0, 0, 0}, {0, 1}, {-1, -1}},
      {"sum past 32 bits", {INT_MAX, INT_MAX}, {0, 2147483646, 2147483647}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    Kiln::RandomDraw draw = Sequence(c.draws);
    std::vector<int> picks;
    for (size_t i = 0; i < c.picks.size(); ++i) picks.push_back(PickWeightedIndex(c.weights, draw));
    EXPECT_EQ(picks, c.picks) << c.what;
  }
}

TEST(WeightedChoiceTest, SeededGeneratorSpreadsPicksByWeight) {
  constexpr int kDraws = 40000;
  auto count = [](const std::vector<int>& weights) {
    std::vector<int> hits(weights.size(), 0);
    // The result is used as an index unchecked, so the weights passed here need at least one above
    // 0.
    for (int i = 0; i < kDraws; ++i) ++hits[PickWeightedIndex(weights)];
    return hits;
  };
  Kiln::SeedRandom(20261212);
  const std::vector<int> quarter = count({1, 3});
  // 10000 hits are expected, give or take 400.
  EXPECT_NEAR(quarter[0], kDraws / 4, kDraws / 100) << "index 0 on a quarter of the draws";

  // This count goes on from where the first left the generator, so changing kDraws shifts its
  // picks too.
  const std::vector<int> gap = count({2, 0, 2});
  EXPECT_EQ(gap[1], 0) << "a weight of 0 is never drawn";
  EXPECT_NEAR(gap[0], kDraws / 2, kDraws / 100);

  // The same seed gives the same picks, so a recorded run repeats them.
  auto picks = [] {
    std::vector<int> list;
    for (int i = 0; i < 50; ++i) list.push_back(PickWeightedIndex({3, 1, 4, 1, 5}));
    return list;
  };
  Kiln::SeedRandom(77);
  const std::vector<int> first = picks();
  // Without seeding again, the second list would continue the sequence instead of repeating it.
  Kiln::SeedRandom(77);
  EXPECT_EQ(picks(), first);
  Kiln::SeedRandom(0);
}

}  // namespace
}  // namespace gametest
