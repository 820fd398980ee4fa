/*
 * Draws an index by walking running totals of the weights; the one-argument form forwards with
 * Rand.
 */
#include "game/data/WeightedChoice.h"

#include <algorithm>

#include "base/Random.h"

namespace Kiln {

int PickWeightedIndex(std::vector<int> weights, const RandomDraw& draw) {
  // 64 bits: many large weights must not wrap the sum.
  int64_t sum = 0;
  for (int weight : weights) sum += std::max(weight, 0);
  if (sum == 0) return -1;
  const int64_t r = static_cast<int64_t>(draw()) % sum;
  int64_t total = 0;
  // Weights 2, 0, 3 with r = 2 give totals 2, 2, 5, so index 2 is returned.
  for (size_t i = 0; i < weights.size(); ++i) {
    total += std::max(weights[i], 0);
    if (total > r) return static_cast<int>(i);
  }
  return -1;
}

int PickWeightedIndex(std::vector<int> weights) {
  return PickWeightedIndex(std::move(weights), [] { return Rand(); });
}

}  // namespace Kiln
