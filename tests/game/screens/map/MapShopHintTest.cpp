// The restaurant view's shop tips on a new profile, in the real game. While a
// tip shows, the map's buttons wait for it, and a tip ends only when its
// subject is clicked: it must never point at a dish or sign that is not drawn,
// and it says what to do. Escape puts a tip away, as on the board.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "MapTips.h"
#include "game/level/LevelDoor.h"
#include "game/program/GameApp.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/board/HintWnd.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/shops/ShopRules.h"
#include "game/screens/shops/UpgradeWnd.h"
#include "widgets/ButtonWidget.h"
#include "widgets/InputCodes.h"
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
  // restaurant's menu book and lets its scene run until the tip shows (or
  // the time it takes has passed).
  void OpenMenuBookAt(int level, int tip = kDishShopHint) {
    Kiln::PlayerProfile& player = *App().CurrentPlayer();
    for (int n = 1; n < level; ++n) App().mRoster.StoreLevelResult(n, 100, {50, 80, 60});
    player.mLevel = level;
    App().mRoster.RestoreProgressAtLevel(level - 1);
    player.mMoney = 1000;  // enough for any recipe
    App().ShowMap();
    ASSERT_TRUE(WaitForScreen(&Map()));
    ClickButton(Map(), *Map().mPlayButton);
    ASSERT_TRUE(WaitForScreen(&Map()));
    ASSERT_FALSE(Map().WorldView());
    RunUntil([&] { return App().Door()->View().mActiveHint == tip; }, kTipWait);
  }
  bool TipShows(int tip = kDishShopHint) {
    return App().Door()->View().mActiveHint == tip && App().mWidgetManager->HasChild(App().mHintWnd.get());
  }
  // The tip faded in, the pointer away from what it points at: its subject
  // is drawn where the arrow points.
  void ExpectSubjectDrawn(int tip, const std::string& shot) {
    RunUpdates(Kiln::HintWnd::kFadeTicks);
    MoveMouse(400, 590);
    RunUpdates(2);
    SaveFrame(shot);
    EXPECT_EQ(maptips::TargetFault(App(), tip, PresentFrame()), "");
  }
  // Pointing at the tip's subject and clicking: the tip goes and the shop opens.
  void TakeTheWayOut(int tip) {
    const auto target = maptips::TargetOf(App(), tip);
    ASSERT_TRUE(target.has_value());
    MoveMouse(target->mX, target->mY);
    RunUpdates(2);
    EXPECT_TRUE(TipShows(tip)) << "pointing at the subject is not yet the click the tip asks for";
    Click(target->mX, target->mY);
    RunUpdates(2);
    EXPECT_FALSE(TipShows(tip));
    EXPECT_TRUE(WaitForDialog(target->mShopDialog)) << "the click did not open the shop";
  }
  Kiln::UpgradeWnd* Shop() { return dynamic_cast<Kiln::UpgradeWnd*>(App().GetDialog(maptips::kEquipmentShopDialog)); }
  void PressShopButton(Kiln::ButtonWidget& button) {
    const Kiln::Point at = button.GetAbsolutePosition();
    MoveMouse(at.mX + button.mWidth / 2, at.mY + button.mHeight / 2);
    RunUpdates(2);
    Click(at.mX + button.mWidth / 2, at.mY + button.mHeight / 2);
    RunUntil([&] { return Shop() == nullptr; }, 300);
  }
  void ExpectPlayAnswers() {
    ClickButton(Map(), *Map().mPlayButton);
    EXPECT_TRUE(WaitForScreen(App().mBoardInterface.get())) << "Play did not answer";
  }
};

TEST_F(MapShopHintTest, NoTipPointsAtADishThatIsNotOnSaleAndTheMapAnswers) {
  OpenMenuBookAt(2);
  ASSERT_EQ(Map().MenuBook()[1].mImage, nullptr) << "the second dish was meant to be still to come at level 2";
  EXPECT_FALSE(TipShows());
  ExpectPlayAnswers();
}

TEST_F(MapShopHintTest, TheTipOnADishOnSaleEndsWhenThePointerRestsOnIt) {
  OpenMenuBookAt(Map().MenuBook()[1].mLevelDish);
  ASSERT_TRUE(TipShows());
  RunUpdates(60);  // faded in
  SaveFrame("map/dish-shop-tip");
  const Kiln::MenuBookEntry& entry = Map().MenuBook()[1];
  MoveMouse(Map().mX + entry.mX, Map().mY + entry.mY);
  Click(Map().mX + entry.mX, Map().mY + entry.mY);
  RunUpdates(2);
  EXPECT_FALSE(TipShows());
  // The click on the dish went on to open its shop.
}

// The dish new at this level comes with its announcement: once the label has
// lifted the question sign, the dish is drawn under the tip that points at it,
// a click on it opens its recipe, and bought, it stays in the book.
TEST_F(MapShopHintTest, TheNewDishIsDrawnUnderItsTipAndStaysAfterItIsBought) {
  const int level = Map().MenuBook()[1].mLevelDish;
  OpenMenuBookAt(level);
  ASSERT_TRUE(TipShows());
  const Kiln::MenuBookEntry& dish = Map().MenuBook()[1];
  ASSERT_TRUE(dish.mNewThisLevel) << "the second dish was meant to be new at level " << level;
  EXPECT_FALSE(dish.mNotYetAvailable) << "the tip came before the announcement lifted the question sign";
  ExpectSubjectDrawn(kDishShopHint, "tips/menu-book-new-dish");
  ASSERT_NO_FATAL_FAILURE(TakeTheWayOut(kDishShopHint));
  ASSERT_NE(Shop(), nullptr);
  RunUpdates(60);  // the shop fades in
  SaveFrame("tips/menu-book-new-dish-recipe");
  PressShopButton(*Shop()->mBuyButton1);
  ASSERT_EQ(Shop(), nullptr);
  ASSERT_TRUE(dish.mOwned) << "the recipe was not sold";
  MoveMouse(400, 590);
  RunUpdates(5);
  SaveFrame("tips/menu-book-new-dish-bought");
  // The sold sign lies over the lower part of the picture.
  EXPECT_GT(testsupport::DrawnShareCentred(PresentFrame(), dish.mImage, Map().mX + dish.mX, Map().mY + dish.mY), 0.3)
      << "the bought dish is not drawn";
  ExpectPlayAnswers();
}

TEST_F(MapShopHintTest, EscapePutsTheTipAwayAndTheMapAnswersAgain) {
  OpenMenuBookAt(Map().MenuBook()[1].mLevelDish);
  ASSERT_TRUE(TipShows());
  Key(Kiln::KEYCODE_ESCAPE);
  RunUpdates(2);
  EXPECT_FALSE(TipShows());
  ExpectPlayAnswers();
}

// The signs' tips wait for a click on their sign, and say so; the sign is
// drawn where the tip points, and the click opens its shop.
TEST_F(MapShopHintTest, EachSignTipSaysToClickItsDrawnSignWhichOpensTheShop) {
  const struct {
    int mTip;
    size_t mEnableSlot;  // the sign's own threshold: the tip comes one level after it
    const char* mShot;
  } signs[] = {{maptips::kPlateTip, 0, "plate"}, {maptips::kDecorTip, 3, "decor"}};
  for (const auto& sign : signs) {
    SCOPED_TRACE(sign.mShot);
    App().CurrentPlayer()->mHintShown[kDishShopHint] = 1;  // the dish's tip is another test's
    OpenMenuBookAt(App().Door()->View().mEnableLevels[sign.mEnableSlot] + 1, sign.mTip);
    ASSERT_TRUE(TipShows(sign.mTip));
    EXPECT_NE(App().mHintWnd->mText.find("Click"), std::string::npos) << App().mHintWnd->mText;
    ExpectSubjectDrawn(sign.mTip, std::string("tips/") + sign.mShot + "-shop-tip");
    // Play waits for the tip, as the map's buttons do.
    ClickButton(Map(), *Map().mPlayButton);
    RunUpdates(5);
    EXPECT_TRUE(TipShows(sign.mTip));
    ASSERT_NO_FATAL_FAILURE(TakeTheWayOut(sign.mTip));
    if (sign.mTip == maptips::kPlateTip) {
      ASSERT_NE(Shop(), nullptr);
      EXPECT_EQ(Shop()->mKind, Kiln::SHOP_PLATES);
    }
    RunUpdates(40);
    SaveFrame(std::string("tips/") + sign.mShot + "-shop");
    App().KillDialog(maptips::TargetOf(App(), sign.mTip)->mShopDialog);
    RunUpdates(5);
    ExpectPlayAnswers();
    // The next sign from the title again, as after a new start of the program.
    ASSERT_TRUE(RestartGame());
    ASSERT_TRUE(ClickThroughToTitle("Ann"));
  }
}

}  // namespace
