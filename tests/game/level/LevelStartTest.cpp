/*
 * Checks the state StartLevel leaves when an attempt at a level begins: clock, field size and
 * picture, dining room offsets, battery, upgrades, intro texts and cleared counters. Most tests
 * put inputs on the fixture's mLevel and mHost, call LoadAs for the level file's share, run
 * StartLevel and read the result through accessors. LoadAs overwrites type, columns, field x and
 * first wait, so a test that wants other values sets them after it. Several tests start the same
 * level repeatedly, so they also depend on a start replacing what the previous one left.
 */
#include "LevelLifeFixture.h"

#include <cmath>
#include <limits>
#include <utility>

namespace gametest {
namespace {

class LevelStartTest : public LevelLifeTest {
 protected:
  // The base fixture is set up first and these values laid over it. The three pictures and the
  // positions 190 and 170 differ from each other and from the 212 of LoadAs, so a test can tell
  // which one a start picked.
  void SetUp() override {
    LevelLifeTest::SetUp();
    mLevel.mBreakPlate = 0;
    mLevel.mLightWeight = 0;
    mLevel.mGameField = "f8";
    mLevel.mGameField1 = "f9";
    mLevel.mGameField2 = "f10";
    mLevel.mFieldX9 = 190;
    mLevel.mFieldX10 = 170;
    mLevel.mComposition = "Level_2";
  }
  // The level file's part of a start, as the loader would leave it.
  void LoadAs(int type, int columns) {
    mLevel.mLevelType = type;
    mLevel.SetUpColumns(columns);
    // Has to be set again before each start: a nine or ten column start leaves 190 or 170 here,
    // and the next case may expect 212.
    mLevel.SetUpFieldX(212);
    mLevel.SetUpWaitFirstPerson(0);
  }
  // Looks only right and down from each cell, which is enough because a line of three is found
  // from its left or top end. Every position within the columns and rows must hold a cell, since
  // the product is read without a null check.
  bool HasRun() const {
    for (int c = 0; c < mLevel.Columns(); ++c) {
      for (int r = 0; r < mLevel.mRows; ++r) {
        const int p = mLevel.CellAt(c, r)->mProduct;
        const auto same = [&](int dc, int dr) {
          // A null neighbour counts as different, so the search can ask beyond the right and
          // bottom edges.
          const Kiln::FieldCell* cell = mLevel.CellAt(c + dc, r + dr);
          return cell != nullptr && cell->mProduct == p;
        };
        if ((same(1, 0) && same(2, 0)) || (same(0, 1) && same(0, 2))) return true;
      }
    }
    return false;
  }
};

TEST_F(LevelStartTest, RetryBonusGrowsByTwentyUpToTheRestaurantsCap) {
  // Indexed by restaurant. With restaurant 1 and three retries, 20 * 3 = 60 is held to 40.
  const int caps[] = {20, 40, 60, 60};
  for (int restaurant = 0; restaurant < 4; ++restaurant) {
    for (int retries = 0; retries <= 4; ++retries) {
      SCOPED_TRACE(testing::Message() << "restaurant " << restaurant << " retries " << retries);
      mHost.mPlayer.mRestaurant = restaurant;
      mLevel.mRetryCount = retries;
      // Set back on each pass, because the check for a replay from the map below leaves it true
      // and that makes the bonus 0.
      mLevel.mScreens.mMapReplaying = false;
      EXPECT_EQ(mLevel.RetryTimeBonus(), std::min(20 * retries, caps[restaurant]));
      mLevel.mScreens.mMapReplaying = true;
      EXPECT_EQ(mLevel.RetryTimeBonus(), 0);
    }
  }
}

TEST_F(LevelStartTest, ClockStartsFromTheLevelsOwnTimePlusTheBonus) {
  LoadAs(Kiln::LEVEL_NORMAL, 8);
  mLevel.mBaseTime = 90;
  mLevel.SetUpTimeLeft(1000);  // what the result window leaves behind
  mLevel.mRetryCount = 2;
  // Restaurant 1 caps the bonus at 40, which two retries just reach: 90 + 40 = 130.
  mHost.mPlayer.mRestaurant = 1;
  mLevel.StartLevel();
  EXPECT_EQ(mLevel.TimeLeft(), 130);
  EXPECT_EQ(mLevel.TimeTotal(), 130);
  // The second start must give 90 again; 130 would mean the first had added its bonus to mBaseTime
  // for good.
  mLevel.SetUpTimeLeft(0);
  mLevel.mRetryCount = 0;
  mLevel.StartLevel();
  EXPECT_EQ(mLevel.TimeLeft(), 90);
}

TEST_F(LevelStartTest, FieldPictureFollowsTheFieldWidth) {
  struct Case {
    int type;
    int columns;
    const char* picture;
    int fieldX;
  };
  // The last row has ten columns but keeps the eight-column picture and position: the width only
  // counts on a normal level.
  const Case cases[] = {{Kiln::LEVEL_NORMAL, 8, "images/gameplay/f8", 212},
                        {Kiln::LEVEL_NORMAL, 9, "images/gameplay/f9", 190},
                        {Kiln::LEVEL_NORMAL, 10, "images/gameplay/f10", 170},
                        {Kiln::LEVEL_INLAY, 10, "images/gameplay/f8", 212}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    // The whole list is compared below, so names from the previous case must go; this also proves
    // that each start loads exactly one picture.
    mHost.mPictureNames.clear();
    LoadAs(c.type, c.columns);
    mLevel.StartLevel();
    EXPECT_EQ(mHost.mPictureNames, std::vector<std::string>{c.picture});
    EXPECT_EQ(mLevel.FieldX(), c.fieldX);
    EXPECT_EQ(mLevel.BackgroundImage(), mLevel.LoadedBackground());
  }
}

TEST_F(LevelStartTest, TenColumnsMoveTheDiningRoomLeftTheHeartsWithItAndItsBubblesBack) {
  auto table = std::make_unique<Kiln::GroupChair>();
  table->mSlotX = 100;
  table->mHeartOffsets[0].mDx = 5;
  table->mBubbleOffset.mDx = 30;
  table->mBigBubbleOffset.mDx = 40;
  mLevel.SetUpAddTable(std::move(table));
  // The slot list holds its own copy of the position, apart from the table's mSlotX, and both must
  // move by the same 15.
  mLevel.SetUpTableSlots({{100, 300}});
  LoadAs(Kiln::LEVEL_NORMAL, 10);
  mLevel.StartLevel();
  const Kiln::GroupChair& t = *mLevel.Tables()[0];
  EXPECT_EQ(t.mSlotX, 85);
  EXPECT_EQ(mLevel.TableSlots()[0].first, 85);
  EXPECT_EQ(t.mHeartOffsets[0].mDx, 5) << "hearts hang from the table and move with it already";
  // The bubble offsets grow by the 15 the table lost, so the bubble stays put on screen: 100 + 30
  // before, 85 + 45 after.
  EXPECT_EQ(t.mBubbleOffset.mDx, 45);
  EXPECT_EQ(t.mBigBubbleOffset.mDx, 55);
}

TEST_F(LevelStartTest, EveryNewFieldStartsWithoutARun) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    Kiln::SeedRandom(seed);
    // Runs through all three widths: seed 1 gives 9 columns, seed 2 gives 10, seed 3 gives 8.
    LoadAs(Kiln::LEVEL_NORMAL, 8 + static_cast<int>(seed % 3));
    mLevel.StartLevel();
    EXPECT_FALSE(HasRun());
    EXPECT_EQ(mLevel.MoneyHeld(), 0);  // the settling's cascades pay nothing
    EXPECT_EQ(mLevel.GridWidth(), mLevel.Columns());
  }
}

TEST_F(LevelStartTest, SettlingGivesUpOnAFieldThatCannotSettle) {
  LoadAs(Kiln::LEVEL_NORMAL, 8);
  mLevel.mTipsCount = 1;  // every line is a run
  mLevel.StartLevel();    // returns: the settling is capped
  // Giving up must still clear the settling state, not just leave the loop.
  EXPECT_FALSE(mLevel.FieldSettling());
  EXPECT_EQ(mLevel.GridWidth(), 8);
}

TEST_F(LevelStartTest, BatteryStartsFromTheCarriedChargeAndFullWhereItIsIntroduced) {
  mLevel.Catalogues().mUpgradeCatalogue.mUpgradeLevels[Kiln::kEquipment[Kiln::EQUIP_BATTERY_REDUCTION].mTable] = {
      {"", 0, 0.0}, {"", 0, 4.0}};
  mHost.mPlayer.mUpgradeLevels[Kiln::kEquipment[Kiln::EQUIP_BATTERY_REDUCTION].mSlot] = 1;
  mLevel.mEnableLevels = {1, 3, 7, 9};
  struct Case {
    int level;
    int carried;
    int charge;
  };
  // With a capacity of 10 and an upgrade value of 4, the start charge is 10 - 4 = 6. A carried 8
  // is higher and is kept. Level 7 is listed in mEnableLevels, so it starts full at 10 even with
  // nothing carried.
  for (const Case& c : {Case{5, 0, 6}, Case{5, 8, 8}, Case{7, 0, 10}}) {
    SCOPED_TRACE(c.level * 100 + c.carried);
    mHost.mPlayer.mLevel = c.level;
    mHost.mPlayer.mCarriedCharge = c.carried;
    LoadAs(Kiln::LEVEL_NORMAL, 8);
    mLevel.StartLevel();
    EXPECT_EQ(mLevel.BatteryCharge(), c.charge);
    EXPECT_EQ(mLevel.BatteryCapacity(), 10);
  }
}

TEST_F(LevelStartTest, UpgradesSetTheFieldWidthAndTheDevices) {
  mLevel.Catalogues().mUpgradeCatalogue.mUpgradeLevels[Kiln::kEquipment[Kiln::EQUIP_FIELD_WIDTH].mTable] = {
      {"", 0, 8.0}, {"", 0, 9.0}, {"", 0, 10.0}};
  mLevel.Catalogues().mUpgradeCatalogue.mUpgradeLevels[Kiln::kEquipment[Kiln::EQUIP_COOK_SPEED].mTable] = {
      {"", 0, 0.0}, {"", 0, 3.7}};
  mLevel.Catalogues().mUpgradeCatalogue.mUpgradeLevels[Kiln::kEquipment[Kiln::EQUIP_COFFEE_CAPACITY].mTable] = {
      {"", 0, 12.0}, {"", 0, 9.5}};
  // The player's slot holds the bought level, which indexes the catalogue table: level 1 picks the
  // second entry, here 9.0.
  mHost.mPlayer.mUpgradeLevels[Kiln::kEquipment[Kiln::EQUIP_FIELD_WIDTH].mSlot] = 1;
  mHost.mPlayer.mUpgradeLevels[Kiln::kEquipment[Kiln::EQUIP_COOK_SPEED].mSlot] = 1;
  mHost.mPlayer.mUpgradeLevels[Kiln::kEquipment[Kiln::EQUIP_COFFEE_CAPACITY].mSlot] = 1;
  LoadAs(Kiln::LEVEL_NORMAL, 10);
  // Neither the 10 from LoadAs nor this 8 equals the expected 9, so the width can only come from
  // the upgrade.
  mLevel.SetUpColumns(8);
  mLevel.StartLevel();
  EXPECT_EQ(mLevel.Columns(), 9);
  // Fractions are cut, not rounded: 3.7 gives 3 and 9.5 gives 9.
  EXPECT_EQ(mLevel.CookSpeed(), 3);
  EXPECT_EQ(mLevel.CoffeeCapacity(), 9);
  // A bought level the table does not have counts as nothing.
  mHost.mPlayer.mUpgradeLevels[Kiln::kEquipment[Kiln::EQUIP_COOK_SPEED].mSlot] = 7;
  EXPECT_EQ(mLevel.UpgradeValue(Kiln::EQUIP_COOK_SPEED), 0);
}

// The cooking clock divides by (speed + 10) x 10; the catalogue is outside data.
TEST_F(LevelStartTest, CookSpeedFromTheCatalogueIsHeldInItsSafeRange) {
  // The lowest speed is -9, where the divisor is (-9 + 10) * 10 = 10; at -10 it would be 0. The
  // upper limit is 1000, and a value that is not a number reads as 0.
  const std::pair<double, int> cases[] = {{3.7, 3},    {-9.0, -9},    {-10.0, -9},      {-1e9, -9},
                                          {2e9, 1000}, {1e300, 1000}, {std::nan(""), 0}};
  mHost.mPlayer.mUpgradeLevels[Kiln::kEquipment[Kiln::EQUIP_COOK_SPEED].mSlot] = 1;
  LoadAs(Kiln::LEVEL_NORMAL, 8);
  for (const auto& [value, speed] : cases) {
    mLevel.Catalogues().mUpgradeCatalogue.mUpgradeLevels[Kiln::kEquipment[Kiln::EQUIP_COOK_SPEED].mTable] = {
        {"", 0, 0.0}, {"", 0, value}};
    mLevel.StartLevel();
    EXPECT_EQ(mLevel.CookSpeed(), speed) << value;
    EXPECT_GT((mLevel.CookSpeed() + 10) * 10, 0) << value;
  }
}

// Every whole-number upgrade goes through the same reading: a value beyond an
// int, or not a number, from the file is held to an int's range, never converted
// with undefined behaviour (the sanitizer build stops on that).
TEST_F(LevelStartTest, WholeNumberUpgradesBeyondAnIntAreHeldToItsRange) {
  // Unlike the cook speed, the coffee capacity has no narrower limits of its own, so the ends of
  // int show through unchanged.
  const std::pair<double, int> cases[] = {
      {4.9, 4}, {1e300, std::numeric_limits<int>::max()}, {-1e300, std::numeric_limits<int>::min()}, {std::nan(""), 0}};
  mHost.mPlayer.mUpgradeLevels[Kiln::kEquipment[Kiln::EQUIP_COFFEE_CAPACITY].mSlot] = 1;
  LoadAs(Kiln::LEVEL_NORMAL, 8);
  for (const auto& [value, capacity] : cases) {
    mLevel.Catalogues().mUpgradeCatalogue.mUpgradeLevels[Kiln::kEquipment[Kiln::EQUIP_COFFEE_CAPACITY].mTable] = {
        {"", 0, 0.0}, {"", 0, value}};
    mLevel.StartLevel();
    EXPECT_EQ(mLevel.CoffeeCapacity(), capacity) << value;
  }
}

TEST_F(LevelStartTest, IntroTextsGreetOnlyNormalLevelsEnteredFromTheMap) {
  struct Case {
    int type;
    bool allowed;
    size_t items;
  };
  for (const Case& c : {Case{Kiln::LEVEL_NORMAL, true, 4}, Case{Kiln::LEVEL_NORMAL, false, 0},
                        Case{Kiln::LEVEL_INLAY, true, 0}, Case{Kiln::LEVEL_PIXEL_HUNT, true, 0}}) {
    SCOPED_TRACE(c.type * 10 + c.allowed);
    // The flag is the reverse of the case's field: while the title has focus, no intro texts are
    // made.
    mLevel.mScreens.mTitleHasFocus = !c.allowed;
    LoadAs(c.type, 8);
    mLevel.StartLevel();
    // Stops the test on a wrong count, because the lines below index into the list.
    ASSERT_EQ(mLevel.FloatingItems().size(), c.items);
    if (c.items == 0) continue;
    EXPECT_EQ(mLevel.FloatingItems()[1]->mText, "T76 5");
    EXPECT_EQ(mLevel.FloatingItems()[2]->mText, "T74 T61500");
    EXPECT_EQ(mLevel.FloatingItems()[3]->mDelay, 50);
  }
}

TEST_F(LevelStartTest, StartResetsTheAttemptAndDropsTheCellsIn) {
  LoadAs(Kiln::LEVEL_NORMAL, 8);
  // Everything from here to the emitter is given a value a fresh attempt must not have, so the
  // checks after the start cannot pass on defaults.
  mLevel.SetUpMoneyHeld(300);
  mLevel.SetUpMoneyEarned(300);
  mLevel.SetUpBonusCoins(9);
  mLevel.mStopped = true;
  mLevel.mTrophyCounters = {1, 2, 3, 4};
  mLevel.mEffects.SpawnEmitter(Kiln::ParticleEmitter("effects/none.psi", nullptr, 20.0f, false), 0, 0);
  mLevel.StartLevel();
  EXPECT_EQ(mLevel.MoneyHeld(), 0);
  EXPECT_EQ(mLevel.MoneyEarned(), 0);
  EXPECT_EQ(mLevel.BonusCoins(), 0);
  EXPECT_FALSE(mLevel.mStopped);
  EXPECT_EQ(mLevel.mTrophyCounters, (std::array<int, 4>{}));
  EXPECT_EQ(mLevel.mEffects.mNumEmitters, 0);
  // LoadAs set this wait to 0, so the 300 comes from the start itself.
  EXPECT_EQ(mLevel.WaitFirstPerson(), 300);
  EXPECT_EQ(mHost.mCompositions, std::vector<std::string>{"Level_2"});
  // The cell begins above the field's top edge and has yet to fall, which is also why the field is
  // not at rest.
  EXPECT_LT(mLevel.CellAt(0, 0)->mY, static_cast<float>(mLevel.mFieldY));
  EXPECT_FALSE(mLevel.IsFieldAtRest());
}

// Each room keeps its own attempt block: a new attempt starts every one afresh
// along with the level's (a cascade, idle count or coin left over from the last
// attempt would carry into the new one).
TEST_F(LevelStartTest, StartResetsEachRoomsAttempt) {
  LoadAs(Kiln::LEVEL_NORMAL, 8);
  // Six leftovers, each nonzero or true, so that one the start misses fails its own check below.
  mLevel.SetUpServedCount(12);
  mLevel.SetUpLostCount(3);
  mLevel.SetUpArrivalLock(true);
  mLevel.SetUpRunsInCascade(4);
  mLevel.SetUpIdleTicks(900);
  mLevel.SetUpPendingCoin(true);
  mLevel.StartLevel();
  EXPECT_EQ(mLevel.ServedCount(), 0);
  EXPECT_EQ(mLevel.LostCount(), 0);
  EXPECT_FALSE(mLevel.ArrivalLock());
  EXPECT_EQ(mLevel.RunsInCascade(), 0);
  EXPECT_EQ(mLevel.IdleTicks(), 0);
  EXPECT_FALSE(mLevel.PendingCoin());
}

}  // namespace
}  // namespace gametest
