// Code-page text at the edges where the outside world speaks UTF-8.
#include <iconv.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/Platform.h"

namespace {

using platform::CodePage;

// The code page is the current bundle's.
class CodePageTest : public ::testing::TestWithParam<CodePage> {
 protected:
  void SetUp() override {
    // The conversion functions take no page argument; they read it from the current bundle, so the
    // bundle must be installed before a test body converts anything.
    mBundle.codePage = GetParam();
    platform::SetCurrent(&mBundle);
  }
  // The bundle is a member of the fixture and dies with it, so the global pointer is cleared
  // first.
  void TearDown() override { platform::SetCurrent(nullptr); }

  platform::Platform mBundle;
};

TEST_P(CodePageTest, EveryByteSurvivesARoundTrip) {
  std::string all;
  // Zero is left out of the string; the loop below covers it.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string utf8 = platform::CodePageToUtf8(all);
  EXPECT_EQ(platform::Utf8ToCodePage(utf8), all);
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<uint8_t>(b);
    // A byte whose character finds no way back would come out as the fallback 0 and fail the
    // comparison, except for byte 0 itself. Bytes the page leaves undefined therefore need
    // distinct characters too.
    EXPECT_EQ(platform::UnicodeToByte(platform::ByteToUnicode(byte), 0), byte) << b;
  }
}

// The system's converter knows these pages too: every byte it defines must agree.
TEST_P(CodePageTest, AgreesWithTheSystemConverter) {
  const char* name = GetParam() == CodePage::Windows1250   ? "CP1250"
                     : GetParam() == CodePage::Windows1251 ? "CP1251"
                                                           : "CP1252";
  iconv_t cd = iconv_open("UTF-32LE", name);
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no " << name << " converter";
  int defined = 0;
  for (int b = 0x80; b < 0x100; ++b) {
    char in = static_cast<char>(b);
    char* inPtr = &in;
    size_t inLeft = 1;
    uint8_t out[4] = {};
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    // Null buffers put the converter back in its initial state, so a byte it refused cannot affect
    // the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) continue;  // undefined byte
    // Puts the little-endian bytes together: 0x80 in CP1252 gives AC 20 00 00, which is 0x20AC.
    // The top byte is widened first so that its shift stays unsigned.
    char32_t expected = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
    EXPECT_EQ(platform::ByteToUnicode(static_cast<uint8_t>(b)), expected) << std::hex << b;
    ++defined;
  }
  iconv_close(cd);
  // Of the 128 high bytes at most five may be undefined, as in CP1252; a converter that refused
  // more would leave the comparison above nearly empty.
  EXPECT_GE(defined, 123);
}

INSTANTIATE_TEST_SUITE_P(Pages, CodePageTest,
                         ::testing::Values(CodePage::Windows1252, CodePage::Windows1250, CodePage::Windows1251));

TEST(CodePageConversionTest, KnownCharactersAndBrokenInput) {
  ASSERT_EQ(platform::CurrentCodePage(), CodePage::Windows1252);
  EXPECT_EQ(platform::CodePageToUtf8("caf\xE9 \x80 \x85"), "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\xA6");
  EXPECT_EQ(platform::Utf8ToCodePage("\xE2\x82\xAC\xC5\x93"), "\x80\x9C");
  struct Case {
    std::string utf8, bytes;
  };
  // A complete sequence with no byte in the page costs one replacement, even a surrogate's three
  // bytes. An impossible lead byte costs one by itself, and so does each continuation byte after
  // it, hence four for F5 80 80 80.
  const Case cases[] = {
      {"\xE4\xB8\xAD", "?"},         // a character the page lacks
      {"\xF0\x9F\x8D\xB3x", "?x"},   // beyond the 16-bit range
      {"a\xC3", "a?"},               // cut short
      {"\xC3(", "?("},               // a bad continuation is not swallowed
      {"\xC0\xAF", "??"},            // overlong form of '/'
      {"\xED\xA0\x80", "?"},         // a surrogate
      {"\xF5\x80\x80\x80", "????"},  // beyond U+10FFFF
      {"\x80", "?"},                 // a stray continuation byte
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::Utf8ToCodePage(c.utf8), c.bytes) << c.utf8;
  EXPECT_EQ(platform::Utf8ToCodePage("\xE4\xB8\xAD", '_'), "_");
}

TEST(CodePageConversionTest, ThePageIsTheCurrentBundles) {
  platform::Platform bundle;
  platform::SetCurrent(&bundle);
  // Set after the bundle became current, and changed again below: the page is looked up at each
  // call, not remembered.
  bundle.codePage = CodePage::Windows1251;
  EXPECT_EQ(platform::CodePageToUtf8("\xCF\xF0\xE8"), "\xD0\x9F\xD1\x80\xD0\xB8");
  bundle.codePage = CodePage::Windows1250;
  EXPECT_EQ(platform::ByteToUnicode(0xA3), U'\u0141');
  platform::SetCurrent(nullptr);
  // With no bundle the page is Windows-1252 again, so the same byte changes from U+0141 to U+00A3.
  EXPECT_EQ(platform::ByteToUnicode(0xA3), U'\u00A3');
}

}  // namespace
