#include "LevelLifeFixture.h"
#include "game/level/dining/Person.h"

namespace gametest {
namespace {

using LevelTickTest = LevelLifeTest;

TEST_F(LevelTickTest, ClockStepsByLevelAndGoal) {
  struct Case {
    const char* name;
    int level;
    int type;
    int time;
    bool expert;
    int soundAt;   // update of the time-up sound, -1 for none
    int timeUpAt;  // update recorded as the time-up tick, -1 for none
    int zeroAt;    // update on which the clock shows 0, -1 for never
  };
  const Case cases[] = {
      {"level 5", 5, Kiln::LEVEL_NORMAL, 2, false, 100, 100, 200},
      {"level 5 past the expert goal", 5, Kiln::LEVEL_NORMAL, 2, true, 50, 50, 100},
      {"pixel hunt is silent", 5, Kiln::LEVEL_PIXEL_HUNT, 2, false, -1, 100, 200},
      {"level 1 waits at 1", 1, Kiln::LEVEL_NORMAL, 3, false, -1, -1, -1},
      {"level 1 from 3 with expert", 1, Kiln::LEVEL_NORMAL, 3, true, 50, 50, 100},
      // Two steps at once would jump from 2 to 0: the clock lands on 1 instead.
      {"level 1 from 2 with expert", 1, Kiln::LEVEL_NORMAL, 2, true, 50, 50, 100},
      {"level 1 held at 1 reaches the expert goal", 1, Kiln::LEVEL_NORMAL, 1, true, 50, 50, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mHost.mSounds.clear();
    mHost.mPlayer.mLevel = c.level;
    mLevel.mLevelType = c.type;
    mLevel.SetUpTimeLeft(c.time);
    mLevel.SetUpTimeUpTick(-1);
    mLevel.SetUpMoneyEarned(c.expert ? mLevel.mExpertGoal : 0);
    int zeroAt = -1, soundAt = -1;
    for (int u = 1; u <= 1000; ++u) {
      mHost.mUpdateCount = u;
      mLevel.StepClock();
      if (soundAt < 0 && Count(Kiln::SOUND_TIME_IS_UP) > 0) soundAt = u;
      if (zeroAt < 0 && mLevel.TimeLeft() == 0) zeroAt = u;
    }
    EXPECT_EQ(soundAt, c.soundAt);
    EXPECT_LE(Count(Kiln::SOUND_TIME_IS_UP), 1);
    EXPECT_EQ(mLevel.TimeUpTick(), c.timeUpAt);
    EXPECT_EQ(zeroAt, c.zeroAt);
    if (c.zeroAt < 0) {
      EXPECT_EQ(mLevel.TimeLeft(), 1);
    }
  }
}

TEST_F(LevelTickTest, MiniGameWindowOpensOnceAtTickSeventy) {
  for (int type : {Kiln::LEVEL_NORMAL, Kiln::LEVEL_INLAY, Kiln::LEVEL_PIXEL_HUNT}) {
    SCOPED_TRACE(type);
    mHost.mDialogs.clear();
    mLevel.mLevelType = type;
    mLevel.SetUpTick(0);
    std::vector<int> openedAt;
    for (int i = 0; i < 400; ++i) {
      const size_t before = mHost.mDialogs.size();
      ++mHost.mUpdateCount;
      mLevel.Update();
      TakeOutbox();
      if (mHost.mDialogs.size() > before) openedAt.push_back(mLevel.Tick());
    }
    if (type == Kiln::LEVEL_NORMAL) {
      EXPECT_TRUE(openedAt.empty());
    } else {
      EXPECT_EQ(openedAt, std::vector<int>{70});
      EXPECT_EQ(mHost.mDialogs, std::vector<int>{Kiln::DIALOG_MINI_GAME});
    }
  }
}

TEST_F(LevelTickTest, TablesSlideInDuringTheIntro) {
  auto table = std::make_unique<Kiln::GroupChair>();
  table->mStartX = -200;
  table->mStartY = 400;
  table->mSlotX = 100;
  table->mSlotY = 300;
  auto chair = std::make_unique<Kiln::Chair>();
  chair->mDx = 10;
  chair->mDy = -5;
  table->mChairs.push_back(std::move(chair));
  mLevel.SetUpAddTable(std::move(table));
  Kiln::GroupChair& t = mLevel.SetUpTable(0);
  t.mX = -200;
  Tick(200);
  EXPECT_EQ(t.mX, -200);  // still before the slide
  Tick(60);
  EXPECT_EQ(t.mX, -200 + 300 * 60 / 120);
  EXPECT_EQ(t.mY, 400 - 100 * 60 / 120);
  EXPECT_EQ(t.mChairs[0]->mX, t.mX + 10);
  Tick(60);
  EXPECT_EQ(t.mX, 100);
  EXPECT_EQ(t.mY, 300);
}

TEST_F(LevelTickTest, HintFreezesEverythingButTheScene) {
  LayOutPlayingField();
  mLevel.SetUpTimeLeft(50);
  mLevel.SetUpWaitFirstPerson(500);
  mLevel.AddFloatingItem(nullptr, 0, 0, 1, 0, 1000);
  mLevel.SetUpActiveHint(4);
  Tick(300);
  EXPECT_EQ(mLevel.TimeLeft(), 50);
  EXPECT_EQ(mLevel.WaitFirstPerson(), 500);
  EXPECT_EQ(mLevel.FloatingItems()[0]->mAge, 0);
  EXPECT_EQ(mLevel.Tick(), mLevel.mIntroEndTick + 300);  // the level's own count goes on
  mLevel.SetUpActiveHint(-1);
  Tick(100);
  EXPECT_EQ(mLevel.TimeLeft(), 49);
  EXPECT_EQ(mLevel.WaitFirstPerson(), 400);
}

TEST_F(LevelTickTest, FailedSwapEndsItsTickBeforeArrivals) {
  LayOutPlayingField();
  mLevel.SetUpWaitFirstPerson(1000);
  mLevel.SetUpSelectedCell(mLevel.CellAt(0, 0));
  mLevel.SetUpHoveredCell(mLevel.CellAt(1, 0));
  ASSERT_TRUE(mLevel.TrySwap());
  int skipped = 0;
  for (int i = 0; i < 60; ++i) {
    const int before = mLevel.WaitFirstPerson();
    Tick();
    if (mLevel.WaitFirstPerson() == before) ++skipped;
  }
  EXPECT_EQ(skipped, 1);  // only the tick that sent the swap back
  EXPECT_EQ(mLevel.CellAt(0, 0)->mProduct, 0);
}

TEST_F(LevelTickTest, EightCustomersHoldBackRandomArrivals) {
  for (int present : {7, 8}) {
    SCOPED_TRACE(present);
    LayOutPlayingField();
    mLevel.SetUpNoCustomers();
    for (int i = 0; i < present; ++i) mLevel.SetUpAddCustomer(std::make_unique<Kiln::Person>(&mLevel, 0));
    mLevel.SetUpWaitFirstPerson(0);
    mLevel.mTimePersonBorn = 10;
    mLevel.SetUpArrivalTimer(0);
    mLevel.SetUpTimeLeft(100);
    Tick(50);
    // The timer keeps counting while arrivals are held back; an arrival resets it.
    if (present == 8) {
      EXPECT_EQ(mLevel.ArrivalTimer(), 50);
    } else {
      EXPECT_LT(mLevel.ArrivalTimer(), 10);
    }
  }
}

// What the dining room's steps hand back reaches the other rooms in the same
// tick: a bill shown shows the money, a served tray the tutorial pointed at is
// let go, the tips count as service money, and the first level's first guest
// ordering ends the tutorial's field lessons.
TEST_F(LevelTickTest, TheDiningRoomsResultsReachTheOtherRoomsInTheSameTick) {
  LayOutPlayingField();
  mLevel.SetUpTimeLeft(100);
  mLevel.SetUpWaitFirstPerson(1000);
  for (int i = 0; i < 2; ++i) {
    auto table = std::make_unique<Kiln::GroupChair>();
    table->AddChair(std::make_unique<Kiln::Chair>());
    table->mIndex = i;
    mLevel.SetUpAddTable(std::move(table));
    mLevel.SetUpAddTableSlot({0, 0});
  }
  // Table 0 has paid and shows its bill half way through its eat time.
  Kiln::GroupChair& paid = mLevel.SetUpTable(0);
  paid.mCycling = true;
  paid.mTimeEat = 2;
  // Table 1's only dish is served this tick, the tray the tutorial points at.
  Kiln::GroupChair& served = mLevel.SetUpTable(1);
  auto tray = std::make_unique<Kiln::DishTray>();
  tray->mFinished = true;
  served.mOrder.push_back(tray.get());
  served.mOpenDishes = 1;
  served.mBill = 10;
  served.mTip = 7;
  mLevel.SetUpHintTray(tray.get());
  mLevel.SetUpAddTray(std::move(tray));
  Tick();
  EXPECT_TRUE(mLevel.MoneyShown());
  EXPECT_EQ(mLevel.HintTray(), nullptr);
  EXPECT_TRUE(mLevel.Trays().empty());
  EXPECT_EQ(mLevel.ServiceMoney(), 7);

  // The first level's first guest comes on one tick and orders on the next.
  mCatalogues.mDishTypes.emplace_back();
  mHost.mPlayer.mLevel = 1;
  mLevel.SetUpWaitFirstPerson(0);
  Kiln::ScriptedGroup guest;
  guest.mTable = 1;
  guest.mTimeOrder = 1;
  guest.mFirstPerson = true;
  guest.mPersons = {{"Guest", 0}};
  guest.mDishes = {0};
  mLevel.SetUpScriptedGroups({guest});
  served.mOrder.clear();
  served.mCycling = false;
  Tick();
  EXPECT_TRUE(mLevel.FieldHintsOn());
  mLevel.SetUpActiveHint(-1);  // the lesson the tutorial showed is closed
  Tick();
  EXPECT_TRUE(mLevel.ScriptedGroups().empty());
  EXPECT_TRUE(mLevel.ArrivalLock());
  EXPECT_FALSE(mLevel.FieldHintsOn());
}

TEST_F(LevelTickTest, BurnersGlowUpAndDown) {
  LayOutPlayingField();
  mLevel.SetUpBurner(2, 3, 1);
  mLevel.SetUpGlow(4, 4, 10);
  Tick(1);
  EXPECT_EQ(mLevel.GlowAt(2, 3), 5);
  EXPECT_EQ(mLevel.GlowAt(4, 4), 4);
  Tick(60);
  EXPECT_EQ(mLevel.GlowAt(2, 3), 255);
  EXPECT_EQ(mLevel.GlowAt(4, 4), 0);
}

}  // namespace
}  // namespace gametest
