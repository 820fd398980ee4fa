// A group's stay at its table: hearts, cheering, the bill text, leaving, and the
// table queue that paid tables go round.
#include <gmock/gmock.h>

#include "game/level/RoomFixture.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;

// A random group of one at table 0 that orders one soup at once.
class ServiceTest : public RoomBenchTest {
 protected:
  void SeatRandom(std::vector<int> dishCountWeights = {1, 0}) {
    mLevel.mPersonGroups = {{0, -1, std::move(dishCountWeights)}};
    mLevel.mGroupWeights = {1};
    mLevel.mDishWeights = {1, 0, 0};
    mLevel.ArriveRandomGroup(mLevel);
  }
  Kiln::Person& Guest() { return mLevel.SetUpCustomer(0); }
  // Ticks until the table's hearts fall to `halfHearts`, returning the ticks.
  int TicksUntilHearts(int halfHearts, int limit = 20000) {
    for (int t = 1; t <= limit; ++t) {
      Tick();
      if (Table(0).mHalfHearts == halfHearts) return t;
    }
    return -1;
  }
};

TEST_F(ServiceTest, HeartsFallOnTheirTimelineAndAnOrderingGroupLeavesCountedLost) {
  SeatRandom();
  Tick();
  ASSERT_EQ(Table(0).mOpenDishes, 1);
  // The arrival tick counted too: the first service tick is the second tick.
  const int start = 1;
  for (int lost = 1; lost <= 6; ++lost) EXPECT_EQ(TicksUntilHearts(10 - lost) + (lost == 1 ? start : 0), 501) << lost;
  EXPECT_EQ(mHost.Count(Kiln::SOUND_PERSON_ANGRY), 0);
  EXPECT_EQ(TicksUntilHearts(3), 501);
  EXPECT_EQ(Guest().mAnime, Kiln::PersonAnime::kAngryAnime);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_PERSON_ANGRY), 1);
  EXPECT_EQ(TicksUntilHearts(2), 501);
  EXPECT_EQ(TicksUntilHearts(1), 501);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_PERSON_ANGRY), 3);
  // A heart falls each time a whole one empties: at 8, 6, 4 and 2.
  EXPECT_EQ(FallingHearts().size(), 4u);
  EXPECT_EQ(FallingHearts()[0]->mX, 100 + 40 - 0);  // from the fifth heart's place (no picture bound)
  EXPECT_TRUE(BillTexts().empty());
  EXPECT_EQ(TicksUntilHearts(0), 501);
  EXPECT_EQ(mLevel.LostCount(), 1);
  // The lost table says so, in red over its hearts.
  ASSERT_EQ(BillTexts().size(), 1u);
  EXPECT_EQ(BillTexts()[0]->mTextColor.mRed, Kiln::FloatingLayer::kLostTableRed.mRed);
  EXPECT_TRUE(Guest().mLeaving);
  EXPECT_EQ(Guest().mLeaveTicks, 50);
  EXPECT_EQ(Table(0).mOpenDishes, -1);  // the thrown-away tray took it below zero
  EXPECT_TRUE(mLevel.Trays().empty());
  EXPECT_EQ(mLevel.ServedCount(), 0);
  Tick(49);
  EXPECT_EQ(mLevel.Customers().size(), 1u);
  Tick();
  EXPECT_TRUE(mLevel.Customers().empty());
  EXPECT_TRUE(Table(0).AllChairsFree());
}

TEST_F(ServiceTest, GroupWithoutOrderLeavesUncountedAndNeverOrdersOnItsWayOut) {
  SeatRandom({0, 0});  // dish-count weights of nothing: orders nothing
  Table(0).mHalfHearts = 1;
  Tick(501);
  EXPECT_TRUE(Guest().mLeaving);
  EXPECT_EQ(mLevel.LostCount(), 0);
  // A group that thinks long and runs out of hearts first is not served later.
  FreshRoom();
  SeatRandom();
  Table(0).mThinkTime = 100000;
  Table(0).mHalfHearts = 1;
  Tick(501);
  ASSERT_TRUE(Guest().mLeaving);
  Table(0).mThinkTime = 0;
  Tick(10);
  EXPECT_TRUE(mLevel.Trays().empty());
  EXPECT_EQ(mLevel.LostCount(), 0);
}

TEST_F(ServiceTest, HeartsAboveTenFallFromTheLastPlace) {
  SeatRandom();
  Table(0).mHalfHearts = 15;
  Tick(502);
  ASSERT_EQ(Table(0).mHalfHearts, 14);
  ASSERT_EQ(FallingHearts().size(), 1u);
  EXPECT_EQ(FallingHearts()[0]->mX, 100 + 40);
  EXPECT_EQ(FallingHearts()[0]->mY, 400 - 30);
}

TEST_F(ServiceTest, CookedDishGivesBonusHeartsOnlyWithTwoOpenDishes) {
  struct Case {
    std::vector<int> mDishes;
    int mHalfHearts;
    int mExpected;
  };
  const Case cases[] = {{{kSoup}, 10, 10}, {{kSoup, kRoast}, 10, 12}, {{kSoup, kRoast}, 4, 6}};
  for (const Case& c : cases) {
    FreshRoom();
    SeatAndOrder(0, c.mDishes);
    Table(0).mHalfHearts = c.mHalfHearts;
    Kiln::DishTray& tray = *Table(0).mOrder.front();
    PutOnField(tray, 1);
    Tick();  // done: the table cheers, the tray flies home
    EXPECT_TRUE(Table(0).mDishCooked);
    EXPECT_EQ(mLevel.Customers().front()->mAnime, Kiln::PersonAnime::kEatAnime);
    while (!mLevel.Trays().empty() && mLevel.Trays().front() == &tray && !tray.mArrivedOnce) Tick();
    EXPECT_EQ(Table(0).mHalfHearts, c.mExpected) << c.mDishes.size() << " dishes from " << c.mHalfHearts;
  }
}

TEST_F(ServiceTest, HeartsPauseWhileTheGroupCheers) {
  SeatAndOrder(0, {kSoup, kRoast});
  Table(0).mDishCooked = true;
  Table(0).mCheerPending = true;
  Table(0).mHeartTimer = 500;
  Tick();
  EXPECT_EQ(Table(0).mHalfHearts, 10);
  EXPECT_EQ(Table(0).mHeartTimer, 500);
  Tick(65);  // the cheer of 60 ticks is over: mood runs again
  EXPECT_FALSE(Table(0).mDishCooked);
  EXPECT_EQ(Table(0).mHalfHearts, 9);
}

TEST_F(ServiceTest, BillTextShowsOnceHalfWayThroughTheEatTime) {
  struct Case {
    int mTipPercent, mHalfHearts;
    const char* mText;
  };
  // Tip: the order's percent of the bill, then 5 percent per heart left.
  const Case cases[] = {{10, 10, "$30 + $10"}, {0, 10, "$30 + $7"}, {0, 0, "$30"}};
  for (const Case& c : cases) {
    FreshRoom();
    Table(0).mTipPercent = c.mTipPercent;
    SeatAndOrder(0, {kSoup});
    Table(0).mHalfHearts = c.mHalfHearts;
    Table(0).mOrder.front()->mFinished = true;
    Tick();  // served and paid this tick
    ASSERT_TRUE(Table(0).mCycling) << c.mText;
    Tick(49);
    EXPECT_TRUE(BillTexts().empty()) << c.mText;
    Tick();
    EXPECT_EQ(mHost.Count(Kiln::SOUND_GET_MONEY), 1) << c.mText;
    Tick(300);
    ASSERT_EQ(BillTexts().size(), 1u) << c.mText;
    EXPECT_EQ(BillTexts()[0]->mText, c.mText);
    EXPECT_EQ(BillTexts()[0]->mY, 405);
    EXPECT_TRUE(mLevel.MoneyShown());
  }
}

TEST_F(ServiceTest, PaidTableGoesRoundTheQueueAndEverythingIsRenumbered) {
  SeatAndOrder(0, {kSoup});
  SeatAndOrder(2, {kRoast});
  Kiln::GroupChair* paid = &Table(0);
  Kiln::GroupChair* middle = &Table(1);
  Kiln::GroupChair* back = &Table(2);
  Kiln::DishTray* backTray = back->mOrder.front();
  paid->mOrder.front()->mFinished = true;
  Tick();
  EXPECT_EQ(mLevel.ServedCount(), 1);
  // Paid, the table is on its way out even while the guests eat.
  EXPECT_FALSE(mLevel.TableStaysPut(*paid));
  EXPECT_TRUE(mLevel.TableStaysPut(*middle));
  // The group stops cheering at once (nothing cooked) and leaves the tick after.
  Tick();
  EXPECT_TRUE(paid->AllChairsFree());
  EXPECT_EQ(paid->mX, 100.0f);
  Tick(99);  // the eat time
  EXPECT_EQ(paid->mX, 100.0f);
  Tick();
  EXPECT_EQ(paid->mX, 95.0f);
  // Out of the room at x = -95: recycled behind the others.
  Tick(38);
  ASSERT_EQ(mLevel.Tables()[2], paid);
  EXPECT_EQ(mLevel.Tables()[0], middle);
  EXPECT_EQ(mLevel.Tables()[1], back);
  EXPECT_EQ(paid->mNumber, 4);
  EXPECT_EQ(paid->mY, 200.0f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(mLevel.Tables()[static_cast<size_t>(i)]->mIndex, i);
  EXPECT_EQ(backTray->mTableIndex, 1);
  EXPECT_EQ(mLevel.Customers().front()->mTableIndex, 1);
  EXPECT_FALSE(mLevel.TableStaysPut(*middle));
  EXPECT_FALSE(mLevel.TableStaysPut(*back));
  // The others move down the queue 5 pixels a tick and their bubbles follow.
  Tick(20);
  EXPECT_EQ(middle->mY, 400.0f);
  EXPECT_TRUE(mLevel.TableStaysPut(*middle));
  EXPECT_TRUE(mLevel.TableStaysPut(*back));
  EXPECT_EQ(back->mY, 300.0f);
  EXPECT_FLOAT_EQ(backTray->mHomeY, back->BubbleSlotY(1) * 1.0f);
  EXPECT_EQ(mLevel.Customers().front()->mY, 300 - 20 + 4);
  // The recycled table comes back in along the back row and ends at its slot.
  Tick(60);
  EXPECT_EQ(paid->mX, 100.0f);
  EXPECT_FALSE(paid->mCycling);
}

TEST_F(ServiceTest, WaitingTableFarBelowItsSlotStays) {
  mLevel.SetUpTableSlot(1, {100, 250});  // table 1 stands at 300, more than 5 below
  EXPECT_TRUE(mLevel.TableStaysPut(Table(1)));
  Tick(5);
  EXPECT_EQ(Table(1).mY, 300.0f);
  mLevel.SetUpTableSlot(1, {100, 304});  // within the snap window it snaps
  EXPECT_FALSE(mLevel.TableStaysPut(Table(1)));
  Tick();
  EXPECT_EQ(Table(1).mY, 304.0f);
  EXPECT_TRUE(mLevel.TableStaysPut(Table(1)));
}

TEST_F(ServiceTest, InlayTablesStayAndPaidGroupsLeaveOnceTheyStopCheering) {
  mLevel.mLevelType = Kiln::LEVEL_INLAY;
  SeatAndOrder(0, {kSoup});
  Table(0).mHalfHearts = 1;
  Table(0).mOrder.front()->mFinished = true;
  Table(0).mDishCooked = true;  // still cheering when the dish is served
  Table(0).mCheerPending = true;
  Tick(1000);
  EXPECT_FALSE(Table(0).mCycling);
  EXPECT_TRUE(mLevel.Customers().empty());
  EXPECT_EQ(Table(0).mX, 100.0f);
  EXPECT_TRUE(BillTexts().empty());
  EXPECT_TRUE(FallingHearts().empty());
}

}  // namespace
}  // namespace gametest
