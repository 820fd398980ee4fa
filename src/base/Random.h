#pragma once
// The framework's random numbers: one process-wide Mersenne twister (MT19937)
// with 31-bit output. It holds seed 4357 before any code runs; start-up re-seeds
// it from the tick count and a played recording with its recorded seed, so that
// a recorded run repeats exactly. No lock: the main thread owns it.
#include <cstdint>

namespace Kiln {

void SeedRandom(uint32_t seed);  // 0 means 4357
uint32_t Rand();                 // 0 .. 2^31 - 1
uint32_t RandBelow(uint32_t n);  // Rand() modulo n; n must be at least 1

}  // namespace Kiln
