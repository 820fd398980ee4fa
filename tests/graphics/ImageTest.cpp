/*
 * Checks the base image class and its animation timing on plain numbers, with no bitmap behind
 * them. The geometry test sets size and grid fields directly and reads cel rectangles back.
 * Outlines and scan lines reach the virtual FillRect, so a recording subclass can capture them as
 * rectangles. The copy test follows the animation data from image to image, and the last tests
 * check the frame tables and total time worked out from cel counts and delays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/Image.h"

using Kiln::AnimInfo;
using Kiln::Color;
using Kiln::Image;
using Kiln::Rect;

namespace {

// Records the fills the base class's outline and scan lines turn into.
class FillRecorder : public Image {
 public:
  // Overrides the one call that outlines and scan lines end in, and keeps the rectangles in call
  // order; the colour is ignored.
  void FillRect(const Rect& r, const Color&, int mode) override {
    mFills.push_back(r);
    mModes.push_back(mode);
  }
  std::vector<Rect> mFills;
  std::vector<int> mModes;
};

}  // namespace

TEST(ImageTest, CelGeometry) {
  Image image;
  image.mWidth = 100;
  image.mHeight = 40;
  image.mNumRows = 2;
  image.mNumCols = 4;
  // With 4 columns, cel 5 is column 5 % 4 = 1 of row 5 / 4 = 1, and each cel is 100 / 4 by 40 / 2.
  EXPECT_EQ(image.GetCelRect(5), Rect(25, 20, 25, 20));

  image.mWidth = 10;
  image.mNumCols = 3;  // the last pixel column belongs to no cel
  EXPECT_EQ(image.GetCelWidth(), 3);
  EXPECT_EQ(image.GetCelRect(2), Rect(6, 0, 3, 20));

  image.mNumCols = 0;  // a broken grid counts as one cel, never divides by zero
  image.mNumRows = -2;
  EXPECT_EQ(image.GetCelWidth(), 10);
  EXPECT_EQ(image.GetCelHeight(), 40);
  EXPECT_EQ(image.GetCelRect(0), Rect(0, 0, 10, 40));
}

TEST(ImageTest, BaseImageDrawsNothingAndOutlinesThroughFills) {
  Image plain;
  EXPECT_FALSE(plain.PolyFill(nullptr, 0, Rect(), Color::White, 0, 0, 0));
  plain.Blt(&plain, 0, 0, Rect(0, 0, 1, 1), Color::White, 0);  // nothing to observe, nothing to crash

  FillRecorder image;
  image.DrawRect(Rect(0, 0, 0, 0), Color::White, 1);
  ASSERT_EQ(image.mFills.size(), 4u);
  EXPECT_EQ(image.mFills[0], Rect(0, 0, 1, 1));
  EXPECT_EQ(image.mFills[1], Rect(0, 0, 1, 1));
  // The sides leave out the two corner rows, so their height is the rectangle's minus 1, here -1.
  // An override of FillRect has to cope with such empty sizes.
  EXPECT_EQ(image.mFills[2], Rect(0, 1, 1, -1));
  EXPECT_EQ(image.mFills[3], Rect(0, 1, 1, -1));
  EXPECT_EQ(image.mModes[0], 1);

  image.mFills.clear();
  image.DrawRect(Rect(2, 3, 4, 5), Color::White, 0);
  // The outline includes the far edge: 4 wide covers 5 columns, the bottom row is 3 + 5 = 8 and
  // the right side is column 2 + 4 = 6.
  std::vector<Rect> expected = {{2, 3, 5, 1}, {2, 8, 5, 1}, {2, 4, 1, 4}, {6, 4, 1, 4}};
  EXPECT_EQ(image.mFills, expected);

  image.mFills.clear();
  // A span is given as row, start and width, so {3, 1, 4} fills 4 pixels of row 3 from x = 1.
  Kiln::Span spans[2] = {{3, 1, 4}, {5, 0, 2}};
  image.FillScanLines(spans, 2, Color::White, 0);
  expected = {{1, 3, 4, 1}, {0, 5, 2, 1}};
  EXPECT_EQ(image.mFills, expected);
}

TEST(ImageTest, CopiesTakeADeepCopyOfTheAnimationButNotThePath) {
  Image image;
  image.mWidth = 8;
  image.mHeight = 4;
  image.mNumCols = 2;
  image.mFilePath = "images/pan";
  image.mDrawn = true;
  image.mAnimInfo = new AnimInfo();
  image.mAnimInfo->mFrameMap = {1, 0};

  Image copy(image);
  EXPECT_EQ(copy.mWidth, 8);
  EXPECT_EQ(copy.mNumCols, 2);
  EXPECT_TRUE(copy.mFilePath.empty());
  EXPECT_FALSE(copy.mDrawn);
  ASSERT_NE(copy.mAnimInfo, nullptr);
  // Different pointers with equal contents: sharing one AnimInfo would tie the two images'
  // lifetimes together.
  EXPECT_NE(copy.mAnimInfo, image.mAnimInfo);
  EXPECT_EQ(copy.mAnimInfo->mFrameMap, image.mAnimInfo->mFrameMap);

  Image other;
  other.mAnimInfo = new AnimInfo();
  other.CopyAttributes(&copy);
  EXPECT_EQ(other.mNumCols, 2);
  EXPECT_EQ(other.mAnimInfo->mFrameMap, (std::vector<int>{1, 0}));
  Image none;
  // A source without animation clears the target's, rather than leaving the old one in place.
  other.CopyAttributes(&none);
  EXPECT_EQ(other.mAnimInfo, nullptr);
}

// Ping-pong does not repeat the end cels, so 4 cels give 4 + 2 = 6 frames of 10. A begin or end
// delay replaces that frame's own delay instead of adding to it: 50 + 10 + 10 = 70. A delay of 0
// counts as 1, and no cels as one.
TEST(AnimInfoTest, Compute) {
  struct Case {
    const char* name;
    int type, frameDelay, cels, begin, end;
    std::vector<int> frameMapIn;
    int numCels;
    std::vector<int> frameMap, perFrame;
    int total;
  } cases[] = {
      {"ping-pong", AnimInfo::AnimType_PingPong, 10, 4, 0, 0, {}, 6, {0, 1, 2, 3, 2, 1}, {}, 60},
      {"loop with begin delay", AnimInfo::AnimType_Loop, 10, 3, 50, 0, {}, 3, {}, {50, 10, 10}, 70},
      {"end delay", AnimInfo::AnimType_Once, 5, 3, 0, 40, {}, 3, {}, {5, 5, 40}, 50},
      {"no cels", AnimInfo::AnimType_Loop, 10, 0, 0, 0, {}, 1, {}, {}, 10},
      {"bad delay", AnimInfo::AnimType_Loop, 0, 2, 0, 0, {}, 2, {}, {}, 2},
      {"frame map sets the count", AnimInfo::AnimType_Loop, 2, 8, 0, 0, {3, 1, 3}, 3, {3, 1, 3}, {}, 6},
      {"ping-pong of one cel", AnimInfo::AnimType_PingPong, 10, 1, 0, 0, {}, 1, {}, {}, 10},
  };
  for (const Case& c : cases) {
    AnimInfo info;
    info.mAnimType = c.type;
    info.mFrameDelay = c.frameDelay;
    info.mFrameMap = c.frameMapIn;
    // Compute reads the type, delay and frame map, so they must be set before it.
    info.Compute(c.cels, c.begin, c.end);
    EXPECT_EQ(info.mNumCels, c.numCels) << c.name;
    EXPECT_EQ(info.mFrameMap, c.frameMap) << c.name;
    EXPECT_EQ(info.mPerFrameDelay, c.perFrame) << c.name;
    EXPECT_EQ(info.mTotalAnimTime, c.total) << c.name;
  }
}

TEST(AnimInfoTest, SetPerFrameDelayGrowsWithZeros) {
  AnimInfo info;
  info.SetPerFrameDelay(2, 7);
  EXPECT_EQ(info.mPerFrameDelay, (std::vector<int>{0, 0, 7}));
  info.SetPerFrameDelay(0, 3);
  EXPECT_EQ(info.mPerFrameDelay, (std::vector<int>{3, 0, 7}));
}
