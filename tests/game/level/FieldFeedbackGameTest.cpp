// What the player's clicks on the stove's items and devices give back, in the
// real game on the generated data: a clicked coin is booked and flies to the
// coin counter, a clicked charge trails sparks to the battery, a coffee lifts a
// guest and bursts into hearts, the battery's first level keeps it for its
// lesson, and the end payout's texts start on their burners.
#include <gtest/gtest.h>

#include <string>

#include "game/data/LanguageTable.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "game/level/dining/LevelTables.h"
#include "game/level/dining/Person.h"
#include "game/program/GameApp.h"
#include "game/screens/board/Board.h"
#include "game/screens/map/MapWnd.h"
#include "graphics/Image.h"
#include "graphics/ParticleEmitter.h"
#include "support/MapWndTestAccess.h"
#include "support/TestPlayer.h"

namespace {

using Kiln::FieldCell;
using Kiln::LevelState;

constexpr int kCoinLevel = 3;
constexpr int kCoffeeLevel = 8;    // past the coffee machine's first level
constexpr int kBatteryLevel = 10;  // the battery's first level
constexpr int kEscapeKey = 27;

class FieldFeedbackGameTest : public testsupport::TestPlayer {
 protected:
  // The whole level: these tests run the level's own steps.
  Kiln::LevelState& Level() { return *App().Level(); }
  // A prepared game at `level`, in the level with its field at rest.
  bool PlayLevel(int level, bool hints) {
    if (!StartPreparedGame("Ann", level)) return false;
    App().CurrentPlayer()->mHintsDisabled = !hints;
    return EnterLevelFromMap() && RunUntil([&] { return FieldReady(); }, 3000);
  }
  // Emitters of the level's particle layer drawn with `image`.
  int Emitters(const Kiln::Image* image) {
    const Kiln::ParticleManager& effects = Level().mEffects;
    int count = 0;
    for (int i = 0; i < effects.mNumEmitters; ++i) count += effects.mEmitters[i]->mParams.mImage == image;
    return count;
  }
  void ClickCell(const FieldCell& cell) {
    const int x = static_cast<int>(cell.mX), y = static_cast<int>(cell.mY);
    MoveMouse(x, y);
    Click(x, y);
  }
  // A cell in the middle of the field, away from the trays' dishes.
  FieldCell& MiddleCell() { return *Level().CellAt(3, 4); }
};

TEST_F(FieldFeedbackGameTest, AClickedCoinIsBookedAndFliesToTheCoinCounter) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(PlayLevel(kCoinLevel, false));
  LevelState& level = Level();
  FieldCell& coin = MiddleCell();
  coin.TurnIntoBonusCoin();
  ASSERT_TRUE(RunUpdates(2));
  const int money = App().CurrentPlayer()->mMoney;
  const int bonus = level.BonusCoins();
  const size_t items = level.FloatingItems().size();
  const float coinX = coin.mX;

  ClickCell(coin);  // the cell goes at once: `coin` is not looked at again
  EXPECT_EQ(App().CurrentPlayer()->mMoney, money + 1) << "the coin counter at the top left";
  EXPECT_EQ(level.BonusCoins(), bonus + 1);
  EXPECT_FALSE(MiddleCell().mBonusCoin && !MiddleCell().mDying);
  ASSERT_EQ(level.FloatingItems().size(), items + 1);
  const Kiln::FloatingItem& flying = *level.FloatingItems().back();
  EXPECT_EQ(flying.mImage, Kiln::IMAGE_COIN1);
  EXPECT_TRUE(flying.mOnPath);
  EXPECT_TRUE(flying.mInFront);
  EXPECT_EQ(flying.mPathEndX, level.mCoinX);
  EXPECT_EQ(flying.mPathEndY, level.mCoinY);

  // Half way it is well on its way over to the counter (the path sags, so it
  // has not yet risen much).
  ASSERT_TRUE(RunUpdates(35));
  const auto floating = level.FloatingItems();
  const auto found = std::find_if(floating.begin(), floating.end(),
                                  [](const auto& item) { return item->mImage == Kiln::IMAGE_COIN1; });
  ASSERT_NE(found, floating.end());
  EXPECT_LT((*found)->mX, coinX - 50);
  SaveFrame("level/coin-flight");
  ASSERT_TRUE(RunUpdates(40));
  EXPECT_EQ(App().CurrentPlayer()->mMoney, money + 1) << "booked once, not again on arrival";
}

TEST_F(FieldFeedbackGameTest, AClickedChargeTrailsSparksAllTheWayToTheBattery) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(PlayLevel(kBatteryLevel + 1, false));
  LevelState& level = Level();
  level.SetUpBatteryCharge(0);
  FieldCell& charge = MiddleCell();
  charge.mCharge = true;
  charge.mProduct = -1;
  ASSERT_TRUE(RunUpdates(2));
  const int sparks = Emitters(Kiln::IMAGE_AKKUM_LIGHT);

  ClickCell(charge);
  EXPECT_EQ(level.BatteryCharge(), 1);
  ASSERT_TRUE(charge.IsMoving());
  const int laid = Emitters(Kiln::IMAGE_AKKUM_LIGHT) - sparks;
  EXPECT_GT(laid, 10) << "a trail of sparks from the cell to the battery";

  // While it flies, every tenth update lays the rest of the way again.
  int relaid = 0;
  for (int i = 0; i < 20; ++i) {
    const int before = Emitters(Kiln::IMAGE_AKKUM_LIGHT);
    ASSERT_TRUE(RunUpdates(1));
    relaid += Emitters(Kiln::IMAGE_AKKUM_LIGHT) > before;
  }
  EXPECT_GE(relaid, 1);
}

TEST_F(FieldFeedbackGameTest, ACoffeeLiftsTheFirstSeatedGuestAndBurstsIntoHearts) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(PlayLevel(kCoffeeLevel, false));
  LevelState& level = Level();
  ASSERT_EQ(level.mLevelType, Kiln::LEVEL_NORMAL);
  ASSERT_TRUE(level.CoffeeMachineEnabled());
  Kiln::GroupChair* table = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (size_t i = 0; i < level.Tables().size(); ++i) {
          const Kiln::GroupChair* t = level.Tables()[i];
          if (!t->SeatedCustomers().empty() && t->mShowHearts) table = &level.SetUpTable(static_cast<int>(i));
        }
        return table != nullptr;
      },
      3000));
  Kiln::Person& guest = *table->SeatedCustomers().front();
  ASSERT_EQ(guest.mMoodGoal, -1.0f);
  table->mHalfHearts = 2;
  level.SetUpCoffeeLevel(level.CoffeeCapacity());  // the machine has filled up
  const int hearts = Emitters(Kiln::IM_BONUS_HART);

  const int mx = 555 + Kiln::IMAGE_COFE_MAC->GetWidth() / 2, my = 482 + Kiln::IMAGE_COFE_MAC->GetHeight() / 2;
  MoveMouse(mx, my);
  Click(mx, my);
  ASSERT_TRUE(level.CarryingCoffee());
  const int tx = static_cast<int>(table->mX), ty = static_cast<int>(table->mY);
  MoveMouse(tx, ty);
  ASSERT_TRUE(RunUpdates(2));
  ASSERT_EQ(level.HoveredTable(), table);
  Click(tx, ty);

  EXPECT_FALSE(level.CarryingCoffee());
  EXPECT_EQ(level.CoffeeLevel(), 0);
  EXPECT_FLOAT_EQ(guest.mMoodGoal, std::min(guest.mMood + static_cast<float>(level.CoffeeStrength()), 100.0f));
  EXPECT_GT(table->mHalfHearts, 2);
  EXPECT_LE(table->mHalfHearts, 10);
  EXPECT_EQ(Emitters(Kiln::IM_BONUS_HART), hearts + 9);
  ASSERT_TRUE(RunUpdates(25));
  SaveFrame("level/coffee-hearts");
}

TEST_F(FieldFeedbackGameTest, OnTheBatterysFirstLevelItsLessonFiresItFirst) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartPreparedGame("Ann", kBatteryLevel));
  Kiln::PlayerProfile& player = *App().CurrentPlayer();
  player.mHintsDisabled = false;
  ASSERT_NE(player.mHintShown[15], 1);
  ASSERT_TRUE(EnterLevelFromMap());
  LevelState& level = Level();
  ASSERT_EQ(level.mEnableLevels[2], kBatteryLevel);
  // Put away whatever the tutorial says before the battery's turn.
  ASSERT_TRUE(RunUntil(
      [&] {
        if (level.ActiveHint() != -1 && level.ActiveHint() != 15) Key(kEscapeKey);
        return level.Tick() > level.mIntroEndTick && level.ActiveHint() == -1 && level.IsFieldAtRest();
      },
      3000));
  ASSERT_GE(level.BatteryCharge(), level.BatteryCapacity()) << "full in the level that brings it";
  const int x = level.mBatteryX + Kiln::IMAGE_AKKUM->GetWidth() / 2;
  const int y = level.mBatteryY + Kiln::IMAGE_AKKUM->GetHeight() / 2;
  MoveMouse(x, y);
  Click(x, y);
  EXPECT_FALSE(level.BatteryRunning());
  EXPECT_EQ(level.BatteryCharge(), level.BatteryCapacity());
  EXPECT_EQ(level.mTrophyCounters[Kiln::TROPHY_COUNT_BATTERY], 0);

  // Once the lesson has been seen, the same click fires it.
  player.mHintShown[15] = 1;
  Click(x, y);
  EXPECT_TRUE(level.BatteryRunning());
  EXPECT_EQ(level.mTrophyCounters[Kiln::TROPHY_COUNT_BATTERY], 1);
}

TEST_F(FieldFeedbackGameTest, EndPayoutTextsStartHalfACellAboveTheirBurnersLowerEdge) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(PlayLevel(kCoinLevel, false));
  LevelState& level = Level();
  level.SetUpMoneyEarned(level.mGoal);
  level.SetUpMoneyHeld(level.mGoal);
  level.SetUpBurner(2, 5, 1);
  level.SetUpTimeLeft(0);
  const std::string plusOne = Kiln::MoneyText(App().LevelText(Kiln::kCurrencyText), 1, true);
  const Kiln::FloatingItem* text = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (const auto& item : level.FloatingItems()) {
          if (item->mHasText && item->mText == plusOne) text = item;
        }
        return text != nullptr;
      },
      3000));
  // It has risen since it was made, by its speed every update.
  const float startY = text->mY - text->mVelY * static_cast<float>(text->mAge);
  EXPECT_NEAR(startY, level.mFieldY + level.mCellSize * (8 - 5) - level.mCellSize / 2, 0.01);
  EXPECT_NEAR(text->mX - text->mVelX * static_cast<float>(text->mAge), level.CellCentreX(2), 0.01);
}

TEST_F(FieldFeedbackGameTest, StartingALevelShowsItsRestaurantOnTheMap) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(PlayLevel(kCoffeeLevel, false));
  Kiln::MapWnd& map = *App().mMapWnd;
  std::vector<bool> shown;
  for (auto& picture : Kiln::MapWndTestAccess::Pictures(map)) {
    shown.push_back(picture.mShown);
    picture.mShown = false;
  }
  ASSERT_NE(std::count(shown.begin(), shown.end(), true), 0);
  App().mBoard->StartLevel();  // as the transition starts it: the board acts on what the level left
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(map.Pictures()[i].mShown, shown[i]) << "picture " << i;
}

}  // namespace
