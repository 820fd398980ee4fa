#include "base/Ratio.h"

namespace Kiln {

void Ratio::Set(int32_t numerator, int32_t denominator) {
  // Euclid on the signed values; 64-bit so that the most negative int cannot trap.
  int64_t a = numerator, b = denominator;
  while (b != 0) {
    int64_t r = a % b;
    a = b;
    b = r;
  }
  if (a == 0) {  // both 0: there is no divisor
    mNumerator = numerator;
    mDenominator = denominator;
    return;
  }
  mNumerator = static_cast<int32_t>(numerator / a);
  mDenominator = static_cast<int32_t>(denominator / a);
}

}  // namespace Kiln
