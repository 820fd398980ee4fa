// The game draws and shows again only the parts of a frame that changed. Over
// played levels, every frame shown that way must be, byte for byte, the frame
// the game shows when it draws and presents everything; and it must really draw
// less than the whole screen most of the time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/program/GameApp.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"
#include "widgets/WidgetManager.h"

namespace {

class ChangedAreasTest : public testsupport::TestPlayer, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    if (testsupport::kSanitizedBuild) GTEST_SKIP() << "long runs of the real game belong to the plain build";
    if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  }
  // Plays for `updates`, drawing as the loop does, then draws the state reached
  // the same way (only what changed) and returns the picture on the screen.
  platform::CapturedFrame PlayAndShow(int updates) {
    PlayFor(updates);
    App().mNextDrawTime = Platform().Clock().NowMs();
    const int burnerRedraws = Rooms().StillLayer().BurnerRedraws();
    App().Redraw();
    mBurnerShown = Rooms().StillLayer().BurnerRedraws() != burnerRedraws;
    Platform().Display().ClearFrames();
    Platform().Display().KeepFrames(true);
    Platform().Display().Present();
    Platform().Display().KeepFrames(false);
    const std::vector<platform::CapturedFrame> frames = Platform().Display().Frames();
    Platform().Display().ClearFrames();
    return frames.empty() ? platform::CapturedFrame{} : frames.back();
  }
  bool mBurnerShown = false;  // the frame shown drew a burner lit or gone out on the still layer
};

std::string FirstDifference(const platform::CapturedFrame& shown, const platform::CapturedFrame& whole) {
  const auto& a = shown.pixels;
  const auto& b = whole.pixels;
  if (a.size() != b.size()) return "sizes differ";
  const auto at = std::mismatch(a.begin(), a.end(), b.begin());
  if (at.first == a.end()) return "";
  const size_t i = static_cast<size_t>(at.first - a.begin());
  const size_t differ = static_cast<size_t>(
      std::count_if(a.begin(), a.end(), [&, k = size_t{0}](uint32_t v) mutable { return v != b[k++]; }));
  char text[160];
  std::snprintf(text, sizeof text, "first at (%zu, %zu): %08x shown, %08x drawn whole; %zu pixels differ",
                i % static_cast<size_t>(whole.size.width), i / static_cast<size_t>(whole.size.width), *at.first,
                *at.second, differ);
  return text;
}

TEST_P(ChangedAreasTest, FramesShownInPartsAreTheFramesDrawnWhole) {
  ASSERT_TRUE(StartPreparedGame("Ann", GetParam()));
  ASSERT_TRUE(EnterLevelFromMap());
  DrawEveryFrame(true);
  Kiln::WidgetManager& widgets = *App().mWidgetManager;
  ASSERT_TRUE(widgets.mDrawChangesOnly);
  int partial = 0, compared = 0, burnerFrames = 0, burnerPartial = 0;
  const int64_t screen = int64_t{App().mWidth} * App().mHeight;
  int64_t changedPixels = 0;
  const int groundedBefore = widgets.GroundedFrames();
  for (int shot = 0; shot < 120; ++shot) {
    // Steps of a few updates: the intro, cooking, guests coming and going.
    const platform::CapturedFrame shown = PlayAndShow(shot % 3 + 2);
    if (shown.pixels.empty()) continue;
    const Kiln::Rect changed = widgets.ChangedArea();
    changedPixels += int64_t{changed.mWidth} * changed.mHeight;
    if (int64_t{changed.mWidth} * changed.mHeight < screen) ++partial;
    if (mBurnerShown) {
      int64_t drawn = 0;
      for (const Kiln::Rect& area : widgets.ChangedAreas()) drawn += int64_t{area.mWidth} * area.mHeight;
      ++burnerFrames;
      if (drawn < screen / 2) ++burnerPartial;
    }
    const platform::CapturedFrame whole = PresentFrame();
    ASSERT_FALSE(whole.pixels.empty());
    ++compared;
    const std::string difference = FirstDifference(shown, whole);
    if (!difference.empty()) {
      // Both pictures, to look at.
      auto rgb = [](const platform::CapturedFrame& f) {
        std::vector<uint32_t> out(f.pixels.size());
        for (int y = 0; y < f.size.height; ++y)
          for (int x = 0; x < f.size.width; ++x) out[static_cast<size_t>(y) * f.size.width + x] = f.RgbAt(x, y);
        return out;
      };
      const std::string name = "changed-areas/level-" + std::to_string(GetParam());
      SavePicture(name + "-shown", shown.size.width, shown.size.height, rgb(shown));
      SavePicture(name + "-whole", whole.size.width, whole.size.height, rgb(whole));
    }
    ASSERT_EQ(difference, "") << "level " << GetParam() << ", frame " << shot << " (tick " << Rooms().Clock().Tick()
                              << ")";
  }
  EXPECT_GT(compared, 60);
  // Most frames change only a part of the screen, and on the whole far less
  // than all of it.
  EXPECT_GT(partial * 2, compared);
  EXPECT_LT(changedPixels, screen * compared * 3 / 4);
  // A burner lit or gone out is drawn again in its place, not the whole
  // still layer around it (the pixel hunt has no stove).
  if (GetParam() != 54) {
    EXPECT_GT(burnerFrames, 3);
  }
  EXPECT_EQ(burnerPartial, burnerFrames);
  // The level under its particles was kept apart in most frames shown.
  EXPECT_GT(widgets.GroundedFrames() - groundedBefore, compared / 2);
}

// The eight-column stove, a pixel hunt, the busy ten-column stove, and the
// stove beside a shifted room.
INSTANTIATE_TEST_SUITE_P(Levels, ChangedAreasTest, ::testing::Values(2, 54, 56, 70));

}  // namespace
