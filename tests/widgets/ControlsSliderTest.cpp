// The slider: value clamping, jumps and drags with what they report, the
// cursors it asks for, its track and thumb on a frame, and the degenerate
// thumbs that must not break it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/ControlHarness.h"
#include "widgets/Slider.h"

namespace {

using Kiln::Slider;
using testsupport::ControlEvents;
using testsupport::ControlHarness;
using Lines = std::vector<std::string>;

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// The slider covers x 10 to 109 and its thumb is 10 wide, so the thumb has 90 pixels to travel.
// Mouse points are in the manager's coordinates: x 60 is 50 inside the slider.
class SliderTest : public ::testing::Test {
 protected:
  SliderTest()
      : mTrack(testsupport::MakeStrip(10, 8, {kRed, kGreen, kBlue})),
        mThumb(testsupport::MakeImage(10, 20, kWhite)),
        mSlider(mTrack.get(), mThumb.get(), 9, &mEvents) {
    mSlider.Resize(10, 10, 100, 20);
    mHarness.mManager.AddChild(&mSlider);
  }

  Lines Events() { return mEvents.mLog.Take(); }

  ControlHarness mHarness;
  ControlEvents mEvents;
  std::unique_ptr<Kiln::MemoryImage> mTrack;
  std::unique_ptr<Kiln::MemoryImage> mThumb;
  // Declared after the images because it keeps bare pointers to them and must go first.
  Slider mSlider;
};

TEST_F(SliderTest, ValuesAreHeldBetweenZeroAndOne) {
  // NaN compares false with every number, so a clamp made of plain comparisons can let it through;
  // the slider must store 0 for it.
  const struct {
    double set;
    double stored;
  } cases[] = {{-0.5, 0}, {1.5, 1}, {0.25, 0.25}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    mSlider.SetValue(c.set);
    EXPECT_EQ(mSlider.mValue, c.stored) << c.set;
  }
  EXPECT_TRUE(Events().empty());
}

TEST_F(SliderTest, AClickOnTheTrackJumpsThereAndReportsOnRelease) {
  mHarness.Move(60, 20);
  mHarness.Press(60, 20);
  EXPECT_DOUBLE_EQ(mSlider.mValue, 0.5);  // 50 of 100 pixels, not rounded to a whole
  EXPECT_TRUE(Events().empty());
  mHarness.Release(60, 20);
  EXPECT_EQ(Events(), (Lines{"SliderValueChanged 9,0.500000"}));
  EXPECT_FALSE(mSlider.mDragging);
}

TEST_F(SliderTest, DraggingTheThumbReportsRealChangesAndTheFinalValue) {
  // At value 0 the thumb covers x 10 to 19. The 4 is kept through the drag, so the thumb stays put
  // under the mouse instead of jumping its left edge to it.
  mHarness.Move(14, 20);  // on the thumb, 4 pixels into it
  mHarness.Press(14, 20);
  EXPECT_TRUE(mSlider.mDragging);
  EXPECT_EQ(mSlider.mDragOffsetX, 4);
  mHarness.Move(59, 25);   // (49 - 4) / 90
  mHarness.Move(59, 0);    // across the track only: no change
  // 386 / 90 is held to 1 and reported; the move to 500 leaves the value at 1 and reports nothing.
  // The second 1.000000 comes from the release, which reports the final value even when it is
  // unchanged.
  mHarness.Move(400, 20);  // past the end
  mHarness.Move(500, 20);
  mHarness.Release(500, 20);
  EXPECT_EQ(Events(),
            (Lines{"SliderValueChanged 9,0.500000", "SliderValueChanged 9,1.000000", "SliderValueChanged 9,1.000000"}));

  // At value 1 the thumb is 90 pixels in, x 100 to 109, so this press takes hold of it.
  mHarness.Move(105, 20);
  mHarness.Press(105, 20);
  mHarness.Move(-50, 20);
  mHarness.Release(-50, 20);
  EXPECT_EQ(mSlider.mValue, 0);
  EXPECT_EQ(Events(), (Lines{"SliderValueChanged 9,0.000000", "SliderValueChanged 9,0.000000"}));
}

TEST_F(SliderTest, TheCursorShowsWhereTheThumbCanBeGrabbed) {
  auto& cursors = mHarness.mRecordingApp.mCursors;
  mHarness.Move(15, 20);
  mHarness.Move(50, 20);
  EXPECT_EQ(cursors, (std::vector<int>{Kiln::CURSOR_DRAGGING, Kiln::CURSOR_POINTER}));
  cursors.clear();
  mHarness.Move(15, 20);
  mHarness.Press(15, 20);
  mHarness.Move(300, 80);  // out of the slider while dragging: the cursor stays
  mHarness.Release(300, 80);
  EXPECT_EQ(cursors, (std::vector<int>{Kiln::CURSOR_DRAGGING, Kiln::CURSOR_DRAGGING, Kiln::CURSOR_POINTER}));
}

TEST_F(SliderTest, DrawsCapsTiledMiddleAndTheThumbAtItsValue) {
  // The middle is 35 pixels, three and a half tiles of 10, so the last tile must be cut off at 55
  // where the blue cap starts. The thumb covers 10 + 22 = 32 to 41.
  mSlider.Resize(10, 10, 55, 20);
  mSlider.SetValue(0.5);  // thumb at (55 - 10) / 2 = 22
  mHarness.Frame();
  const int y = 10 + 6;  // the track is centred: (20 - 8) / 2
  EXPECT_EQ(mHarness.At(10, y), kRed);
  EXPECT_EQ(mHarness.At(19, y), kRed);
  EXPECT_EQ(mHarness.At(20, y), kGreen);
  EXPECT_EQ(mHarness.At(54, y), kGreen);
  EXPECT_EQ(mHarness.At(55, y), kBlue);
  EXPECT_EQ(mHarness.At(64, y), kBlue);
  EXPECT_EQ(mHarness.At(10, y - 1), ControlHarness::kBackdrop);
  EXPECT_EQ(mHarness.At(31, y), kGreen);
  EXPECT_EQ(mHarness.At(32, 10), kWhite);
  EXPECT_EQ(mHarness.At(41, 29), kWhite);
  EXPECT_EQ(mHarness.At(42, 10), ControlHarness::kBackdrop);
}

TEST_F(SliderTest, AVerticalSliderWorksDownwards) {
  auto track = testsupport::MakeImage(8, 30, kGreen);
  auto thumb = testsupport::MakeImage(20, 10, kWhite);
  Slider vertical(track.get(), thumb.get(), 2, &mEvents);
  vertical.mHorizontal = false;
  vertical.Resize(150, 0, 20, 100);
  mHarness.mManager.AddChild(&vertical);
  mHarness.Move(160, 40);
  mHarness.Press(160, 40);
  mHarness.Release(160, 40);
  EXPECT_DOUBLE_EQ(vertical.mValue, 0.4);
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(150, 36), kWhite);  // thumb at (100 - 10) x 0.4
  EXPECT_EQ(mHarness.At(157, 80), kGreen);  // the track runs down the left edge
  EXPECT_EQ(mHarness.At(158, 80), ControlHarness::kBackdrop);
}

TEST_F(SliderTest, ThumbsWithoutTravelOrWithoutImageDoNotBreakIt) {
  auto wide = testsupport::MakeImage(100, 20, kWhite);
  // A thumb as long as the slider has no travel, 100 - 100 = 0, and a drag must not divide by it.
  // The value stays, and the release still reports it.
  mSlider.mThumbImage = wide.get();
  mSlider.SetValue(0.3);
  mHarness.Move(50, 20);
  mHarness.Press(50, 20);
  mHarness.Move(80, 20);
  mHarness.Release(80, 20);
  EXPECT_DOUBLE_EQ(mSlider.mValue, 0.3);
  EXPECT_EQ(Events(), (Lines{"SliderValueChanged 9,0.300000"}));

  // Without a thumb there is nothing to grab, so the press is a jump to 25 / 100 and the move to
  // 90 changes nothing.
  mSlider.mThumbImage = nullptr;
  mHarness.Move(35, 20);
  mHarness.Press(35, 20);
  mHarness.Move(90, 20);
  mHarness.Release(90, 20);
  EXPECT_DOUBLE_EQ(mSlider.mValue, 0.25);
  mSlider.mTrackImage = nullptr;
  mHarness.Frame();
  EXPECT_EQ(mHarness.At(15, 20), ControlHarness::kBackdrop);

  Slider empty(nullptr, nullptr, 3, nullptr);  // no size at all
  mHarness.mManager.AddChild(&empty);
  // Called directly, since the mouse cannot hit a widget without area. A position divided by the
  // zero length must not reach mValue as NaN.
  empty.MouseDown(0, 0, 1);
  empty.MouseDrag(5, 5);
  empty.MouseUp(5, 5, 1);
  EXPECT_EQ(empty.mValue, 0);
}

}  // namespace
