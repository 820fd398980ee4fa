// The dish on the pointer stays in sight while a tutorial tip about it is up:
// the tip that teaches putting the first dish on lit burners and the one that
// teaches turning a dish. The level stands still under a tip and does not draw
// the carried dish itself; the tip's bubble draws it above itself, where the
// pointer holds it. A tip that waits for a click on the stove takes no dish,
// by Space or by the mouse, so that its click can still be made. Played on the
// real game, through the mouse and the keyboard.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/data/DishTypes.h"
#include "game/level/LevelState.h"
#include "game/level/dining/DishTray.h"
#include "game/level/stove/FieldCell.h"
#include "game/program/GameApp.h"
#include "game/screens/board/HintWnd.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/results/GameOverWnd.h"
#include "support/DrawnPicture.h"
#include "support/TestPlayer.h"
#include "widgets/InputCodes.h"
#include "widgets/WidgetManager.h"

namespace {

constexpr int kTakeTheDishTip = 2, kPutItOnBurnersTip = 3, kTurnTip = 20;
constexpr int kBombTip = 10, kCoinTip = 11;
// Days of level 3 played, at most, for the two tips to come.
constexpr int kTipDays = 4;
// The map's shop tips, which these tests are not about.
constexpr int kFirstMapTip = 30, kLastMapTip = 35;

class CarriedDishUnderTipTest : public testsupport::TestPlayer {
 protected:
  // The whole level: these tests run the level's own steps.
  Kiln::LevelState& Level() { return *App().Level(); }
  bool TipShows(int tip) { return Level().ActiveHint() == tip && App().mWidgetManager->HasChild(App().mHintWnd.get()); }
  // The tip faded in; the carried dish's picture shows where the pointer holds it.
  void ExpectCarriedDishDrawn(const std::string& shot) {
    ASSERT_TRUE(RunUpdates(Kiln::HintWnd::kFadeTicks));
    const Kiln::DishTray* carried = Level().Carried();
    ASSERT_NE(carried, nullptr);
    const Kiln::DishType* type = Level().DishTypeAt(carried->mDishType);
    ASSERT_NE(type, nullptr);
    SaveFrame(shot);
    EXPECT_GT(testsupport::DrawnShareCentred(PresentFrame(), type->mImageMain.get(), static_cast<int>(carried->mFieldX),
                                             static_cast<int>(carried->mFieldY)),
              0.6)
        << "the carried dish is not drawn while the tip is up";
  }
};

TEST_F(CarriedDishUnderTipTest, TheFirstDishShowsWhileTheTipTeachesPuttingItOnLitBurners) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartNewGame("Ann"));
  ASSERT_TRUE(EnterLevelFromMap());
  // The move lessons are put away; the tip on the first dish that arrives is followed.
  PlayFor(20000, [&] { return Level().ActiveHint() == kTakeTheDishTip; });
  ASSERT_TRUE(TipShows(kTakeTheDishTip));
  const Kiln::DishTray& tray = *Level().Trays().front();
  const int x = static_cast<int>(tray.mX), y = static_cast<int>(tray.mY);
  MoveMouse(x, y);
  ASSERT_TRUE(RunUpdates(2));
  Click(x, y);
  ASSERT_TRUE(RunUntil([&] { return TipShows(kPutItOnBurnersTip); }, 100)) << "the dish was not taken";
  ExpectCarriedDishDrawn("tips/level-01-put-the-dish-on-lit-burners");

  // The way out the tip names: the dish put down on the lit burners.
  const auto place = FindPlace(Level().Carried()->mDishType);
  ASSERT_TRUE(place.has_value()) << "the lit burners do not fit the dish";
  MoveMouse(place->first, place->second);
  ASSERT_TRUE(RunUpdates(2));
  Click(place->first, place->second);
  ASSERT_TRUE(RunUpdates(2));
  EXPECT_FALSE(TipShows(kPutItOnBurnersTip));
  EXPECT_EQ(Level().Carried(), nullptr);
  EXPECT_TRUE(tray.mOnField);
}

TEST_F(CarriedDishUnderTipTest, ADishThatTurnsShowsWhileTheTipTeachesTurningIt) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  // Level 4 orders the recipes offered before it: the second, which turns, is
  // bought; the map's tips are not this test's.
  ASSERT_TRUE(StartPreparedGame("Ann", 4));
  Kiln::PlayerProfile& player = *App().CurrentPlayer();
  player.mOwnedDishes.push_back(App().mMapWnd->MenuBook()[1].mName);
  for (int tip = kFirstMapTip; tip <= kLastMapTip; ++tip) player.mHintShown[static_cast<size_t>(tip)] = 1;
  ASSERT_TRUE(EnterLevelFromMap());
  PlayFor(30000, [&] { return TipShows(kTurnTip); });
  ASSERT_TRUE(TipShows(kTurnTip)) << "no dish that turns was carried";
  ExpectCarriedDishDrawn("tips/level-04-turn-a-dish");

  // The way out the tip names: a right click turns the dish.
  const int before = Level().Carried()->mDishType;
  const int x = static_cast<int>(Level().Carried()->mFieldX), y = static_cast<int>(Level().Carried()->mFieldY);
  Click(x, y, Kiln::CLICK_RIGHT);
  ASSERT_TRUE(RunUpdates(2));
  EXPECT_FALSE(TipShows(kTurnTip));
  ASSERT_NE(Level().Carried(), nullptr);
  EXPECT_NE(Level().Carried()->mDishType, before) << "the dish did not turn";
}

// Level 3 brings the tips on the stove's bomb and bonus coin. While each is
// up, Space and a click on a waiting dish leave the dish where it is; the
// click the tip asks for then ends it.
TEST_F(CarriedDishUnderTipTest, TheBombAndCoinTipsTakeNoDishAndEndOnTheirClick) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartPreparedGame("Ann", 3));
  Kiln::PlayerProfile& player = *App().CurrentPlayer();
  for (int tip = kFirstMapTip; tip <= kLastMapTip; ++tip) player.mHintShown[static_cast<size_t>(tip)] = 1;
  // The guests' dishes wait in their bubbles, so that one is there to take.
  mTakeDishes = false;
  std::set<int> done;
  ASSERT_TRUE(EnterLevelFromMap());
  auto fieldTip = [&] { return TipShows(kBombTip) || TipShows(kCoinTip); };
  auto ended = [&] { return Dialog(Kiln::DIALOG_LEVEL_COMPLETE) || Dialog(Kiln::DIALOG_LEVEL_FAILED); };
  // A day with nobody served misses its goal; it is played again until both
  // tips have come.
  for (int day = 0; day < kTipDays && done.size() < 2; ++day) {
    while (done.size() < 2) {
      PlayFor(30000, [&] { return fieldTip() || ended(); });
      if (!fieldTip()) break;
      const int tip = Level().ActiveHint();
      const Kiln::FieldCell* item = tip == kBombTip ? Level().FindBombCell() : Level().FindCoinCell();
      ASSERT_NE(item, nullptr);
      const int x = static_cast<int>(item->mX), y = static_cast<int>(item->mY);
      // A dish waits in its bubble: neither Space nor its click takes it.
      const Kiln::DishTray* waiting = nullptr;
      for (const auto& tray : Level().Trays()) {
        if (waiting == nullptr && !tray->mOnField && !tray->mCooked && !tray->IsMoving()) waiting = tray;
      }
      Key(Kiln::KEYCODE_SPACE);
      ASSERT_TRUE(RunUpdates(2));
      EXPECT_EQ(Level().Carried(), nullptr) << "Space took a dish under tip " << tip;
      ASSERT_NE(waiting, nullptr) << "no dish waits under tip " << tip;
      {
        MoveMouse(static_cast<int>(waiting->mX), static_cast<int>(waiting->mY));
        ASSERT_TRUE(RunUpdates(2));
        Click(static_cast<int>(waiting->mX), static_cast<int>(waiting->mY));
        ASSERT_TRUE(RunUpdates(2));
        EXPECT_EQ(Level().Carried(), nullptr) << "a click took a dish under tip " << tip;
      }
      ASSERT_TRUE(TipShows(tip));
      if (done.empty()) {
        SaveFrame("tips/level-0" + std::to_string(App().ProfileLevel()) + "-space-under-tip-" + std::to_string(tip));
      }
      MoveMouse(x, y);
      ASSERT_TRUE(RunUpdates(2));
      Click(x, y);
      ASSERT_TRUE(RunUpdates(2));
      EXPECT_FALSE(TipShows(tip)) << "tip " << tip << " did not end on its click";
      if (TipShows(tip)) Key(Kiln::KEYCODE_ESCAPE);
      done.insert(tip);
    }
    auto* failed = dynamic_cast<Kiln::GameOverWnd*>(App().GetDialog(Kiln::DIALOG_LEVEL_FAILED));
    if (done.size() == 2 || failed == nullptr) break;
    ASSERT_TRUE(Step(kLookUpdates));
    ASSERT_TRUE(ClickButton(*failed->mRetryButton));
    ASSERT_TRUE(
        RunUntil([&] { return !Dialog(Kiln::DIALOG_LEVEL_FAILED) && Level().Tick() >= Level().mIntroEndTick; }, 3000));
  }
  EXPECT_EQ(done, (std::set<int>{kBombTip, kCoinTip}));
}

}  // namespace
