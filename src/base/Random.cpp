/*
 * Keeps 624 words of state and hands them out one by one, each scrambled on the way out; once the
 * last is used, the next draw first rewrites the whole block in place. Seeding refills the block
 * and marks it used up.
 */
#include "base/Random.h"

namespace Kiln {

namespace {

constexpr uint32_t kDefaultSeed = 4357;
constexpr int kStateSize = 624;
constexpr int kShift = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;

struct Twister {
  uint32_t state[kStateSize] = {};
  int index = kStateSize;  // all words used: the next draw regenerates

  constexpr explicit Twister(uint32_t seed) { Seed(seed); }

  constexpr void Seed(uint32_t seed) {
    state[0] = seed;
    for (int i = 1; i < kStateSize; ++i) {
      state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<uint32_t>(i);
    }
    index = kStateSize;
  }

  void Regenerate() {
    for (int i = 0; i < kStateSize; ++i) {
      uint32_t y = (state[i] & kUpperMask) | (state[(i + 1) % kStateSize] & kLowerMask);
      // From i = 227 on, (i + 397) % 624 wraps to words this pass has already rewritten, so
      // changing the loop order or reading from a copy of the old block would change the sequence.
      state[i] = state[(i + kShift) % kStateSize] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
    }
    index = 0;
  }

  uint32_t Next() {
    if (index >= kStateSize) Regenerate();
    uint32_t y = state[index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
  }
};

// Constant-initialised, so the generator is seeded before any static constructor
// could draw from it.
constinit Twister gTwister(kDefaultSeed);

}  // namespace

void SeedRandom(uint32_t seed) { gTwister.Seed(seed == 0 ? kDefaultSeed : seed); }

uint32_t Rand() { return gTwister.Next() & 0x7FFFFFFFu; }

uint32_t RandBelow(uint32_t n) { return Rand() % n; }

}  // namespace Kiln
