#pragma once
// A reduced fraction, used for aspect ratios.
#include <cstdint>

namespace Kiln {

class Ratio {
 public:
  Ratio() = default;
  Ratio(int32_t numerator, int32_t denominator) { Set(numerator, denominator); }

  // Stores both divided by their greatest common divisor. Both 0 stays 0/0.
  void Set(int32_t numerator, int32_t denominator);

  bool operator==(const Ratio&) const = default;

  int32_t mNumerator = 1;
  int32_t mDenominator = 1;
};

}  // namespace Kiln
