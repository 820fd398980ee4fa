// The comic before the first level, on the real game and data: a click on it
// skips to its next section, and its first guest is a live customer figure drawn
// where the scene puts it. Pictures go to build/gallery/scenes/.
#include <gtest/gtest.h>

#include "game/comics/Comics.h"
#include "game/program/GameApp.h"
#include "game/screens/map/MapWnd.h"
#include "graphics/MemoryImage.h"
#include "support/MapWndTestAccess.h"
#include "support/Pixels.h"
#include "support/TestPlayer.h"

namespace {

// Where the opening's sections start: the panels come at 0, 180 and 360 and
// the last one's caption 40 ticks later, where a click skips to.
constexpr int kSecondPanel = 180;
constexpr int kLastSection = 400;

class OpeningSceneGameTest : public testsupport::TestPlayer {
 protected:
  // A new game on the world map with the first level's comic playing.
  Kiln::Comics* Opening() {
    if (!StartNewGame("Ann") || !WaitForScreen(App().mMapWnd.get())) return nullptr;
    return Kiln::MapWndTestAccess::LevelScene(*App().mMapWnd);
  }
};

TEST_F(OpeningSceneGameTest, AClickSkipsToTheNextSection) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  Kiln::Comics* scene = Opening();
  ASSERT_NE(scene, nullptr) << "level 1 has no opening comic on the map";
  ASSERT_TRUE(RunUntil([&] { return scene->mTick >= 20; }, 300));
  ASSERT_LT(scene->mTick, kSecondPanel);

  // Anywhere on the comic, away from the skip button at the bottom.
  Click(200, 120);
  EXPECT_EQ(scene->mStartTime, kLastSection);
  EXPECT_GE(scene->mTick, kLastSection) << "the click did not skip";
  ASSERT_TRUE(RunUpdates(30));
  EXPECT_EQ(App().mMapWnd->LevelScene(), scene) << "the skip left the comic";
  SaveFrame("scenes/opening-after-click");

  // A second click in the last section has nowhere further to go.
  const int tick = scene->mTick;
  Click(200, 120);
  EXPECT_LT(scene->mTick, tick + 5);
}

TEST_F(OpeningSceneGameTest, TheGuestIsACustomerFigureDrawnWhereTheSceneSays) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  Kiln::Comics* scene = Opening();
  ASSERT_NE(scene, nullptr);
  Kiln::ComicsImage* guest = scene->FindImage("guest");
  ASSERT_NE(guest, nullptr);
  ASSERT_NE(guest->mPerson, nullptr) << "the scene's PersonName gave no figure";
  // Seated and faded in by then.
  ASSERT_TRUE(RunUntil([&] { return scene->mTick >= kSecondPanel + 60; }, 600));
  auto* picture = dynamic_cast<Kiln::MemoryImage*>(guest->mPerson->GetFrameImage());
  ASSERT_NE(picture, nullptr) << "the figure's pictures were not loaded";

  // The figure, and only it, is what the frame loses when the node is hidden.
  DrawEveryFrame(true);
  const platform::CapturedFrame shown = PresentFrame();
  SaveFrame("scenes/opening-guest");
  guest->mVisible = false;
  const platform::CapturedFrame hidden = PresentFrame();
  guest->mVisible = true;
  const int left = static_cast<int>(guest->mX), top = static_cast<int>(guest->mY);
  int drawn = 0, outside = 0;
  for (int y = 0; y < shown.size.height; ++y) {
    for (int x = 0; x < shown.size.width; ++x) {
      if (!testsupport::RgbDiffers(shown.RgbAt(x, y), hidden.RgbAt(x, y), 8)) continue;
      const bool inPicture = x >= left && y >= top && x < left + picture->GetWidth() && y < top + picture->GetHeight();
      ++(inPicture ? drawn : outside);
    }
  }
  EXPECT_GT(drawn, picture->GetWidth() * picture->GetHeight() / 8) << "the figure is not drawn at its place";
  EXPECT_EQ(outside, 0);

  // The scene runs the figure's animation: the guest tucks in with the last panel.
  const Kiln::Image* idle = guest->mPerson->GetFrameImage();
  bool changed = false;
  for (int i = 0; i < 200 && !changed; ++i) {
    RunUpdates(1);
    changed = guest->mPerson->GetFrameImage() != idle;
  }
  EXPECT_TRUE(changed) << "the figure never moves";
}

}  // namespace
