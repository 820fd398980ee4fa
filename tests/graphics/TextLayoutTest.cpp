// Text layout on the drawing context with a stub font of fixed metrics: ascent
// 8, height 10 (descent 2), every character 10 pixels wide.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/FakeImageHost.h"
#include "support/Pixels.h"
#include "support/StubFont.h"

namespace {

using Kiln::Color;
using Kiln::Graphics;
using Kiln::Rect;
using testsupport::StubFont;

const Color kStart(10, 20, 30, 128);

struct Piece {
  int x;
  std::string text;
  Color color;
};

struct TagCase {
  const char* text;
  bool tags;
  int width;
  std::vector<Piece> pieces;
  Color colorAfter;
};

class TextLayoutTest : public ::testing::Test {
 protected:
  TextLayoutTest() : mImage(testsupport::MakeImage(200, 100, 0xFF000000)), mGraphics(mImage.get()) {
    mGraphics.SetFont(&mFont);
    mGraphics.SetColor(kStart);
  }

  std::vector<int> DrawnYs() const {
    std::vector<int> ys;
    for (const auto& drawn : mFont.mDrawn) ys.push_back(drawn.mY);
    return ys;
  }

  testsupport::FakeImageHost mHost;
  StubFont mFont;
  std::unique_ptr<Kiln::MemoryImage> mImage;
  Graphics mGraphics;
};

TEST_F(TextLayoutTest, ColourTagsDrawPiecesInTheirColours) {
  const Color red(255, 0, 0, 128), green(0, 255, 0, 128), black(0, 0, 0, 128);
  const std::vector<TagCase> cases = {
      {"a^^b", true, 30, {{0, "a^b", kStart}}, kStart},
      {"Hi ^FF0000^There", true, 80, {{0, "Hi ", kStart}, {30, "There", red}}, red},
      {"^00ff00^A^oldclr^B", true, 20, {{0, "A", green}, {10, "B", kStart}}, kStart},
      // A caret with fewer than seven characters after it ends the text.
      {"AB^12", true, 20, {{0, "AB", kStart}}, kStart},
      {"A^", true, 10, {{0, "A", kStart}}, kStart},
      // The eighth character is not examined; non-hex digits count as 0.
      {"^FF0000xY", true, 10, {{0, "Y", red}}, red},
      {"^FFzz00^Y", true, 10, {{0, "Y", Color(255, 0, 0, 128)}}, red},
      // An "o" that is not "oldclr" sets black.
      {"^o12345^Z", true, 10, {{0, "Z", black}}, black},
      {"a^^b^FF0000^", true, 30, {{0, "a^b", kStart}}, red},
      // Without tags carets are plain characters.
      {"a^^b", false, 40, {{0, "a^^b", kStart}}, kStart},
      {"^FF0000^x", false, 90, {{0, "^FF0000^x", kStart}}, kStart},
  };
  for (const TagCase& c : cases) {
    SCOPED_TRACE(c.text);
    mFont.mDrawn.clear();
    mGraphics.SetColor(kStart);
    mGraphics.mWriteColoredString = c.tags;
    EXPECT_EQ(mGraphics.WriteString(c.text, 0, 50), c.width);
    ASSERT_EQ(mFont.mDrawn.size(), c.pieces.size());
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_EQ(mFont.mDrawn[i].mX, c.pieces[i].x);
      EXPECT_EQ(mFont.mDrawn[i].mY, 50);
      EXPECT_EQ(mFont.mDrawn[i].mText, c.pieces[i].text);
      EXPECT_EQ(mFont.mDrawn[i].mColor, c.pieces[i].color);
    }
    EXPECT_EQ(mGraphics.GetColor(), c.colorAfter);
  }
}

TEST_F(TextLayoutTest, MeasuringDrawsNothingAndKeepsTheColour) {
  EXPECT_EQ(mGraphics.WriteString("ab^FF0000^cd", 0, 0, 0, -1, false), 40);
  EXPECT_TRUE(mFont.mDrawn.empty());
  EXPECT_EQ(mGraphics.GetColor(), kStart);
}

TEST_F(TextLayoutTest, OffsetAndLengthSelectARange) {
  EXPECT_EQ(mGraphics.WriteString("abcdef", 0, 0, 0, -1, true, 2, 3), 30);
  EXPECT_EQ(mFont.DrawnTextJoined(), "cde");
  mFont.mDrawn.clear();
  // A length past the end, or an offset past the end, is cut to the text.
  EXPECT_EQ(mGraphics.WriteString("abcdef", 0, 0, 0, -1, true, 4, 100), 20);
  EXPECT_EQ(mGraphics.WriteString("abcdef", 0, 0, 0, -1, true, 100, 5), 0);
  EXPECT_EQ(mGraphics.WriteWrappedLine("abc", 0, 0, 0, -1, 3, 5, -1), -1);
  EXPECT_EQ(mGraphics.WriteWrappedLine("abc", 0, 0, 0, -1, 1, 5, -1), 20);
}

TEST_F(TextLayoutTest, JustificationPlacesTheMeasuredText) {
  struct Case {
    int justification;
    int x;
  } cases[] = {{-1, 10}, {0, 40}, {1, 70}, {5, 10}};
  for (const Case& c : cases) {
    mFont.mDrawn.clear();
    // Tags take no room: the text is 40 pixels wide.
    mGraphics.WriteString("ab^00FF00^cd", 10, 20, 100, c.justification);
    ASSERT_EQ(mFont.mDrawn.size(), 2u);
    EXPECT_EQ(mFont.mDrawn[0].mX, c.x) << c.justification;
    EXPECT_EQ(mFont.mDrawn[1].mX, c.x + 20) << c.justification;
  }
}

struct WrapCase {
  const char* text;
  int width;
  std::vector<std::string> lines;  // drawn pieces, one per non-empty line
  std::vector<int> ys;
  int height;
};

TEST_F(TextLayoutTest, WordWrapBreaksAtBlanksNewlinesAndInsideLongWords) {
  const std::vector<WrapCase> cases = {
      {"aa bb cc dd", 50, {"aa bb", "cc dd"}, {18, 28}, 20},
      // Blanks after an automatic break do not start the next line.
      {"aaaa   bb", 50, {"aaaa ", "bb"}, {18, 28}, 20},
      // Blanks after a newline do.
      {"ab\n  cd", 100, {"ab", "  cd"}, {18, 28}, 20},
      // An empty middle line still takes its room.
      {"one\n\ntwo", 100, {"one", "two"}, {18, 38}, 30},
      // A trailing newline counts one more line.
      {"one\n", 100, {"one"}, {18}, 20},
      {"abcdefghij", 30, {"abc", "def", "ghi", "j"}, {18, 28, 38, 48}, 40},
      // Narrower than one character: still one character per line.
      {"abc", 5, {"a", "b", "c"}, {18, 28, 38}, 30},
      {"", 100, {}, {}, 0},
      {"short", 100, {"short"}, {18}, 10},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.text);
    mFont.mDrawn.clear();
    const int height = mGraphics.WriteWordWrapped(Rect(5, 10, c.width, 0), c.text);
    std::vector<std::string> lines;
    for (const auto& drawn : mFont.mDrawn) {
      lines.push_back(drawn.mText);
      EXPECT_EQ(drawn.mX, 5);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(DrawnYs(), c.ys);
    // (ascent - padding) + (lines - 1) x spacing + descent
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(mGraphics.GetWordWrappedHeight(c.width, c.text), c.height);
  }
}

TEST_F(TextLayoutTest, HeightFollowsPaddingAndLineSpacing) {
  mFont.mAscentPadding = 3;
  mFont.mLineSpacingOffset = 4;  // line spacing 14
  EXPECT_EQ(mGraphics.GetWordWrappedHeight(100, ""), 8 - 3 - 14 + 2);
  EXPECT_EQ(mGraphics.GetWordWrappedHeight(100, "a\nb\nc"), 8 - 3 + 2 * 14 + 2);
  EXPECT_EQ(mGraphics.GetWordWrappedHeight(100, "a\nb\nc", 20), 8 - 3 + 2 * 20 + 2);
  mFont.mDrawn.clear();
  mGraphics.WriteWordWrapped(Rect(0, 0, 100, 0), "a\nb", 20);
  EXPECT_EQ(DrawnYs(), (std::vector<int>{5, 25}));
}

TEST_F(TextLayoutTest, MeasuringWrappedTextSkipsTags) {
  // Ten characters of which five are visible: one line of width 50.
  EXPECT_EQ(mGraphics.GetWordWrappedHeight(50, "^FF0000^aaaaa"), 10);
  EXPECT_EQ(mGraphics.GetWordWrappedHeight(50, "a^^aaa"), 10);
  EXPECT_EQ(mGraphics.GetWordWrappedHeight(50, "a^^aaaa"), 20);
  EXPECT_EQ(mGraphics.GetColor(), kStart);
}

TEST_F(TextLayoutTest, WrappedLinesOutsideTheClipAreSkippedButKeepTheirRoom) {
  // Clip rows 0-29 of the image; a line is drawn while its row is below 30 + 10.
  mGraphics.SetClipRect(0, 0, 200, 30);
  const char* text = "l1 l2 l3 l4 l5 l6 l7";
  EXPECT_EQ(mGraphics.WriteWordWrapped(Rect(0, 0, 20, 0), text), 70);
  EXPECT_EQ(mFont.DrawnTextJoined(), "l1|l2|l3|l4|l7");  // the last line is always drawn

  mFont.mDrawn.clear();
  mGraphics.Translate(0, -20);  // rows -12 and -2 lie above the clip
  EXPECT_EQ(mGraphics.WriteWordWrapped(Rect(0, 0, 20, 0), text), 70);
  EXPECT_EQ(mFont.DrawnTextJoined(), "l3|l4|l5|l6|l7");
}

TEST_F(TextLayoutTest, ColourCarriesAcrossWrappedLinesAndIsRestoredAfter) {
  const Color red(255, 0, 0, 128);
  mGraphics.WriteWordWrapped(Rect(0, 0, 50, 0), "aa ^FF0000^bb cc ^oldclr^dd");
  ASSERT_EQ(mFont.mDrawn.size(), 4u);
  EXPECT_EQ(mFont.mDrawn[0].mText, "aa ");
  EXPECT_EQ(mFont.mDrawn[0].mColor, kStart);
  EXPECT_EQ(mFont.mDrawn[1].mText, "bb");
  EXPECT_EQ(mFont.mDrawn[1].mColor, red);
  EXPECT_EQ(mFont.mDrawn[2].mText, "cc ");
  EXPECT_EQ(mFont.mDrawn[2].mColor, red);
  EXPECT_EQ(mFont.mDrawn[3].mText, "dd");
  EXPECT_EQ(mFont.mDrawn[3].mColor, kStart);  // "oldclr" is the colour the block began in
  EXPECT_EQ(mGraphics.GetColor(), kStart);
}

TEST_F(TextLayoutTest, OldColourOfAnOpaqueBlockIsNotMistakenForTheCurrentColour) {
  // Opaque white packs to -1, the "current colour" marker; the block passes it
  // with a zero alpha byte, which still reads back as opaque white.
  mGraphics.SetColor(Color::White);
  mGraphics.WriteWordWrapped(Rect(0, 0, 200, 0), "^FF0000^a^oldclr^b");
  ASSERT_GE(mFont.mDrawn.size(), 2u);
  EXPECT_EQ(mFont.mDrawn[0].mColor, Color(255, 0, 0, 255));
  EXPECT_EQ(mFont.mDrawn[1].mColor, Color::White);
}

TEST_F(TextLayoutTest, WrappedLinesAreJustifiedEachOnItsOwn) {
  mGraphics.WriteWordWrapped(Rect(0, 0, 100, 0), "aaaa\nbb", -1, 0);
  ASSERT_EQ(mFont.mDrawn.size(), 2u);
  EXPECT_EQ(mFont.mDrawn[0].mX, 30);
  EXPECT_EQ(mFont.mDrawn[1].mX, 40);
  mFont.mDrawn.clear();
  mGraphics.WriteWordWrapped(Rect(0, 0, 100, 0), "aaaa\nbb", -1, 1);
  EXPECT_EQ(mFont.mDrawn[0].mX, 60);
  EXPECT_EQ(mFont.mDrawn[1].mX, 80);
}

TEST_F(TextLayoutTest, DrawnTextLandsInTheImageThroughTranslationAndClip) {
  mFont.mPaint = true;
  mGraphics.SetColor(Color(255, 255, 255));
  mGraphics.Translate(20, 10);
  mGraphics.ClipRect(0, 0, 25, 100);  // cuts the third character in half
  mGraphics.WriteString("abc", 0, 8);
  EXPECT_EQ(testsupport::PixelAt(*mImage, 20, 10), 0xFFFFFFFFu);
  EXPECT_EQ(testsupport::PixelAt(*mImage, 44, 19), 0xFFFFFFFFu);
  EXPECT_EQ(testsupport::PixelAt(*mImage, 45, 10), 0xFF000000u);
  EXPECT_EQ(testsupport::PixelAt(*mImage, 19, 10), 0xFF000000u);
  EXPECT_EQ(testsupport::PixelAt(*mImage, 20, 9), 0xFF000000u);
}

TEST(TextLayoutNoFontTest, EveryOperationIsANoOpWithoutAFont) {
  testsupport::FakeImageHost host;
  auto image = testsupport::MakeImage(10, 10, 0xFF000000);
  Graphics g(image.get());
  g.DrawString("abc", 0, 5);
  EXPECT_EQ(g.WriteString("abc", 0, 5), 0);
  EXPECT_EQ(g.WriteWordWrapped(Rect(0, 0, 10, 10), "abc def"), 0);
  EXPECT_EQ(g.GetWordWrappedHeight(10, "abc"), 0);
  EXPECT_EQ(testsupport::HashPixels(*image), testsupport::HashPixels(*testsupport::MakeImage(10, 10, 0xFF000000)));
}

}  // namespace
