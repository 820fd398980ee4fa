#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "support/FakeImageHost.h"

using Kiln::Color;
using Kiln::Graphics;
using Kiln::Image;
using Kiln::Rect;

namespace {

std::string Str(const Rect& r) {
  return std::to_string(r.mX) + "," + std::to_string(r.mY) + "," + std::to_string(r.mWidth) + "," +
         std::to_string(r.mHeight);
}

// A destination that records which primitive each draw became.
class CallRecorder : public Image {
 public:
  CallRecorder(int w, int h) {
    mWidth = w;
    mHeight = h;
  }
  void FillRect(const Rect& r, const Color&, int) override { mCalls.push_back("FillRect " + Str(r)); }
  void DrawRect(const Rect& r, const Color&, int) override { mCalls.push_back("DrawRect " + Str(r)); }
  void DrawLine(double x1, double y1, double x2, double y2, const Color& c, int) override {
    mCalls.push_back("DrawLine " + std::to_string(int(x1)) + "," + std::to_string(int(y1)) + "," +
                     std::to_string(int(x2)) + "," + std::to_string(int(y2)) + " a" + std::to_string(c.mAlpha));
  }
  void Blt(Image*, int x, int y, const Rect& s, const Color& c, int) override {
    mCalls.push_back("Blt " + std::to_string(x) + "," + std::to_string(y) + " " + Str(s) + Tint(c));
  }
  void BltMirror(Image*, int x, int y, const Rect& s, const Color&, int) override {
    mCalls.push_back("BltMirror " + std::to_string(x) + "," + std::to_string(y) + " " + Str(s));
  }
  void BltF(Image*, float x, float y, const Rect& s, const Rect&, const Color&, int) override {
    mCalls.push_back("BltF " + std::to_string(x) + "," + std::to_string(y) + " " + Str(s));
  }
  void BltRotated(Image*, float x, float y, const Rect& s, const Rect&, const Color&, int, double angle, float cx,
                  float cy) override {
    mCalls.push_back("BltRotated " + std::to_string(x) + "," + std::to_string(y) + " " + Str(s) + " " +
                     std::to_string(angle) + " " + std::to_string(cx) + "," + std::to_string(cy));
  }
  void StretchBlt(Image*, const Rect& d, const Rect& s, const Rect&, const Color&, int, bool fast) override {
    mCalls.push_back("StretchBlt " + Str(d) + " " + Str(s) + (fast ? " fast" : ""));
  }
  void StretchBltMirror(Image*, const Rect& d, const Rect& s, const Rect&, const Color&, int, bool) override {
    mCalls.push_back("StretchBltMirror " + Str(d) + " " + Str(s));
  }
  void BltMatrix(Image*, float x, float y, const Kiln::Matrix3&, const Rect&, const Color&, int, const Rect& s,
                 bool linear) override {
    mCalls.push_back("BltMatrix " + std::to_string(x) + "," + std::to_string(y) + " " + Str(s) +
                     (linear ? " linear" : ""));
  }
  static std::string Tint(const Color& c) { return c == Color::White ? "" : " tinted"; }
  std::vector<std::string> mCalls;
};

class GraphicsTest : public ::testing::Test {
 protected:
  testsupport::FakeImageHost mHost;
  CallRecorder mDest{100, 80};
  Image mSprite;
  void SetUp() override {
    mSprite.mWidth = 10;
    mSprite.mHeight = 10;
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(mDest.mCalls);
    return out;
  }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(GraphicsTest, StateStackAndCopies) {
  Graphics g(&mDest);
  EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 80));
  g.SetColor(Color(1, 2, 3));
  g.PushState();
  g.SetColor(Color(9, 9, 9));
  g.Translate(5, 6);
  g.SetDrawMode(Kiln::DRAWMODE_ADDITIVE);
  Graphics copy(g);
  EXPECT_TRUE(copy.mStateStack.empty());
  EXPECT_EQ(copy.mTransX, 5);
  g.PopState();
  EXPECT_EQ(g.GetColor(), Color(1, 2, 3));
  EXPECT_EQ(g.mTransX, 0);
  EXPECT_EQ(g.GetDrawMode(), Kiln::DRAWMODE_NORMAL);
  g.PopState();  // an empty stack is ignored
  EXPECT_EQ(copy.GetColor(), Color(9, 9, 9));
  std::unique_ptr<Graphics> made(copy.Create());
  made->Translate(1, 0);
  EXPECT_EQ(copy.mTransX, 5);  // independent of its source

  Graphics none(nullptr);
  EXPECT_EQ(none.mDestImage, Graphics::EmptyImage());
  EXPECT_EQ(none.mClipRect, Rect(0, 0, 0, 0));
  none.FillRect(0, 0, 10, 10);  // draws nothing, anywhere

  mHost.mD3DImage = &mDest;
  EXPECT_TRUE(Graphics(&mDest).mIs3D);
  EXPECT_FALSE(none.mIs3D);
}

TEST_F(GraphicsTest, TranslationTruncatesTowardZero) {
  Graphics g(&mDest);
  g.mTransX = -0.5f;
  g.FillRect(0, 0, 2, 2);
  g.FillRect(-1, 0, 2, 2);  // -1.5 -> -1, clipped to 0
  g.FillRect(3, 0, 2, 2);
  EXPECT_EQ(Take(), (Calls{"FillRect 0,0,2,2", "FillRect 0,0,1,2", "FillRect 2,0,2,2"}));
}

TEST_F(GraphicsTest, FillsSkipInvisibleColoursButLinesDoNot) {
  Graphics g(&mDest);
  g.SetColor(Color(255, 0, 0, 0));
  g.FillRect(1, 1, 5, 5);
  g.DrawRect(1, 1, 5, 5);
  g.DrawLine(0, 0, 10, 10);
  EXPECT_EQ(Take(), (Calls{"DrawLine 0,0,10,10 a0"}));
}

TEST_F(GraphicsTest, ClipRectangles) {
  Graphics g(&mDest);
  g.Translate(10, 10);
  g.ClipRect(0, 0, 20, 20);
  EXPECT_EQ(g.mClipRect, Rect(10, 10, 20, 20));
  g.ClipRect(-100, -100, 500, 500);  // only narrows
  EXPECT_EQ(g.mClipRect, Rect(10, 10, 20, 20));
  g.SetClipRect(-10, -10, 500, 500);  // widens again, to the destination
  EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 80));
  g.ClearClipRect();
  EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 80));
}

TEST_F(GraphicsTest, LinesClipToTheLastPixelInside) {
  Graphics g(&mDest);
  g.SetClipRect(10, 10, 20, 20);
  g.DrawLine(0, 15, 200, 15);
  g.DrawLine(15, 0, 15, 100);
  g.DrawLine(0, 0, 5, 5);  // wholly outside
  g.DrawLine(40, 0, 0, 40);
  EXPECT_EQ(Take(), (Calls{"DrawLine 10,15,29,15 a255", "DrawLine 15,10,15,29 a255", "DrawLine 29,11,11,29 a255"}));
}

TEST_F(GraphicsTest, OutlinesInOneCallOrFourClippedFills) {
  Graphics g(&mDest);
  g.DrawRect(5, 5, 10, 10);
  EXPECT_EQ(Take(), (Calls{"DrawRect 5,5,10,10"}));
  g.SetClipRect(0, 0, 15, 100);  // cuts the right edge
  g.DrawRect(5, 5, 10, 10);
  EXPECT_EQ(Take(), (Calls{"FillRect 5,5,10,1", "FillRect 5,15,10,1", "FillRect 5,6,1,9", "FillRect 15,6,0,9"}));
}

TEST_F(GraphicsTest, ImageDrawsClipTheSourceWithTheDestination) {
  Graphics g(&mDest);
  g.SetClipRect(0, 0, 95, 80);
  g.DrawImage(&mSprite, -3, 2);
  g.DrawImage(&mSprite, 90, 75);
  g.DrawImage(&mSprite, 200, 0);                    // wholly clipped: nothing
  g.DrawImage(&mSprite, 0, 0, Rect(1, 0, 10, 10));  // one pixel beyond the image: nothing
  g.DrawImage(&mSprite, 0, 0, Rect(-1, 0, 5, 5));   // negative source: nothing
  g.DrawImageMirror(&mSprite, -3, 0);
  g.SetColorizeImages(true);
  g.SetColor(Color(10, 20, 30));
  g.DrawImage(&mSprite, 0, 0, Rect(2, 2, 3, 3));
  EXPECT_EQ(Take(),
            (Calls{"Blt 0,2 3,0,7,10", "Blt 90,75 0,0,5,5", "BltMirror 0,0 0,0,7,10", "Blt 0,0 2,2,3,3 tinted"}));
}

TEST_F(GraphicsTest, ScaledDrawsStretchAndSubPixelDrawsIgnoreTheScale) {
  Graphics g(&mDest);
  g.mScaleX = g.mScaleY = 2;
  g.SetFastStretch(true);
  g.DrawImage(&mSprite, 3, 3);
  g.DrawImageF(&mSprite, 3.5f, 3);
  g.DrawImageRotatedF(&mSprite, 1, 2, 0.5, 4, 5);
  EXPECT_EQ(Take(), (Calls{"StretchBlt 6,6,20,20 0,0,10,10 fast", "BltF 3.500000,3.000000 0,0,10,10",
                           "BltRotated 1.000000,2.000000 0,0,10,10 0.500000 4.000000,5.000000"}));
}

TEST_F(GraphicsTest, RotatedAndMatrixDraws) {
  Graphics g(&mDest);
  g.Translate(1, 1);
  g.DrawImageRotated(&mSprite, 10, 20, 1.0);
  Rect part(2, 2, 4, 4);
  g.DrawImageRotated(&mSprite, 10, 20, 1.0, 3, 4, &part);
  g.SetLinearBlend(true);
  g.DrawImageMatrix(&mSprite, Kiln::Matrix3(), part, 5, 6);
  EXPECT_EQ(Take(), (Calls{"BltRotated 11.000000,21.000000 0,0,10,10 1.000000 5.000000,5.000000",
                           "BltRotated 11.000000,21.000000 2,2,4,4 1.000000 3.000000,4.000000",
                           "BltMatrix 6.000000,7.000000 2,2,4,4 linear"}));
}

TEST_F(GraphicsTest, TransformsPickTheCheapestDraw) {
  Graphics g(&mDest);
  Kiln::Transform plain;
  g.DrawImageTransform(&mSprite, plain, 50, 40);  // centred: 50 - 5 + 0.5 -> 45
  g.DrawImageTransformF(&mSprite, plain, 50, 40);
  Kiln::Transform rotated;
  rotated.RotateRad(0.5f);
  g.DrawImageTransformF(&mSprite, rotated, 50, 40);
  Kiln::Transform mirrored;
  mirrored.Scale(-1, 1);
  g.DrawImageTransform(&mSprite, mirrored, 50, 40);
  Kiln::Transform scaled;
  scaled.Scale(2, 3);
  g.DrawImageTransform(&mSprite, scaled, 50, 40);
  Kiln::Transform mirroredAndScaled;  // drawn, at the scale's size
  mirroredAndScaled.Scale(-1, 2);
  g.DrawImageTransform(&mSprite, mirroredAndScaled, 50, 40);
  Kiln::Transform complex;
  complex.RotateRad(0.5f);
  complex.Scale(2, 2);
  g.DrawImageTransform(&mSprite, complex, 50, 40);  // software: through the matrix too
  mHost.mIs3D = true;
  g.DrawImageTransform(&mSprite, complex, 50, 40);
  EXPECT_EQ(Take(),
            (Calls{"Blt 45,35 0,0,10,10", "BltF 45.500000,35.500000 0,0,10,10",
                   "BltRotated 45.500000,35.500000 0,0,10,10 0.500000 5.000000,5.000000", "BltMirror 45,35 0,0,10,10",
                   "StretchBlt 40,25,20,30 0,0,10,10", "StretchBltMirror 45,30,10,20 0,0,10,10",
                   "BltMatrix 50.000000,40.000000 0,0,10,10", "BltMatrix 50.000000,40.000000 0,0,10,10"}));
}

TEST_F(GraphicsTest, NinePartBoxTilesEdgesAndCentre) {
  Image box;
  box.mWidth = 9;
  box.mHeight = 9;
  Graphics g(&mDest);
  g.DrawImageBox(Rect(0, 0, 13, 9), &box);
  Calls calls = Take();
  // Four corners, then the top and bottom pieces tiled over 7 pixels (3 + 3 + 1
  // cut by the clip), one row of sides, and the centre in the same columns.
  ASSERT_EQ(calls.size(), 4u + 6u + 2u + 3u);
  EXPECT_EQ(calls[0], "Blt 0,0 0,0,3,3");
  EXPECT_EQ(calls[1], "Blt 10,0 6,0,3,3");
  EXPECT_EQ(calls[8], "Blt 9,0 3,0,1,3");  // the last top tile, cut at x = 10

  g.DrawImageBox(Rect(0, 0, 4, 4), &box);  // smaller than the corners: corners only, overlapping
  EXPECT_EQ(Take(), (Calls{"Blt 0,0 0,0,3,3", "Blt 1,0 6,0,3,3", "Blt 0,1 0,6,3,3", "Blt 1,1 6,6,3,3"}));

  g.DrawImageBox(Rect(0, 0, 2000000000, 9), &box);  // huge: only the visible tiles are drawn
  EXPECT_LT(Take().size(), 200u);
}

TEST_F(GraphicsTest, ScaledNinePartBoxRefusesTilesSmallerThanAPixel) {
  Image box;
  box.mWidth = 9;
  box.mHeight = 9;  // middle pieces 3 x 3
  struct Case {
    float scale;
    bool tiles;
  };
  // A near-zero scale once asked for billions of one-pixel tiles; a third of a
  // pixel makes the middle exactly one pixel, the smallest tile still drawn.
  for (const Case& c : {Case{1e-7f, false}, Case{0.3f, false}, Case{1.0f / 3, true}, Case{0.5f, true}}) {
    Graphics g(&mDest);
    g.mScaleX = g.mScaleY = c.scale;
    g.DrawImageBox(Rect(0, 0, 2000000000, 2000000000), &box);
    const Calls calls = Take();
    ASSERT_GE(calls.size(), 4u) << c.scale;
    EXPECT_EQ(calls.size() > 4, c.tiles) << c.scale;  // the four corners are always drawn
    // Never more tiles than the clip has pixels, give or take a tile at each
    // side (both edge pairs and the centre).
    const size_t across = 100 + 3, down = 80 + 3;
    EXPECT_LE(calls.size(), 4 + 2 * across + 2 * down + across * down) << c.scale;
  }
}

TEST_F(GraphicsTest, NinePartBoxWithANonFiniteScaleOriginEndsAtOnceAndDrawsNothing) {
  Image box;
  box.mWidth = 3;
  box.mHeight = 3;  // one-pixel middle pieces
  // An origin that is not a finite number leaves the visible span unknown; the
  // whole inner span was once walked, billions of one-pixel tiles, each then
  // refused for its place. Now the walk is refused, and so are the corners.
  for (float origin : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    Graphics g(&mDest);
    g.mScaleX = g.mScaleY = 2;
    g.mScaleOrigX = g.mScaleOrigY = origin;
    g.DrawImageBox(Rect(0, 0, 2000000000, 2000000000), &box);
    EXPECT_EQ(Take().size(), 0u) << origin;
  }
}
