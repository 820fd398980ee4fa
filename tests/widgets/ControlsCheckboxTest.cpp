// The check box: toggling and reporting, its default image from the game's
// hook, and its looks: two images, two cells of a strip, or a drawn box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ControlHarness.h"
#include "widgets/Checkbox.h"

namespace {

using Kiln::Checkbox;
using Kiln::Color;
using Kiln::Rect;
using testsupport::ControlEvents;
using testsupport::ControlHarness;
using Lines = std::vector<std::string>;

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;

// One box with id 4 covers x and y 10 to 21 of the frame. It starts unchecked, and tests change it
// by clicks or by SetChecked, then read the log or the pixels.
class CheckboxTest : public ::testing::Test {
 protected:
  CheckboxTest() : mBox(4, &mEvents) {
    mBox.Resize(10, 10, 12, 12);
    mHarness.mManager.AddChild(&mBox);
  }

  ControlHarness mHarness;
  ControlEvents mEvents;
  Checkbox mBox;
};

TEST_F(CheckboxTest, EveryMouseButtonTogglesAndReports) {
  mHarness.Click(15, 15);
  mHarness.Click(15, 15, -1);
  mHarness.Click(15, 15, 3);
  // The state alternates 1, 0, 1 whatever click count is passed, and the log holds nothing but the
  // toggles.
  EXPECT_EQ(mEvents.mLog.Take(), (Lines{"CheckboxToggled 4,1", "CheckboxToggled 4,0", "CheckboxToggled 4,1"}));
  EXPECT_TRUE(mBox.IsChecked());
  EXPECT_EQ(mHarness.mRecordingApp.mCursors.front(), Kiln::CURSOR_HAND);
}

TEST_F(CheckboxTest, SetCheckedReportsOnlyWhenAsked) {
  // The second argument decides only whether the listener is told; the state changes either way.
  mBox.SetChecked(true, false);
  EXPECT_TRUE(mBox.IsChecked());
  EXPECT_TRUE(mEvents.mLog.Lines().empty());
  mBox.SetChecked(false, true);
  EXPECT_EQ(mEvents.mLog.Take(), (Lines{"CheckboxToggled 4,0"}));

  Checkbox quiet(5, nullptr);  // no listener: clicks still toggle
  // Placed clear of the first box, at x 40 to 51, so the click at 45 can reach only this one.
  quiet.Resize(40, 10, 12, 12);
  mHarness.mManager.AddChild(&quiet);
  mHarness.Click(45, 15);
  EXPECT_TRUE(quiet.IsChecked());
}

TEST_F(CheckboxTest, TheDrawnBoxHasASymmetricCrossWhenChecked) {
  mHarness.Frame();
  // Expected colours are read from the widget, so the test still holds if its default colours
  // change.
  const uint32_t frame = mBox.mFrameColor.ToInt();
  const uint32_t face = mBox.mFaceColor.ToInt();
  const uint32_t check = mBox.mCheckColor.ToInt();
  EXPECT_EQ(mHarness.At(10, 10), frame);
  EXPECT_EQ(mHarness.At(21, 21), frame);
  EXPECT_EQ(mHarness.At(11, 11), face);
  EXPECT_EQ(mHarness.At(16, 16), face);

  mBox.SetChecked(true, false);
  mHarness.Frame();
  // Line pixels are the check colour as the line routine paints it.
  const uint32_t line = mHarness.At(11, 11);
  // The painted line may differ from the check colour by one step per channel. The sampled pixel
  // therefore becomes the reference, and every other cross pixel must equal it exactly.
  EXPECT_NEAR(Color(line).mRed, Color(check).mRed, 1);
  EXPECT_NEAR(Color(line).mGreen, Color(check).mGreen, 1);
  EXPECT_NEAR(Color(line).mBlue, Color(check).mBlue, 1);
  int checkPixels = 0;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      const uint32_t pixel = mHarness.At(10 + x, 10 + y);
      // Mirror images of each other across the vertical middle, frame untouched.
      EXPECT_EQ(pixel, mHarness.At(10 + 11 - x, 10 + y)) << x << "," << y;
      // The outermost ring of the 12 x 12 box is frame; within it, any pixel that is not face must
      // belong to the cross.
      if (x == 0 || y == 0 || x == 11 || y == 11) {
        EXPECT_EQ(pixel, frame) << x << "," << y;
      } else if (pixel != face) {
        EXPECT_EQ(pixel, line) << x << "," << y;
        ++checkPixels;
      }
    }
  }
  // With (11, 11) sampled above, these are the four ends of the cross, each touching the frame
  // diagonally.
  EXPECT_EQ(mHarness.At(20, 11), line);
  EXPECT_EQ(mHarness.At(11, 20), line);
  EXPECT_EQ(mHarness.At(20, 20), line);
  // The inside is 10 pixels wide, an even number, so the diagonals cross without sharing a pixel:
  // 20, not 19.
  EXPECT_EQ(checkPixels, 20);  // two diagonals of 10 pixels
}

TEST_F(CheckboxTest, TwoImagesOrTwoCellsShowTheState) {
  auto unchecked = testsupport::MakeImage(12, 12, kRed);
  auto checked = testsupport::MakeImage(12, 12, kGreen);
  mBox.mUncheckedImage = unchecked.get();
  mBox.mCheckedImage = checked.get();
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(15, 15), kRed);
  mBox.SetChecked(true, false);
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(15, 15), kGreen);

  // With no checked image, the two cells select parts of the unchecked image instead. The box is
  // still checked from the step above, so the green cell is expected first.
  auto strip = testsupport::MakeStrip(12, 12, {kRed, kGreen});
  mBox.mUncheckedImage = strip.get();
  mBox.mCheckedImage = nullptr;
  mBox.mUncheckedCell = Rect(0, 0, 12, 12);
  mBox.mCheckedCell = Rect(12, 0, 12, 12);
  mHarness.Frame();
  // The box's last pixel. Column 22 is the first one past it, which a strip drawn whole, 24 pixels
  // wide, would cover.
  EXPECT_EQ(mHarness.At(21, 21), kGreen);
  EXPECT_EQ(mHarness.At(22, 15), ControlHarness::kBackdrop);  // one cell, not the strip
  mBox.SetChecked(false, false);
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(15, 15), kRed);
}

TEST_F(CheckboxTest, WithOneImageAndNoCellsBothStatesStillShow) {
  auto unchecked = testsupport::MakeImage(12, 12, kRed);
  mBox.mUncheckedImage = unchecked.get();
  mBox.mCheckedImage = nullptr;
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(15, 15), kRed);
  mBox.SetChecked(true, false);
  mHarness.Frame();
  // The state without an image is drawn: frame, face and cross.
  EXPECT_EQ(mHarness.At(10, 10), mBox.mFrameColor.ToInt());
  // The first inner pixel lies on the cross and its right neighbour does not, which tells a drawn
  // cross from a filled box.
  EXPECT_NE(mHarness.At(11, 11), mBox.mFaceColor.ToInt());
  EXPECT_EQ(mHarness.At(12, 11), mBox.mFaceColor.ToInt());
}

TEST(CheckboxHookTest, NewCheckBoxesTakeTheImageTheHookGivesAtConstruction) {
  testsupport::FakeImageHost host;
  // Built before this test sets a hook, so it also relies on no earlier test having left one
  // behind.
  Checkbox before(1, nullptr);
  EXPECT_EQ(before.mUncheckedImage, nullptr);

  Kiln::Image* bound = nullptr;
  // The hook captures bound by reference, so assigning bound later changes what the next check box
  // receives without setting the hook again.
  Checkbox::SetDefaultImageHook([&bound] { return bound; });
  Checkbox unbound(2, nullptr);  // the game has not bound its image yet
  EXPECT_EQ(unbound.mCheckedImage, nullptr);
  auto image = testsupport::MakeImage(12, 12, kRed);
  bound = image.get();
  Checkbox after(3, nullptr);
  EXPECT_EQ(after.mUncheckedImage, image.get());
  EXPECT_EQ(after.mCheckedImage, image.get());
  // The hook is asked only during construction, so a box built while bound was null does not pick
  // up the image later.
  EXPECT_EQ(unbound.mCheckedImage, nullptr);
  // The hook is shared by all check boxes and refers to a local variable of this test. Left in
  // place, it would read a dead variable when a later test builds a check box.
  Checkbox::SetDefaultImageHook(nullptr);
  Checkbox cleared(4, nullptr);
  EXPECT_EQ(cleared.mUncheckedImage, nullptr);
}

}  // namespace
