// Font descriptors and widths files read into FontData: every command, every
// error text with its file and line, and the older widths form.
#include "ImageFontFixture.h"

namespace fonttest {
namespace {

using Kiln::CharData;
using Kiln::Color;
using Kiln::FontData;
using Kiln::FontLayer;
using Kiln::ImageFont;
using Kiln::Rect;

// Each test starts with a strip of four cells, 4 x 6 each, so glyphs.png is 16 x 6. The rectangles
// and bounds in the descriptors below are chosen against that size.
class FontDataTest : public ImageFontTest {
 protected:
  void SetUp() override { WriteStrip("glyphs.png", 4, 6, {kRed, kGreen, kBlue, kWhite}); }

  // Looks a layer up by its key in the map, which is the name in capitals: a layer made as Main is
  // found as "MAIN". It uses find and not the index operator, so asking for a layer that was never
  // made adds no entry and gives null.
  FontLayer* Layer(ImageFont& font, const std::string& name) {
    auto it = font.mFontData->mFontLayerMap.find(name);
    return it == font.mFontData->mFontLayerMap.end() ? nullptr : it->second;
  }
};

TEST_F(FontDataTest, EveryCommandReachesTheData) {
  // One descriptor sets nearly every field to a value unlike its neighbours', so a command that
  // wrote to the wrong field would show. Command, define and layer names are written in mixed case
  // on purpose: they match whatever their case. Shadow is made last, so that it copies a layer
  // already filled in.
  auto font = LoadFont(
      "# glyph names and cells\n"
      "Define Glyphs ('A', 'B', 'C', 'D');\n"
      "Define Widths (5, 6, 7, 8);\n"
      "CreateHorzSpanRectList Cells (0, 0, 0, 6) (4, 4, 4, 4);\n"
      "SetDefaultPointSize 12;\n"
      "SetCharMap ('a', 'b', '\xE9') ('A', 'B', 'C');\n"
      "CreateLayer Main;\n"
      "  LayerSetImage Main 'glyphs.png';\n"
      "\tLayerSetImageMap Main Glyphs Cells;\n"
      "LayerSetCharWidths Main Glyphs Widths;\n"
      "LayerSetCharOffsets Main ('A', 'B') ((1, -1), (0, 2));\n"
      "LayerSetKerningPairs Main ('AB', 'BA') (-1, 200);\n"
      "LayerSetCharOrders Main ('C') (3);\n"
      "LayerSetAscent Main 5; LayerSetAscentPadding Main 1;\n"
      "LayerSetHeight Main 9;\n"
      "LayerSetLineSpacingOffset Main 2;\n"
      "LayerSetSpacing Main 1;\n"
      "LayerSetOffset Main (1, 2);\n"
      "LayerSetPointSize Main 12;\n"
      "LayerPointRange Main 8 20;\n"
      "layersetdrawmode Main 1;\n"
      "LAYERSETCOLORMULT Main 0x80112233;\n"
      "LayerSetColorAdd Main (0, 0.5, 1, 0);\n"
      "LayerSetBaseOrder Main -2;\n"
      "LayerRequireTags Main ('bold', 'Italic');\n"
      "LayerExcludeTags Main ('small');\n"
      "CreateLayerFrom Shadow Main;\n"
      "LayerSetColorMult Shadow 0;\n"
      "LayerSetImage Shadow 'glyphs.png'\n");
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(mHost.mErrors.empty()) << mHost.mErrors.front();
  FontData& data = *font->mFontData;
  ASSERT_TRUE(data.mInitialized);
  EXPECT_EQ(data.mDefaultPointSize, 12);
  EXPECT_EQ(font->GetPointSize(), 12);
  EXPECT_EQ(data.mCharMap['a'], 'A');
  EXPECT_EQ(data.mCharMap['b'], 'B');
  EXPECT_EQ(data.mCharMap[0xE9], 'C');  // characters above 127 index as unsigned bytes
  // A character that SetCharMap does not name stands for itself.
  EXPECT_EQ(data.mCharMap['c'], 'c');
  ASSERT_EQ(data.mFontLayerList.size(), 2u);
  // The first list is a pattern, the second the widths. Each rectangle keeps y 0 and height 6,
  // takes its own width in place of the pattern's 0, and starts where the one before it ended: x
  // is 0, 4, 8, 12.
  EXPECT_EQ(font->GetDefine("cells"), "((0, 0, 4, 6), (4, 0, 4, 6), (8, 0, 4, 6), (12, 0, 4, 6))");
  EXPECT_EQ(font->GetDefine("Glyphs"), "(A, B, C, D)");
  EXPECT_EQ(font->GetDefine("nothing"), "");

  FontLayer* main = Layer(*font, "MAIN");
  ASSERT_NE(main, nullptr);
  ASSERT_NE(main->mImage.GetMemoryImage(), nullptr);
  EXPECT_TRUE(main->mImage.GetMemoryImage()->HasPalette());  // a newly loaded layer image is palettised
  const CharData& a = main->mCharData['A'];
  const CharData& b = main->mCharData['B'];
  EXPECT_EQ(a.mImageRect, Rect(0, 0, 4, 6));
  EXPECT_EQ(main->mCharData['D'].mImageRect, Rect(12, 0, 4, 6));
  // The advance width comes from Widths, not from the cell: A advances 5 though its rectangle is 4
  // wide.
  EXPECT_EQ(a.mWidth, 5);
  EXPECT_EQ(main->mCharData['D'].mWidth, 8);
  EXPECT_EQ(a.mOffset.mX, 1);
  EXPECT_EQ(a.mOffset.mY, -1);
  EXPECT_EQ(b.mOffset.mY, 2);
  EXPECT_EQ(a.mKerningOffsets['B'], -1);
  EXPECT_EQ(b.mKerningOffsets['A'], -56);  // 200 kept in a signed byte
  EXPECT_EQ(main->mCharData['C'].mOrder, 3);
  EXPECT_EQ(main->mDefaultHeight, 6);  // taken when the map was set, before the offsets came
  EXPECT_EQ(main->mAscent, 5);
  EXPECT_EQ(main->mAscentPadding, 1);
  EXPECT_EQ(main->mHeight, 9);
  EXPECT_EQ(main->mLineSpacingOffset, 2);
  EXPECT_EQ(main->mSpacing, 1);
  EXPECT_EQ(main->mOffset.mX, 1);
  EXPECT_EQ(main->mOffset.mY, 2);
  EXPECT_EQ(main->mPointSize, 12);
  EXPECT_EQ(main->mMinPointSize, 8);
  EXPECT_EQ(main->mMaxPointSize, 20);
  EXPECT_EQ(main->mDrawMode, 1);
  // The packed number reads as alpha, red, green, blue from the top byte down: 0x80, 0x11, 0x22,
  // 0x33.
  EXPECT_EQ(main->mColorMult, Color(0x11, 0x22, 0x33, 0x80));
  // Parts given as a list are fractions of 255 and lose what is after the point: 0.5 gives 127.5,
  // kept as 127.
  EXPECT_EQ(main->mColorAdd, Color(0, 127, 255, 0));
  EXPECT_EQ(main->mBaseOrder, -2);
  // Tags are stored in capitals, so 'bold' and 'Italic' are compared here as BOLD and ITALIC.
  EXPECT_EQ(main->mRequiredTags, (std::vector<std::string>{"BOLD", "ITALIC"}));
  EXPECT_EQ(main->mExcludedTags, (std::vector<std::string>{"SMALL"}));

  // The copy has everything of its source, and changes to it stay its own.
  FontLayer* shadow = Layer(*font, "SHADOW");
  ASSERT_NE(shadow, nullptr);
  // Shadow names the same file again in its own LayerSetImage, and still both layers hold the one
  // picture in memory. The check compares pointers, not pixels.
  EXPECT_EQ(shadow->mImage.GetMemoryImage(), main->mImage.GetMemoryImage());
  EXPECT_EQ(shadow->mCharData['B'].mKerningOffsets['A'], -56);
  EXPECT_EQ(shadow->mRequiredTags, main->mRequiredTags);
  EXPECT_EQ(shadow->mColorMult, Color(0, 0, 0, 255));  // a packed 0 has alpha 0, which reads as opaque
  // Setting Shadow's colour after the copy must leave the source layer's colour as it was.
  EXPECT_EQ(main->mColorMult, Color(0x11, 0x22, 0x33, 0x80));
  // A layer points back to the data that holds it, and the copy must do so too.
  EXPECT_EQ(shadow->mFontData, &data);
}

// Each failing command is reported with the file, its line and its text; the
// load stops there and the font is not initialized. The first two lines of every
// descriptor set up a layer over a 16 x 6 picture.
TEST_F(FontDataTest, ErrorsNameFileLineAndCommand) {
  struct Case {
    std::string body;                   // from line 3 on
    std::vector<std::string> messages;  // in the order reported
    int line;
    std::string command;
  };
  const std::string undefined = "Unable to Dereference \"Nowhere\"";
  // The rectangle cases each break one limit of the 16 x 6 picture: 13 + 4 = 17 passes the right
  // edge, 1 + 6 = 7 passes the bottom, and a negative width or x is refused even where the far
  // edge would fit. The second Bare case has no image as well as lists of unequal size, and only
  // the size is reported, so sizes are compared first.
  const std::vector<Case> cases = {
      {"Bogus 1;", {"Unknown Command"}, 3, "Bogus 1"},
      {"(Main) 1;", {"Missing Command"}, 3, "(Main) 1"},
      {"LayerSetAscent Main;", {"Invalid Number of Parameters"}, 3, "LayerSetAscent Main"},
      {"SetDefaultPointSize 1 2;", {"Invalid Number of Parameters"}, 3, "SetDefaultPointSize 1 2"},
      {"Define Five 5;\nLayerSetAscent Main Five;", {"Invalid Paramater Type"}, 4, "LayerSetAscent Main Five"},
      {"LayerSetAscent Nope 5;", {"Undefined Layer", "Invalid Paramater Type"}, 3, "LayerSetAscent Nope 5"},
      {"LayerSetAscent (Main) 5;", {"Invalid Paramater Type"}, 3, "LayerSetAscent (Main) 5"},
      {"Define 5x 1;", {"Invalid Paramater Type"}, 3, "Define 5x 1"},
      {"SetCharMap ('a', 'b') ('A');", {"List Size Mismatch"}, 3, "SetCharMap ('a', 'b') ('A')"},
      {"LayerSetCharWidths Main ('A', 'BC') (1, 2);",
       {"Invalid Paramater Type"},
       3,
       "LayerSetCharWidths Main ('A', 'BC') (1, 2)"},
      {"LayerSetKerningPairs Main ('A') (1);", {"Invalid Paramater Type"}, 3, "LayerSetKerningPairs Main ('A') (1)"},
      {"LayerSetCharWidths Main (Nowhere) (1);",
       {undefined, "Invalid Paramater Type"},
       3,
       "LayerSetCharWidths Main (Nowhere) (1)"},
      {"CreateLayer Bare;\nLayerSetImageMap Bare ('A') ((0, 0, 1, 1));",
       {"Layer image not set"},
       4,
       "LayerSetImageMap Bare ('A') ((0, 0, 1, 1))"},
      {"CreateLayer Bare;\nLayerSetImageMap Bare ('A', 'B') ((0, 0, 1, 1));",
       {"List Size Mismatch"},
       4,
       "LayerSetImageMap Bare ('A', 'B') ((0, 0, 1, 1))"},
      {"LayerSetImageMap Main ('A') ((13, 0, 4, 6));",
       {"Image rectangle out of bounds"},
       3,
       "LayerSetImageMap Main ('A') ((13, 0, 4, 6))"},
      {"LayerSetImageMap Main ('A') ((0, 1, 4, 6));",
       {"Image rectangle out of bounds"},
       3,
       "LayerSetImageMap Main ('A') ((0, 1, 4, 6))"},
      {"LayerSetImageMap Main ('A') ((4, 0, -1, 6));",
       {"Image rectangle out of bounds"},
       3,
       "LayerSetImageMap Main ('A') ((4, 0, -1, 6))"},
      {"LayerSetImageMap Main ('A') ((-1, 0, 1, 6));",
       {"Image rectangle out of bounds"},
       3,
       "LayerSetImageMap Main ('A') ((-1, 0, 1, 6))"},
      {"LayerSetImageMap Main ('A') ((0, 0, 4));",
       {"Invalid Paramater Type"},
       3,
       "LayerSetImageMap Main ('A') ((0, 0, 4))"},
      {"LayerSetImage Main 'missing.png';", {"Failed to Load Image"}, 3, "LayerSetImage Main 'missing.png'"},
      {"LayerSetColorMult Main (1, 0, 0);", {"Invalid Paramater Type"}, 3, "LayerSetColorMult Main (1, 0, 0)"},
      {"LayerSetColorAdd Main red;", {"Invalid Paramater Type"}, 3, "LayerSetColorAdd Main red"},
      {"LayerSetDrawMode Main 2;", {"Invalid Paramater Type"}, 3, "LayerSetDrawMode Main 2"},
      {"LayerSetOffset Main (1, 2, 3);", {"Invalid Paramater Type"}, 3, "LayerSetOffset Main (1, 2, 3)"},
      {"CreateHorzSpanRectList R (0, 0, 1) (1);",
       {"Invalid Paramater Type"},
       3,
       "CreateHorzSpanRectList R (0, 0, 1) (1)"},
      {"LayerSetOffset Main (1, 2;", {"Unterminated List"}, 3, "LayerSetOffset Main (1, 2"},
      {"LayerSetOffset Main 1, 2);", {"Unexpected List End"}, 3, "LayerSetOffset Main 1, 2)"},
      // A command may span lines: the line is the one it starts on, and comment
      // lines inside it are dropped from its text.
      {"\n# note\nLayerSetOffset\n# inside\n  Main x(1);", {"Unexpected List Start"}, 5, "LayerSetOffset\nMain x(1)"},
      // An open quote runs to the end of the file, semicolons included.
      {"Define X 'abc;\nCreateLayer Y;",
       {"Unterminated Single Quotes"},
       3,
       "Define X 'abc;\nCreateLayer Y;\nCreateLayer Later;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The host lives as long as the test, so messages of the case before would otherwise be
    // counted with this one's.
    mHost.mErrors.clear();
    // Later is a marker placed after the command that fails: if the load went on past it, the
    // layer would be in the map.
    auto font = LoadFont("CreateLayer Main;\nLayerSetImage Main 'glyphs.png';\n" + c.body + "\nCreateLayer Later;\n");
    EXPECT_FALSE(font->mFontData->mInitialized);
    EXPECT_EQ(Layer(*font, "LATER"), nullptr);  // nothing after the failing command was read
    // This must stop the test on a mismatch, since the loop below indexes both lists by the same
    // count.
    ASSERT_EQ(mHost.mErrors.size(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i)
      EXPECT_EQ(mHost.mErrors[i], ErrorText("font.txt", c.messages[i], c.line, c.command));
  }
}

TEST_F(FontDataTest, BadElementsAreSkippedAndTheGoodOnesApplied) {
  // 'BC' is two characters and cannot name a glyph. Its width 5 is dropped, the loop goes on to D,
  // and the command as a whole still fails.
  auto font = LoadFont("CreateLayer Main;\nLayerSetCharWidths Main ('A', 'BC', 'D') (4, 5, 6);\n");
  EXPECT_FALSE(font->mFontData->mInitialized);
  FontLayer* main = Layer(*font, "MAIN");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->mCharData['A'].mWidth, 4);
  EXPECT_EQ(main->mCharData['D'].mWidth, 6);

  // A rectangle that ends exactly at the image's edge is inside; everything before
  // the rectangle that failed stays set.
  font = LoadFont(
      "CreateLayer Main;\nLayerSetImage Main 'glyphs.png';\n"
      "LayerSetImageMap Main ('A', 'B', 'C') ((12, 0, 4, 6), (0, 0, 17, 1), (0, 0, 1, 1));\n");
  // The layer is looked up again because the old pointer belongs to the font just replaced. Here
  // 12 + 4 = 16 just fits, 17 does not, and C keeps its empty rectangle though its own would fit:
  // unlike the widths above, this list ends at the first bad element.
  main = Layer(*font, "MAIN");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->mCharData['A'].mImageRect, Rect(12, 0, 4, 6));
  EXPECT_EQ(main->mCharData['C'].mImageRect, Rect());
}

TEST_F(FontDataTest, ATakenLayerNameIsReportedAndLoadingGoesOn) {
  auto font = LoadFont(
      "CreateLayer Main;\n"
      "CreateLayer main;\n"
      "LayerSetAscent MAIN 7;\n");
  // Unlike the failures above, a taken name is only reported: the next command runs and the data
  // ends up initialized.
  EXPECT_TRUE(font->mFontData->mInitialized);
  ASSERT_EQ(mHost.mErrors.size(), 1u);
  EXPECT_EQ(mHost.mErrors[0], ErrorText("font.txt", "Layer Already Exists", 2, "CreateLayer main"));
  // The name keeps its first layer; the second stays in the list without a name.
  ASSERT_EQ(font->mFontData->mFontLayerList.size(), 2u);
  EXPECT_EQ(font->mFontData->mFontLayerList.front().mAscent, 7);
  EXPECT_EQ(font->mFontData->mFontLayerList.back().mAscent, 0);
}

TEST_F(FontDataTest, DefinesCannotMultiplyWithoutLimit) {
  // Each define doubles the one before: D14 stands for 65535 values, D15 for more
  // than any command may expand to.
  std::string text = "Define D0 (1, 2);\n";
  // Counting each list as a value along with its contents, D0 has 3 and each step gives twice the
  // last plus one, so Dn has 2^(n+2) - 1: D14 has 65535 and D15 would have 131071. Forty steps
  // would reach trillions if nothing stopped them.
  for (int i = 1; i <= 40; ++i)
    text += "Define D" + std::to_string(i) + " (D" + std::to_string(i - 1) + ", D" + std::to_string(i - 1) + ");\n";
  auto font = LoadFont(text);
  EXPECT_FALSE(font->mFontData->mInitialized);
  ASSERT_EQ(mHost.mErrors.size(), 1u);
  EXPECT_EQ(mHost.mErrors[0], ErrorText("font.txt", "Arguments Too Large", 16, "Define D15 (D14, D14)"));
  // Fourteen nested lists and D0's own make fifteen opening brackets, then the first pair: 20
  // characters.
  EXPECT_EQ(font->GetDefine("d14").substr(0, 20), "(((((((((((((((1, 2)");  // what was defined stays

  std::string layers;
  for (int i = 0; i < 300; ++i) layers += "CreateLayer L" + std::to_string(i) + ";\n";
  mHost.mErrors.clear();
  font = LoadFont(layers);
  EXPECT_FALSE(font->mFontData->mInitialized);
  ASSERT_EQ(mHost.mErrors.size(), 1u);
  EXPECT_EQ(mHost.mErrors[0], ErrorText("font.txt", "Too Many Layers", 257, "CreateLayer L256"));
}

TEST_F(FontDataTest, SpanRectListsAndDefinesKeepTheirShape) {
  auto font = LoadFont(
      "CreateHorzSpanRectList Row (0, 10, 0, 20) (5, 7);\n"
      "Define Copy Row;\n"
      "Define Word 'it''s';\n"
      "Define Nested (1, (2, Word));\n");
  ASSERT_TRUE(font->mFontData->mInitialized);
  // The pattern's x, y and height are kept and its width is replaced: x starts at 0, then 0 + 5 =
  // 5, with widths 5 and 7.
  EXPECT_EQ(font->GetDefine("row"), "((0, 10, 5, 20), (5, 10, 7, 20))");
  // A define that names another takes its value, not its name; the last check shows the same for a
  // name deep inside a list.
  EXPECT_EQ(font->GetDefine("copy"), "((0, 10, 5, 20), (5, 10, 7, 20))");
  EXPECT_EQ(font->GetDefine("word"), "'it''s'");  // a single value is kept as written
  EXPECT_EQ(font->GetDefine("nested"), "(1, (2, 'it''s'))");
}

TEST_F(FontDataTest, ColoursFromOneNumberOrAList) {
  struct Case {
    std::string value;
    Color expected;
  };
  // A single number whose top byte is 0 comes out opaque, as 0xFF0000 does. In a list, parts past
  // the fourth are ignored, and parts outside 0 to 1 are not clamped: -1 gives -255 and 2 gives
  // 510.
  const std::vector<Case> cases = {
      {"0xFF0000", Color(255, 0, 0, 255)},         {"0x40FF0000", Color(255, 0, 0, 0x40)},
      {"(1, 0, 0, 0.5)", Color(255, 0, 0, 127)},   {"(0.2, 0.4, 0.6, 1, 9)", Color(51, 102, 153, 255)},
      {"(0, -1, 2, 1)", Color(0, -255, 510, 255)},
  };
  for (const Case& c : cases) {
    auto font = LoadFont("CreateLayer L;\nLayerSetColorAdd L " + c.value + ";\n");
    ASSERT_TRUE(font->mFontData->mInitialized) << c.value;
    EXPECT_EQ(Layer(*font, "L")->mColorAdd, c.expected) << c.value;
  }
}

TEST_F(FontDataTest, LoadingTwiceChangesNothing) {
  WriteText("font.txt", "SetDefaultPointSize 9;\n");
  WriteText("other.txt", "SetDefaultPointSize 30;\n");
  ImageFont font(&mHost, Path("font.txt"));
  ASSERT_TRUE(font.mFontData->mInitialized);
  // Data that is already initialized refuses a second load by either form, returns false, and
  // keeps both its values and its source file.
  EXPECT_FALSE(font.mFontData->Load(&mHost, Path("other.txt")));
  EXPECT_FALSE(font.mFontData->LoadLegacy(nullptr, Path("other.txt")));
  EXPECT_EQ(font.mFontData->mDefaultPointSize, 9);
  EXPECT_EQ(font.mFontData->mSourceFile, Path("font.txt"));
}

TEST_F(FontDataTest, AMissingDescriptorIsQuietAndGivesAnEmptyFont) {
  ImageFont font(&mHost, Path("absent.txt"));
  EXPECT_TRUE(mHost.mErrors.empty());
  EXPECT_FALSE(font.mFontData->mInitialized);
  EXPECT_EQ(font.StringWidth("ABC"), 0);
  EXPECT_EQ(font.GetHeight(), 0);
  EXPECT_EQ(font.GetAscent(), 0);

  auto canvas = testsupport::MakeImage(8, 8, kBlack);
  Kiln::Graphics g(canvas.get());
  // The width starts at -1 and the list with one rectangle, so the checks show that drawing with
  // an empty font still writes both results.
  int width = -1;
  std::list<Rect> rects{Rect(1, 1, 1, 1)};
  font.DrawStringEx(&g, 0, 4, "ABC", Color::White, Rect(), &rects, &width);
  EXPECT_EQ(width, 0);
  EXPECT_TRUE(rects.empty());
  EXPECT_EQ(testsupport::PixelsOf(*canvas), std::vector<uint32_t>(64, kBlack));
}

// The older form: glyphs side by side in one image, advance widths in a text file.
TEST_F(FontDataTest, LegacyWidthsFile) {
  // The strip is exactly as wide as the first four glyph entries: 4 + 4 + 2 + 4 = 14. That leaves
  // no room for 'd', which starts at x = 14.
  auto strip = testsupport::MakeImage(14, 5, kRed);
  // Space width, ascent, then characters and widths; 'A' twice, 'd' beyond the image.
  WriteText("widths.txt", "3 4\nA 4\nB 4\nA 2\nc 4\nd 10\n");
  ImageFont font(strip.get(), Path("widths.txt"));
  FontData& data = *font.mFontData;
  ASSERT_TRUE(data.mInitialized);
  EXPECT_EQ(data.mSourceFile, Path("widths.txt"));
  ASSERT_EQ(data.mFontLayerList.size(), 1u);
  const FontLayer& layer = data.mFontLayerList.front();
  EXPECT_EQ(data.mFontLayerMap.count(""), 1u);
  // The layer refers to the caller's image itself, not a copy. The strip is declared before the
  // font and so outlives it here.
  EXPECT_EQ(layer.mImage.GetImage(), strip.get());
  EXPECT_EQ(layer.mAscent, 4);
  EXPECT_EQ(layer.mDefaultHeight, 5);
  EXPECT_EQ(layer.mCharData[' '].mWidth, 3);
  EXPECT_EQ(layer.mCharData['A'].mImageRect, Rect(8, 0, 2, 5));  // the later entry wins
  EXPECT_EQ(layer.mCharData['A'].mWidth, 2);
  EXPECT_EQ(layer.mCharData['B'].mImageRect, Rect(4, 0, 4, 5));
  EXPECT_EQ(layer.mCharData['c'].mImageRect, Rect(10, 0, 4, 5));  // x counts both widths of 'A'
  EXPECT_EQ(layer.mCharData['d'].mWidth, 10);
  // Only the rectangle is cut to the image; the advance width of 10 stays as the file gives it.
  EXPECT_EQ(layer.mCharData['d'].mImageRect.mWidth, 0);  // nothing of it lies in the image
  // Letters missing in one case borrow the other case.
  EXPECT_EQ(data.mCharMap['a'], 'A');
  // Borrowing works both ways: 'C' and 'D' take their lowercase glyphs, 'a' and 'b' their
  // capitals, and 'Z', present in neither case, stays itself.
  EXPECT_EQ(data.mCharMap['C'], 'c');
  EXPECT_EQ(data.mCharMap['b'], 'B');
  EXPECT_EQ(data.mCharMap['D'], 'd');
  EXPECT_EQ(data.mCharMap['Z'], 'Z');
  // The text goes through the character map first: a as A is 2, b as B is 4, the space is 3 and C
  // as c is 4.
  EXPECT_EQ(font.StringWidth("ab C"), 2 + 4 + 3 + 4);
  EXPECT_EQ(font.GetHeight(), 5);
  EXPECT_EQ(font.GetAscent(), 4);

  ImageFont missing(strip.get(), Path("nowhere.txt"));
  // An image alone is not enough: without its widths file the data stays uninitialized and text
  // measures 0.
  EXPECT_FALSE(missing.mFontData->mInitialized);
  EXPECT_EQ(missing.StringWidth("A"), 0);
}

}  // namespace
}  // namespace fonttest
