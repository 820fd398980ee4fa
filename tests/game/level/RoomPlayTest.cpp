// The dining room in the real game on the generated data, played by mouse
// alone: a normal level of the third restaurant with three tables, where every
// group that orders is served but one, left waiting on purpose; and an Inlay
// level whose dishes are fitted onto the stove stage by stage. The test reads
// the level only to choose its moves and to check what the room did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "base/Random.h"
#include "game/data/PlayerProfile.h"
#include "game/level/LevelState.h"
#include "game/program/GameApp.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "support/GameHarness.h"
#include "support/TestPlayer.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"

namespace {

using Kiln::DishTray;
using Kiln::GroupChair;
using Kiln::LevelState;

constexpr int kRestaurantTwoLevel = 31;  // the third restaurant's third level: three tables
constexpr int kInlayLevel = 5;           // the first restaurant's Inlay level

class RoomPlayTest : public testsupport::TestPlayer {
 protected:
  // The whole level: these tests run the level's own steps.
  Kiln::LevelState& Level() { return *App().Level(); }
  // Title, map and the map's play button, with the player moved on to `level`.
  bool EnterLevel(int level) {
    if (!StartGame() || !WaitForLoading() || !ClickThroughToTitle("Ann")) return false;
    Kiln::GameApp& app = App();
    app.CurrentPlayer()->mLevel = level;
    app.CurrentPlayer()->mHintsDisabled = true;  // this test serves tables; the tutorial has its own
    app.mRoster.RestoreProgressAtLevel(level - 1);
    if (!PlayFromTitle()) return false;
    Kiln::MapWnd& map = *app.mMapWnd;
    // One start for every run, so that a failure can be played again.
    Kiln::SeedRandom(2024);
    std::srand(2024);
    PressPlay(map);
    if (!map.LeavingForBoard()) {  // a normal level shows the restaurant first
      if (!WaitForScreen(&map) || map.WorldView()) return false;
      PressPlay(map);
    }
    // A mini-game's intro window opens over the board as it comes in.
    if (app.mInlayLevel[static_cast<size_t>(level - 1)] != 0) {
      return RunUntil([&] { return Dialog(Kiln::DIALOG_MINI_GAME); }, 1000);
    }
    return WaitForScreen(app.mBoardInterface.get());
  }
  void PressPlay(const Kiln::MapWnd& map) {
    const Kiln::ButtonWidget& play = *map.mPlayButton;
    Click(map.mX + play.mX + play.mWidth / 2, map.mY + play.mY + play.mHeight / 2);
  }

  // --- the player's moves -------------------------------------------------------

  // One move: the carried dish onto the stove, a waiting dish taken (never the
  // neglected group's while it waits), a broken burner mended, or a swap that
  // lights burners.
  void Move() {
    LevelState& level = Level();
    if (level.Carried() != nullptr) {
      MoveCarriedTray();
      return;
    }
    auto neglected = [this](const GroupChair& table) { return &table == mNeglected && !mNeglectedGone; };
    if (const DishTray* tray = WaitingTray(neglected)) {
      MoveMouse(static_cast<int>(tray->mX), static_cast<int>(tray->mY));
      Click(static_cast<int>(tray->mX), static_cast<int>(tray->mY));
      return;
    }
    if (!FieldReady() || UseRepair()) return;
    if (auto swap = ChooseSwap()) MakeSwap(*swap);
  }

  // --- what the room does -------------------------------------------------------

  // Every payment: the bill is the order's price, the tip the order's percent
  // plus 5 percent per heart left, a half heart counting whole.
  void CheckPayments() {
    LevelState& level = Level();
    for (const auto& table : level.Tables()) {
      // Hearts stand still from the payment until the group has gone.
      if (!table->mPaid || !table->mCycling || mPaid.count(table) != 0) continue;
      mPaid.insert(table);
      const int hearts = table->mHalfHearts / 2 + table->mHalfHearts % 2;
      const int orderTip = static_cast<int>(table->mTipPercent * table->mBill / 100.0);
      EXPECT_EQ(table->mTip, static_cast<int>(table->mBill * (5.0 * hearts) / 100.0 + orderTip));
      EXPECT_GT(table->mBill, 0);
      ++mPayments;
    }
    // A table may pay again once it has gone round the queue.
    for (auto it = mPaid.begin(); it != mPaid.end();) {
      it = (*it)->mPaid ? std::next(it) : mPaid.erase(it);
    }
  }
  // Counts orders as they appear, and picks the group left waiting: the first
  // one with an untouched order after two payments.
  void WatchOrders() {
    LevelState& level = Level();
    for (const auto& table : level.Tables()) {
      int& before = mOpenBefore[table];
      if (before <= 0 && table->mOpenDishes > 0) ++mOrders;
      before = table->mOpenDishes;
    }
    if (mNeglected == nullptr && mPayments >= 2) {
      for (const auto& table : level.Tables()) {
        const GroupChair& back = *table;
        bool untouched = !back.mOrder.empty() && back.mOpenDishes > 0 && !back.mCycling;
        for (const DishTray* tray : back.mOrder)
          untouched = untouched && !tray->mOnField && !tray->mCarried && !tray->mCooked;
        if (!untouched) continue;
        mNeglected = &back;
        mNeglectStart = App().mUpdateCount;
        mHeartsAtNeglect = back.mHalfHearts;
        mHeartTimerAtNeglect = back.mHeartTimer;
        break;
      }
    }
    if (mNeglected != nullptr && !mNeglectedGone) {
      if (mNeglected->mHalfHearts < mLastNeglectedHearts || mLastNeglectedHearts < 0) {
        // The tick of the drop: the heart timer has counted every tick since.
        if (mLastNeglectedHearts >= 0) mDrops.push_back(level.Tick() - mNeglected->mHeartTimer);
        mLastNeglectedHearts = mNeglected->mHalfHearts;
      }
      if (mNeglected->AllChairsFree()) mNeglectedGone = true;
    }
  }
  // The room busy with many things at once: a thinking group, an order, a cheer
  // or meal, an angry group and a bill.
  int BusyStates() {
    LevelState& level = Level();
    bool thinking = false, ordering = false, eating = false, angry = false, paying = false;
    for (const auto& table : level.Tables()) {
      if (table->AllChairsFree() && !table->mPaid) continue;
      thinking = thinking || (table->mOccupied && table->mOrderTimer <= table->mThinkTime);
      ordering = ordering || table->mOpenDishes > 0;
      eating = eating || table->mDishCooked;
      angry = angry || (table->mOccupied && table->mShowHearts && table->mHalfHearts <= 3);
      paying = paying || (table->mCycling && table->mPayTimer >= table->mTimeEat / 2);
    }
    return thinking + ordering + eating + angry + paying;
  }

  const GroupChair* mNeglected = nullptr;
  int mNeglectStart = 0, mHeartsAtNeglect = 0, mHeartTimerAtNeglect = 0;
  int mLastNeglectedHearts = -1;
  bool mNeglectedGone = false;
  std::vector<int> mDrops;
  std::set<const GroupChair*> mPaid;
  std::map<const GroupChair*, int> mOpenBefore;
  int mPayments = 0;
  int mOrders = 0;
};

TEST_F(RoomPlayTest, ThreeTablesServedByMouseWithOneGroupLeftWaiting) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(EnterLevel(kRestaurantTwoLevel));
  LevelState& level = Level();
  ASSERT_EQ(level.Tables().size(), 3u);
  ASSERT_EQ(level.mLevelType, Kiln::LEVEL_NORMAL);
  EXPECT_EQ(App().CurrentPlayer()->mRestaurant, 2);
  const int servedMoneyBefore = level.ServiceMoney();
  int shots = 0;
  int lostWhileOpen = 0;
  const bool ended = RunUntil(
      [&] {
        if (Dialog(Kiln::DIALOG_LEVEL_COMPLETE) || Dialog(Kiln::DIALOG_LEVEL_FAILED)) return true;
        CheckPayments();
        WatchOrders();
        if (level.TimeLeft() > 0) lostWhileOpen = level.LostCount();
        if (App().mUpdateCount % 10 == 0 && level.Tick() > level.mIntroEndTick) Move();
        if (shots < 3 && App().mUpdateCount % 50 == 0 && BusyStates() >= 4 - shots / 2) {
          EXPECT_TRUE(SaveFrame("room/busy-" + std::to_string(++shots)));
        }
        return false;
      },
      40000);
  ASSERT_TRUE(ended) << "time left " << level.TimeLeft();
  SaveFrame("room/end");

  // While the clock ran, everyone who ordered was served but the group left
  // waiting, which counts lost; groups still waiting when the stove goes cold
  // leave counted lost too, and nobody is left stuck between the two.
  ASSERT_NE(mNeglected, nullptr);
  EXPECT_TRUE(mNeglectedGone);
  EXPECT_EQ(lostWhileOpen, 1);
  EXPECT_EQ(level.ServedCount() + level.LostCount(), mOrders);
  EXPECT_GE(mPayments, 5);  // payments whose tip was checked
  EXPECT_GT(level.ServiceMoney(), servedMoneyBefore);
  // Its hearts fell one half every timeHeart + 1 ticks while it waited.
  ASSERT_GE(mDrops.size(), 2u);
  for (size_t i = 1; i < mDrops.size(); ++i) EXPECT_EQ(mDrops[i] - mDrops[i - 1], level.mTimeHeart + 1) << i;
  EXPECT_EQ(mDrops.size(), static_cast<size_t>(mHeartsAtNeglect));
  EXPECT_TRUE(level.Trays().empty());
}

TEST_F(RoomPlayTest, InlayLevelPlaysItsThreeStagesToItsCoins) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(EnterLevel(kInlayLevel));
  LevelState& level = Level();
  ASSERT_EQ(level.mLevelType, Kiln::LEVEL_INLAY);
  // The level waits behind its intro window until the player closes it.
  ASSERT_TRUE(Dialog(Kiln::DIALOG_MINI_GAME));
  // Enter presses the intro's start button, as a click on it does.
  Key(13);
  ASSERT_TRUE(RunUntil([&] { return !Dialog(Kiln::DIALOG_MINI_GAME); }, 200));

  const int moneyBefore = App().CurrentPlayer()->mMoney;
  std::vector<int> dishesPerStage;  // dishes ordered at each stage's start
  int stage = -1, coinsFlown = 0, coinsThisStage = 0;
  bool shot = false;
  const bool ended = RunUntil(
      [&] {
        if (Dialog(Kiln::DIALOG_LEVEL_COMPLETE)) return true;
        if (level.BoardStage() != stage && level.BoardStage() <= 3 && !level.Trays().empty()) {
          stage = level.BoardStage();
          dishesPerStage.push_back(static_cast<int>(level.Trays().size()));
        }
        // The stage's coin count starts again at 0 with each stage.
        if (level.InlayCoins() != coinsThisStage) {
          coinsFlown += std::max(0, level.InlayCoins() - coinsThisStage);
          coinsThisStage = level.InlayCoins();
        }
        if (!shot && level.mStopped && !level.Trays().empty()) {
          shot = true;
          EXPECT_TRUE(SaveFrame("room/inlay-cooking"));
        }
        if (App().mUpdateCount % 10 == 0 && level.Tick() > level.mIntroEndTick && !level.mStopped) Move();
        return false;
      },
      20000);
  ASSERT_TRUE(ended) << "stage " << level.BoardStage() << ", trays " << level.Trays().size();
  SaveFrame("room/inlay-end");

  // Three stages, each served in full: every dish cooked sends one coin (five
  // at most a stage), which the counter books on arrival.
  ASSERT_EQ(dishesPerStage.size(), 3u);
  int coinsDue = 0;
  for (int dishes : dishesPerStage) coinsDue += std::min(dishes, 5);
  EXPECT_EQ(coinsFlown, coinsDue);
  EXPECT_GE(level.BonusCoins(), coinsDue + 10);  // the level pays ten more at its end
  EXPECT_GT(App().CurrentPlayer()->mMoney, moneyBefore);
  EXPECT_EQ(level.LostCount(), 0);
  // Every stage finished, quickly: the two trophies of a stove-filling level
  // are within a good player's reach.
  EXPECT_GT(level.BoardStage(), 3);
  EXPECT_GE(level.ExtraCoins(), 30) << "the clock's coins for the time to spare";
  EXPECT_TRUE(level.HasNewTrophy());
}

}  // namespace
