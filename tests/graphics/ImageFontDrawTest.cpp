// Image fonts at work: which layers take part, scaling, metrics, measuring with
// kerning, and strings drawn into memory images compared pixel by pixel.
#include <cmath>
#include <list>

#include "ImageFontFixture.h"
#include "graphics/Graphics.h"

namespace fonttest {
namespace {

using Kiln::Color;
using Kiln::Graphics;
using Kiln::ImageFont;
using Kiln::MemoryImage;
using Kiln::Rect;

// Cells of 4 x 6: A red, B green, C blue, D white; every glyph advances 5 and
// stands on the baseline.
const char kGlyphLayer[] =
    "LayerSetImage Main 'glyphs.png';\n"
    "LayerSetImageMap Main ('A', 'B', 'C', 'D') ((0, 0, 4, 6), (4, 0, 4, 6), (8, 0, 4, 6), (12, 0, 4, 6));\n"
    "LayerSetCharWidths Main ('A', 'B', 'C', 'D') (5, 5, 5, 5);\n"
    "LayerSetAscent Main 6;\n";

// Fixture for fonts read from descriptors. It builds them through the real loader and a real image
// cache, then lets the tests compare canvases pixel by pixel or look straight into the font's
// layer data.
class ImageFontDrawTest : public ImageFontTest {
 protected:
  // Runs before each test body, so the picture is on disk by the time a descriptor names it. The
  // colours stand in the order of the cells that kGlyphLayer maps to A, B, C and D; change one and
  // the other must follow.
  void SetUp() override { WriteStrip("glyphs.png", 4, 6, {kRed, kGreen, kBlue, kWhite}); }

  // The extra commands come after the layer's own, so they can override what kGlyphLayer sets, as
  // the oversized character width near the end of the file does. The check is an EXPECT because an
  // ASSERT cannot be used in a function that returns a value; it prints the first error the host
  // was shown.
  std::unique_ptr<ImageFont> MainFont(const std::string& more = "") {
    auto font = LoadFont(std::string("CreateLayer Main;\n") + kGlyphLayer + more);
    EXPECT_TRUE(font->mFontData->mInitialized) << (mHost.mErrors.empty() ? "" : mHost.mErrors.front());
    return font;
  }

  // Pixels are stored row by row and nothing is clipped, so the rectangle must lie wholly inside
  // the buffer.
  static void Paint(std::vector<uint32_t>& pixels, int width, const Rect& r, uint32_t color) {
    for (int y = r.mY; y < r.mY + r.mHeight; ++y)
      for (int x = r.mX; x < r.mX + r.mWidth; ++x) pixels[size_t(y) * width + x] = color;
  }

  // Compares the four 8-bit channels one at a time, each allowed to be off by 2. Subtracting whole
  // pixels would let a small step in red outweigh every lower channel. 0xFFFE0100 is near
  // 0xFFFF0000, since red and green each differ by 1.
  static bool Near(uint32_t pixel, uint32_t expected) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = int(pixel >> shift & 0xFF), b = int(expected >> shift & 0xFF);
      if (std::abs(a - b) > 2) return false;
    }
    return true;
  }

  // What the blits make of a white pixel drawn with a tint.
  static uint32_t TintedWhite(const Color& tint) {
    // The expected colour comes from the same blit code the font uses, so any rounding in the tint
    // is in both values and the tests can compare exactly.
    auto white = testsupport::MakeImage(1, 1, kWhite);
    auto out = testsupport::MakeImage(1, 1, kBlack);
    Graphics g(out.get());
    g.SetColorizeImages(true);
    g.SetColor(tint);
    g.DrawImage(white.get(), 0, 0);
    return testsupport::PixelAt(*out, 0, 0);
  }

  // Names of the active layers, in drawing order.
  static std::vector<std::string> ActiveNames(ImageFont& font) {
    // The list of active layers is only brought up to date here; without this call it could still
    // reflect the size or tags of an earlier step.
    font.Prepare();
    std::vector<std::string> names;
    // The outer loop keeps the drawing order. The map serves only to turn a layer pointer back
    // into its name, and its keys are upper case whatever the descriptor wrote.
    for (const auto& active : font.mActiveLayerList) {
      for (const auto& [name, layer] : font.mFontData->mFontLayerMap)
        if (layer == active.mBaseFontLayer) names.push_back(name);
    }
    return names;
  }
};

// Covers every kind of shift a glyph can get in a single drawing. The lower-case b also has to
// pass through the character map first, and it must then pick up the offset and kerning of B.
TEST_F(ImageFontDrawTest, DrawsGlyphsWithOffsetsKerningAndSpacing) {
  auto font = MainFont(
      "LayerSetOffset Main (1, 1);\n"
      "LayerSetCharOffsets Main ('B') ((0, -1));\n"
      "LayerSetKerningPairs Main ('AB') (2);\n"
      "LayerSetSpacing Main 1;\n"
      "SetCharMap ('b') ('B');\n");
  auto canvas = testsupport::MakeImage(20, 10, kBlack);
  Graphics g(canvas.get());
  std::list<Rect> rects;
  int width = 0;
  font->DrawStringEx(&g, 1, 7, "Ab", Color::White, Rect(), &rects, &width);

  // A: pen 1 + layer offset 1; top = baseline 7 - (ascent 6 - 0 - 1). The pen then
  // moves by advance 5, kerning 2 and spacing 1 to 9; B sits one higher.
  std::vector<uint32_t> expected(200, kBlack);
  Paint(expected, 20, Rect(2, 2, 4, 6), kRed);
  // B lands at pen 9 + layer offset 1 = 10, and its own offset of -1 lifts it from row 2 to row 1.
  Paint(expected, 20, Rect(10, 1, 4, 6), kGreen);
  EXPECT_EQ(testsupport::PixelsOf(*canvas), expected)
      << testsupport::DiffPixels(expected, testsupport::PixelsOf(*canvas), 20);
  EXPECT_EQ(rects, (std::list<Rect>{Rect(2, 2, 4, 6), Rect(10, 1, 4, 6)}));
  // 5 for A, 2 of kerning, 1 of spacing and 5 for B make 13. Neither the start at x = 1 nor the
  // layer offset counts towards the width.
  EXPECT_EQ(width, 13);  // the spacing comes between characters only, never after the last
  EXPECT_EQ(font->StringWidth("Ab"), width);
}

// The tint is the given colour times the layer's factor plus its addend, worked out per channel
// and cut off at 255.
TEST_F(ImageFontDrawTest, LayerColoursMultiplyThenAdd) {
  struct Case {
    std::string mult, add;
    Color given;
    Color glyph;  // the tint the glyph must be drawn with
  };
  // 255 x 0.5 is truncated to 127, and the factor itself behaves as 127 of 255: 200 x 127 / 255 =
  // 99.6 gives 99, not 100. In the third row red is 100 + 255, held at 255, while alpha stays at
  // 128. Both the tuple and the hexadecimal ARGB form are accepted.
  const std::vector<Case> cases = {
      {"(1, 0.5, 0, 1)", "(0, 0, 0.2, 0)", Color(255, 255, 255, 255), Color(255, 127, 51, 255)},
      {"(1, 0.5, 0, 1)", "(0, 0, 0.2, 0)", Color(100, 200, 255, 255), Color(100, 99, 51, 255)},
      {"0xFFFFFFFF", "(1, 0, 0, 0)", Color(100, 0, 0, 128), Color(255, 0, 0, 128)},  // saturates
      {"0x80FFFFFF", "(0, 0, 0, 0)", Color(255, 255, 255, 255), Color(255, 255, 255, 128)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mult + " " + c.add);
    auto font = MainFont("LayerSetColorMult Main " + c.mult + ";\nLayerSetColorAdd Main " + c.add + ";\n");
    // On a grey ground even a channel whose tint is zero shows how much was blended in; on black
    // it would stay zero at any alpha.
    auto canvas = testsupport::MakeImage(8, 8, 0xFF404040);
    Graphics g(canvas.get());
    font->DrawString(&g, 2, 7, "D", c.given, Rect());

    // The same glyph drawn straight from its picture with the expected tint.
    auto reference = testsupport::MakeImage(8, 8, 0xFF404040);
    auto picture = std::unique_ptr<MemoryImage>(Kiln::LoadImageFile(Path("glyphs.png"), true));
    ASSERT_NE(picture, nullptr);
    Graphics r(reference.get());
    r.SetColorizeImages(true);
    r.SetColor(c.glyph);
    // D is the fourth cell, at x = 12. Its top is baseline 7 - ascent 6 = 1, so both canvases hold
    // the glyph in the same place.
    r.DrawImage(picture.get(), 2, 1, Rect(12, 0, 4, 6));
    EXPECT_EQ(testsupport::PixelsOf(*canvas), testsupport::PixelsOf(*reference));
  }
}

TEST_F(ImageFontDrawTest, DrawModeIsTheLayersAndTheContextIsRestored) {
  auto font = MainFont("LayerSetDrawMode Main 1;\n");
  auto canvas = testsupport::MakeImage(8, 8, 0xFF204060);
  Graphics g(canvas.get());
  // An unlikely colour, different from the white passed to DrawString, so that a context left
  // changed by the font shows up in the checks below.
  g.SetColor(Color(1, 2, 3, 4));
  g.SetDrawMode(Kiln::DRAWMODE_NORMAL);
  font->DrawString(&g, 1, 6, "C", Color::White, Rect());
  // Blue is 0x60 + 0xFF, held at 0xFF; pure blue adds nothing to red 0x20 and green 0x40.
  EXPECT_EQ(testsupport::PixelAt(*canvas, 2, 2), 0xFF2040FFu);  // blue added to the background
  EXPECT_EQ(testsupport::PixelAt(*canvas, 0, 0), 0xFF204060u);
  EXPECT_EQ(g.GetColor(), Color(1, 2, 3, 4));
  EXPECT_EQ(g.GetDrawMode(), Kiln::DRAWMODE_NORMAL);
  EXPECT_FALSE(g.GetColorizeImages());
}

// Both ends of a range belong to it, and -1 leaves that end open. The sizes sit right at the
// edges: 11 and 12 around the lower bound, 20 and 21 around the upper.
TEST_F(ImageFontDrawTest, LayersTakePartByPointRange) {
  auto font = LoadFont(
      "SetDefaultPointSize 16;\n"
      "CreateLayer Mid; LayerPointRange Mid 12 20;\n"
      "CreateLayer Up; LayerPointRange Up 12 -1;\n"
      "CreateLayer Any; LayerPointRange Any -1 -1;\n");
  struct Case {
    int size;
    std::vector<std::string> active;
  };
  const std::vector<Case> cases = {
      {11, {"ANY"}}, {12, {"MID", "UP", "ANY"}}, {20, {"MID", "UP", "ANY"}}, {21, {"UP", "ANY"}}, {500, {"UP", "ANY"}},
  };
  for (const Case& c : cases) {
    font->SetPointSize(c.size);
    EXPECT_EQ(ActiveNames(*font), c.active) << c.size;
  }
}

// A layer takes part when the font has all of its required tags and none of its excluded ones.
// AddTag, RemoveTag and the descriptor ignore case; HasTag compares the text exactly as given.
TEST_F(ImageFontDrawTest, LayersTakePartByTags) {
  auto font = LoadFont(
      "CreateLayer Bold; LayerRequireTags Bold ('bold');\n"
      "CreateLayer Plain; LayerExcludeTags Plain ('Bold');\n"
      "CreateLayer Both; LayerRequireTags Both ('bold', 'big');\n");
  EXPECT_EQ(ActiveNames(*font), (std::vector<std::string>{"PLAIN"}));
  EXPECT_TRUE(font->AddTag("bold"));
  EXPECT_FALSE(font->AddTag("bold"));
  EXPECT_FALSE(font->AddTag("BOLD"));
  EXPECT_FALSE(font->HasTag("bold"));  // the stored tags are upper case
  EXPECT_TRUE(font->HasTag("BOLD"));
  EXPECT_EQ(ActiveNames(*font), (std::vector<std::string>{"BOLD"}));
  EXPECT_TRUE(font->AddTag("Big"));
  EXPECT_EQ(ActiveNames(*font), (std::vector<std::string>{"BOLD", "BOTH"}));
  EXPECT_TRUE(font->RemoveTag("bOLD"));
  EXPECT_FALSE(font->RemoveTag("bold"));
  // BIG is still set here, but Both needs the two tags together and drops out along with Bold.
  EXPECT_EQ(ActiveNames(*font), (std::vector<std::string>{"PLAIN"}));
}

TEST_F(ImageFontDrawTest, PointSizeScalesBitmapsMetricsAndWidths) {
  WriteStrip("big.png", 8, 8, {kRed, kGreen});
  auto font = LoadFont(
      "SetDefaultPointSize 16;\n"
      "CreateLayer L; LayerSetPointSize L 16; LayerSetImage L 'big.png';\n"
      "LayerSetImageMap L ('A', 'B') ((0, 0, 8, 8), (8, 0, 8, 8));\n"
      "LayerSetCharWidths L ('A', 'B') (8, 8);\n"
      "LayerSetAscent L 8; LayerSetHeight L 10; LayerSetLineSpacingOffset L 3; LayerSetAscentPadding L 2;\n"
      "LayerSetKerningPairs L ('AB') (1);\n");
  ASSERT_TRUE(font->mFontData->mInitialized);
  struct Case {
    int size;
    int glyph, ascent, height, lineSpacing, padding, width;
  };
  // Factor 12/16 = 0.75 and 32/16 = 2; every product truncated on its own.
  const std::vector<Case> cases = {
      {16, 8, 8, 10, 3, 2, 8 + 8 + 1},
      {12, 6, 6, 7, 2, 1, 6 + 6 + 0},
      {32, 16, 16, 20, 6, 4, 16 + 16 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    font->SetPointSize(c.size);
    // Measuring comes first on purpose: it prepares the font for the new size, and the getters
    // below only read what was worked out then. At size 12 the kerning of 1 becomes 0.75 and is
    // cut to 0, and the height of 7.5 becomes 7.
    EXPECT_EQ(font->StringWidth("AB"), c.width);
    EXPECT_EQ(font->GetAscent(), c.ascent);
    EXPECT_EQ(font->GetHeight(), c.height);
    EXPECT_EQ(font->GetLineSpacingOffset(), c.lineSpacing);
    EXPECT_EQ(font->GetAscentPadding(), c.padding);
    const auto& active = font->mActiveLayerList.front();
    // At its native size the layer uses the loaded picture as it is; at other sizes it owns a
    // stretched bitmap.
    EXPECT_EQ(active.mOwnsImage, c.size != 16);
    EXPECT_EQ(active.mScaledCharImageRects['A'], Rect(0, 0, c.glyph, c.glyph));
    EXPECT_EQ(active.mScaledCharImageRects['B'], Rect(c.glyph, 0, c.glyph, c.glyph));
    ASSERT_NE(active.mScaledImage, nullptr);
    EXPECT_EQ(active.mScaledImage->mWidth, 2 * c.glyph);
    EXPECT_EQ(active.mScaledImage->mHeight, c.glyph);

    auto canvas = testsupport::MakeImage(48, 24, kBlack);
    Graphics g(canvas.get());
    int width = 0;
    std::list<Rect> rects;
    font->DrawStringEx(&g, 0, 20, "AB", Color::White, Rect(), &rects, &width);
    EXPECT_EQ(width, c.width);
    const int top = 20 - c.ascent;
    // The second glyph starts after the first plus the scaled kerning, which is what remains of
    // the width once both glyphs are taken off: 34 - 32 = 2 at size 32, so x = 18.
    EXPECT_EQ(rects, (std::list<Rect>{Rect(0, top, c.glyph, c.glyph),
                                      Rect(c.glyph + (c.width - 2 * c.glyph), top, c.glyph, c.glyph)}));
    // Stretching may round a channel by one; which glyph lies where is what counts.
    EXPECT_TRUE(Near(testsupport::PixelAt(*canvas, c.glyph / 2, top + c.glyph / 2), kRed));
    EXPECT_TRUE(Near(testsupport::PixelAt(*canvas, c.width - c.glyph / 2, top + c.glyph / 2), kGreen));
  }

  // A scale on its own scales a layer made for any size.
  auto any = MainFont();
  // This layer names no point size, so the scale is the whole factor: advances of 5 become 10 and
  // B's cell at x = 4 moves to 8.
  any->SetScale(2.0);
  EXPECT_EQ(any->StringWidth("AB"), 20);
  EXPECT_EQ(any->GetAscent(), 12);
  EXPECT_EQ(any->mActiveLayerList.front().mScaledCharImageRects['B'], Rect(8, 0, 8, 12));
}

TEST_F(ImageFontDrawTest, MetricsWaitForPrepare) {
  WriteStrip("big.png", 8, 8, {kRed});
  auto font = LoadFont(
      "SetDefaultPointSize 16;\n"
      "CreateLayer L; LayerSetPointSize L 16; LayerSetAscent L 8; LayerSetHeight L 10;\n");
  EXPECT_EQ(font->GetHeight(), 10);
  font->SetPointSize(32);
  EXPECT_EQ(font->GetHeight(), 10);  // stale until something prepares the font
  // Called for its side effect: measuring a character prepares the font, and the height becomes 10
  // x 32 / 16 = 20.
  font->CharWidth('A');
  EXPECT_EQ(font->GetHeight(), 20);
  font->SetScale(0.5);
  EXPECT_EQ(font->GetHeight(), 20);
  font->Prepare();
  EXPECT_EQ(font->GetHeight(), 10);
}

// Each layer adds its own kerning and spacing to its own width before the widest is taken for that
// character.
TEST_F(ImageFontDrawTest, WidthTakesTheWidestLayerPerCharacter) {
  auto font = LoadFont(
      "CreateLayer One; LayerSetCharWidths One ('A', 'B') (5, 5);\n"
      "LayerSetKerningPairs One ('AB') (2); LayerSetSpacing One 1;\n"
      "CreateLayer Two; LayerSetCharWidths Two ('A', 'B') (8, 3);\n");
  EXPECT_EQ(font->CharWidth('A'), 8);
  EXPECT_EQ(font->CharWidthKern('B', 'A'), 5 + 2 + 1);
  EXPECT_EQ(font->CharWidthKern('B', 'B'), 5 + 0 + 1);
  // The maximum is taken per character, not per string: A is widest in Two (8) and B in One (5 + 2
  // + 1). Taken alone, One would give 13 and Two 11, yet the string measures 16.
  EXPECT_EQ(font->StringWidth("AB"), 8 + 8);
  EXPECT_EQ(font->StringWidth(""), 0);
}

TEST_F(ImageFontDrawTest, StringWidthMatchesTheDrawnWidth) {
  WriteStrip("big.png", 8, 8, {kRed, kGreen, kBlue});
  auto font = LoadFont(
      "SetDefaultPointSize 16;\n"
      "CreateLayer L; LayerSetPointSize L 16; LayerSetImage L 'big.png';\n"
      "LayerSetImageMap L ('A', 'B', 'C') ((0, 0, 8, 8), (8, 0, 8, 8), (16, 0, 8, 8));\n"
      "LayerSetCharWidths L ('A', 'B', 'C', ' ') (9, 7, 11, 4);\n"
      "LayerSetKerningPairs L ('AB', 'BA', 'CA', 'A ') (-3, 2, 5, -1); LayerSetSpacing L 1;\n");
  // Most of these sizes and scales give fractional factors, so measuring and drawing agree only if
  // both truncate at the same places. A sum rounded once at the end would drift apart from the
  // other over ten characters.
  for (int size : {16, 11, 12, 23, 40}) {
    for (double scale : {1.0, 0.5, 1.7}) {
      font->SetPointSize(size);
      font->SetScale(scale);
      const std::string text = "ABACAB CAB";
      auto canvas = testsupport::MakeImage(8, 8, kBlack);
      Graphics g(canvas.get());
      // The canvas is far narrower than the text, so the width must count glyphs beyond its edge
      // too. Starting from -1 shows that the call really sets the result.
      int drawn = -1;
      font->DrawStringEx(&g, 3, 4, text, Color::White, Rect(), nullptr, &drawn);
      EXPECT_EQ(font->StringWidth(text), drawn) << size << " x " << scale;
    }
  }
}

TEST_F(ImageFontDrawTest, DrawOrderDecidesWhichGlyphIsOnTop) {
  // B overlaps the right half of A (advance 5, kerning -3).
  struct Case {
    int orderA, orderB;
    uint32_t overlap;
  };
  // A higher order is drawn later and so lies on top. The pairs -200, -300 and 500, 400 prove the
  // clamping: compared as they stand, A would win both, but in a shared bucket the later character
  // does.
  const std::vector<Case> cases = {
      {0, 0, kGreen},  // same order: string order
      {1, 0, kRed},        {500, -200, kRed},
      {-200, 500, kGreen}, {-200, -300, kGreen},  // both held at the lowest bucket: string order again
      {400, 500, kGreen},  {500, 400, kGreen},    // both held at the highest bucket
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.orderA) + " " + std::to_string(c.orderB));
    auto font = MainFont("LayerSetKerningPairs Main ('AB') (-3);\nLayerSetCharOrders Main ('A', 'B') (" +
                         std::to_string(c.orderA) + ", " + std::to_string(c.orderB) + ");\n");
    auto canvas = testsupport::MakeImage(10, 8, kBlack);
    Graphics g(canvas.get());
    font->DrawString(&g, 0, 6, "AB", Color::White, Rect());
    EXPECT_EQ(testsupport::PixelAt(*canvas, 1, 2), kRed);
    // A covers columns 0 to 3 and B, starting at 5 - 3 = 2, covers 2 to 5. Column 3 is shared,
    // while 1 and 5 belong to one glyph each.
    EXPECT_EQ(testsupport::PixelAt(*canvas, 3, 2), c.overlap);
    EXPECT_EQ(testsupport::PixelAt(*canvas, 5, 2), kGreen);
  }

  // A layer of lower base order lies under every glyph of the others, although it
  // was made later and so comes later in the layer order.
  const uint32_t blue = TintedWhite(Color(0, 0, 255, 255));
  for (int base : {0, -1}) {
    auto font = MainFont(
        "CreateLayerFrom Shadow Main;\nLayerSetOffset Shadow (1, 1);\nLayerSetColorMult Shadow (0, 0, 1, 1);\n"
        "LayerSetBaseOrder Shadow " +
        std::to_string(base) + ";\n");
    auto canvas = testsupport::MakeImage(12, 8, kBlack);
    Graphics g(canvas.get());
    font->DrawString(&g, 0, 6, "DD", Color::White, Rect());
    // Both layers cover this pixel. With equal base orders the later layer, the shadow, ends up on
    // top; with -1 it goes underneath and the white glyph shows.
    EXPECT_EQ(testsupport::PixelAt(*canvas, 2, 2), base < 0 ? kWhite : blue);
    // The main glyphs end at row 5, and the shadow's offset of 1 carries it down to row 6.
    EXPECT_EQ(testsupport::PixelAt(*canvas, 4, 6), blue);  // where only the shadow lies
  }
}

TEST_F(ImageFontDrawTest, DuplicateSharesTheDataAndDrawsTheSame) {
  auto font = MainFont("SetDefaultPointSize 10;\nLayerSetPointSize Main 8;\nLayerRequireTags Main ('x');\n");
  font->AddTag("x");
  font->SetScale(1.5);
  auto canvas = testsupport::MakeImage(40, 16, kBlack);
  Graphics g(canvas.get());
  font->DrawString(&g, 1, 12, "ABCD", Color::White, Rect());
  const auto original = testsupport::PixelsOf(*canvas);
  // Guards the comparison further down: had the tag not switched the layer on, two blank canvases
  // would match and prove nothing.
  EXPECT_NE(original, std::vector<uint32_t>(40 * 16, kBlack));

  // Duplicate returns a raw pointer that the caller has to delete, hence the smart pointer.
  std::unique_ptr<Kiln::Font> copy(font->Duplicate());
  auto* duplicate = dynamic_cast<ImageFont*>(copy.get());
  ASSERT_NE(duplicate, nullptr);
  EXPECT_EQ(duplicate->mFontData, font->mFontData);
  EXPECT_EQ(font->mFontData->mRefCount.load(), 2);
  EXPECT_TRUE(duplicate->HasTag("X"));
  EXPECT_EQ(duplicate->GetPointSize(), 10);
  EXPECT_EQ(duplicate->GetHeight(), font->GetHeight());
  // Nothing has prepared the copy yet, so its active layers must have come over from the original,
  // which the drawing above prepared.
  ASSERT_EQ(duplicate->mActiveLayerList.size(), 1u);
  // A scaled bitmap is the copy's own.
  EXPECT_NE(duplicate->mActiveLayerList.front().mScaledImage, font->mActiveLayerList.front().mScaledImage);

  // The original goes first, so the copy must draw from its own bitmap and keep the shared data
  // alive; the count then falls from 2 to 1.
  font.reset();
  auto again = testsupport::MakeImage(40, 16, kBlack);
  Graphics g2(again.get());
  duplicate->DrawString(&g2, 1, 12, "ABCD", Color::White, Rect());
  EXPECT_EQ(testsupport::PixelsOf(*again), original);
  EXPECT_EQ(duplicate->mFontData->mRefCount.load(), 1);
}

TEST_F(ImageFontDrawTest, LongStringsDrawEveryGlyph) {
  // Two layers: 2 x 3000 glyph draws, beyond the 4096 the pool starts with.
  auto font = MainFont("CreateLayerFrom Copy Main;\n");
  const std::string text(3000, 'A');
  auto canvas = testsupport::MakeImage(5 * 3000, 8, kBlack);
  Graphics g(canvas.get());
  std::list<Rect> rects;
  int width = 0;
  font->DrawStringEx(&g, 0, 6, text, Color::White, Rect(), &rects, &width);
  // One rectangle per glyph and layer. The width does not double, because the two layers advance
  // together.
  EXPECT_EQ(rects.size(), 6000u);
  EXPECT_EQ(width, 5 * 3000);
  EXPECT_EQ(font->StringWidth(text), width);
  // Looks into the very last glyph, which would be missing if draws beyond the pool's first size
  // were dropped.
  EXPECT_EQ(testsupport::PixelAt(*canvas, 5 * 2999 + 1, 2), kRed);
}

// Advances come from the widths table alone, so text can be measured and the pen moved without any
// picture.
TEST_F(ImageFontDrawTest, ALayerWithoutImageMeasuresButDrawsNothing) {
  auto font = LoadFont("CreateLayer L; LayerSetCharWidths L ('A') (7); LayerSetAscent L 3;\n");
  ASSERT_TRUE(font->mFontData->mInitialized);
  EXPECT_EQ(font->StringWidth("AA"), 14);
  auto canvas = testsupport::MakeImage(16, 8, kBlack);
  Graphics g(canvas.get());
  int width = 0;
  font->DrawStringEx(&g, 0, 6, "AA", Color::White, Rect(), nullptr, &width);
  EXPECT_EQ(width, 14);
  EXPECT_EQ(testsupport::PixelsOf(*canvas), std::vector<uint32_t>(128, kBlack));
}

TEST_F(ImageFontDrawTest, HostileSizesNeitherOverflowNorAllocateWithoutLimit) {
  // With a layer made for size 1 the font's size itself becomes the factor, so 1 << 30 would ask
  // for a bitmap billions of pixels wide. Even unscaled, two of these A's exceed the range of a
  // 32-bit int.
  auto font = MainFont("LayerSetPointSize Main 1;\nLayerSetCharWidths Main ('A') (2000000000);\n");
  for (int size : {1 << 30, -50, 0, 100000}) {
    font->SetPointSize(size);
    auto canvas = testsupport::MakeImage(8, 8, kBlack);
    Graphics g(canvas.get());
    int width = 0;
    // No width is expected here; the loop passes when the calls return without crashing or
    // exhausting memory.
    font->DrawStringEx(&g, 0, 6, "AAAB", Color::White, Rect(), nullptr, &width);
    (void)font->StringWidth("AAAB");
  }
  font->SetPointSize(1);
  // Converting NaN to an integer is undefined in C++, so the scale has to be caught before any
  // product is truncated; B then measures 0 instead of its usual 5.
  font->SetScale(std::nan(""));
  EXPECT_EQ(font->StringWidth("B"), 0);
}

}  // namespace
}  // namespace fonttest
