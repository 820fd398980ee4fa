// The software cursor: drawn with each frame, moved between frames by the cursor
// thread, and taken off again without a trace, compared on presented frames.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "graphics/Graphics.h"

namespace {

using displaytest::DisplayFixture;
using Kiln::DDInterface;

constexpr int kCursorSize = 16;

class DisplayCursorTest : public DisplayFixture {
 protected:
  // A frame with a different colour at every place, and a cursor of opaque and
  // fully transparent pixels (a diagonal cross on a see-through square).
  void Prepare(bool windowed) {
    ASSERT_EQ(Open(windowed), DDInterface::RESULT_OK);
    std::vector<uint32_t> pattern(640 * 480);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) pattern[y * 640 + x] = 0xFF000000u | (x * 0x3F1 + y * 0x1C3) % 0xFFFFFF;
    }
    Kiln::MemoryImage background;
    background.SetBits(pattern.data(), 640, 480);
    Kiln::Graphics g(mDisplay->GetDrawImage());
    g.DrawImage(&background, 0, 0);

    std::vector<uint32_t> cursor(kCursorSize * kCursorSize, 0);
    for (int i = 0; i < kCursorSize; ++i) {
      cursor[i * kCursorSize + i] = 0xFFFFFFFF;
      cursor[i * kCursorSize + (kCursorSize - 1 - i)] = 0xFF000000;
    }
    mCursor.SetBits(cursor.data(), kCursorSize, kCursorSize);

    ASSERT_TRUE(mDisplay->Redraw());
    mClean = Display().Frames().back();
  }

  // What the screen should show: the clean frame with the cursor centred on (x, y).
  platform::CapturedFrame WithCursorAt(int x, int y) const { return WithCursorAt(x, y, mClean); }
  platform::CapturedFrame WithCursorAt(int x, int y, const platform::CapturedFrame& clean) const {
    platform::CapturedFrame expected = clean;
    const uint32_t* bits = mCursor.mBits.get();
    for (int cy = 0; cy < kCursorSize; ++cy) {
      for (int cx = 0; cx < kCursorSize; ++cx) {
        uint32_t p = bits[cy * kCursorSize + cx];
        int sx = x - kCursorSize / 2 + cx, sy = y - kCursorSize / 2 + cy;
        if ((p >> 24) == 0 || sx < 0 || sy < 0 || sx >= 640 || sy >= 480) continue;
        expected.pixels[sy * 640 + sx] = platform::PackRgb(Format(), p & 0xFFFFFF);
      }
    }
    return expected;
  }

  // The picture as it is on the screen now (the cursor thread's presents run).
  platform::CapturedFrame Screen() {
    Platform().mainThreadTasks.RunPending();
    return Display().Frames().back();
  }

  static int Differences(const platform::CapturedFrame& a, const platform::CapturedFrame& b) {
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
    return count;
  }

  void CheckMovesLeaveNoTrace() {
    mDisplay->mCursorX = 100;
    mDisplay->mCursorY = 100;
    ASSERT_TRUE(mDisplay->SetCursorImage(&mCursor));
    ASSERT_TRUE(mDisplay->Redraw());
    EXPECT_EQ(Differences(Screen(), WithCursorAt(100, 100)), 0);
    // Overlapping, far, and partly off the picture.
    const std::pair<int, int> moves[] = {{106, 97}, {300, 200}, {301, 200}, {636, 478}, {5, 4}, {320, 240}};
    for (auto [x, y] : moves) {
      mDisplay->MoveCursor(x, y);
      EXPECT_EQ(Differences(Screen(), WithCursorAt(x, y)), 0) << x << "," << y;
    }
    // A new frame without the cursor shows the clean picture again.
    mDisplay->SetCursorImage(nullptr);
    ASSERT_TRUE(mDisplay->Redraw());
    EXPECT_EQ(Differences(Display().Frames().back(), mClean), 0);
  }

  Kiln::MemoryImage mCursor;
  platform::CapturedFrame mClean;
};

TEST_P(DisplayCursorTest, MovesInAWindowLeaveNoTrace) {
  Prepare(true);
  CheckMovesLeaveNoTrace();
}

TEST_P(DisplayCursorTest, MovesInFullScreenLeaveNoTrace) {
  Prepare(false);
  CheckMovesLeaveNoTrace();
}

TEST_P(DisplayCursorTest, TheDrawSurfaceStaysCleanWhileTheCursorIsShown) {
  Prepare(true);
  mDisplay->mCursorX = 50;
  mDisplay->mCursorY = 60;
  mDisplay->SetCursorImage(&mCursor);
  ASSERT_TRUE(mDisplay->Redraw());
  EXPECT_TRUE(mDisplay->mCursorShown);
  // Presenting the draw surface again without the cursor shows no trace of it.
  mDisplay->SetCursorImage(nullptr);
  ASSERT_TRUE(mDisplay->Redraw());
  EXPECT_EQ(Differences(Display().Frames().back(), mClean), 0);
}

TEST_P(DisplayCursorTest, ACursorInTheCornerShowsOnlyItsLowerRightQuarter) {
  Prepare(true);
  mDisplay->mCursorX = 0;
  mDisplay->mCursorY = 0;
  mDisplay->SetCursorImage(&mCursor);
  ASSERT_TRUE(mDisplay->Redraw());
  EXPECT_EQ(Differences(Screen(), WithCursorAt(0, 0)), 0);
  mDisplay->MoveCursor(200, 200);
  EXPECT_EQ(Differences(Screen(), WithCursorAt(200, 200)), 0);
}

TEST_P(DisplayCursorTest, AMoveDuringARedrawIsLeftToTheRedraw) {
  Prepare(true);
  mDisplay->SetCursorImage(&mCursor);
  mDisplay->mInRedraw = true;
  const int frames = Display().PresentCount();
  mDisplay->MoveCursor(123, 45);
  Platform().mainThreadTasks.RunPending();
  EXPECT_EQ(Display().PresentCount(), frames);
  EXPECT_EQ(mDisplay->mCursorX, 123);
  mDisplay->mInRedraw = false;
  ASSERT_TRUE(mDisplay->Redraw());
  EXPECT_EQ(Differences(Display().Frames().back(), WithCursorAt(123, 45)), 0);
}

TEST_P(DisplayCursorTest, SettingTheSameImageChangesNothing) {
  Prepare(true);
  EXPECT_TRUE(mDisplay->SetCursorImage(&mCursor));
  EXPECT_FALSE(mDisplay->SetCursorImage(&mCursor));
  EXPECT_TRUE(mDisplay->SetCursorImage(nullptr));
  // Without an image no cursor is drawn or moved.
  mDisplay->MoveCursor(10, 10);
  EXPECT_FALSE(mDisplay->mCursorShown);
  EXPECT_EQ(Differences(Screen(), mClean), 0);
}

// Frames presented in parts, with the cursor moved between them (drawn on the
// shown picture) and at them, show what presenting them whole would: from a
// draw surface that is the picture itself, and on a flip chain, whose back
// buffer holds the frame shown two presents ago.
TEST_P(DisplayCursorTest, FramesShownInPartsShowTheWholeFrame) {
  constexpr uint32_t kPrimaries[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};
  for (const bool flips : {false, true}) {
    SCOPED_TRACE(flips ? "flip chain" : "draw surface shown");
    Display().ClearFailures();
    if (flips) Display().FailStep("CreateShownSurface", platform::DDERR_UNSUPPORTED);
    Prepare(false);
    ASSERT_TRUE(mDisplay->mConfig.pageFlip);
    ASSERT_EQ(mDisplay->mShowsDrawSurface, !flips);
    mDisplay->mCursorX = 100;
    mDisplay->mCursorY = 100;
    ASSERT_TRUE(mDisplay->SetCursorImage(&mCursor));
    ASSERT_TRUE(mDisplay->Redraw());
    // One frame was shown whole: on a flip chain the next is too, for the back
    // buffer holds none.
    for (int frame = 0; frame < 10; ++frame) {
      // Each frame changes one rectangle, which the next leaves as it is, and
      // one that the cursor stands on, which the frame draws over.
      const Kiln::Rect changed(20 + frame * 53, 40 + frame * 31, 40, 24);
      const Kiln::Rect underCursor(mDisplay->mCursorDrawnX - 4, mDisplay->mCursorDrawnY - 4, 8, 8);
      // Whole channels, which every format shows as they are.
      const uint32_t rgb = kPrimaries[frame % 6];
      const platform::CapturedFrame before = mClean;
      mDisplay->BeginDrawing();
      Kiln::Graphics g(mDisplay->GetDrawImage());
      g.SetColor(Kiln::Color(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                             static_cast<int>(rgb & 0xFF)));
      for (const Kiln::Rect& area : {changed, underCursor}) {
        g.FillRect(area);
        for (int y = area.mY; y < area.mY + area.mHeight; ++y)
          for (int x = area.mX; x < area.mX + area.mWidth; ++x)
            mClean.pixels[y * 640 + x] = platform::PackRgb(mClean.format, FilledShown(rgb) & 0xFFFFFF);
      }
      // The cursor thread waits while a frame is drawn. Every other frame is
      // said to be presented next, which leaves the cursor off until then.
      mDisplay->MoveCursor(600, 20);
      mDisplay->EndDrawing(frame % 2 == 1);
      // Moved before the frame is presented, the cursor is on the picture shown:
      // the frame itself where the draw surface is that picture, the last one
      // on a flip chain.
      mDisplay->MoveCursor(200 + frame * 9, 150 + frame * 13);
      EXPECT_EQ(Differences(Screen(), WithCursorAt(200 + frame * 9, 150 + frame * 13, flips ? before : mClean)), 0)
          << "frame " << frame;
      const int x = 90 + frame * 41, y = 300 - frame * 17;
      mDisplay->mCursorX = x;
      mDisplay->mCursorY = y;
      const std::vector<Kiln::Rect> areas{changed, underCursor};
      ASSERT_TRUE(mDisplay->Redraw(&areas));
      EXPECT_EQ(Differences(Screen(), WithCursorAt(x, y)), 0) << "frame " << frame;
    }
    // The later frames were shown in parts.
    if (flips) {
      EXPECT_EQ(mDisplay->mKnownFlips, 2);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, DisplayCursorTest, ::testing::ValuesIn(displaytest::kFormats),
                         displaytest::FormatName);

}  // namespace
