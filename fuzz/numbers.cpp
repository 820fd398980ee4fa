// The number parsers on any text: a refused text leaves 0, an accepted one gives
// the value an independent reading of the same grammar gives.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Common.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal, or "0x" hex with an optional '-' directly before the x; 32-bit wrap.
bool ReferenceInt(const std::string& text, uint32_t* value) {
  if (text.empty()) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  bool hex = false;
  if (text.size() >= 2 && (text[1] == 'x' || text[1] == 'X')) {
    // The x stands at index 1: after a '-' or a single '0'.
    if (text[0] != '-' && text[0] != '0') return false;
    hex = true;
    i = 2;
  }
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit;
    if (IsDigit(c))
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    v = (v * (hex ? 16 : 10) + static_cast<uint64_t>(digit)) & 0xFFFFFFFFu;
  }
  *value = static_cast<uint32_t>(text[0] == '-' ? (0x100000000ull - v) & 0xFFFFFFFFu : v);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);

  int parsed = 12345;
  bool ok = Kiln::StringToInt(text, &parsed);
  uint32_t expected = 0;
  Check(ok == ReferenceInt(text, &expected));
  Check(static_cast<uint32_t>(parsed) == (ok ? expected : 0u));

  double real = 99.0;
  bool realOk = Kiln::StringToDouble(text, &real);
  if (!realOk) {
    Check(real == 0.0);
  } else {
    // Accepted texts are digits with at most one '.', after an optional '-'.
    size_t start = text[0] == '-' ? 1 : 0;
    Check(text.find_first_not_of("0123456789.", start) == std::string::npos);
    Check(std::count(text.begin(), text.end(), '.') <= 1);
    if (std::isfinite(real)) {
      double reference = std::strtod(text.c_str(), nullptr);
      Check(std::fabs(real - reference) <= 1e-9 * std::fmax(1.0, std::fabs(reference)));
    }
  }

  if (size >= 4) {
    int32_t value;
    std::memcpy(&value, data, 4);
    std::string grouped = Kiln::FormatThousands(value);
    std::string digits;
    for (char c : grouped) {
      if (c != ',') digits += c;
    }
    Check(digits == std::to_string(value));
    int back = 0;
    Check(Kiln::StringToInt(digits, &back) && back == value);
  }
  return 0;
}
