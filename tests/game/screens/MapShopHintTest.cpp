// The map's dish-shop tip on a new profile, in the real game. While a tip
// shows, the map's buttons wait for it, and this tip ends only when the
// pointer rests on the dish it points at: it must never point at a dish that
// cannot be hovered, or the screen is held for good.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "game/level/LevelState.h"
#include "game/program/GameApp.h"
#include "game/screens/BoardInterface.h"
#include "game/screens/HintWnd.h"
#include "game/screens/MapWnd.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

namespace {

constexpr int kDishShopHint = 30;
// The restaurant's scene runs this long before the map's tips may show.
constexpr int kTipWait = 800;

class MapShopHintTest : public maptest::MapHarness {
 protected:
  void SetUp() override {
    if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    ASSERT_TRUE(StartGame()) << "exit code " << ExitCode().value_or(-1);
    ASSERT_TRUE(ClickThroughToTitle("Ann"));
  }
  Kiln::MapWnd& Map() { return *App().mMapWnd; }
  void ClickButton(const Kiln::Widget& parent, const Kiln::ButtonWidget& button) {
    Click(parent.mX + button.mX + button.mWidth / 2, parent.mY + button.mY + button.mHeight / 2);
  }
  // A new profile that has won the levels before `level` opens the
  // restaurant's menu book and lets its scene run.
  void OpenMenuBookAt(int level) {
    Kiln::PlayerProfile& player = *App().CurrentPlayer();
    for (int n = 1; n < level; ++n) App().mRoster.StoreLevelResult(n, 100, {50, 80, 60});
    player.mLevel = level;
    App().mRoster.RestoreProgressAtLevel(level - 1);
    App().ShowMap();
    ASSERT_TRUE(WaitForScreen(&Map()));
    ClickButton(Map(), *Map().mPlayButton);
    ASSERT_TRUE(WaitForScreen(&Map()));
    ASSERT_FALSE(Map().mMapView);
    RunUntil([&] { return App().Level()->mActiveHint == kDishShopHint; }, kTipWait);
  }
  bool TipShows() {
    return App().Level()->mActiveHint == kDishShopHint && App().mWidgetManager->HasChild(App().mHintWnd.get());
  }
  void ExpectPlayAnswers() {
    ClickButton(Map(), *Map().mPlayButton);
    EXPECT_TRUE(WaitForScreen(App().mBoardInterface.get())) << "Play did not answer";
  }
};

TEST_F(MapShopHintTest, NoTipPointsAtADishThatIsNotOnSaleAndTheMapAnswers) {
  OpenMenuBookAt(2);
  ASSERT_EQ(Map().mMenuBook[1].mImage, nullptr) << "the second dish was meant to be still to come at level 2";
  EXPECT_FALSE(TipShows());
  ExpectPlayAnswers();
}

TEST_F(MapShopHintTest, TheTipOnADishOnSaleEndsWhenThePointerRestsOnIt) {
  OpenMenuBookAt(Map().mMenuBook[1].mLevelDish);
  ASSERT_TRUE(TipShows());
  RunUpdates(60);  // faded in
  SaveFrame("map/dish-shop-tip");
  const Kiln::MenuBookEntry& entry = Map().mMenuBook[1];
  MoveMouse(Map().mX + entry.mX, Map().mY + entry.mY);
  Click(Map().mX + entry.mX, Map().mY + entry.mY);
  RunUpdates(2);
  EXPECT_FALSE(TipShows());
  // The click on the dish went on to open its shop.
}

}  // namespace
