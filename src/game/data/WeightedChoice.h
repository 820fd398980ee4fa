#pragma once
// The game's weighted random choice: customer groups, dishes and other outcomes
// picked in proportion to integer weights.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kiln {

// A value 0 .. 2^31 - 1 from a random generator.
using RandomDraw = std::function<uint32_t()>;

// An index drawn with probability in proportion to its weight: r = draw() modulo
// the sum of the weights, then the first index whose running total exceeds r.
// -1 when there is no weight or they sum to 0. A weight of 0 is never drawn, and
// neither is a negative one, which counts as 0.
int PickWeightedIndex(std::vector<int> weights, const RandomDraw& draw);
// The same from the framework's generator (Kiln::Rand), seeded at start-up and
// by a played recording, so that recorded runs repeat their picks.
int PickWeightedIndex(std::vector<int> weights);

// The game's log is switched off: shops and result windows pass their summaries
// here and nothing is kept.
inline void DiscardLogLine(std::string /*line*/) {}

}  // namespace Kiln
