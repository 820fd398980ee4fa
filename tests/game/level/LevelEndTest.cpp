#include "LevelLifeFixture.h"
#include "game/level/dining/Person.h"

namespace gametest {
namespace {

class LevelEndTest : public LevelLifeTest {
 protected:
  void SetUp() override {
    LevelLifeTest::SetUp();
    LayOutPlayingField();
    mLevel.SetUpTimeLeft(0);
    mLevel.mGoal = 10;
    mLevel.mExpertGoal = 20;
  }
  // Runs the end check on the given update counts.
  void CheckAt(int from, int to) {
    for (int u = from; u <= to; ++u) {
      mHost.mUpdateCount = u;
      mLevel.CheckLevelEnd();
      TakeOutbox();
      // Payout texts rise and fade like every floating item.
      mLevel.StepFloatingItems([](int /*kind*/, int /*life*/) {});
    }
  }
};

TEST_F(LevelEndTest, LitBurnersPayARowPerThirtyUpdatesFromTheTop) {
  mLevel.SetUpMoneyEarned(100);
  mLevel.SetUpMoneyHeld(100);
  for (int c : {0, 3, 5}) mLevel.SetUpBurner(c, 7, 1);
  for (int c : {1, 2}) mLevel.SetUpBurner(c, 6, 1);
  CheckAt(1, 30);
  EXPECT_EQ(mLevel.MoneyHeld(), 103);
  EXPECT_EQ(Count(Kiln::SOUND_GET_MONEY), 1);
  EXPECT_EQ(mLevel.BurnerAt(1, 6), 1);
  CheckAt(31, 59);
  EXPECT_EQ(mLevel.MoneyHeld(), 103);
  CheckAt(60, 60);
  EXPECT_EQ(mLevel.MoneyHeld(), 105);
  EXPECT_EQ(Count(Kiln::SOUND_GET_MONEY), 2);
  // The window waits until the last "+1" has faded.
  EXPECT_TRUE(mHost.mDialogs.empty());
  CheckAt(61, 300);
  EXPECT_EQ(mHost.mDialogs, std::vector<int>{Kiln::DIALOG_LEVEL_COMPLETE});
}

TEST_F(LevelEndTest, BonusCoinsByGoal) {
  struct Case {
    int earned;
    int money;
    int bonus;
    int extra;
    int dialog;
  };
  const Case cases[] = {
      {15, 15, 10, 0, Kiln::DIALOG_LEVEL_COMPLETE},      // goal, not expert
      {1250, 1250, 20, 4, Kiln::DIALOG_LEVEL_COMPLETE},  // expert 800: 450 over
      {5, 5, 0, 0, Kiln::DIALOG_LEVEL_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.earned);
    mHost.mDialogs.clear();
    mLevel.mResultOpened = false;
    mLevel.mExpertGoal = 800;
    mLevel.SetUpBonusCoins(0);
    mLevel.SetUpExtraCoins(0);
    mLevel.SetUpMoneyEarned(c.earned);
    mLevel.SetUpMoneyHeld(c.money);
    CheckAt(30, 30);
    EXPECT_EQ(mLevel.BonusCoins(), c.bonus);
    EXPECT_EQ(mLevel.ExtraCoins(), c.extra);
    EXPECT_EQ(mHost.mDialogs, std::vector<int>{c.dialog});
  }
}

TEST_F(LevelEndTest, NothingEndsWhileTimeOrCustomersRemain) {
  mLevel.SetUpMoneyEarned(50);
  mLevel.SetUpTimeLeft(1);
  CheckAt(30, 30);
  mLevel.SetUpTimeLeft(0);
  mLevel.SetUpAddCustomer(std::make_unique<Kiln::Person>(&mLevel, 0));
  CheckAt(60, 60);
  EXPECT_TRUE(mHost.mDialogs.empty());
  EXPECT_FALSE(mLevel.mStopped);
}

TEST_F(LevelEndTest, MissClosesInputAsSoonAsThePayoutBegins) {
  mLevel.SetUpMoneyEarned(5);
  mLevel.SetUpMoneyHeld(5);
  mLevel.SetUpBurner(0, 0, 1);
  mLevel.SetUpCarryingCoffee(true);
  CheckAt(1, 1);
  // Input closes at once, so nothing can be earned while the burners pay.
  EXPECT_TRUE(mLevel.mStopped);
  EXPECT_FALSE(mLevel.CarryingCoffee());
  EXPECT_EQ(mHost.mCursor, 0);
  EXPECT_TRUE(mHost.mDialogs.empty());
}

TEST_F(LevelEndTest, RetryCountRisesOncePerFailedAttemptAndNeverOnReplay) {
  mLevel.SetUpMoneyEarned(0);
  mLevel.mRetryCount = 1;
  CheckAt(30, 30);
  EXPECT_EQ(mLevel.mRetryCount, 2);
  EXPECT_TRUE(mLevel.mLevelFailed);
  EXPECT_EQ(mHost.mMusicStops, 1);
  EXPECT_EQ(Count(Kiln::SOUND_LEVEL_FAILED), 1);
  // However long the failed window stays open, nothing more happens.
  CheckAt(31, 200);
  EXPECT_EQ(mLevel.mRetryCount, 2);
  EXPECT_EQ(mHost.mDialogs.size(), 1u);

  mHost.mDialogs.clear();
  mLevel.mResultOpened = false;
  mLevel.mLevelFailed = false;
  mLevel.mScreens.mMapReplaying = true;
  CheckAt(210, 210);
  EXPECT_EQ(mLevel.mRetryCount, 2);
  // A win on a replay keeps it too; a win otherwise clears it.
  mHost.mDialogs.clear();
  mLevel.mResultOpened = false;
  mLevel.SetUpMoneyEarned(15);
  mLevel.SetUpMoneyHeld(15);
  CheckAt(240, 240);
  EXPECT_EQ(mLevel.mRetryCount, 2);
  mLevel.mScreens.mMapReplaying = false;
  mHost.mDialogs.clear();
  mLevel.mResultOpened = false;
  CheckAt(270, 270);
  EXPECT_EQ(mLevel.mRetryCount, 0);
}

TEST_F(LevelEndTest, FieldCoinsAndChargesAreCollectedOnTheWayOut) {
  mLevel.SetUpMoneyEarned(15);
  mLevel.SetUpMoneyHeld(15);
  mLevel.CellAt(2, 5)->TurnIntoBonusCoin();
  mLevel.CellAt(3, 5)->mCharge = true;
  mLevel.SetUpBatteryCharge(4);
  CheckAt(30, 30);
  EXPECT_EQ(mLevel.BonusCoins(), 1);
  EXPECT_EQ(mHost.mPlayer.mMoney, 1);
  EXPECT_TRUE(mLevel.CellAt(2, 5)->mDying);
  EXPECT_EQ(mLevel.BatteryCharge(), 5);
  EXPECT_EQ(mLevel.CellAt(3, 5)->mDyingTicks, 30);
  EXPECT_EQ(Count(Kiln::SOUND_TAKE_LM), 1);
  CheckAt(31, 120);
  EXPECT_EQ(mLevel.BonusCoins(), 11);  // collected once, then the goal's ten
}

TEST_F(LevelEndTest, InlayTimeTurnsIntoCoinsTenSecondsAtATime) {
  mLevel.mLevelType = Kiln::LEVEL_INLAY;
  mLevel.SetUpBoardStage(4);
  mLevel.SetUpTimeLeft(35);
  mLevel.mStopped = true;
  CheckAt(1, 200);
  EXPECT_EQ(Count(Kiln::SOUND_GET_BONUS_COIN), 3);  // 35, 25, 15 -> 5, then dropped
  EXPECT_EQ(mLevel.ExtraCoins(), 3);
  EXPECT_EQ(mLevel.BonusCoins(), 13);
  EXPECT_EQ(mHost.mPlayer.mMoney, 3);
  EXPECT_EQ(mHost.mDialogs, std::vector<int>{Kiln::DIALOG_LEVEL_COMPLETE});
}

TEST_F(LevelEndTest, InlaySkipCompletesWithFiveCoins) {
  mLevel.mLevelType = Kiln::LEVEL_INLAY;
  mLevel.SetUpTimeLeft(80);
  mLevel.mInlaySkipped = true;
  mLevel.SetUpAddCustomer(std::make_unique<Kiln::Person>(&mLevel, 0));
  CheckAt(1, 1);
  EXPECT_EQ(mLevel.BonusCoins(), 5);
  EXPECT_FALSE(mLevel.mInlaySkipped);
  EXPECT_TRUE(mLevel.Customers().empty());
  EXPECT_EQ(mHost.mDialogs, std::vector<int>{Kiln::DIALOG_LEVEL_COMPLETE});
}

class LeavingTest : public LevelEndTest {
 protected:
  Kiln::Person& Seat(int table) {
    Kiln::Person& person = mLevel.SetUpAddCustomer(std::make_unique<Kiln::Person>(&mLevel, 0));
    person.mTableIndex = table;
    auto chair = std::make_unique<Kiln::Chair>();
    chair->mPerson = &person;
    chair->mFree = false;
    mLevel.SetUpTable(table).mChairs.push_back(std::move(chair));
    mLevel.SetUpTable(table).mOccupied = true;
    return person;
  }
  void SetUp() override {
    LevelEndTest::SetUp();
    for (int i = 0; i < 2; ++i) mLevel.SetUpAddTable(std::make_unique<Kiln::GroupChair>());
  }
};

TEST_F(LeavingTest, ARunningCountdownHoldsBackEveryRemoval) {
  Kiln::Person& gone = Seat(0);
  Kiln::Person& going = Seat(1);
  gone.mLeaving = true;
  going.mLeaving = true;
  going.mLeaveTicks = 5;
  mLevel.RemoveLeavingCustomers();
  EXPECT_EQ(mLevel.Customers().size(), 2u);
  going.mLeaveTicks = 0;
  mLevel.SetUpTable(1).mOpenDishes = 1;
  mLevel.RemoveLeavingCustomers();
  EXPECT_TRUE(mLevel.Customers().empty());
  EXPECT_EQ(Count(Kiln::SOUND_PERSON_LEAVE), 1);  // the table with a dish still open
  EXPECT_TRUE(mLevel.Tables()[1]->mChairs[0]->mFree);
  EXPECT_EQ(mLevel.Tables()[1]->mChairs[0]->mPerson, nullptr);
  EXPECT_FALSE(mLevel.Tables()[1]->mOccupied);
  EXPECT_EQ(mLevel.Tables()[1]->mOpenDishes, 0);
}

TEST_F(LeavingTest, ATableLeavesTogether) {
  Kiln::Person& first = Seat(0);
  Seat(0);
  first.mLeaving = true;
  mLevel.SetUpArrivalLock(true);
  mLevel.RemoveLeavingCustomers();
  EXPECT_EQ(mLevel.Customers().size(), 2u);
  EXPECT_FALSE(mLevel.ArrivalLock());
  mLevel.SetUpCustomer(1).mLeaving = true;
  mLevel.SetUpHoveredPerson(&mLevel.SetUpCustomer(1));
  mLevel.RemoveLeavingCustomers();
  EXPECT_TRUE(mLevel.Customers().empty());
  EXPECT_EQ(mLevel.HoveredPerson(), nullptr);
}

TEST_F(LeavingTest, InlayCustomerLeavingEndsTheStage) {
  mLevel.mLevelType = Kiln::LEVEL_INLAY;
  Kiln::Person& first = Seat(0);
  Kiln::Person& other = Seat(1);
  first.mLeaving = true;
  mLevel.RemoveLeavingCustomers();
  EXPECT_TRUE(mLevel.InlayStageOver());
  EXPECT_TRUE(mLevel.Customers().empty());
  (void)other;
}

}  // namespace
}  // namespace gametest
