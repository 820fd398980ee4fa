#include <algorithm>
#include <climits>
#include <set>

#include "LevelLifeFixture.h"
#include "graphics/ParticleEmitter.h"
#include "support/Pixels.h"

namespace gametest {
namespace {

class LevelFeedbackTest : public LevelLifeTest {
 protected:
  void SetUp() override {
    LevelLifeTest::SetUp();
    mLevel.Catalogues().mEffectTemplates["effects/electro5.psi"] =
        std::make_unique<Kiln::ParticleEmitter>("effects/none.psi", nullptr, 20.0f, false);
  }
  std::vector<std::pair<float, float>> Spawned() const {
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < mLevel.mEffects.mNumEmitters; ++i) {
      points.push_back({mLevel.mEffects.mEmitters[i]->mX, mLevel.mEffects.mEmitters[i]->mY});
    }
    return points;
  }
  // Words stay on the stove: one tall enough for three pairs stacked on a spot
  // at 300, whichever way they go.
  void TallStove() {
    mLevel.mFieldY = 0;
    mLevel.mCellSize = 75;
  }
  void FillManager() {
    const Kiln::ParticleEmitter model("effects/none.psi", nullptr, 20.0f, false);
    while (mLevel.mEffects.SpawnEmitter(model, 0, 0) != nullptr) {}
  }
};

// Cascades chained on one spot stack their words instead of printing them over
// one another; a pair elsewhere keeps its own spot.
TEST_F(LevelFeedbackTest, CascadeWordsOnOneSpotStandClearOfEachOther) {
  TallStove();
  for (int extra = 1; extra <= 3; ++extra) mLevel.ShowCascadeTexts(300, 300, extra);
  mLevel.ShowCascadeTexts(600, 300, 1);
  std::vector<float> nearby;
  float far = 0;
  for (const auto& item : mLevel.FloatingItems()) {
    if (item->mText != "T55") continue;
    if (item->mX == 600)
      far = item->mY;
    else
      nearby.push_back(item->mY);
  }
  ASSERT_EQ(nearby.size(), 3u);
  std::sort(nearby.begin(), nearby.end());
  for (size_t i = 1; i < nearby.size(); ++i) {
    EXPECT_GE(nearby[i] - nearby[i - 1], Kiln::LevelState::kCascadePairHeight);
  }
  EXPECT_EQ(far, 300);
}

// The words of cascades chained on one spot never meet at any moment of their
// lives: a pair that appears below one at rest does not rise into it, whether
// the first pair is still waiting, rising or resting when the next one comes.
TEST_F(LevelFeedbackTest, CascadeWordsNeverMeetWhileTheyRise) {
  TallStove();
  const auto step = [&] { mLevel.StepFloatingItems([](int /*kind*/, int /*life*/) {}); };
  for (int gap : {0, 30, 60, 90, 120}) {
    SCOPED_TRACE(testing::Message() << "second pair after " << gap << " ticks");
    mLevel.ClearFloatingItems();
    mLevel.ShowCascadeTexts(300, 300, 1);
    for (int t = 0; t < gap; ++t) step();
    mLevel.ShowCascadeTexts(300, 300, 2);
    mLevel.ShowCascadeTexts(300, 300, 3);
    int closest = 1000;
    while (!mLevel.FloatingItems().empty()) {
      std::vector<float> shown;
      for (const auto& item : mLevel.FloatingItems()) {
        if (item->mText == "T55" && item->mDelay == 0) shown.push_back(item->mY);
      }
      for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
          closest = std::min(closest, static_cast<int>(std::abs(shown[i] - shown[j])));
        }
      }
      step();
    }
    EXPECT_GE(closest, Kiln::LevelState::kCascadePairHeight);
  }
}

// Words asked for at the stove's edges or past them stand on the stove: the
// cry and the money line under it, from where they appear to where they rest;
// where the run's column of the stove is full they move aside, and a stove
// full of words shows no more.
TEST_F(LevelFeedbackTest, CascadeWordsStayOnTheStove) {
  const int left = mLevel.FieldX(), top = mLevel.mFieldY;
  const int right = left + mLevel.Columns() * mLevel.mCellSize, bottom = top + mLevel.mRows * mLevel.mCellSize;
  const struct {
    const char* name;
    int x, y;
  } asked[] = {{"left of it", left - 80, 300},
               {"right of it", right + 80, 200},
               {"under it", 400, bottom + 60},
               {"above it", 500, top - 40},
               {"in a corner", right, bottom}};
  for (const auto& a : asked) {
    mLevel.ClearFloatingItems();
    mLevel.ShowCascadeTexts(a.x, a.y, 1);
    ASSERT_EQ(mLevel.FloatingItems().size(), 2u) << a.name;
    for (const auto& item : mLevel.FloatingItems()) {
      const float highest = item->mY - static_cast<float>(std::max(item->mRiseLeft, 0));
      EXPECT_TRUE(item->mX >= left && item->mX <= right) << a.name << ": x " << item->mX;
      EXPECT_TRUE(highest >= top && item->mY <= bottom) << a.name << ": from " << item->mY << " up to " << highest;
    }
  }
  // Pairs on one spot until the stove has no room left for another.
  mLevel.ClearFloatingItems();
  std::set<float> columns;
  for (int pair = 0; pair < 100; ++pair) mLevel.ShowCascadeTexts(400, 300, 1);
  for (const auto& item : mLevel.FloatingItems()) columns.insert(item->mX);
  EXPECT_GT(columns.size(), 1u) << "a full column sends the words aside";
  EXPECT_LT(mLevel.FloatingItems().size(), 200u) << "a full stove shows no more";
}

// A dish's badge pulsing on the spot keeps a cascade's words off it.
TEST_F(LevelFeedbackTest, CascadeWordsStandClearOfAPlacedDishsBadge) {
  auto badge = testsupport::MakeImage(160, 60, 0xFFFFFFFF);
  mLevel.ShowPulsePicture(badge.get(), 220, 250);
  mLevel.ShowCascadeTexts(300, 300, 1);
  const auto& words = *mLevel.FloatingItems()[1];
  ASSERT_EQ(words.mText, "T55");
  const float top = words.mY - static_cast<float>(words.mRiseLeft);
  const bool clear = top - Kiln::LevelState::kCascadePairHeight / 2 >= 250 + 60 ||
                     words.mY + Kiln::LevelState::kCascadePairHeight <= 250;
  EXPECT_TRUE(clear) << "words from " << words.mY << " up to " << top;
}

TEST_F(LevelFeedbackTest, TrailCountFollowsDistanceAndStepsLeft) {
  struct Case {
    int x1, y1, steps, emitters;
  };
  const Case cases[] = {
      {149, 0, 19, 0},   // short and late: left out
      {149, 0, 20, 15},  // n = 14, both ends included
      {150, 0, 1, 16},
      {9, 0, 30, 0},  // under 10 pixels: nothing to space out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "/" << c.steps);
    mLevel.mEffects.KillAll();
    mLevel.SpawnTrail(0, 0, c.x1, c.y1, c.steps);
    EXPECT_EQ(mLevel.mEffects.mNumEmitters, c.emitters);
  }
}

TEST_F(LevelFeedbackTest, TrailSwingsWiderWhenItFallsFar) {
  for (auto [y1, amplitude] : {std::pair{201, 25.0f}, std::pair{200, 10.0f}, std::pair{-300, 10.0f}}) {
    SCOPED_TRACE(y1);
    mLevel.mEffects.KillAll();
    mLevel.SpawnTrail(100, 0, 100, y1, 30);
    float widest = 0;
    for (auto [x, y] : Spawned()) widest = std::max(widest, std::abs(x - 100));
    EXPECT_LE(widest, amplitude);
    EXPECT_GT(widest, amplitude - 2);
  }
}

TEST_F(LevelFeedbackTest, HeartsBurstAtOddOffsetsAroundThePoint) {
  mLevel.SprayHearts(300, 200);
  ASSERT_EQ(mLevel.mEffects.mNumEmitters, 9);
  for (auto [x, y] : Spawned()) {
    const int dx = static_cast<int>(x) - 300, dy = static_cast<int>(y) - 200;
    EXPECT_TRUE(dx % 2 != 0 && dx >= -45 && dx <= 45) << dx;
    EXPECT_TRUE(dy % 2 != 0 && dy >= -45 && dy <= 45) << dy;
  }
  EXPECT_FALSE(mLevel.mEffects.mEmitters[0]->mAdditive);
}

TEST_F(LevelFeedbackTest, CoinsAreBookedAtOnceEvenWithAFullEffectLayer) {
  FillManager();
  mLevel.SetUpColumns(8);
  mLevel.BuildField();
  mLevel.CollectBonusCoin(*mLevel.CellAt(1, 1));
  mLevel.CollectBonusCoin(*mLevel.CellAt(2, 1));
  EXPECT_EQ(mLevel.BonusCoins(), 2);
  EXPECT_EQ(mHost.mPlayer.mMoney, 2);
  ASSERT_EQ(mLevel.FloatingItems().size(), 2u);
  const Kiln::FloatingItem& coin = *mLevel.FloatingItems()[0];
  EXPECT_TRUE(coin.mOnPath);
  EXPECT_TRUE(coin.mInFront);
  EXPECT_EQ(coin.mLife, 70);
  EXPECT_EQ(coin.mPathEndX, mLevel.mCoinX);
  EXPECT_EQ(coin.mPathArc, 100);
}

TEST_F(LevelFeedbackTest, GoalAnnouncementsByCrossing) {
  struct Case {
    int type;
    int from, amount;
    std::vector<bool> goals;  // true: the expert goal
  };
  const Case cases[] = {
      {Kiln::LEVEL_NORMAL, 490, 400, {true}},  // past both at once: only the expert one
      {Kiln::LEVEL_NORMAL, 490, 20, {false}}, {Kiln::LEVEL_NORMAL, 500, 20, {}},
      {Kiln::LEVEL_INLAY, 0, 900, {}},        {Kiln::LEVEL_PIXEL_HUNT, 0, 900, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.from << "+" << c.amount);
    mHost.mSounds.clear();
    mLevel.mLevelType = c.type;
    mLevel.SetUpMoneyHeld(c.from);
    mLevel.AddMoney(c.amount);
    std::vector<bool> goals;
    for (int s : mHost.mSounds) goals.push_back(s == Kiln::SOUND_EXPERT_GOAL);
    EXPECT_EQ(goals, c.goals);
  }
}

// The level's purse is held to the money bound as the player's is: money held,
// earned and the tips stop at it (a bill at the data's bound keeps coming in a
// long level), and nothing wraps; below it every booking counts in full.
TEST_F(LevelFeedbackTest, ThePurseIsHeldToTheMoneyBound) {
  constexpr int kMax = Kiln::kMaxMoney;
  struct Case {
    int held, earned, amount;
    int heldAfter, earnedAfter;
  } const cases[] = {
      {900, 900, -300, 600, 600},
      {kMax - 5, kMax - 5, 5, kMax, kMax},
      {kMax - 5, kMax - 5, 1000000, kMax, kMax},
      {INT_MAX - 5, INT_MAX - 5, 1000000, kMax, kMax},
      {kMax, kMax, INT_MAX, kMax, kMax},
      {5, -kMax + 5, -1000000, 0, -kMax},
      {0, INT_MIN + 5, INT_MIN, 0, -kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " held, " << c.earned << " earned, " << c.amount << " booked");
    mLevel.SetUpMoneyHeld(c.held);
    mLevel.SetUpMoneyEarned(c.earned);
    mLevel.AddMoney(c.amount);
    EXPECT_EQ(mLevel.MoneyHeld(), c.heldAfter);
    EXPECT_EQ(mLevel.MoneyEarned(), c.earnedAfter);
  }
  mLevel.EmptyForAttempt();
  mLevel.AddServiceMoney(kMax - 5);
  mLevel.AddServiceMoney(1000000);
  mLevel.AddServiceMoney(INT_MAX);
  EXPECT_EQ(mLevel.ServiceMoney(), kMax);
}

TEST_F(LevelFeedbackTest, BannerWaitsForItsBurstUnlessTheLayerIsFull) {
  mLevel.SetUpMoneyHeld(0);
  mLevel.AddMoney(600);
  ASSERT_EQ(mLevel.FloatingItems().size(), 1u);
  EXPECT_EQ(mLevel.FloatingItems()[0]->mDelay, 120);
  EXPECT_EQ(mLevel.FloatingItems()[0]->mLife, 50);
  mLevel.ClearFloatingItems();
  FillManager();
  mLevel.SetUpMoneyHeld(0);
  mLevel.AddMoney(600);
  EXPECT_EQ(mLevel.FloatingItems()[0]->mDelay, 0);
  EXPECT_EQ(mLevel.FloatingItems()[0]->mLife, 170);
  // Falling below a goal and crossing it again announces again.
  mLevel.AddMoney(-200);
  mLevel.AddMoney(200);
  EXPECT_EQ(mLevel.FloatingItems().size(), 2u);
}

}  // namespace
}  // namespace gametest
