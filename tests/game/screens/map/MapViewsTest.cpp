// The world map at several stages of a game, on the generated data: a new
// restaurant going up, fireworks after an expert level, every level won, and a
// restaurant view with its signs open. Keeps the pictures in the gallery.
#include "MapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/level/LevelState.h"
#include "game/program/GameApp.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/map/MapWnd.h"
#include "support/GameHarness.h"
#include "support/MapWndTestAccess.h"
#include "widgets/ButtonWidget.h"

namespace {

class MapViewsTest : public maptest::MapHarness {
 protected:
  void SetUp() override {
    // Pictures of the generated set; a sanitizer build has no use for them.
    if (maptest::kSanitized) GTEST_SKIP() << "gallery pictures are made by the plain build";
    if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(ClickThroughToTitle("Ann"));
  }
  Kiln::MapWnd& Map() { return *App().mMapWnd; }
  void ShowAt(int level, bool expertBefore, bool toEnding = true) {
    Kiln::PlayerProfile& player = *App().CurrentPlayer();
    player.ResetProgress();
    for (int n = 1; n < level && n <= Kiln::kNumLevels; ++n) {
      App().mRoster.StoreLevelResult(n, 10, {500, 800, 600});
      player.mExpertLevels[static_cast<size_t>(n - 1)] = expertBefore && n == level - 1;
    }
    player.mLevel = level;
    App().ShowMap(toEnding);
    ASSERT_TRUE(WaitForScreen(&Map(), 400));
  }
  void SkipLevelScene() {
    if (App().mMapComicsFile.empty()) return;
    // As if the scene had been watched: the map as it is without one.
    App().mMapComicsFile.clear();
    Map().ReleaseLevelScene();
    Kiln::MapWndTestAccess::SetLevelScenePending(Map(), false);
    Map().ScrollToLevel();
    Map().SetPlayCaption(App().GetText(39));
  }
};

TEST_F(MapViewsTest, ARestaurantGoesUpAtItsFirstLevel) {
  // The first picture of the second place.
  const auto& pictures = Map().Pictures();
  auto second = std::find_if(pictures.begin(), pictures.end(), [](const auto& p) { return p.mPizzeria == 2; });
  ASSERT_NE(second, pictures.end());
  const int opening = second->mLevel;
  ShowAt(opening, false);
  SkipLevelScene();
  ASSERT_TRUE(RunUntil([&] { return Map().ViewTicks() >= 230; }, 400));
  EXPECT_TRUE(second->mShown);
  EXPECT_TRUE(SaveFrame("map/10-restaurant-going-up"));
}

TEST_F(MapViewsTest, FireworksAfterAnExpertLevel) {
  ShowAt(9, true);
  SkipLevelScene();
  ASSERT_TRUE(RunUntil([&] { return Map().ViewTicks() >= 200; }, 400));
  EXPECT_TRUE(Map().FireworksSounded());
  EXPECT_TRUE(SaveFrame("map/11-expert-fireworks"));
}

TEST_F(MapViewsTest, EveryLevelWonBackFromAReplay) {
  ShowAt(71, false, false);
  EXPECT_FALSE(Map().mPlayButton->mVisible);
  EXPECT_FLOAT_EQ(Map().CursorX(), static_cast<float>(Kiln::PointOfLevel(Map().mPoints, 60).mX));
  EXPECT_TRUE(SaveFrame("map/12-all-levels-won"));
}

TEST_F(MapViewsTest, RestaurantViewWithItsSignsOpen) {
  ShowAt(25, false);
  SkipLevelScene();
  Map().ButtonReleased(Kiln::MapWnd::kPlayButtonId);
  ASSERT_TRUE(WaitForScreen(&Map(), 400));
  ASSERT_FALSE(Map().WorldView());
  ASSERT_TRUE(RunUpdates(200));
  EXPECT_EQ(Map().ProductAlpha(), 255);
  EXPECT_TRUE(SaveFrame("map/13-restaurant-view-level25"));
}

}  // namespace
