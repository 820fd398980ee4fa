#pragma once
// The program's text is single bytes in one code page. These convert at the edges
// where the outside world speaks Unicode (keyboard text, clipboard, message boxes,
// font rendering).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class CodePage { Windows1252 = 1252, Windows1250 = 1250, Windows1251 = 1251 };

// The current platform bundle's code page; Windows-1252 while none is current.
CodePage CurrentCodePage();

char32_t ByteToUnicode(uint8_t byte);
// The byte for a code point, or fallback when the code page has none.
uint8_t UnicodeToByte(char32_t codePoint, uint8_t fallback = '?');
// The byte for a code point; nothing when the code page cannot hold it.
std::optional<uint8_t> FindCodePageByte(char32_t codePoint);
// The characters of UTF-8 text; each broken sequence is one U+FFFD.
std::vector<char32_t> Utf8ToCodePoints(const std::string& utf8);

std::string CodePageToUtf8(const std::string& bytes);
// Invalid UTF-8 sequences and unmappable characters become fallback.
std::string Utf8ToCodePage(const std::string& utf8, uint8_t fallback = '?');

}  // namespace platform
