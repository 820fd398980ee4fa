#pragma once
// The one check every reader of data files puts a number's text through, so that
// a damaged number is named rather than read as some other value.
#include <cstdint>
#include <string>

namespace Kiln {

// Why a number attribute's text is no number the program can take ("is not a
// number", "is out of range"); "" when it is one. Whole numbers are decimal
// within an int's range, or "0x" hexadecimal of at most 32 bits; fractions are
// decimal within the same range.
std::string DataIntProblem(const std::string& text);
std::string DataDoubleProblem(const std::string& text);
// The same for a number written in hexadecimal alone (a colour such as "FF8000"):
// at most 8 hexadecimal digits, after an optional "0x". When it is one, *value
// (when given) gets it.
std::string DataHexProblem(const std::string& text, uint32_t* value = nullptr);

}  // namespace Kiln
