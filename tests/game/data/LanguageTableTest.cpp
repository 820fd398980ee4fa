// The language file read into numbered texts and markers: which Strings count,
// their numbers, lookups by number and by marker, padding, code-page bytes, and
// files that are missing or break part way.
#include "game/data/LanguageTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ResourceFixture.h"

namespace {

using Kiln::LanguageTable;

class LanguageTableTest : public restest::ResourceTest {
 protected:
  void WriteLanguageFile(const std::string& body) { mDir.Write("properties/lng.xml", body); }
};

const char kTwoLanguages[] = R"(<?xml version="1.0"?>
<Language Current="brk">
  <String LNG="brk" Marker="Greeting">Ahoy cook</String>
  <String LNG="fen">Hallo kok</String>
  <String LNG="fen" Marker="Farewell">Dag kok</String>
  <String LNG="brk">Two soups please</String>
  <String LNG="brk" Marker="Inlay_Skip">Skip the stage</String>
  <String LNG="brk" Marker="Greeting">A second greeting</String>
  <String LNG="BRK" Marker="Shout">NOT KEPT</String>
  <Group><String LNG="brk" Marker="Deep">Too deep</String></Group>
  <String LNG="brk">Last words</String>
</Language>
)";

TEST_F(LanguageTableTest, KeepsTheChosenLanguageNumberedInFileOrder) {
  WriteLanguageFile(kTwoLanguages);
  LanguageTable table;  // reads properties/lng.xml from the working folder
  EXPECT_EQ(table.GetErrorText(), "");
  EXPECT_EQ(table.mCurrentLanguage, "brk");
  ASSERT_EQ(table.mTexts.size(), 250u);
  EXPECT_EQ(std::vector<std::string>(table.mTexts.begin(), table.mTexts.begin() + 6),
            (std::vector<std::string>{"Ahoy cook", "Two soups please", "Skip the stage", "A second greeting",
                                      "Last words", ""}));
  // Markers of other languages, of another letter case or of Strings nested
  // below Language are not recorded.
  EXPECT_EQ(table.mMarkers, (std::vector<std::string>{"Greeting", "Inlay_Skip", "Greeting"}));
  EXPECT_EQ(table.mMarkerTexts, (std::vector<int>{0, 2, 3}));

  struct Lookup {
    const char* marker;
    const char* text;
  };
  const Lookup lookups[] = {
      {"Greeting", "Ahoy cook"},  // the first of two equal markers
      {"Inlay_Skip", "Skip the stage"},
      {"Farewell", "Farewell"},  // another language's marker: its own name
      {"Deep", "Deep"},
      {"inlay_skip", "inlay_skip"},  // markers compare exactly
      {"", ""},
  };
  for (const Lookup& l : lookups) EXPECT_EQ(table.GetTextByMarker(l.marker), l.text) << l.marker;

  EXPECT_EQ(table.GetText(4), "Last words");
  EXPECT_EQ(table.GetText(249), "");
  EXPECT_EQ(table.GetText(250), "");
  EXPECT_EQ(table.GetText(-1), "");
}

TEST_F(LanguageTableTest, TheTableHoldsAtLeast250TextsAndEveryKeptOne) {
  for (int kept : {0, 3, 249, 250, 300}) {
    std::string file = "<Language Current=\"x\">\n";
    for (int i = 0; i < kept; ++i) file += "<String LNG=\"x\">text " + std::to_string(i) + "</String>\n";
    file += "</Language>\n";
    WriteLanguageFile(file);
    LanguageTable table(Kiln::kLanguageFileName);
    ASSERT_EQ(table.mTexts.size(), static_cast<size_t>(std::max(kept, 250))) << kept;
    if (kept > 0) {
      EXPECT_EQ(table.mTexts[static_cast<size_t>(kept) - 1], "text " + std::to_string(kept - 1));
    }
    if (kept < 250) {
      EXPECT_EQ(table.mTexts.back(), "") << kept;
    }
  }
}

TEST_F(LanguageTableTest, EmptyStringsTakeTheirNumberWithAnEmptyText) {
  WriteLanguageFile(R"(<Language Current="x">
    <String LNG="x" Marker="Open"></String>
    <String LNG="x" Marker="Closed"/>
    <String LNG="x" Marker="After">after</String>
    <String LNG="y">other</String>
    <String LNG="x" Marker="Tail">)");
  LanguageTable table(Kiln::kLanguageFileName);
  EXPECT_EQ(std::vector<std::string>(table.mTexts.begin(), table.mTexts.begin() + 5),
            (std::vector<std::string>{"", "", "after", "", ""}));
  EXPECT_EQ(table.mMarkerTexts, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(table.GetTextByMarker("Open"), "");
  EXPECT_EQ(table.GetTextByMarker("After"), "after");
  EXPECT_EQ(table.GetTextByMarker("Tail"), "");  // cut off by the end of the file
}

TEST_F(LanguageTableTest, CodePageBytesPassThroughUnchanged) {
  // Letters of a single-byte code page, above 127, in a file without a byte-order mark.
  const std::string text = "\xCF\xF0\xE8\xE2\xE5\xF2 \xEA\xF3\xF5\xED\xFF \xA9\x80\xFF";
  WriteLanguageFile(
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Language Current=\"\xF0\xF3\">"
      "<String LNG=\"\xF0\xF3\" Marker=\"\xCC\xE0\xF0\xEA\xE5\xF0\">" +
      text + "</String></Language>");
  LanguageTable table(Kiln::kLanguageFileName);
  EXPECT_EQ(table.mCurrentLanguage, "\xF0\xF3");
  EXPECT_EQ(table.GetText(0), text);
  EXPECT_EQ(table.GetTextByMarker("\xCC\xE0\xF0\xEA\xE5\xF0"), text);

  // With a UTF-8 mark the letters come out as single bytes.
  WriteLanguageFile(
      "\xEF\xBB\xBF<Language Current=\"fr\"><String LNG=\"fr\">cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
      "e</String></Language>");
  LanguageTable utf8(Kiln::kLanguageFileName);
  EXPECT_EQ(utf8.GetText(0),
            "cr\xE8me br\xFBl\xE9"
            "e");
}

TEST_F(LanguageTableTest, AMissingFileLeavesTheTableEmpty) {
  LanguageTable table;
  EXPECT_TRUE(table.IsTextListEmpty());
  EXPECT_TRUE(table.mMarkers.empty());
  EXPECT_EQ(table.GetErrorText(), "properties/lng.xml: cannot be opened");
  EXPECT_EQ(table.GetText(0), "");
  EXPECT_EQ(table.GetTextByMarker("Inlay_Skip"), "Inlay_Skip");
}

TEST_F(LanguageTableTest, ABrokenFileKeepsWhatCameBeforeAndSaysWhere) {
  WriteLanguageFile(
      "<Language Current=\"x\">\n"
      "<String LNG=\"x\" Marker=\"One\">one</String>\n"
      "<String LNG=\"x\">two</String>\n"
      "<String LNG=\"x\" Marker=\"Three\">three</Strong>\n"
      "<String LNG=\"x\">four</String>\n");
  LanguageTable table(Kiln::kLanguageFileName);
  EXPECT_EQ(table.mTexts.size(), 250u);
  EXPECT_EQ(table.GetText(0), "one");
  EXPECT_EQ(table.GetText(1), "two");
  EXPECT_EQ(table.GetTextByMarker("One"), "one");
  const std::string error = table.GetErrorText();
  EXPECT_EQ(error.rfind("properties/lng.xml, line 4: End 'Strong'", 0), 0u) << error;
}

// Cut right after its declaration the file ends without a broken tag, but it
// holds no texts: that is a damaged file, not an empty language.
TEST_F(LanguageTableTest, AFileCutAfterItsDeclarationIsBroken) {
  WriteLanguageFile("<?xml version=\"1.0\" encoding=\"us-ascii\"?>\n");
  LanguageTable table(Kiln::kLanguageFileName);
  EXPECT_EQ(table.GetErrorText(), "properties/lng.xml: holds no elements (the file is empty or cut short)");
}

}  // namespace
