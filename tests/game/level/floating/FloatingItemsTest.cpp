/*
 * Steps single floating items through their updates and compares position, opacity, animation
 * frame and death with numbers worked out by hand. Most tests set an item's fields after adding it
 * to the level and call its Update directly, so one call is one tick and nothing else moves. The
 * coin test runs the level's own Update instead, because booking the coin and emptying the list
 * are the level's results.
 */
#include <cmath>

#include "game/level/LevelLifeFixture.h"
#include "graphics/ParticleEmitter.h"

namespace gametest {
namespace {

class FloatingItemsTest : public LevelLifeTest {
 protected:
  Kiln::FloatingItem& Add(float x, float y, float vx, float vy, int life) {
    return *mLevel.AddFloatingItem(nullptr, x, y, vx, vy, life);
  }
};

TEST_F(FloatingItemsTest, DelayHoldsAgeAndDrawing) {
  Kiln::FloatingItem& item = Add(10, 20, 1, 0, 200);
  item.mDelay = 120;
  // The 120 delay ticks leave age and place untouched; the 121st update is the first to count,
  // giving age 1 and x 10 + 1.
  for (int i = 0; i < 120; ++i) item.Update();
  EXPECT_EQ(item.mAge, 0);
  EXPECT_EQ(item.mX, 10);
  item.Update();
  EXPECT_EQ(item.mAge, 1);
  EXPECT_EQ(item.mX, 11);
}

TEST_F(FloatingItemsTest, LinearRiseStopsAfterItsDistance) {
  Kiln::FloatingItem& item = Add(0, 100, 1, -2, 1000);
  // At 2 a tick, a rise of 30 is used up in 15 ticks, from y 100 to 70. Only the vertical part
  // stops: x goes on to 25 after 25 ticks.
  item.mRiseLeft = 30;
  for (int i = 0; i < 15; ++i) item.Update();
  EXPECT_EQ(item.mY, 70);
  for (int i = 0; i < 10; ++i) item.Update();
  EXPECT_EQ(item.mY, 70);
  EXPECT_EQ(item.mX, 25);
}

TEST_F(FloatingItemsTest, FadesOutOverTheLastFiftyTicks) {
  Kiln::FloatingItem& item = Add(0, 0, 0, 0, 100);
  std::vector<int> alpha;
  for (int i = 0; i < 99; ++i) {
    item.Update();
    // Index i holds the value after i + 1 updates, so the age is always one more than the index.
    alpha.push_back(item.mAlpha);
  }
  EXPECT_EQ(alpha[49], 255);  // age 50: still whole
  EXPECT_EQ(alpha[50], 250);  // age 51: the fade begins
  EXPECT_EQ(alpha[98], 10);   // the last tick alive: 49 steps of 5
  EXPECT_FALSE(item.mDead);
  item.Update();
  EXPECT_TRUE(item.mDead);
}

TEST_F(FloatingItemsTest, FadesInByItsStep) {
  Kiln::FloatingItem& item = Add(0, 0, 0, 0, 200);
  item.mAlpha = 0;
  item.mFadeInStep = 10;
  for (int i = 0; i < 3; ++i) item.Update();
  EXPECT_EQ(item.mAlpha, 30);
}

TEST_F(FloatingItemsTest, PathRunsFromStartToEndAndDiesOnArrival) {
  Kiln::FloatingItem& item = Add(0, 0, 650, 10, 30);
  // The path replaces the speed and life given to Add: the item is still moving at age 35, past
  // its life of 30.
  item.SetMotion(100, 200, 300, 0, 100, 70);
  item.Update();
  EXPECT_EQ(item.mX, 100);
  EXPECT_EQ(item.mY, 200);
  for (int i = 0; i < 34; ++i) item.Update();
  EXPECT_EQ(item.mAge, 35);
  // The place comes from the age before the tick's increment, so update 35 shows step 34: 200 * 34
  // / 70 is 97 in whole numbers, and x is 197.
  EXPECT_EQ(item.mX, 100 + 200 * 34 / 70);
  EXPECT_NEAR(item.mY, std::sin(34 * 3.14159265 / 70) * 100 + 200 - 200 * 34 / 70, 0.5);
  for (int i = 0; i < 35; ++i) item.Update();
  EXPECT_TRUE(item.mDead);
}

TEST_F(FloatingItemsTest, PathWithoutDurationEndsAtOnce) {
  Kiln::FloatingItem& item = Add(0, 0, 0, 0, 30);
  // With a duration of 0 there is no fraction of the way to work out, so the first update must put
  // the item at its end.
  item.SetMotion(0, 0, 640, 50, -250, 0);
  item.Update();
  EXPECT_TRUE(item.mDead);
  EXPECT_EQ(item.mX, 640);
}

TEST_F(FloatingItemsTest, PulseLivesOneHundredFiftyTicksWhateverItsLife) {
  // One life is shorter than 150 ticks and one longer, so neither can be what ends the pulse.
  for (int life : {20, 1000}) {
    Kiln::FloatingItem& item = Add(0, 0, 0, -1, life);
    item.mPulse = true;
    for (int i = 0; i < 149; ++i) item.Update();
    EXPECT_FALSE(item.mDead);
    EXPECT_EQ(item.mY, 0);  // a pulse does not move
    item.Update();
    EXPECT_TRUE(item.mDead);
  }
}

TEST_F(FloatingItemsTest, RisingDriftSwingsSettlesAndLeavesAtTheTop) {
  Kiln::FloatingItem& item = Add(100, 100, 0, 0, 100000);
  item.mRiseDrift = true;
  item.mDriftAccX = 0.5f;
  item.mDriftMaxX = 2;
  item.mDriftVelY = -1;
  item.mDriftMinVelY = -3;
  item.mDriftAccY = -0.1f;
  // From rest, 0.5 a tick reaches the sideways limit of 2 in four ticks, so five are enough to see
  // the turn.
  for (int i = 0; i < 5; ++i) item.Update();
  EXPECT_TRUE(item.mDriftTurned);
  int ticks = 5;
  // The huge life leaves the top as the cause of death; the bound of 1000 keeps a failure from
  // looping forever.
  while (!item.mDead && ticks < 1000) {
    item.Update();
    ++ticks;
  }
  EXPECT_TRUE(item.mDead);
  EXPECT_EQ(item.mY, 1);
  EXPECT_TRUE(item.mDriftSettled);
}

TEST_F(FloatingItemsTest, CelsStepOnTheApplicationsCount) {
  auto picture = std::make_unique<Kiln::MemoryImage>();
  picture->Create(40, 10);
  picture->mNumCols = 4;
  Kiln::FloatingItem* item = mLevel.AddFloatingItem(picture.get(), 0, 0, 0, 0, 500);
  mHost.mUpdateCount = 14;
  item->Update();
  EXPECT_EQ(item->mFrame, -1);  // drawn whole until the first step
  // Each of these counts brings one step, and the fifth wraps round after the four columns.
  for (int u : {15, 30, 45, 60, 75}) {
    mHost.mUpdateCount = u;
    item->Update();
  }
  EXPECT_EQ(item->mFrame, 0);  // -1, 0, 1, 2, 3, 0
}

TEST_F(FloatingItemsTest, InlayCoinIsBookedOnArrivalOnlyInInlayLevels) {
  for (int type : {Kiln::LEVEL_NORMAL, Kiln::LEVEL_INLAY}) {
    SCOPED_TRACE(type);
    mLevel.mLevelType = type;
    mLevel.SetUpBonusCoins(0);
    // Both passes share one player, so the money starts again from 0.
    mHost.mPlayer.mMoney = 0;
    Kiln::FloatingItem& coin = Add(0, 0, 0, 0, 30);
    coin.mKind = Kiln::FLOATING_INLAY_COIN;
    coin.SetMotion(0, 0, 100, 100, 0, 3);
    mLevel.SetUpTick(0);  // in the intro only the floating items move
    // The path takes three ticks; five leave room for the arrival and the removal from the list.
    for (int i = 0; i < 5; ++i) mLevel.Update();
    EXPECT_TRUE(mLevel.FloatingItems().empty());
    EXPECT_EQ(mLevel.BonusCoins(), type == Kiln::LEVEL_INLAY ? 1 : 0);
    EXPECT_EQ(mHost.mPlayer.mMoney, type == Kiln::LEVEL_INLAY ? 1 : 0);
  }
}

TEST_F(FloatingItemsTest, TrailSpawnsEveryPeriodWithItsPicture) {
  Kiln::ParticleEmitter trail("effects/none.psi", nullptr, 20.0f, false);
  auto picture = std::make_unique<Kiln::MemoryImage>();
  picture->Create(4, 4);
  Kiln::FloatingItem& item = Add(0, 0, 1, 0, 100);
  item.mTrailTemplate = &trail;
  item.mTrailImage = picture.get();
  item.mTrailPeriod = 5;
  item.mTrailAdditive = true;
  for (int i = 0; i < 20; ++i) item.Update();
  // Twenty updates at a period of 5 spawn four emitters.
  EXPECT_EQ(mLevel.mEffects.mNumEmitters, 4);
  EXPECT_EQ(trail.mParams.mImage, picture.get());
  EXPECT_TRUE(mLevel.mEffects.mEmitters[0]->mAdditive);
}

// The rooms add items through the context: they must land in the level's own
// list, drawn and stepped with the rest, and read the level's clock and particles.
TEST_F(FloatingItemsTest, ItemsAddedThroughTheContextJoinTheLevelsList) {
  Kiln::LevelContext& context = mLevel;
  ASSERT_NE(context.mFloating, nullptr);
  Kiln::FloatingItem* item = context.mFloating->AddRisingText("+1", nullptr, 300, 300, 100);
  ASSERT_EQ(mLevel.FloatingItems().size(), 1u);
  EXPECT_EQ(mLevel.FloatingItems()[0], item);
  EXPECT_EQ(item->mContext, &context);
}

}  // namespace
}  // namespace gametest
