#include "files/DataNumbers.h"

#include <climits>
#include <cmath>

#include "base/Common.h"

namespace Kiln {

std::string DataIntProblem(const std::string& text) {
  int value = 0;
  if (!StringToInt(text, &value)) return "is not a number";
  // The reader wraps a long number at 32 bits: the digits decide the range.
  const bool negative = text[0] == '-';
  size_t at = negative ? 1 : 0;
  const bool hex = text.size() > at + 1 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
  // The reader also takes an 'x' right after a '-' ("-x5"): no number of a data file.
  if (!hex && text.find_first_of("xX") != std::string::npos) return "is not a number";
  if (hex) at += 2;
  // The reader takes a lone "-" and a bare "0x" as 0: with no digit they are no number.
  if (at == text.size()) return "is not a number";
  while (at < text.size() && text[at] == '0') ++at;
  const std::string digits = text.substr(at);
  if (hex) return digits.size() > 8 ? "is out of range" : "";
  if (digits.size() > 10) return "is out of range";
  const long long magnitude = digits.empty() ? 0 : std::stoll(digits);
  return magnitude > (negative ? -static_cast<long long>(INT_MIN) : INT_MAX) ? "is out of range" : "";
}

std::string DataDoubleProblem(const std::string& text) {
  double value = 0;
  if (!StringToDouble(text, &value)) return "is not a number";
  return std::fabs(value) > INT_MAX ? "is out of range" : "";
}

std::string DataHexProblem(const std::string& text, uint32_t* value) {
  const bool prefixed = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = text.substr(prefixed ? 2 : 0);
  int number = 0;
  if (digits.empty() || !StringToInt("0x" + digits, &number)) return "is not a number";
  if (DataIntProblem("0x" + digits) != "") return "is out of range";
  if (value != nullptr) *value = static_cast<uint32_t>(number);
  return "";
}

}  // namespace Kiln
