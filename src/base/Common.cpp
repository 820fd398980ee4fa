/*
 * Converts, parses, formats and searches text, and joins file paths or takes them apart, working
 * only on the characters given. The functions share no changing state: results come back as new
 * strings, or through out parameters for the Into forms and the number parsers. Case changes and
 * the search that ignores case rest on two ASCII-only helpers, StrFormat hands its arguments to
 * StrFormatV, and the file name functions split at the last separator of either kind.
 */
#include "base/Common.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace Kiln {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// --- Text -------------------------------------------------------------------------

std::string StringToUpper(const std::string& text) {
  std::string result = text;
  for (char& c : result) c = AsciiUpper(c);
  return result;
}

std::string StringToLower(const std::string& text) {
  std::string result = text;
  for (char& c : result) c = AsciiLower(c);
  return result;
}

std::u16string StringToWide(const std::string& text) {
  std::u16string result;
  StringToWideInto(text, result);
  return result;
}

std::u16string& StringToWideInto(const std::string& text, std::u16string& out) {
  out.resize(text.size());
  // The cast stops a signed char from being sign-extended: byte 0xE9 must give U+00E9, not U+FFE9.
  for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}

std::string WideToString(const std::u16string& text) {
  std::string result;
  WideToStringInto(text, result);
  return result;
}

std::string& WideToStringInto(const std::u16string& text, std::string& out) {
  out.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] > 0xFF) {
      out.clear();  // no byte stands for it: the text as a whole cannot be converted
      return out;
    }
    out[i] = static_cast<char>(static_cast<unsigned char>(text[i]));
  }
  return out;
}

std::string CopyToAppString(const std::string& text) { return text; }

std::string Trim(const std::string& text) {
  static const char kBlanks[] = " \t\n\v\f\r";
  size_t first = text.find_first_not_of(kBlanks);
  // Empty or all-blank text ends here; substr with npos as its start would throw.
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool StringToInt(const std::string& text, int* out) {
  *out = 0;
  if (text.empty()) return false;
  size_t start = 0;
  bool negative = false;
  if (text[0] == '-') {
    negative = true;
    start = 1;
  }
  // Unsigned, so that a long number wraps at 32 bits instead of overflowing.
  uint32_t base = 10;
  uint32_t value = 0;
  for (size_t i = start; i < text.size(); ++i) {
    char c = text[i];
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else if ((c == 'x' || c == 'X') && i == 1 && value == 0) {
      // The prefix counts only at index 1 with the value still 0: "0x1F" reads 0, switches to base
      // 16, then gives 1 and 1 * 16 + 15 = 31, while "12x" fails.
      base = 16;
      continue;
    } else {
      return false;
    }
    // Wraps modulo 2^32: "4294967295" ends as 0xFFFFFFFF, which is stored as -1.
    value = value * base + digit;
  }
  if (negative) value = 0u - value;
  *out = static_cast<int>(value);  // two's complement by definition since C++20
  return true;
}

bool StringToDouble(const std::string& text, double* out) {
  *out = 0.0;
  if (text.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-') {
    negative = true;
    i = 1;
  }
  double value = 0.0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      value = value * 10.0 + (c - '0');
    } else if (c == '.') {
      ++i;
      break;
    } else {
      return false;
    }
  }
  double scale = 0.1;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    // Each digit weighs a tenth of the one before it: "2.75" gives 2 + 7 * 0.1 + 5 * 0.01, with
    // the rounding of binary floating point.
    value += (c - '0') * scale;
    scale /= 10.0;
  }
  *out = negative ? -value : value;
  return true;
}

uint64_t TextDigest(const std::string& text) {
  uint64_t digest = 14695981039346656037ull;
  // The cast makes bytes from 0x80 up give the same digest whether the compiler's char is signed
  // or not.
  for (const char c : text) digest = (digest ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return digest;
}

std::string FormatThousands(int64_t value) {
  // The digit loop runs only while magnitude is above zero, so it would give no text for 0.
  if (value == 0) return "0";
  // Unsigned so that the most negative value has a magnitude.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string reversed;
  for (int position = 0; magnitude > 0; ++position, magnitude /= 10) {
    // Digits are gathered from the right, with a comma before the 4th, the 7th and so on: 1234567
    // builds "765,432,1", which is reversed at the end. The minus sign is therefore added last.
    if (position > 0 && position % 3 == 0) reversed += ',';
    reversed += static_cast<char>('0' + magnitude % 10);
  }
  if (value < 0) reversed += '-';
  return std::string(reversed.rbegin(), reversed.rend());
}

// --- Formatting -------------------------------------------------------------------

std::string StrFormatV(const char* format, va_list args) {
  if (format == nullptr) return std::string();
  constexpr int kStackLimit = 160;           // most texts are short: no heap buffer for them
  constexpr int kCapacityCeiling = 1000000;  // doubling stops once past this
  char stackText[kStackLimit + 1];

  // Every attempt formats from its own copy: a list that one call has consumed
  // cannot be walked again.
  va_list attempt;
  va_copy(attempt, args);
  int count = std::vsnprintf(stackText, sizeof stackText, format, attempt);
  va_end(attempt);
  if (count < 0) return std::string();
  // vsnprintf returns the full length even when it cuts the text, so a count up to 160 means the
  // stack text is whole, and a larger one tells how much room the second pass needs.
  if (count <= kStackLimit) return std::string(stackText, static_cast<size_t>(count));

  // A count of 500 takes the capacity through 320 to 640, but only 500 characters and the
  // terminator are allocated; a count of 2,000,000 is cut at 1,310,720, the first doubling past
  // the ceiling.
  int capacity = kStackLimit;
  while (count > capacity && capacity < kCapacityCeiling) capacity *= 2;
  int length = std::min(count, capacity);  // longer texts are cut at the last capacity
  std::vector<char> heapText(static_cast<size_t>(length) + 1);
  va_copy(attempt, args);
  std::vsnprintf(heapText.data(), heapText.size(), format, attempt);
  va_end(attempt);
  return std::string(heapText.data(), static_cast<size_t>(length));
}

std::string StrFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = StrFormatV(format, args);
  va_end(args);
  return text;
}

int FindNoCase(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr) return -1;
  std::string_view haystack(text), needle(pattern);
  // An empty pattern matches at index 0 of a non-empty text, since j already equals its size; an
  // empty text never enters the loop.
  for (size_t i = 0; i < haystack.size(); ++i) {
    size_t j = 0;
    while (j < needle.size() && i + j < haystack.size() && AsciiLower(haystack[i + j]) == AsciiLower(needle[j])) {
      ++j;
    }
    if (j == needle.size()) return static_cast<int>(i);
  }
  return -1;
}

// --- Paths ------------------------------------------------------------------------

std::string ResolvePath(const std::string& path, const std::string& baseDir) {
  if (path.size() >= 2 && path[1] == ':') return path;

  // One backslash in either input makes the whole result use backslashes; the replace at the end
  // converts the other kind.
  bool backslashes = path.find('\\') != std::string::npos || baseDir.find('\\') != std::string::npos;
  const char sep = backslashes ? '\\' : '/';
  const char other = backslashes ? '/' : '\\';

  std::string drive;
  std::string folder = baseDir;
  if (folder.size() >= 2 && folder[1] == ':') {
    drive = folder.substr(0, 2);
    folder.erase(0, 2);
  }
  if (!folder.empty() && !IsSeparator(folder.back())) folder += sep;

  // Only the leading "." and ".." components are folded into the folder; the
  // first ordinary component ends the walk.
  std::string rest = path;
  while (!folder.empty()) {
    size_t cut = rest.find_first_of("\\/");
    if (cut == std::string::npos) break;
    std::string component = rest.substr(0, cut);
    rest.erase(0, cut + 1);

    if (component == "..") {
      size_t finalSep = folder.size() - 1;  // the folder always ends in a separator here
      // With finalSep 0, finalSep - 1 would wrap to npos and the search would find the final
      // separator itself.
      size_t before = finalSep == 0 ? std::string::npos : folder.find_last_of("\\/", finalSep - 1);
      size_t lastStart = before == std::string::npos ? 0 : before + 1;
      if (folder.compare(lastStart, finalSep - lastStart, "..") == 0) {
        // A folder that already ends in ".." has no name to drop, so one more level is added: base
        // ".." with path "../a" gives "../../a".
        folder += "..";
        folder += sep;
      } else {
        // Drops the last folder name with its separator: for path "..\img\a.png" and base
        // "C:\game\data", "\game\data\" becomes "\game\", then "img" is added and ends the walk,
        // giving "C:\game\img\a.png".
        folder.erase(lastStart);
      }
    } else if (component.empty()) {
      folder.assign(1, sep);  // the path is rooted
      break;
    } else if (component == ".") {
      // nothing to do
    } else {
      folder += component;
      folder += sep;
      break;
    }
  }

  std::string result = drive + folder + rest;
  std::replace(result.begin(), result.end(), other, sep);
  return result;
}

namespace {

// Position of the last separator of either kind, -1 when there is none.
long LastSeparator(const std::string& path) {
  size_t pos = path.find_last_of("\\/");
  return pos == std::string::npos ? -1 : static_cast<long>(pos);
}

}  // namespace

std::string GetFileBaseName(const std::string& path) {
  long sep = LastSeparator(path);
  size_t dotPos = path.rfind('.');
  long dot = dotPos == std::string::npos ? -1 : static_cast<long>(dotPos);
  // With no separator sep is -1, so "x.tar.gz" takes 5 - (-1) - 1 = 5 characters from index 0. A
  // dot in a folder name, as in "a.b/file", lies before sep and starts no extension.
  if (dot > sep) return path.substr(static_cast<size_t>(sep + 1), static_cast<size_t>(dot - sep - 1));
  if (sep >= 0) return path.substr(static_cast<size_t>(sep + 1));
  return path;
}

std::string GetFileDirectory(const std::string& path) {
  long sep = LastSeparator(path);
  if (sep < 0) return std::string();
  return path.substr(0, static_cast<size_t>(sep));
}

std::string GetFileName(const std::string& path) { return path.substr(static_cast<size_t>(LastSeparator(path) + 1)); }

std::string RemoveTrailingSlash(const std::string& path) {
  if (!path.empty() && IsSeparator(path.back())) return path.substr(0, path.size() - 1);
  return path;
}

std::string AddTrailingSlash(const std::string& path) {
  if (path.empty() || IsSeparator(path.back())) return path;
  return path + '\\';
}

std::string ForwardSlashes(const std::string& text) {
  std::string result = text;
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

}  // namespace Kiln
