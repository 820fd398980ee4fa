#pragma once
// String and path helpers used all over the framework and the game. Pure
// functions: nothing here touches the machine (the file helpers that do live in
// files/FileUtils.h).
// Text is single bytes in one code page; wide text is 16-bit (std::u16string).
// Paths accept both separators; helpers that add one add a backslash, and the
// platform's resolver turns them into native paths when a file is touched.
#include <cstdarg>
#include <cstdint>
#include <string>

namespace Kiln {

// --- Text -------------------------------------------------------------------------

// Only the ASCII letters change, whatever the process locale.
std::string StringToUpper(const std::string& text);
std::string StringToLower(const std::string& text);

// Bytes 0x00-0xFF become U+0000-U+00FF and back. A character above U+00FF has no
// byte, so the whole conversion fails and gives the empty string.
std::u16string StringToWide(const std::string& text);
std::u16string& StringToWideInto(const std::string& text, std::u16string& out);
std::string WideToString(const std::u16string& text);
std::string& WideToStringInto(const std::u16string& text, std::string& out);
std::string CopyToAppString(const std::string& text);

// Without leading and trailing space, tab, line feed, vertical tab, form feed, CR.
std::string Trim(const std::string& text);

// Decimal digits with an optional leading '-', or "0x"/"0X" and hex digits (a '-'
// may not precede the prefix). No blanks, no '+'. The value wraps at 32 bits.
// On a bad character: false and *out = 0.
bool StringToInt(const std::string& text, int* out);
// Digits, an optional '.' and fraction digits, with an optional leading '-'. No
// exponent, no '+'. On a bad character: false and *out = 0.0.
bool StringToDouble(const std::string& text, double* out);
// "1,234,567"; a negative number gets its '-' before the grouped digits.
std::string FormatThousands(int64_t value);
// A 64-bit FNV-1a digest of the text's bytes: a short stand-in for a long name.
uint64_t TextDigest(const std::string& text);

// --- Formatting -------------------------------------------------------------------

// printf-style. Texts up to 160 characters are made on the stack; longer ones in a
// heap buffer of doubling capacity, truncated at 1,310,720 characters.
std::string StrFormatV(const char* format, va_list args);
std::string StrFormat(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Index of the first match of pattern in text, comparing ASCII letters without
// regard to case; -1 when there is none (and always for an empty text).
int FindNoCase(const char* text, const char* pattern);

// --- Paths ------------------------------------------------------------------------

// Resolves leading "." and ".." components of path against baseDir. A path with a
// drive (second character ':') is returned as it is.
std::string ResolvePath(const std::string& path, const std::string& baseDir);
// The file name without folder and last extension: "dir/x.tar.gz" -> "x.tar".
std::string GetFileBaseName(const std::string& path);
// The part before the last separator, without it; "" when there is none.
std::string GetFileDirectory(const std::string& path);
// The part after the last separator: the file's name without its folder.
std::string GetFileName(const std::string& path);
// Removes one trailing separator.
std::string RemoveTrailingSlash(const std::string& path);
// Adds a backslash unless the path is empty or ends in a separator.
std::string AddTrailingSlash(const std::string& path);
// The text with every backslash a slash: paths as this system writes them, for
// messages a user reads.
std::string ForwardSlashes(const std::string& text);

}  // namespace Kiln
