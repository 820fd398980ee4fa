/*
 * Checks the shared helpers for numbers, text, formatting and paths, mainly with tables of edge
 * cases. The number parsers return success apart from the value they store, so their tables give
 * both. Text is treated as single bytes: only ASCII letters have case, and each byte widens to the
 * character of the same number. The path helpers work on the strings alone and accept both
 * slashes. The tests share no state and can run in any order.
 */
#include "base/Common.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using namespace Kiln;

// --- Numbers ----------------------------------------------------------------------

TEST(StringToInt, Edges) {
  struct Case {
    std::string text;
    bool ok;
    int value;
  };
  // An x marks hexadecimal only at index 1 and while the value so far is 0. So 0x1F is 31 and -x10
  // is -16, but x10, 00x5 and -0x10 have it in the wrong place and 5x has the wrong value. Digits
  // are optional after a dash or 0x, but an empty text fails. Large numbers keep their low 32
  // bits: 4294967295 becomes -1 and 4294967296 becomes 0.
  const Case cases[] = {
      {"", false, 0},
      {"-", true, 0},
      {"0", true, 0},
      {"42", true, 42},
      {"-42", true, -42},
      {"0x1F", true, 31},
      {"0X1f", true, 31},
      {"0x", true, 0},
      {"0xFFFFFFFF", true, -1},
      {"0x7fffffff", true, INT_MAX},
      {"-0x10", false, 0},  // the x stands at index 2
      {"-x10", true, -16},  // the x stands at index 1 with value 0
      {"x10", false, 0},
      {"5x", false, 0},
      {"00x5", false, 0},
      {"0x1g", false, 0},
      {"12a", false, 0},
      {"+5", false, 0},
      {" 5", false, 0},
      {"5 ", false, 0},
      {"--5", false, 0},
      {"2147483647", true, INT_MAX},
      {"2147483648", true, INT_MIN},  // wraps at 32 bits
      {"-2147483648", true, INT_MIN},
      {"4294967295", true, -1},
      {"4294967296", true, 0},
      {"99999999999999999999", true, 1661992959},
  };
  for (const Case& c : cases) {
    // Starts at a value no row expects, so a failed parse must really store 0 and not leave the
    // variable alone.
    int value = 12345;
    EXPECT_EQ(StringToInt(c.text, &value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

TEST(StringToDouble, Edges) {
  struct Case {
    std::string text;
    bool ok;
    double value;
  };
  // Digits may be missing on either side of the point, and a lone dash counts as 0. A second
  // point, an exponent, a plus sign, a comma or a blank makes the whole text fail with 0.0, even
  // after good digits.
  const Case cases[] = {
      {"", false, 0.0},       {"-", true, 0.0},     {"3.", true, 3.0},     {".5", true, 0.5},   {"-.25", true, -0.25},
      {"12.75", true, 12.75}, {"007", true, 7.0},   {"1.2.3", false, 0.0}, {"1e3", false, 0.0}, {"+1", false, 0.0},
      {" 1", false, 0.0},     {"1.5 ", false, 0.0}, {"0x10", false, 0.0},  {"1,5", false, 0.0},
  };
  for (const Case& c : cases) {
    double value = 99.0;
    EXPECT_EQ(StringToDouble(c.text, &value), c.ok) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';
  }
}

TEST(FormatThousands, GroupsOfThree) {
  EXPECT_EQ(FormatThousands(0), "0");
  EXPECT_EQ(FormatThousands(999), "999");
  EXPECT_EQ(FormatThousands(1000), "1,000");
  EXPECT_EQ(FormatThousands(1234567), "1,234,567");
  EXPECT_EQ(FormatThousands(INT_MAX), "2,147,483,647");
  EXPECT_EQ(FormatThousands(-1234), "-1,234");
  // The positive 2147483648 does not fit in an int, so negating the number before grouping its
  // digits would overflow.
  EXPECT_EQ(FormatThousands(INT_MIN), "-2,147,483,648");
}

// --- Text -------------------------------------------------------------------------

TEST(CaseConversion, OnlyAsciiLettersChangeForAllBytes) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string upper = StringToUpper(all);
  std::string lower = StringToLower(all);
  // The text contains a zero byte at index 0, so the size shows that the conversion does not stop
  // there.
  ASSERT_EQ(upper.size(), 256u);
  ASSERT_EQ(lower.size(), 256u);
  for (int b = 0; b < 256; ++b) {
    // Where char is signed, byte 0xE9 reads as -23 and would not equal b, so the bytes are
    // compared as unsigned.
    unsigned char u = static_cast<unsigned char>(upper[b]);
    unsigned char l = static_cast<unsigned char>(lower[b]);
    EXPECT_EQ(u, (b >= 'a' && b <= 'z') ? b - 32 : b) << b;
    EXPECT_EQ(l, (b >= 'A' && b <= 'Z') ? b + 32 : b) << b;
  }
}

TEST(WideConversion, EveryByteRoundTripsAndWideOnlyCharactersFail) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::u16string wide = StringToWide(all);
  ASSERT_EQ(wide.size(), 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(wide[b], static_cast<char16_t>(b));
  EXPECT_EQ(WideToString(wide), all);

  // One character above 255 empties the whole result; the part before it is not returned.
  EXPECT_EQ(WideToString(u"price: 5\u20AC"), "");  // no byte for the euro sign here
  EXPECT_EQ(WideToString(u""), "");

  // The Into forms replace what the caller's string held.
  std::string narrow = "left over";
  EXPECT_EQ(WideToStringInto(u"ab", narrow), "ab");
  std::u16string widened = u"left over";
  EXPECT_EQ(StringToWideInto("\xE9", widened), u"\u00E9");
  EXPECT_EQ(CopyToAppString("same"), "same");
}

TEST(Trim, Blanks) {
  EXPECT_EQ(Trim("  a b\t"), "a b");
  EXPECT_EQ(Trim("\r\n\v\f x \n"), "x");
  EXPECT_EQ(Trim(" \t\r\n"), "");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // a code-page byte is not a blank
}

TEST(FindNoCase, Matches) {
  EXPECT_EQ(FindNoCase("Hello World", "WORLD"), 6);
  EXPECT_EQ(FindNoCase("abc", ""), 0);
  // An empty search text is found at 0 in any text that has characters, but an empty text contains
  // nothing, not even that.
  EXPECT_EQ(FindNoCase("", ""), -1);
  EXPECT_EQ(FindNoCase("ab", "abc"), -1);
  // The try at index 0 fails on its third letter, and the match starts at 1, inside the part
  // already compared. A search that skipped past the failed try would miss it.
  EXPECT_EQ(FindNoCase("aaab", "AAB"), 1);
  EXPECT_EQ(FindNoCase("\xC9t\xE9", "\xE9"), 2);  // bytes above 127 match only themselves
  EXPECT_EQ(FindNoCase("\xC9", "\xE9"), -1);
}

// --- Formatting -------------------------------------------------------------------

TEST(StrFormat, ShortAndLongTexts) {
  EXPECT_EQ(StrFormat("%d-%s-%.2f", 7, "x", 1.5), "7-x-1.50");
  EXPECT_EQ(StrFormat("%s", ""), "");
  EXPECT_EQ(StrFormat("%x", 0x12345u), "12345");
  // With the ending zero, 159 characters fill exactly 160 bytes and 160 need one more; 320 and 321
  // do the same kind of step at twice the size.
  for (int length : {159, 160, 161, 320, 321, 5000}) {
    std::string text(static_cast<size_t>(length), 'k');
    EXPECT_EQ(StrFormat("%s", text.c_str()), text) << length;
  }
}

// A text too long for the stack buffer is formatted again from the start of the
// arguments; a spent argument list would give garbage for everything after it.
TEST(StrFormat, LongTextFormatsEveryArgumentAgain) {
  std::string head(300, 'h');
  std::string text = StrFormat("%s|%d|%s|%c|%.1f|%lld", head.c_str(), -42, "tail", 'Z', 2.5, 1LL << 40);
  EXPECT_EQ(text, head + "|-42|tail|Z|2.5|1099511627776");
}

TEST(StrFormat, TextBeyondTheLargestCapacityIsCut) {
  std::string huge(2000000, 'w');
  std::string text = StrFormat("%s!", huge.c_str());
  // The result is the first 1310720 characters, which is 160 doubled thirteen times. The rest,
  // with the final exclamation mark, is dropped without an error.
  EXPECT_EQ(text.size(), 1310720u);
  EXPECT_EQ(text, huge.substr(0, 1310720));
}

// --- Paths ------------------------------------------------------------------------

TEST(ResolvePath, LeadingDotsFoldIntoTheBase) {
  struct Case {
    const char* path;
    const char* base;
    const char* result;
  };
  const Case cases[] = {
      {"c:\\x.png", "a", "c:\\x.png"},
      {"c:/x.png", "a\\b", "c:/x.png"},  // a drive path keeps even its separators
      {"../a/b.png", "data/fonts", "data/a/b.png"},
      {"..\\img.png", "C:\\game\\fonts", "C:\\game\\img.png"},
      {"../../x", "a/", "../x"},  // the base is used up after one step
      {"a/b", "", "a/b"},
      {"a\\b", "", "a\\b"},
      {"a/b", "c\\", "c\\a\\b"},
      {"/x", "a/b", "/x"},
      {"./img.png", "fonts", "fonts/img.png"},
      {"a/../b", "base", "base/a/../b"},  // only leading components are resolved
      {"../../x", "../up", "../../x"},    // climbing past ".." keeps it
      {"../x", "a/b/c", "a/b/x"},
      {"name.png", "dir", "dir/name.png"},
      {"img/x.png", "C:", "C:img/x.png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolvePath(c.path, c.base), c.result) << c.path << " against " << c.base;
  }
}

TEST(PathParts, BaseNameDirectoryAndSlashes) {
  EXPECT_EQ(GetFileBaseName("dir/name.ext"), "name");
  EXPECT_EQ(GetFileBaseName("x.tar.gz"), "x.tar");
  // The dot belongs to the directory, so it must not be taken for the start of an extension.
  EXPECT_EQ(GetFileBaseName("a.b/c"), "c");
  EXPECT_EQ(GetFileBaseName("name"), "name");
  EXPECT_EQ(GetFileBaseName("a/b\\c.d"), "c");
  EXPECT_EQ(GetFileBaseName("a\\b/c.d"), "c");

  EXPECT_EQ(GetFileDirectory("c.txt"), "");
  EXPECT_EQ(GetFileDirectory("a\\b/c"), "a\\b");
  EXPECT_EQ(GetFileDirectory("a/b\\c"), "a/b");
  // The slash before the name is dropped too, so a file in the root gives the same empty result as
  // one without a directory.
  EXPECT_EQ(GetFileDirectory("/top"), "");

  // Only one slash is removed for each call.
  EXPECT_EQ(RemoveTrailingSlash("a//"), "a/");
  EXPECT_EQ(RemoveTrailingSlash("a\\"), "a");
  EXPECT_EQ(RemoveTrailingSlash(""), "");
  EXPECT_EQ(RemoveTrailingSlash("a"), "a");

  // An empty path stays empty, since a slash alone would turn it into the root.
  EXPECT_EQ(AddTrailingSlash(""), "");
  EXPECT_EQ(AddTrailingSlash("a"), "a\\");
  EXPECT_EQ(AddTrailingSlash("a/"), "a/");
  EXPECT_EQ(AddTrailingSlash("a\\"), "a\\");
}

}  // namespace
