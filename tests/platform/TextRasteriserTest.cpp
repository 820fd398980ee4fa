// The system-font rasteriser with the real FreeType and the fonts the setup
// script installs. Glyph shapes differ between font versions, so these check
// relations and where coverage lies, not exact pixels.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/CodePage.h"
#include "platform/TextRasteriser.h"

namespace {

using platform::Coverage;
using platform::FontHandle;
using platform::kNoFont;

// At 96 dpi a point is 96/72 of a pixel, so 10 points make 13.33 pixels, which rounds to 13.
constexpr int kEm = 13;  // a 10-point font at 96 dpi

// Covered cells inside a box of the coverage, counting any ink.
int Ink(const Coverage& c, int x0, int y0, int x1, int y1) {
  // The box is half open, x1 and y1 excluded, and is clipped to the coverage, so a box that
  // reaches outside is allowed and an empty one counts 0.
  int count = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, c.height); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, c.width); ++x) count += c.At(x, y) > 0;
  }
  return count;
}
int Ink(const Coverage& c) { return Ink(c, 0, 0, c.width, c.height); }

// How far right the upper half of the ink lies from its lower half, in pixels.
double Lean(const Coverage& c) {
  // Blank rows above and below are trimmed first, so the split falls in the middle of the ink and
  // not of the cell. With no ink at all top meets bottom, both means are 0 and so is the result.
  int top = 0, bottom = c.height;
  while (top < bottom && Ink(c, 0, top, c.width, top + 1) == 0) ++top;
  while (bottom > top && Ink(c, 0, bottom - 1, c.width, bottom) == 0) --bottom;
  // Mean column of the rows y0 to y1 - 1, each cell weighted by its coverage, so faint edge pixels
  // count for less than solid ones. Rows without ink give 0 instead of a division by zero.
  auto meanColumn = [&](int y0, int y1) {
    double sum = 0, weight = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = 0; x < c.width; ++x) {
        sum += static_cast<double>(c.At(x, y)) * x;
        weight += c.At(x, y);
      }
    }
    return weight > 0 ? sum / weight : 0;
  };
  const int middle = (top + bottom) / 2;
  // Positive when the top lies further right: a mean column of 9 above and 6 below gives 3.
  return meanColumn(top, middle) - meanColumn(middle, bottom);
}

// GoogleTest builds a new fixture for each test, so each starts with its own rasteriser and no
// font handle passes from one test to another.
class TextRasteriserTest : public ::testing::Test {
 protected:
  // A failed open is recorded but does not stop the test, which goes on with kNoFont. Tests that
  // expect kNoFont call mText->Open themselves.
  FontHandle Open(const std::string& face, int em = kEm, bool bold = false, bool italic = false,
                  bool underline = false) {
    FontHandle font = mText->Open(face, em, bold, italic, underline);
    EXPECT_NE(font, kNoFont) << face;
    return font;
  }

  std::unique_ptr<platform::TextRasteriser> mText = platform::CreateTextRasteriser();
};

TEST(TextRasteriserPoints, ConvertsAt96DpiRoundingHalfAwayFromZero) {
  struct Case {
    int points, em;
  };
  // 14 points are 18.67 pixels and give 19. The negative sizes must mirror the positive ones:
  // adding a half and cutting off the fraction would turn -18.67 into -18 instead of -19.
  for (Case c : {Case{10, 13}, {12, 16}, {14, 19}, {9, 12}, {3, 4}, {0, 0}, {-10, -13}, {-14, -19}}) {
    EXPECT_EQ(platform::EmPixelsForPoints(c.points), c.em) << c.points;
  }
}

// --- finding faces ----------------------------------------------------------------------

TEST_F(TextRasteriserTest, MapsMissingFacesToMetricCompatibleOnes) {
  struct Case {
    const char* face;
    bool bold, italic;
    const char* file;
  };
  // The dot after "LiberationSans-Bold" ends the file's base name there; without it the plain bold
  // case would also accept the BoldItalic file.
  const Case cases[] = {
      {"Arial Unicode MS", false, false, "LiberationSans-Regular"},
      {"Arial", false, false, "LiberationSans-Regular"},
      {"aRIAL", false, false, "LiberationSans-Regular"},
      {"Tahoma", false, false, "LiberationSans-Regular"},
      {"Arial", true, false, "LiberationSans-Bold."},
      {"Arial", true, true, "LiberationSans-BoldItalic"},
      {"Courier New", false, false, "LiberationMono-Regular"},
      {"Courier New", false, true, "LiberationMono-Italic"},
  };
  for (const Case& c : cases) {
    FontHandle font = Open(c.face, kEm, c.bold, c.italic);
    // Only a part of the path is compared, so the folder and the extension may differ between
    // systems.
    EXPECT_NE(mText->FaceFile(font).find(c.file), std::string::npos)
        << c.face << " bold " << c.bold << " italic " << c.italic << " -> " << mText->FaceFile(font);
  }
}

TEST_F(TextRasteriserTest, UnknownAndEmptyFacesFallBackToASans) {
  // The last name begins with a byte above ASCII that is not valid UTF-8 before a "t", so a face
  // name in a legacy encoding must not break the lookup.
  for (const char* face : {"No Such Face At All", "", "\xE9trange"}) {
    FontHandle font = Open(face);
    const std::string file = mText->FaceFile(font);
    EXPECT_NE(file.find("Sans"), std::string::npos) << face << " -> " << file;
    EXPECT_GT(mText->Width(font, "Hello"), 0);
  }
}

TEST_F(TextRasteriserTest, BadSizesAndDeadHandlesAreEmptyFonts) {
  // Zero, a negative size and one pixel past the largest allowed: each must be refused even though
  // the face itself can be found.
  for (int em : {0, -13, platform::kMaxEmPixels + 1}) {
    EXPECT_EQ(mText->Open("Arial", em, false, false, false), kNoFont) << em;
  }
  FontHandle font = Open("Arial");
  mText->Close(font);
  // Three kinds of dead handle: the one that means no font, one already closed, and a number that
  // no Open in this test returned. For the closed one, the Close at the end of the loop is a
  // second close.
  for (FontHandle dead : {kNoFont, font, FontHandle{12345}}) {
    EXPECT_EQ(mText->Metrics(dead).height, 0);
    EXPECT_EQ(mText->Width(dead, "abc"), 0);
    EXPECT_TRUE(mText->Render(dead, "abc").alpha.empty());
    EXPECT_EQ(mText->FaceFile(dead), "");
    EXPECT_EQ(mText->Copy(dead), kNoFont);
    mText->Close(dead);  // harmless
  }
}

TEST_F(TextRasteriserTest, CopyOutlivesTheOriginalAndKeepsItsStyle) {
  FontHandle original = Open("Arial", kEm, true, false, true);
  // The picture and the ascent are taken while the original is open, because after its Close there
  // is nothing left to compare the copy with.
  const Coverage before = mText->Render(original, "Copy");
  const int ascent = mText->Metrics(original).ascent;
  FontHandle copy = mText->Copy(original);
  ASSERT_NE(copy, kNoFont);
  EXPECT_NE(copy, original);
  mText->Close(original);
  const Coverage after = mText->Render(copy, "Copy");
  EXPECT_EQ(after.alpha, before.alpha);
  EXPECT_EQ(mText->Metrics(copy).ascent, ascent);
  mText->Close(copy);
  EXPECT_EQ(mText->Width(copy, "Copy"), 0);
}

// --- metrics and widths -------------------------------------------------------------------

TEST_F(TextRasteriserTest, MetricsHoldTheCellAndGrowWithSize) {
  for (const char* face : {"Arial", "Courier New"}) {
    const platform::FontMetrics small = mText->Metrics(Open(face, 13));
    const platform::FontMetrics large = mText->Metrics(Open(face, 19));
    EXPECT_GT(small.ascent, 0) << face;
    EXPECT_GE(small.height, small.ascent) << face;
    // The height is the cell, internal leading included: never less than the em.
    EXPECT_GE(small.height, 13) << face;
    EXPECT_GT(large.ascent, small.ascent) << face;
    EXPECT_GT(large.height, small.height) << face;
  }
}

TEST_F(TextRasteriserTest, WidthIsTheSumOfAdvancesWithoutKerning) {
  FontHandle font = Open("Arial");
  EXPECT_EQ(mText->Width(font, ""), 0);
  EXPECT_GT(mText->Width(font, "Hello"), mText->Width(font, "Hell"));
  // "AV" and "To" are classic kerning pairs: the sum must not shrink.
  for (const char* pair : {"AV", "To", "ab"}) {
    // Each letter is measured alone and the two widths added. Kerning would pull "AV" together and
    // make the pair narrower than that sum.
    EXPECT_EQ(mText->Width(font, pair),
              mText->Width(font, std::string(1, pair[0])) + mText->Width(font, std::string(1, pair[1])))
        << pair;
  }
  EXPECT_GT(mText->Width(Open("Arial", 19), "Hello"), mText->Width(font, "Hello"));
}

TEST_F(TextRasteriserTest, BoldAndSynthesisedBoldAreWider) {
  // The second face has no bold of its own where the fonts allow: FreeType emboldens it.
  for (const char* face : {"Arial", "DejaVu Math TeX Gyre"}) {
    FontHandle regular = Open(face);
    FontHandle bold = Open(face, kEm, true);
    EXPECT_GT(mText->Width(bold, "Hello world"), mText->Width(regular, "Hello world")) << face;
    EXPECT_GT(Ink(mText->Render(bold, "Hello")), Ink(mText->Render(regular, "Hello"))) << face;
    // Bold may widen the text but must not move the baseline, or bold and regular words drawn at
    // the same top would not line up.
    EXPECT_EQ(mText->Metrics(bold).ascent, mText->Metrics(regular).ascent) << face;
  }
}

// --- rendering ------------------------------------------------------------------------------

TEST_F(TextRasteriserTest, CoverageIsWidthByHeightWithEachGlyphAtItsAdvance) {
  FontHandle font = Open("Arial");
  const Coverage one = mText->Render(font, "l");
  const Coverage two = mText->Render(font, "ll");
  const int advance = mText->Width(font, "l");
  EXPECT_EQ(one.width, advance);
  EXPECT_EQ(two.width, 2 * advance);
  EXPECT_EQ(two.height, mText->Metrics(font).height);
  // Two blank pictures would pass the cell-by-cell comparison below, so there must be ink first.
  ASSERT_GT(Ink(one), 0);
  for (int y = 0; y < one.height; ++y) {
    for (int x = 0; x < advance; ++x) {
      // The second letter's cell starts one advance to the right and must repeat the first
      // exactly. The assertion is fatal, so a shifted glyph reports one cell and not hundreds.
      ASSERT_EQ(two.At(x + advance, y), one.At(x, y)) << x << "," << y;
    }
  }
}

TEST_F(TextRasteriserTest, CoverageLiesOnTheGlyphsAndSitsOnTheBaseline) {
  FontHandle font = Open("Arial");
  const int ascent = mText->Metrics(font).ascent;
  const int wide = mText->Width(font, "H");
  const int gap = mText->Width(font, "   ");
  const Coverage c = mText->Render(font, "H   H");
  // The columns divide into the first H from 0 to wide, the blanks from wide to wide + gap, and
  // the second H from there on. Row ascent is the first one below the baseline, so row ascent - 1
  // is the last that H may touch.
  EXPECT_GT(Ink(c, 0, 0, wide, ascent), 0);
  EXPECT_GT(Ink(c, wide + gap, 0, c.width, ascent), 0);
  EXPECT_EQ(Ink(c, wide, 0, wide + gap, c.height), 0) << "blanks draw nothing";
  EXPECT_EQ(Ink(c, 0, ascent, c.width, c.height), 0) << "H has nothing below the baseline";
  EXPECT_GT(Ink(c, 0, ascent - 1, c.width, ascent), 0) << "H stands on the baseline";
  // A descender reaches below it.
  const Coverage p = mText->Render(font, "p");
  EXPECT_GT(Ink(p, 0, ascent, p.width, p.height), 0);
}

TEST_F(TextRasteriserTest, UnderlineAddsALineBelowTheBaseline) {
  FontHandle plain = Open("Arial");
  FontHandle underlined = Open("Arial", kEm, false, false, true);
  const int ascent = mText->Metrics(plain).ascent;
  const Coverage a = mText->Render(plain, "H i");
  const Coverage b = mText->Render(underlined, "H i");
  ASSERT_EQ(a.width, b.width);
  EXPECT_EQ(mText->Width(plain, "H i"), mText->Width(underlined, "H i"));
  // "H i" has no descender, so ink found below the baseline in the underlined picture can only be
  // the line.
  EXPECT_EQ(Ink(a, 0, ascent, a.width, a.height), 0);
  // A full row below the baseline, under the blank too.
  int fullRows = 0;
  // A row counts when all its cells have ink, which a line broken under the blank would not reach.
  for (int y = ascent; y < b.height; ++y) fullRows += Ink(b, 0, y, b.width, y + 1) == b.width;
  EXPECT_GE(fullRows, 1);
  EXPECT_EQ(Ink(b, 0, 0, b.width, ascent), Ink(a, 0, 0, a.width, ascent)) << "above the line unchanged";
}

TEST_F(TextRasteriserTest, ItalicSlantsToTheRight) {
  // The second face has no italic of its own where the fonts allow: the outline is slanted.
  for (const char* face : {"Arial", "DejaVu Math TeX Gyre"}) {
    // The size is large so that the slant shows in whole pixels. The centres of the two halves lie
    // half the letter's height apart: a slant of one in five on a letter 30 rows high moves them
    // by 15 / 5 = 3, past the margin of 2.
    FontHandle regular = Open(face, 40);
    FontHandle italic = Open(face, 40, false, true);
    const double uprightLean = Lean(mText->Render(regular, "l"));
    const double italicLean = Lean(mText->Render(italic, "l"));
    EXPECT_GT(italicLean, uprightLean + 2) << face;
  }
}

TEST_F(TextRasteriserTest, BytesAboveAsciiRenderTheirCodePageCharacters) {
  FontHandle font = Open("Arial");
  const int ascent = mText->Metrics(font).ascent;
  const Coverage e = mText->Render(font, "e");
  const Coverage eAcute = mText->Render(font, "\xE9");
  // The accent puts ink above the plain letter's top.
  int top = 0;
  while (top < e.height && Ink(e, 0, top, e.width, top + 1) == 0) ++top;
  EXPECT_GT(Ink(eAcute, 0, 0, eAcute.width, top), 0);
  // The euro sign is its own glyph: not the missing-glyph box, not empty.
  const Coverage euro = mText->Render(font, "\x80");
  // Windows-1252 gives 0x81 no printable character, so its picture serves as the one for a missing
  // glyph.
  const Coverage missing = mText->Render(font, "\x81");
  EXPECT_GT(Ink(euro, 0, 0, euro.width, ascent), 0);
  EXPECT_NE(euro.alpha, missing.alpha);
  EXPECT_EQ(mText->Width(font, "\x80\xE9"), euro.width + eAcute.width);
}

TEST_F(TextRasteriserTest, EmptyStringIsEmptyCoverage) {
  // The font is underlined on purpose: even the line must not appear when there is no text for it
  // to run under.
  FontHandle font = Open("Arial", kEm, false, false, true);
  const Coverage c = mText->Render(font, "");
  EXPECT_EQ(c.width, 0);
  EXPECT_TRUE(c.alpha.empty());
}

TEST_F(TextRasteriserTest, OpensAndRendersFromTwoThreadsAtOnce) {
  const std::vector<std::string> texts = {"Loading", "Main \xE9", "Bold \x80"};
  // The seed shifts the sizes and makes the second run italic, so the two threads ask for
  // different fonts in the same round. Round 8 with seed 1 gives 10 + 9 % 7 = 12 pixels. Each run
  // writes to its own vector, so the rasteriser is the only thing they both work on.
  auto work = [&](int seed, std::vector<std::vector<uint8_t>>& out) {
    for (int round = 0; round < 40; ++round) {
      const int em = 10 + (round + seed) % 7;
      FontHandle font = mText->Open(round % 2 ? "Arial" : "Courier New", em, round % 3 == 0, seed == 1, false);
      out.push_back(mText->Render(font, texts[round % texts.size()]).alpha);
      mText->Close(font);
    }
  };
  std::vector<std::vector<uint8_t>> expectA, expectB, gotA, gotB;
  // The expected pictures are made one run after the other, with no second thread to disturb them.
  work(0, expectA);
  work(1, expectB);
  // The swap must come before the thread starts, since work reaches the rasteriser through mText
  // in both threads.
  mText = platform::CreateTextRasteriser();  // fresh caches: both threads load faces
  std::thread loader([&] { work(0, gotA); });
  work(1, gotB);
  // gotA belongs to the loader until this join; comparing it earlier would be a data race.
  loader.join();
  EXPECT_EQ(gotA, expectA);
  EXPECT_EQ(gotB, expectB);
}

}  // namespace
