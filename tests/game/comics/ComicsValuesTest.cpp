// Value texts at node and scene level, text resolution through the language
// table, the game-complete line, and pictures shared from named values.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "game/comics/ComicsFixture.h"

namespace {

using comicstest::ComicsTest;

// Checks how the texts in a comic scene turn into numbers, strings and pictures. Number texts go
// through a node's EvalValue, which keeps fractions, and the scene's, which yields an int. Strings
// go through ResolveText, which depends on the table and total held by mHost. The tests of this
// fixture share the scene loaded in SetUp; the last two use ComicsTest directly and load their
// own.
class ComicsValuesTest : public ComicsTest {
 protected:
  void SetUp() override {
    ComicsTest::SetUp();
    // Bonus is listed as 4 and then 100. The fixed cases expect 4 (10 - 4 = 6), so for numbers the
    // first record of a name counts.
    ASSERT_TRUE(Load(R"(<Comics><VarImagePart Name="Bonus" Value="4"/><VarImagePart Name="Score" Value="-9"/>
        <VarImagePart Name="Bonus" Value="100"/><ImagePart/></Comics>)"));
  }
  // Hides the inherited Node(index) inside this fixture. It needs the one ImagePart that SetUp
  // loads.
  double Node(const std::string& text) { return mScene.mImages[0]->EvalValue(text); }
};

TEST_F(ComicsValuesTest, FixedValues) {
  // The two evaluators differ when no number follows the percent sign: the node gives 0, while the
  // scene starts from zero, so "%-#Score" is 0 - (-9) = 9. Unknown names and random ranges of zero
  // or less add nothing.
  struct Case {
    const char* text;
    double node;
    int scene;
  } cases[] = {
      {"12.5", 12.5, 12},
      {"-3.9", -3.9, -3},
      {"7", 7, 7},
      {"1 2", 0, 0},
      {"+4", 0, 0},
      {"x", 0, 0},
      {"", 0, 0},
      {"%10-#Bonus", 6, 6},
      {"%10+#Bonus", 14, 14},
      {"%2.5+#Score", -6.5, -6},
      {"%#Bonus", 0, 4},
      {"%-#Score", 0, 9},
      {"%7", 0, 0},
      {"%1+#Nobody", 1, 1},
      {"%3+R0", 3, 3},
      {"%3+R-4", 3, 3},
      {"%R1", 0, 0},
      {"%", 0, 0},
      {"99999999999999999999", 99999999999999999999.0, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(Node(c.text), c.node);
    // The scene cuts toward zero after adding: 2.5 + (-9) = -6.5 becomes -6. A result too large
    // for int stops at INT_MAX.
    EXPECT_EQ(mScene.EvalValue(c.text), c.scene);
  }
}

TEST_F(ComicsValuesTest, RandomOperandsStayInTheirRange) {
  struct Case {
    const char* text;
    bool scene;
    int low, high;
  } cases[] = {
      {"%5+R3", false, 5, 7}, {"%5+R3", true, 5, 7}, {"%10+Q4", false, 10, 13}, {"%-5+R3", false, -5, -3},
      {"%R3", true, 0, 2},    {"%-R3", true, -2, 0}, {"%8-R2", false, 7, 8},
  };
  // A fixed seed makes the draws repeatable, so the check that every value turns up cannot fail by
  // chance.
  Kiln::SeedRandom(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
      const int value = c.scene ? mScene.EvalValue(c.text) : static_cast<int>(Node(c.text));
      EXPECT_GE(value, c.low);
      EXPECT_LE(value, c.high);
      seen.insert(value);
    }
    // With both bounds held, a full count means each value occurred: "%10+Q4" must give all of 10
    // to 13, which is 4 values.
    EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low + 1);
  }
}

TEST_F(ComicsValuesTest, TextsResolveThroughTheLanguageTable) {
  EXPECT_EQ(mScene.ResolveText("Greeting"), "Greeting");  // no table
  mDir.Write("lng.xml", R"(<Language Current="en">
      <String LNG="en" Marker="Greeting">Welcome cook</String>
      <String LNG="en">Unmarked</String>
      <String LNG="en" Marker="Thanks">Thank you</String></Language>)");
  mHost.mTable = std::make_unique<Kiln::LanguageTable>("lng.xml");
  mHost.mTotal = 4250;
  EXPECT_EQ(mScene.ResolveText("Thanks"), "Thank you");
  EXPECT_EQ(mScene.ResolveText("Greeting"), "Welcome cook");
  EXPECT_EQ(mScene.ResolveText("coin"), "4250");  // no "coin" marker needed
  EXPECT_EQ(mScene.ResolveText("Unmarked"), "Unmarked");
  // The two lists run in parallel, so both get an entry at the front. The 1 is the zero-based
  // index of the text "Unmarked".
  mHost.mTable->mMarkers.insert(mHost.mTable->mMarkers.begin(), "coin");
  mHost.mTable->mMarkerTexts.insert(mHost.mTable->mMarkerTexts.begin(), 1);
  EXPECT_EQ(mScene.ResolveText("coin"), "Unmarked");  // a first marker wins over the total
}

TEST_F(ComicsTest, GameCompleteLineIsCentredAndTextsResolved) {
  mDir.Write("lng.xml", R"(<Language Current="en"><String LNG="en" Marker="Done">Done!</String></Language>)");
  mHost.mTable = std::make_unique<Kiln::LanguageTable>("lng.xml");
  mHost.mTotal = 123;
  // Table and total are set before loading because the nodes hold resolved text right after it.
  // The widths also count the resolved texts: "Done!" is 50 wide, "Done" would be 40.
  ASSERT_TRUE(Load(R"(<Comics>
      <ImagePart Name="Game_Complete2" Type="T" Text="Done" X="1"/>
      <ImagePart Name="Total" Type="T" Text="coin"/>
      <ImagePart Name="Coin" Image="pics/green.png"/>
      <ImagePart Name="Other" Type="W" Text="not a marker"/></Comics>)"));
  // Widths at 10 pixels a character: caption 50, total 30, so w = 55 + 30 + 29.
  EXPECT_EQ(Node(0).mText, "Done!");
  EXPECT_EQ(Node(1).mText, "123");
  // 400 - 57 = 343 replaces the X of 1 from the file; the total then lands at 398 and the coin at
  // 432.
  EXPECT_DOUBLE_EQ(Node(0).mX, 400 - 114 / 2);
  EXPECT_DOUBLE_EQ(Node(1).mX, 50 + 343 + 5);
  EXPECT_DOUBLE_EQ(Node(2).mX, 30 + 398 + 4);
  EXPECT_EQ(Node(3).mText, "not a marker");

  // Without the caption the layout is skipped; the text still resolves.
  ASSERT_TRUE(Load(R"(<Comics><ImagePart Name="Total" Type="T" Text="coin" X="9"/></Comics>)"));
  EXPECT_EQ(Node(0).mText, "123");
  EXPECT_DOUBLE_EQ(Node(0).mX, 9);
}

TEST_F(ComicsTest, PicturesFromNamedValuesAreSharedNotOwned) {
  ASSERT_TRUE(Load(R"(<Comics>
      <VarImagePart Name="Badge" ValueImg="pics/green.png"/>
      <VarImagePart Name="Badge" ValueImg="pics/value.png"/>
      <ImagePart Name="A" Image="%#Badge"/><ImagePart Name="B" Image="%#Badge"/>
      <ImagePart Name="C" Image="%#Missing"/><ImagePart Name="D" Image="pics/absent.png"/></Comics>)"));
  Kiln::MemoryImage* shared = mScene.mVarImageParts[1].mValueImage;
  EXPECT_EQ(Node(0).mImage, shared);  // the last record of the name wins
  EXPECT_EQ(Node(1).mImage, shared);
  EXPECT_TRUE(Node(0).mImageFile.empty());
  EXPECT_EQ(Node(2).mImageFile, "%#Missing");  // tried as a file: no picture
  EXPECT_EQ(Node(2).mImage, nullptr);
  EXPECT_EQ(Node(3).mImage, nullptr);
  // Deleting A must leave the shared picture intact. The entry is then erased so that the list
  // keeps no dangling pointer.
  delete mScene.mImages[0];
  mScene.mImages.erase(mScene.mImages.begin());
  EXPECT_EQ(testsupport::PixelAt(*shared, 0, 0), 0xFFFFFF00u);  // still alive for B
}

}  // namespace
