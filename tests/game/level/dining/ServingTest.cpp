// Dish trays from order to payment: the weighted dish of an order, cooking, the
// flight home, serving with bill and tip, and trays nobody waits for any more.
#include <gmock/gmock.h>

#include "game/level/RoomLevelFixture.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/Pixels.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;

TEST_F(RoomTest, TipAtPaymentAddsFivePercentPerHeartLeft) {
  struct Case {
    int mBill, mTipPercent, mHalfHearts;
    int mTip;
  };
  const Case cases[] = {
      {100, 10, 10, 35},                                    // 10 from the order, 25 for five hearts
      {100, 10, 7, 30},                                     // a half heart counts whole: four hearts
      {100, 10, 0, 10},  {100, 0, 1, 5}, {30, 10, 10, 10},  // 7.5 + 3 truncated
  };
  for (const Case& c : cases) {
    FreshRoom();
    mLevel.SetUpMoneyHeld(0);
    mLevel.SetUpMoneyEarned(0);
    Kiln::GroupChair& table = Table(0);
    auto tray = std::make_unique<Kiln::DishTray>();
    tray->mFinished = true;
    table.mOrder.push_back(tray.get());
    mLevel.SetUpAddTray(std::move(tray));
    table.mBill = c.mBill;
    table.mTipPercent = c.mTipPercent;
    table.ComputeTip();
    table.AddOpenDishes();
    table.mHalfHearts = c.mHalfHearts;
    const int served = mLevel.ServedCount();
    const Kiln::ServedTrays result = mLevel.ServeFinishedTrays(mLevel.HintTray());
    EXPECT_EQ(table.mTip, c.mTip) << c.mBill << "/" << c.mTipPercent << "/" << c.mHalfHearts;
    EXPECT_EQ(result.mTips, c.mTip);
    // The room hands the bill and the tip on; the level books them in the purse.
    EXPECT_THAT(result.mBills, ElementsAre(c.mBill, c.mTip));
    for (const int bill : result.mBills) mLevel.AddMoney(bill);
    EXPECT_EQ(mLevel.MoneyEarned(), c.mBill + c.mTip);
    EXPECT_EQ(mLevel.ServedCount(), served + 1);
    EXPECT_TRUE(table.mPaid && table.mCycling && table.mSlidingOut && mLevel.TablesCycling());
    EXPECT_FALSE(table.mShowHearts);
    EXPECT_TRUE(mLevel.Trays().empty() && table.mOrder.empty());
  }
}

TEST_F(RoomTest, OrderedDishWeightsAreDividedByTheirMainDishesInPlay) {
  // Weight 5 for the soup, 5 for the roast: with two roasts in play (one of them
  // turned) the roast counts 5 / 3 = 1.
  mLevel.mDishWeights = {5, 5, 0};
  Kiln::DishTray* a = mLevel.NewOrderTray();
  ASSERT_NE(a, nullptr);
  EXPECT_THAT(mLevel.DishCounts(), a->mDishType == kSoup ? ElementsAre(2, 1, 1) : ElementsAre(1, 2, 1));
  mLevel.SetUpNoTrays();
  mLevel.SetUpDishCounts({1, 3, 1});
  int roasts = 0;
  for (int i = 0; i < 600; ++i) {
    Kiln::DishTray* tray = mLevel.NewOrderTray();
    roasts += tray->mDishType == kRoast ? 1 : 0;
    tray->mFinished = true;
    mLevel.ServeFinishedTrays(mLevel.HintTray());
  }
  EXPECT_NEAR(roasts, 100, 40);  // 1 in 6
  EXPECT_THAT(mLevel.DishCounts(), ElementsAre(1, 3, 1));
  // A turned roast served counts off the roast; counts that fell below one
  // still divide by one, and nothing left to draw orders nothing.
  auto turned = std::make_unique<Kiln::DishTray>();
  turned->mDishType = kRoastTurned;
  turned->mFinished = true;
  mLevel.SetUpAddTray(std::move(turned));
  mLevel.ServeFinishedTrays(mLevel.HintTray());
  EXPECT_THAT(mLevel.DishCounts(), ElementsAre(1, 2, 1));
  mLevel.SetUpDishCounts({-3, 0, 1});
  mLevel.mDishWeights = {1, 0, 0};
  EXPECT_EQ(mLevel.NewOrderTray()->mDishType, kSoup);
  // A one-dish menu whose every weight the trays in play divide to 0 still
  // orders from the menu: weight 4 with four soups in play counts 4 / 5 = 0.
  mLevel.SetUpDishCounts({5, 1, 1});
  mLevel.mDishWeights = {4, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const Kiln::DishTray* tray = mLevel.NewOrderTray();
    ASSERT_NE(tray, nullptr) << "order " << i;
    EXPECT_EQ(tray->mDishType, kSoup);
  }
  EXPECT_THAT(mLevel.DishCounts(), ElementsAre(8, 1, 1));
  mLevel.mDishWeights = {0, 0, 0};
  EXPECT_EQ(mLevel.NewOrderTray(), nullptr);
}

TEST_F(RoomTest, TrayLifeFromPlacementToPayment) {
  SeatAndOrder(0, {kRoast});
  Kiln::DishTray* tray = Table(0).mOrder.front();
  EXPECT_FLOAT_EQ(tray->mHomeY, 320.0f);  // small bubble centre: 400 - 80
  PutOnField(*tray, kCookTicks);
  mLevel.SetUpBurner(3, 3, 1);
  tray->mCells = {{2, 3}, {3, 3}};
  Tick(kCookTicks - 1);
  EXPECT_TRUE(tray->mOnField);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_TOBREL_READY), 0);
  Tick();
  // Done: burners cold, cells given up, the table cheers, the tray flies home.
  EXPECT_FALSE(tray->mOnField);
  EXPECT_TRUE(tray->mReady && tray->mCooked && tray->mBonusPending);
  EXPECT_EQ(mLevel.BurnerAt(2, 3), 0);
  EXPECT_EQ(mLevel.BurnerAt(3, 3), 0);
  EXPECT_TRUE(tray->mCells.empty());
  EXPECT_TRUE(Table(0).mDishCooked);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_TOBREL_READY), 1);
  ASSERT_GT(tray->mFlightSteps, 1);
  const int steps = tray->mFlightSteps;
  Tick(steps - 1);
  EXPECT_FALSE(tray->mFinished);
  EXPECT_EQ(mLevel.MoneyEarned(), 0);
  Tick();  // arrives, is served and the order is paid in the same tick
  EXPECT_TRUE(mLevel.Trays().empty());
  EXPECT_EQ(mLevel.ServedCount(), 1);
  EXPECT_EQ(mLevel.MoneyEarned(), 70 + 24);  // tip 7 + 5 hearts of 5 percent
  EXPECT_EQ(mLevel.ServiceMoney(), 24);
  EXPECT_EQ(mLevel.DishCounts()[kRoast], 1);
}

TEST_F(RoomTest, FlightArrivalIsAllOfItsTick) {
  Kiln::DishTray tray;
  tray.mHomeX = 50;
  tray.mHomeY = 60;
  tray.FlyTo(0, 0, 1, 1, 1000);  // too short to take a tick: two ticks
  EXPECT_EQ(tray.mFlightSteps, 2);
  tray.mOnField = true;
  tray.mCookClock = 5;
  tray.Update(mLevel, mLevel.mStopped);
  EXPECT_FLOAT_EQ(tray.mX, 50.0f);  // half way to the home it aims at, then all the way
  EXPECT_EQ(tray.mCookClock, 4);
  tray.Update(mLevel, mLevel.mStopped);
  EXPECT_FLOAT_EQ(tray.mX, 50.0f);
  EXPECT_FLOAT_EQ(tray.mY, 60.0f);
  EXPECT_EQ(tray.mCookClock, 4);  // the arrival tick did nothing else
}

TEST_F(RoomTest, TraysNobodyWaitsForAreThrownAway) {
  // A ready tray whose table is gone finishes instead of staying forever.
  auto orphan = std::make_unique<Kiln::DishTray>();
  Kiln::DishTray* tray = orphan.get();
  mLevel.SetUpAddTray(std::move(orphan));
  PutOnField(*tray, 1);
  Tick();
  EXPECT_TRUE(mLevel.Trays().empty());
  EXPECT_EQ(mLevel.BurnerAt(2, 3), 0);

  // A carried tray whose table leaves angry is dropped from the pointer.
  SeatAndOrder(1, {kSoup});
  Kiln::DishTray* carried = Table(1).mOrder.front();
  carried->mCarried = true;
  mLevel.SetUpCarried(carried);
  mLevel.SetUpHoveredTray(carried);
  Table(1).mHalfHearts = 1;
  Tick(501);
  EXPECT_EQ(mLevel.Carried(), nullptr);
  EXPECT_EQ(mLevel.HoveredTray(), nullptr);
  EXPECT_TRUE(mLevel.Trays().empty());
  EXPECT_EQ(mLevel.LostCount(), 1);
}

TEST_F(RoomTest, InlayStageSendsACoinForEachOfItsFirstFiveDishes) {
  mLevel.mLevelType = Kiln::LEVEL_INLAY;
  mLevel.mStopped = true;  // cooking runs in Inlay only once every tray is down
  for (int i = 0; i < 7; ++i) {
    auto tray = std::make_unique<Kiln::DishTray>();
    PutOnField(*tray, 1);
    mLevel.SetUpAddTray(std::move(tray));
  }
  Tick();
  ASSERT_EQ(Coins().size(), 5u);
  EXPECT_EQ(Coins()[0]->mPathEndX, mLevel.mCoinX);
  EXPECT_EQ(mLevel.InlayCoins(), 5);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_GET_BONUS_COIN), 1);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_TOBREL_READY), 0);
  // Unstopped, an Inlay tray does not cook.
  mLevel.mStopped = false;
  auto waiting = std::make_unique<Kiln::DishTray>();
  PutOnField(*waiting, 3);
  mLevel.SetUpAddTray(std::move(waiting));
  Tick(5);
  EXPECT_EQ(mLevel.Trays().back()->mCookClock, 3);
}

TEST_F(RoomTest, CookingClockDrawsEvenWithoutAStartValue) {
  auto clock = testsupport::MakeImage(40, 10, 0xFFFFFFFF);
  clock->mNumCols = 4;
  Kiln::IMAGE_CLOCK_SMALL = clock.get();
  mLevel.Catalogues().mDishTypes[kSoup].mCookTime = 0;  // no start value: nothing may divide by it
  Kiln::DishTray tray;
  tray.mDishType = kSoup;
  tray.mOnField = true;
  Kiln::MemoryImage canvas;
  canvas.Create(100, 100);
  Kiln::Graphics g(&canvas);
  tray.Draw(&g, mLevel);
  Kiln::IMAGE_CLOCK_SMALL = nullptr;
  EXPECT_EQ(mCatalogues.FindDishType("Roast"), kRoast);
  EXPECT_EQ(mCatalogues.FindDishType("roast"), -1);
}

}  // namespace
}  // namespace gametest
