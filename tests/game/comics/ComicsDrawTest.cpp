// A small scene drawn into a memory image and checked at chosen pixels: the
// global shift, rectangles, pictures plain, faded, scaled and hidden, a mirrored
// figure, texts and the procedural hook.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/comics/ComicsFixture.h"

namespace {

using comicstest::ComicsTest;
using testsupport::PixelAt;

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

class ComicsDrawTest : public ComicsTest {
 protected:
  void SetUp() override {
    ComicsTest::SetUp();
    mHost.mPictures["pics/white.png"] = 0xFFFFFFFF;
    mHost.mFont.mPaint = true;
    mCanvas = testsupport::MakeImage(64, 40, kBlack);
  }
  void DrawScene() {
    Kiln::Graphics g(mCanvas.get());
    mScene.Draw(&g);
  }
  uint32_t At(int x, int y) { return PixelAt(*mCanvas, x, y); }
  // Sampled pictures come out a shade under full green.
  static bool IsGreen(uint32_t pixel) { return (pixel & 0xFF00FF) == 0 && ((pixel >> 8) & 0xFF) > 200; }

  std::unique_ptr<Kiln::MemoryImage> mCanvas;
};

TEST_F(ComicsDrawTest, DrawsTheSceneAtItsShiftedPlaces) {
  ASSERT_TRUE(Load(R"(<Comics><GlobalShift X="1" Y="0"/>
      <ProceduraDraw Value="Povar"/>
      <Procedura Parametr="Continue" Time="1"/>
      <ImagePart Rectangle="yes" R="255" G="0" B="0" X="2" Y="3" Width="4" Height="2"/>
      <ImagePart Image="pics/green.png" X="10" Y="1"/>
      <ImagePart Image="pics/green.png" X="20" Y="1" Time="300"/>
      <ImagePart Image="pics/green.png" X="20" Y="10" Draw="false"/>
      <ImagePart Image="pics/green.png" X="20" Y="20" Transparency="0"/>
      <ImagePart Image="pics/green.png" X="30" Y="1" Scale="2"/>
      <ImagePart PersonName="Waiter" Fliped="true" X="45" Y="20"/>
      <ImagePart Image="pics/white.png" X="52" Y="1">
        <Transparency><TransparencyPart Transparency="55" Time="0" MoveTime="100"/></Transparency>
      </ImagePart>
      <ImagePart Type="T" Font="FONT_PLAIN" Text="ab" X="10" Y="38" just="0" R="0" G="0" B="255"/>
      <ImagePart Type="T" Font="FONT_PLAIN" Text="zz" X="10" Y="38" just="2"/>
    </Comics>)"));
  Tick(50);
  DrawScene();
  // The rectangle, one pixel to the right.
  EXPECT_EQ(At(3, 3), kRed);
  EXPECT_EQ(At(6, 4), kRed);
  EXPECT_EQ(At(2, 3), kBlack);
  EXPECT_EQ(At(7, 4), kBlack);
  // A plain picture has its top-left corner at its place.
  EXPECT_TRUE(IsGreen(At(13, 3)));
  EXPECT_EQ(At(9, 3), kBlack);
  EXPECT_EQ(At(19, 3), kBlack);
  // Not yet due, hidden, fully transparent: nothing.
  for (int y : {3, 12, 22}) EXPECT_EQ(At(24, y), kBlack) << y;
  // Scale 2 doubles the picture about its centre (34, 4).
  EXPECT_TRUE(IsGreen(At(34, 4)));
  EXPECT_TRUE(IsGreen(At(29, 4)));
  EXPECT_TRUE(IsGreen(At(39, 8)));
  EXPECT_EQ(At(42, 4), kBlack);
  // A mirrored figure is centred on its place (46, 20).
  EXPECT_EQ(At(44, 20) & 0xFFFF00, 0u);
  EXPECT_GT(At(44, 20) & 0xFF, 200u);
  EXPECT_EQ(At(40, 20), kBlack);
  EXPECT_EQ(At(51, 20), kBlack);
  // Halfway through a fade from 255 to 55: opacity 155 over black.
  EXPECT_NEAR(static_cast<int>(At(54, 3) & 0xFF), 155, 5);
  // Text: centred on its x in its tint; an unknown alignment draws nothing.
  ASSERT_EQ(mHost.mFont.mDrawn.size(), 1u);
  EXPECT_EQ(mHost.mFont.mDrawn[0].mText, "ab");
  EXPECT_EQ(mHost.mFont.mDrawn[0].mX, 11 - 10);
  EXPECT_EQ(mHost.mFont.mDrawn[0].mColor.mBlue, 255);
  EXPECT_EQ(mHost.mFont.mDrawn[0].mColor.mRed, 0);
  EXPECT_EQ(mHost.mProceduralDraws, (std::vector<std::string>{"Povar"}));
}

TEST_F(ComicsDrawTest, MovingPicturesAreDrawnAtTheirInterpolatedPlace) {
  ASSERT_TRUE(Load(R"(<Comics><ImagePart Image="pics/green.png" X="0" Y="4">
      <Move><MovePart X="40" Y="4" Time="0" MoveTime="40"/></Move></ImagePart></Comics>)"));
  Tick(10);
  DrawScene();
  EXPECT_TRUE(IsGreen(At(13, 6)));
  EXPECT_EQ(At(4, 6), kBlack);
  EXPECT_EQ(At(20, 6), kBlack);
}

TEST_F(ComicsDrawTest, TurnedPictureRotatesAboutItsPivot) {
  ASSERT_TRUE(Load(R"(<Comics><ImagePart Image="pics/green.png" X="20" Y="20">
      <Degree><DegreePart Degree="3.14159265" dX="0" dY="0" Time="0" MoveTime="0"/></Degree>
    </ImagePart></Comics>)"));
  Tick(1);
  // Half a turn about the top-left corner puts the picture up and to the left.
  DrawScene();
  EXPECT_EQ(At(23, 23), kBlack);
  EXPECT_TRUE(IsGreen(At(17, 17)));
}

// A script may shift its nodes past any int: texts, wrapped texts and rectangles
// are then simply off the picture (the sanitizer build faults on a conversion
// that overflows).
// A shift beyond any int is damage: the scene is refused and draws nothing.
TEST_F(ComicsDrawTest, NodesShiftedBeyondAnyIntDrawNothing) {
  EXPECT_FALSE(Load(R"(<Comics><GlobalShift X="55555555551" Y="-55555555551"/>
      <ImagePart Rectangle="yes" R="255" G="0" B="0" X="2" Y="3" Width="4" Height="2"/>
      <ImagePart Type="T" Font="FONT_PLAIN" Text="ab" X="10" Y="38" just="0"/>
      <ImagePart Type="W" Font="FONT_PLAIN" Text="a b c" Width="20" Height="20"/>
    </Comics>)"));
  Tick(5);
  DrawScene();
  EXPECT_EQ(testsupport::HashPixels(*mCanvas), testsupport::HashPixels(*testsupport::MakeImage(64, 40, kBlack)));
}

TEST_F(ComicsDrawTest, AnEmptySceneDrawsNothing) {
  Kiln::Comics empty(&mHost);
  Kiln::Graphics g(mCanvas.get());
  empty.Update();
  empty.Draw(&g);
  EXPECT_EQ(empty.mTick, 1);
  EXPECT_EQ(testsupport::HashPixels(*mCanvas), testsupport::HashPixels(*testsupport::MakeImage(64, 40, kBlack)));
}

}  // namespace
