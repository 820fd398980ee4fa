// Customers coming in: random groups, scripted groups, seats and Inlay stages.
#include <gmock/gmock.h>

#include "game/level/RoomLevelFixture.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;

// Sets each burner to 1, the value that counts as lit; tests here use 0 for a cold one.
void LightAll(Kiln::LevelState& level) { level.SetUpAllBurners(1); }

// The one group has the only weight, so the draw is certain and the results depend on the group
// and the burners alone. A type of -1 in a group means no such guest, and {0, 0} brings two of the
// same type.
TEST_F(RoomTest, RandomGroupSizeAndOrderSize) {
  struct Case {
    const char* mWhat;
    Kiln::PersonGroup mGroup;
    // The lit share is held against this value, and reaching it is enough: with no burner lit, a
    // switch at 0 gives orders of 2 while a switch at 1 does not. At -1 the order size stays -1
    // even with the whole stove lit.
    int mSwitchPercent;
    bool mLit;
    size_t mCustomers;
    int mOrderSize;
  };
  const Case cases[] = {
      {"first type only", {0, -1, {1, 0}}, -1, true, 1, -1},
      {"second type only", {-1, 0, {1, 0}}, -1, true, 1, -1},
      {"two types", {0, 0, {1, 0}}, -1, true, 2, -1},
      {"every burner free, switch at 0", {0, -1, {1, 0}}, 0, true, 1, 2},
      {"no burner lit, switch at 0", {0, -1, {1, 0}}, 0, false, 1, 2},
      {"no burner lit, switch at 1", {0, -1, {1, 0}}, 1, false, 1, -1},
      {"every burner free, no switch", {0, -1, {1, 0}}, -1, true, 1, -1},
  };
  for (const Case& c : cases) {
    // Each case needs an empty first table and a sound count back at zero, or the checks for one
    // arrival below would add up over the cases.
    FreshRoom();
    // Starts cold, so a case with mLit false really has no burner lit.
    mLevel.SetUpAllBurners(0);
    mLevel.mPersonGroups = {c.mGroup};
    mLevel.mGroupWeights = {1};
    mLevel.mSwitchPlatePercent = c.mSwitchPercent;
    if (c.mLit) LightAll(mLevel);
    mLevel.ArriveRandomGroup(mLevel);
    EXPECT_EQ(mLevel.Customers().size(), c.mCustomers) << c.mWhat;
    EXPECT_EQ(Table(0).mOrderSize, c.mOrderSize) << c.mWhat;
    EXPECT_EQ(Table(0).mPartySize, static_cast<int>(c.mCustomers)) << c.mWhat;
    EXPECT_TRUE(Table(0).mOccupied && Table(0).mShowHearts) << c.mWhat;
    EXPECT_EQ(Table(0).mHalfHearts, 10) << c.mWhat;
    EXPECT_EQ(Table(0).mOrderState, 0) << c.mWhat;
    EXPECT_EQ(mHost.Count(Kiln::SOUND_NEW_PERSON), 1) << c.mWhat;
  }
}

// Which guest of a pair gets the first chair is left to chance, so the test looks for both
// outcomes over 19 fixed seeds, which makes the result repeatable.
TEST_F(RoomTest, RandomPairSitsInEitherOrder) {
  auto second = std::make_unique<Kiln::PersonAnime>();
  second->mName = "Kid";
  mLevel.Catalogues().mPersonAnimes.push_back(std::move(second));
  mLevel.mPersonGroups = {{0, 1, {1, 0}}};
  mLevel.mGroupWeights = {1};
  bool seen[2] = {false, false};
  for (unsigned seed = 1; seed < 20; ++seed) {
    Kiln::SeedRandom(seed);
    mLevel.ArriveRandomGroup(mLevel);
    // Stops here if the pair did not come, because the lines below read the chairs' guests.
    ASSERT_EQ(mLevel.Customers().size(), 2u);
    const Kiln::Person* first = Table(0).mChairs[0]->mPerson;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(Table(0).mChairs[1]->mPerson, nullptr);
    // The type is used as an index, so the group above may name only types 0 and 1.
    seen[first->mType] = true;
    FreshRoom();
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(RoomTest, RandomGroupTakesTheFirstFreeTableAndThinksOnlyWhileTraysWait) {
  mLevel.ArriveRandomGroup(mLevel);
  EXPECT_EQ(Table(0).mThinkTime, 0);  // nothing waits: orders on its first service tick
  Table(1).mCycling = true;           // a paid table on its way round takes nobody
  // An untouched tray is enough to make the next group think before it orders; its contents do not
  // matter.
  auto tray = std::make_unique<Kiln::DishTray>();
  mLevel.SetUpAddTray(std::move(tray));
  mLevel.ArriveRandomGroup(mLevel);
  EXPECT_TRUE(Table(1).AllChairsFree());
  EXPECT_FALSE(Table(2).AllChairsFree());
  EXPECT_EQ(Table(2).mIndex, 2);
  // The thinking time is drawn at random, so each of the three values is right.
  EXPECT_TRUE(Table(2).mThinkTime == 100 || Table(2).mThinkTime == 200 || Table(2).mThinkTime == 300);
  EXPECT_EQ(mLevel.Customers().back()->mTableIndex, 2);
  mLevel.ArriveRandomGroup(mLevel);  // no table left
  // Two groups of one guest came; the third arrival added neither a guest nor a sound.
  EXPECT_EQ(mLevel.Customers().size(), 2u);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_NEW_PERSON), 2);
}

TEST_F(RoomTest, BrokenGroupDataBringsNobodyAndNeverSeatsPastTheChairs) {
  struct Case {
    const char* mWhat;
    std::vector<Kiln::PersonGroup> mGroups;
    // Weights match groups by position. In {0, 4} the whole weight lies on position 1 while only
    // group 0 exists, so the draw is bound to land past the end.
    std::vector<int> mWeights;
    // A table without chairs has none taken, yet it must not pass for a free one. A pair also
    // needs two chairs, so a one-chair table is passed over for table 1.
    size_t mChairsOfFirstTable;
    int mSeatedAt;  // -1: nobody comes
  };
  const Case cases[] = {
      {"no group", {}, {}, 2, -1},
      {"zero weights", {{0, -1, {1, 0}}}, {0}, 2, -1},
      {"weight beyond the groups", {{0, -1, {1, 0}}}, {0, 4}, 2, -1},
      {"group of nobody", {{-1, -1, {1, 0}}}, {1}, 2, -1},
      {"first table without chairs", {{0, -1, {1, 0}}}, {1}, 0, 1},
      {"pair at a one-chair table", {{0, 0, {1, 0}}}, {1}, 1, 1},
  };
  for (const Case& c : cases) {
    FreshRoom();
    mLevel.mPersonGroups = c.mGroups;
    mLevel.mGroupWeights = c.mWeights;
    // Shrinking the list destroys the chairs past the new size; 2 keeps the pair the other cases
    // use.
    Table(0).mChairs.resize(c.mChairsOfFirstTable);
    mLevel.ArriveRandomGroup(mLevel);
    if (c.mSeatedAt < 0) {
      EXPECT_TRUE(mLevel.Customers().empty()) << c.mWhat;
      EXPECT_EQ(mHost.Count(Kiln::SOUND_NEW_PERSON), 0) << c.mWhat;
    } else {
      EXPECT_FALSE(Table(c.mSeatedAt).AllChairsFree()) << c.mWhat;
      // The whole party has to sit at the same table, not be split between the short one and the
      // next.
      for (const auto& person : mLevel.Customers()) EXPECT_EQ(person->mTableIndex, c.mSeatedAt) << c.mWhat;
    }
  }
}

// The guest is placed 20 above the chair's y plus the shift's y, while the shift's x is added on a
// plain chair and taken away on a mirrored one. With a shift of (3, 4), the mirrored chair at (60,
// 400) gives (57, 384) and the plain one at (140, 400) gives (143, 384).
TEST_F(RoomTest, SeatFollowsTheChairsMirrorAndTheTypesShift) {
  struct Case {
    int mRestaurant, mTableSet, mChair;
    int mX, mY;
    bool mFlipped;
  };
  // Chairs of table 0 stand at (60, 400) mirrored and (140, 400).
  const Case cases[] = {
      {0, 0, 0, 60 - 3, 400 - 20 + 4, true}, {0, 0, 1, 140 + 3, 400 - 20 + 4, false},
      {0, 1, 0, 60 - 5, 400 - 20 + 6, true}, {1, 3, 1, 140 + 9, 400 - 20 + 10, false},
      {4, 0, 1, 140, 400 - 20, false},  // no shift listed for the restaurant
  };
  for (const Case& c : cases) {
    mHost.mPlayer.mRestaurant = c.mRestaurant;
    // The shift is looked up by restaurant and by the second number of that restaurant's table
    // pair.
    mHost.mPlayer.mTablePairs[static_cast<size_t>(c.mRestaurant)].second = c.mTableSet;
    Kiln::Person person(&mLevel, 0);
    Kiln::Chair& chair = *Table(0).mChairs[static_cast<size_t>(c.mChair)];
    mLevel.SeatCustomer(person, chair, 0);
    EXPECT_EQ(person.mX, c.mX) << c.mRestaurant << "/" << c.mChair;
    EXPECT_EQ(person.mY, c.mY) << c.mRestaurant << "/" << c.mChair;
    EXPECT_EQ(person.mFlipped, c.mFlipped);
    EXPECT_EQ(person.mAnime, Kiln::PersonAnime::kIdleAnime);
    EXPECT_EQ(chair.mPerson, &person);
    // The chair holds a plain pointer to this round's local guest, so it must let go before the
    // guest is destroyed and the next case sits down.
    chair.mPerson = nullptr;
    chair.mFree = true;
  }
}

TEST_F(RoomTest, ScriptedGroupWaitsForItsFreeTableThenOrdersOnTime) {
  // The last two numbers are ticks: how long the table must be free before the group comes, then
  // how long after coming it orders. The first group waits 3 and orders 2 later.
  mLevel.SetUpScriptedGroups({Group(1, {kSoup}, 3, 2), Group(2, {kRoast}, 0, 1)});
  // One taken chair is enough to hold the group back, even with the other one free.
  Table(1).mChairs[0]->mFree = false;  // taken: the first group's counter stands still
  for (int i = 0; i < 5; ++i) mLevel.ArriveScriptedGroups();
  EXPECT_EQ(mLevel.ScriptedGroups()[0].mWaited, 0);
  EXPECT_FALSE(mLevel.ScriptedGroups()[0].mArrived);
  // The group with Time 0 came on the first tick and ordered on the second.
  ASSERT_EQ(Table(2).mOrder.size(), 1u);
  EXPECT_EQ(Table(2).mOpenDishes, 1);
  EXPECT_EQ(Table(2).mBill, 70);
  EXPECT_EQ(Table(2).mTip, 7);
  EXPECT_EQ(mLevel.ScriptedGroups().size(), 1u);

  Table(1).mChairs[0]->mFree = true;
  mLevel.ArriveScriptedGroups();
  mLevel.ArriveScriptedGroups();
  EXPECT_FALSE(mLevel.ScriptedGroups()[0].mArrived);
  mLevel.ArriveScriptedGroups();  // third free tick: arrives, counter back to 0
  EXPECT_TRUE(mLevel.ScriptedGroups()[0].mArrived);
  // The same counter then times the order, so it has to restart: the first tick after arrival
  // brings nothing, the second brings the soup.
  EXPECT_EQ(mLevel.ScriptedGroups()[0].mWaited, 0);
  EXPECT_TRUE(Table(1).mShowHearts);  // hearts show in normal levels
  mLevel.ArriveScriptedGroups();
  EXPECT_TRUE(Table(1).mOrder.empty());
  mLevel.ArriveScriptedGroups();
  EXPECT_EQ(Table(1).mOrder.size(), 1u);
  EXPECT_TRUE(mLevel.ScriptedGroups().empty());
  // Scripted groups come in silently, unlike random ones.
  EXPECT_EQ(mHost.Count(Kiln::SOUND_NEW_PERSON), 0);
  EXPECT_EQ(mLevel.DishCounts()[kSoup], 2);
  EXPECT_EQ(mLevel.DishCounts()[kRoast], 2);
}

TEST_F(RoomTest, ScriptedGroupsWithBrokenSeatsOrTablesNeverIndexPastThem) {
  // Two persons asking for the same chair: the second takes the next free one.
  Kiln::ScriptedGroup same = Group(0, {kSoup});
  same.mPersons = {{"Cook", 1}, {"Cook", 1}};
  // A chair beyond the table's chairs, and a type nobody knows (the first set stands in).
  Kiln::ScriptedGroup beyond = Group(1, {kSoup});
  beyond.mPersons = {{"Ghost", 5}};
  // Tables 7 and -1 lie past either end of the table list.
  mLevel.SetUpScriptedGroups({same, beyond, Group(7, {kSoup}), Group(-1, {kSoup})});
  mLevel.ArriveScriptedGroups();
  mLevel.ArriveScriptedGroups();
  EXPECT_NE(Table(0).mChairs[0]->mPerson, nullptr);
  EXPECT_NE(Table(0).mChairs[1]->mPerson, nullptr);
  EXPECT_NE(Table(1).mChairs[0]->mPerson, nullptr);
  EXPECT_EQ(Table(1).mChairs[0]->mPerson->mType, 0);
  EXPECT_EQ(mLevel.Customers().size(), 3u);
  // The groups of unknown tables are dropped; nobody is left waiting on them.
  for (int i = 0; i < 3; ++i) mLevel.ArriveScriptedGroups();
  EXPECT_TRUE(mLevel.ScriptedGroups().empty());
}

TEST_F(RoomTest, ScriptedGroupThatLeftBeforeOrderingOrdersNothing) {
  // Comes on the first call, with its order due five calls later.
  mLevel.SetUpScriptedGroups({Group(0, {kSoup}, 0, 5)});
  mLevel.ArriveScriptedGroups();
  for (auto& chair : Table(0).mChairs) {  // the group has gone
    chair->mPerson = nullptr;
    chair->mFree = true;
  }
  // Five calls reach the order time; with the chairs empty by then, the group is dropped and no
  // tray is made.
  for (int i = 0; i < 5; ++i) mLevel.ArriveScriptedGroups();
  EXPECT_TRUE(mLevel.ScriptedGroups().empty());
  EXPECT_TRUE(mLevel.Trays().empty());
}

TEST_F(RoomTest, InlayStagesLightTheirLayoutsAndOrderOnArrival) {
  mLevel.mLevelType = Kiln::LEVEL_INLAY;
  // Stage n lights only the burner in column n of row 0, so a single burner tells which layout is
  // on the stove.
  for (int stage = 0; stage < 3; ++stage) mLevel.mBoardLayouts[stage][stage][0] = 1;
  // Lit but in no layout: it must go out, as a stage replaces the whole board instead of adding to
  // it.
  mLevel.SetUpBurner(5, 5, 1);
  // A stage brings one group to each table; the next group of a table waits
  // for the next stage.
  mLevel.SetUpScriptedGroups(
      {Group(0, {kSoup, kRoast}, 0, 1), Group(1, {kSoup}, 1, 1), Group(2, {kSoup}, 0, 1), Group(0, {kRoast}, 1, 1)});
  mLevel.mStopped = true;
  mLevel.StartInlayStage();
  // This group has a waiting time of 1 and an order time of 1, yet it is served within the one
  // call: a stage does not count ticks.
  EXPECT_EQ(Table(1).mOrder.size(), 1u);
  EXPECT_EQ(Table(2).mOrder.size(), 1u);
  ASSERT_EQ(mLevel.ScriptedGroups().size(), 1u);
  EXPECT_FALSE(mLevel.ScriptedGroups()[0].mArrived);
  EXPECT_FALSE(mLevel.mStopped);
  EXPECT_EQ(mLevel.BoardStage(), 1);
  EXPECT_EQ(mLevel.BurnerAt(0, 0), 1);
  EXPECT_EQ(mLevel.BurnerAt(5, 5), 0);
  // Came and ordered on the same call; hearts are not shown in an Inlay level.
  EXPECT_EQ(Table(0).mOrder.size(), 2u);
  EXPECT_EQ(Table(0).mOpenDishes, 2);
  EXPECT_FALSE(Table(0).mShowHearts);

  // Leftovers of a finished stage, which the next start has to clear.
  mLevel.SetUpInlayStageOver(true);
  mLevel.SetUpInlayCoins(4);
  mLevel.StartInlayStage();
  mLevel.StartInlayStage();
  EXPECT_EQ(mLevel.InlayCoins(), 0);
  EXPECT_FALSE(mLevel.InlayStageOver());
  EXPECT_EQ(mLevel.BurnerAt(2, 0), 1);
  EXPECT_EQ(mLevel.BurnerAt(0, 0), 0);
  // The stage number stops at 4, one past the three layouts, however often the start is called
  // again.
  for (int i = 0; i < 3; ++i) mLevel.StartInlayStage();
  EXPECT_EQ(mLevel.BoardStage(), 4);
  EXPECT_EQ(mLevel.BurnerAt(2, 0), 1);  // nothing more changes

  // Back to a stage that has a successor; at 4 the call would change nothing anyway and the
  // waiting table would prove nothing.
  mLevel.SetUpBoardStage(1);
  Table(2).mCycling = true;  // a table on its way waits the stage out
  mLevel.StartInlayStage();
  EXPECT_EQ(mLevel.BoardStage(), 1);
}

}  // namespace
}  // namespace gametest
