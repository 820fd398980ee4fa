// The scene clock stepped update by update: every track at key ticks against
// hand-worked values, repeat and jump back, pauses, the global shift, bursts,
// procedures, restarts at a later start time, and the variable an owner polls.
#include <gtest/gtest.h>

#include <set>

#include "game/comics/ComicsFixture.h"

namespace {

using comicstest::ComicsTest;
using Kiln::ComicsImage;

// The value the drawing would use for a node's interpolated tracks.
double DrawnX(const ComicsImage& n) {
  if (n.mTrackActive[Kiln::kTrackMove] != Kiln::kMarkMove) return n.mX;
  const auto& p = n.mMoveParts[n.mPartIndex[Kiln::kTrackMove]];
  if (p.mMoveTime <= 0) return n.mX;
  const float t = static_cast<float>(n.mPartTicks[Kiln::kTickMove]) / p.mMoveTime;
  return t * p.mX + (1 - t) * n.mX;
}

TEST_F(ComicsTest, MoveTrackInterpolatesThenCommits) {
  ASSERT_TRUE(Load(R"(<Comics><ImagePart X="20" Y="4">
      <Move><MovePart X="120" Y="4" Time="10" MoveTime="20"/><MovePart X="0" Time="40" MoveTime="0"/></Move>
    </ImagePart></Comics>)"));
  ComicsImage& n = Node(0);
  // (tick after the update, marker, drawn x)
  struct Step {
    int tick;
    int marker;
    double x;
  } steps[] = {{9, 0, 20}, {10, 1, 25}, {20, 1, 75}, {29, 1, 120}, {30, 1, 120}, {39, 1, 120}, {40, 0, 0}};
  int at = 0;
  for (const Step& s : steps) {
    Tick(s.tick - at);
    at = s.tick;
    SCOPED_TRACE(s.tick);
    EXPECT_EQ(n.mTrackActive[Kiln::kTrackMove], s.marker);
    EXPECT_NEAR(DrawnX(n), s.x, 1e-4);
  }
  EXPECT_EQ(n.mMoveParts[0].mRepeat, 0);
  EXPECT_DOUBLE_EQ(n.mX, 0);  // a part without length commits on the tick it starts
}

TEST_F(ComicsTest, TransparencyScaleDegreeAndColourTracks) {
  ASSERT_TRUE(Load(R"(<Comics><ImagePart Transparency="255" R="0" G="100" B="200">
      <Transparency><TransparencyPart Transparency="55" Time="0" MoveTime="100"/></Transparency>
      <Scale><ScalePart Scale="3" Time="0" MoveTime="4"/></Scale>
      <Degree><DegreePart Degree="2" dX="5" dY="6" Time="2" MoveTime="2"/><DegreePart Degree="0" Time="10" MoveTime="1"/></Degree>
      <RGB><RGBPart R="100" G="0" B="200" Time="0" MoveTime="10"/></RGB>
    </ImagePart></Comics>)"));
  ComicsImage& n = Node(0);
  Tick(4);
  // Four ticks in: part tick 4 of each part that started at 0.
  EXPECT_EQ(n.mPartTicks[Kiln::kTickAlpha], 4);
  EXPECT_EQ(n.mTrackActive[Kiln::kTrackAlpha], Kiln::kMarkAlpha);
  EXPECT_EQ(n.mTrackActive[Kiln::kTrackScale], Kiln::kMarkScale);
  EXPECT_EQ(n.mPartTicks[Kiln::kTickRGB], 4);
  Tick(1);
  EXPECT_DOUBLE_EQ(n.mScale, 3);                                   // committed at part tick 4
  EXPECT_EQ(n.mTrackActive[Kiln::kTrackScale], Kiln::kMarkScale);  // stays while not 1.0
  Tick(1);  // 6: the first rotation part (ticks 2..4 of track clock) has committed
  EXPECT_DOUBLE_EQ(n.mAngle, 2);
  EXPECT_DOUBLE_EQ(n.mPivotX, 5);
  EXPECT_EQ(n.mTrackActive[Kiln::kTrackDegree], Kiln::kMarkDegree);
  Tick(5);  // 11: the second rotation part starts
  Tick(1);
  EXPECT_DOUBLE_EQ(n.mAngle, 0);
  EXPECT_EQ(n.mTrackActive[Kiln::kTrackDegree], 0);  // cleared at angle 0
  EXPECT_EQ(n.mRed, 100);                            // colour committed at tick 11
  EXPECT_EQ(n.mTrackActive[Kiln::kTrackRGB], 0);
  Tick(87);  // 99 updates: alpha part tick 99
  EXPECT_EQ(n.mPartTicks[Kiln::kTickAlpha], 99);
  Tick(1);
  EXPECT_EQ(n.mPartTicks[Kiln::kTickAlpha], 100);
  Tick(1);
  EXPECT_EQ(n.mAlpha, 55);
  EXPECT_EQ(n.mTrackActive[Kiln::kTrackAlpha], 0);
}

TEST_F(ComicsTest, SoundAndAnimationTracks) {
  ASSERT_TRUE(Load(R"(<Comics><ImagePart PersonName="Waiter" SetAnime="idle" Sound="SOUND_BELL">
      <Sound><SoundPart id="SOUND_DRUM" Time="3"/><SoundPart id="SOUND_BELL" Time="5"/></Sound>
      <Anime><AnimePart SetAnime="eat" Time="2"/><AnimePart SetAnime="angry" Time="4"/></Anime>
    </ImagePart></Comics>)"));
  ComicsImage& n = Node(0);
  auto canvas = testsupport::MakeImage(8, 8, 0xFF000000);
  Kiln::Graphics g(canvas.get());
  mHost.mFigureStates.clear();
  mScene.Draw(&g);  // the node's own sound plays at its first visible draw
  EXPECT_EQ(mHost.mPlayed, (std::vector<int>{7}));
  for (int tick = 1; tick <= 6; ++tick) {
    Tick();
    mScene.Draw(&g);
  }
  EXPECT_EQ(mHost.mPlayed, (std::vector<int>{7, 9, 7}));
  EXPECT_EQ(mHost.mFigureStates, (std::vector<int>{0, 2}));
  EXPECT_EQ(n.mAnimeName, "angry");
  EXPECT_EQ(static_cast<comicstest::FakeFigure*>(n.mPerson.get())->mAnimeTicks, 6);
  EXPECT_EQ(n.mSoundParts[0].mRepeat, 0);
}

// After a start, a loop or a skip the sound track waits for the first part not
// yet behind its clock: a part the clock has passed never silences the rest.
TEST_F(ComicsTest, SoundTrackResumesAfterRestartLoopAndSkip) {
  struct Case {
    const char* name;
    const char* track;
    int skipTo;  // a later start time, or -1
    int ticks;
    std::vector<std::pair<int, int>> expected;  // (update, sound id)
  };
  const Case cases[] = {
      {"part at the start time",
       R"(<Sound><SoundPart id="SOUND_DRUM" Time="0"/><SoundPart id="SOUND_BELL" Time="5"/></Sound>)",
       -1,
       10,
       {{1, 9}, {5, 7}}},
      {"loop back past the first part",
       R"(<Sound repeat="-1" restart="30" reinit="10"><SoundPart id="SOUND_DRUM" Time="5"/><SoundPart id="SOUND_BELL" Time="20"/></Sound>)",
       -1,
       80,
       {{5, 9}, {20, 7}, {40, 7}, {60, 7}, {80, 7}}},
      {"skip forward",
       R"(<Sound><SoundPart id="SOUND_DRUM" Time="50"/><SoundPart id="SOUND_BELL" Time="150"/></Sound>)",
       100,
       60,
       {{50, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load(std::string("<Comics><ImagePart>") + c.track + "</ImagePart></Comics>"));
    if (c.skipTo >= 0) {
      mScene.mStartTime = c.skipTo;
      mScene.Restart();
    }
    ComicsImage& n = Node(0);
    std::vector<std::pair<int, int>> played;
    for (int update = 1; update <= c.ticks; ++update) {
      Tick();
      if (n.mSoundId != -1) played.emplace_back(update, n.mSoundId);
      n.mSoundId = -1;
    }
    EXPECT_EQ(played, c.expected);
  }
}

TEST_F(ComicsTest, RepeatAndJumpBack) {
  ASSERT_TRUE(Load(R"(<Comics><ImagePart X="0">
      <Move repeat="2" restart="30" reinit="0"><MovePart InitX="0" X="10" Time="0" MoveTime="10"/></Move>
      <Scale repeat="1" restart="5" reinit="0"><ScalePart Scale="2" Time="0" MoveTime="10"/></Scale>
    </ImagePart></Comics>)"));
  ComicsImage& n = Node(0);
  Tick(11);
  EXPECT_DOUBLE_EQ(n.mX, 10);
  EXPECT_EQ(n.mMoveParts[0].mRepeat, 1);
  Tick(19);  // 30: jumps back to 0 and starts over
  EXPECT_DOUBLE_EQ(n.mX, 0);
  EXPECT_EQ(n.mMoveParts[0].mTrackTick, 0);
  Tick(11);
  EXPECT_DOUBLE_EQ(n.mX, 10);
  EXPECT_EQ(n.mMoveParts[0].mRepeat, 0);
  Tick(40);  // played out: stays
  EXPECT_DOUBLE_EQ(n.mX, 10);
  // The scale track jumps back before its part ever ends: it loops for good.
  EXPECT_EQ(n.mScaleParts[0].mRepeat, 1);
  EXPECT_LT(n.mScaleParts[0].mTrackTick, 5);
  EXPECT_DOUBLE_EQ(n.mScale, 1);
}

TEST_F(ComicsTest, TimedPauseFreezesNodesButNotNoPauseOnes) {
  ASSERT_TRUE(Load(R"(<Comics><PausePart Time="10" MoveTime="50"/>
      <ImagePart Name="Free" NoPause="1"/><ImagePart Name="Held"/><ImagePart Name="After"/></Comics>)"));
  Tick(10);
  EXPECT_EQ(Node(1).mClock, 10);
  EXPECT_FALSE(mScene.mPaused);
  Tick(1);  // "Held" starts the pause: "Free" (before it) still advanced
  EXPECT_TRUE(mScene.mPaused);
  EXPECT_EQ(Node(0).mClock, 11);
  EXPECT_EQ(Node(1).mClock, 10);
  EXPECT_EQ(Node(2).mClock, 10);
  EXPECT_EQ(mScene.mTick, 10);
  Tick(48);
  EXPECT_TRUE(mScene.mPaused);
  Tick(1);  // the fiftieth update of the pause ends it
  EXPECT_FALSE(mScene.mPaused);
  EXPECT_EQ(mScene.mTick, 10);  // stood still for the whole pause
  EXPECT_EQ(Node(0).mClock, 60);
  EXPECT_EQ(Node(1).mClock, 10);
  EXPECT_TRUE(mScene.mPauseParts.empty());
  Tick(1);
  EXPECT_EQ(Node(1).mClock, 11);
  EXPECT_EQ(mScene.mTick, 11);
}

TEST_F(ComicsTest, ClickPauseHoldsUntilAClick) {
  ASSERT_TRUE(Load(R"(<Comics><PausePart Time="3" MoveTime="-1"/><ImagePart/></Comics>)"));
  Tick(20);
  EXPECT_TRUE(mScene.mPaused);
  EXPECT_EQ(Node(0).mClock, 3);
  EXPECT_EQ(mScene.mTick, 20);  // the scene tick keeps counting
  mScene.MouseDown();
  EXPECT_FALSE(mScene.mPaused);
  Tick(1);
  EXPECT_EQ(Node(0).mClock, 4);
  // A click on a scene without pause or click events changes nothing.
  mScene.MouseDown();
  EXPECT_EQ(mHost.mPatchesApplied, 0);
}

TEST_F(ComicsTest, GlobalShiftReachesItsTargetOnItsLastTick) {
  ASSERT_TRUE(Load(R"(<Comics><GlobalShiftPart X="100" Y="-50" Time="0" MoveTime="100"/>
      <GlobalShiftPart X="0" Y="0" Time="150" MoveTime="4"/><ImagePart/></Comics>)"));
  Tick(50);
  EXPECT_DOUBLE_EQ(mScene.mShiftX, 50);
  EXPECT_DOUBLE_EQ(mScene.mShiftY, -25);
  Tick(50);
  EXPECT_EQ(mScene.mShiftX, 100);
  EXPECT_FALSE(mScene.mShifting);
  Tick(51);  // the second part starts at node clock 150
  EXPECT_TRUE(mScene.mShifting);
  EXPECT_DOUBLE_EQ(mScene.mShiftX, 50);
  Tick(2);
  EXPECT_DOUBLE_EQ(mScene.mShiftX, 0);
}

TEST_F(ComicsTest, RestartAtALaterStartResumesRunningParts) {
  ASSERT_TRUE(Load(R"(<Comics><Event Type="MouseDown" Value="SetTime" ScriptFileName="skip.xml"/>
      <SetTime Time="400"/>
      <PausePart Time="420" MoveTime="200"/><GlobalShiftPart X="10" Time="300" MoveTime="200"/>
      <ImagePart X="0"><Move><MovePart X="100" Time="0" MoveTime="50"/><MovePart X="300" Time="450" MoveTime="200"/></Move></ImagePart>
    </Comics>)"));
  ComicsImage& n = Node(0);
  EXPECT_EQ(n.mClock, 400);
  EXPECT_DOUBLE_EQ(n.mX, 100);  // the first part is long over
  EXPECT_DOUBLE_EQ(mScene.mShiftX, 5);
  mScene.MouseDown();  // the fake patch moves the start to 500 and restarts
  EXPECT_EQ(mHost.mPatchesApplied, 1);
  EXPECT_EQ(mScene.mTick, 500);
  EXPECT_EQ(n.mPartIndex[Kiln::kTrackMove], 1);
  EXPECT_EQ(n.mPartTicks[Kiln::kTickMove], 50);
  EXPECT_TRUE(mScene.mPaused);
  EXPECT_EQ(mScene.mPauseTick, 80);
  // Past the end of every part the track holds its last values.
  mScene.mStartTime = 700;
  mScene.Restart();
  EXPECT_DOUBLE_EQ(n.mX, 300);
  Tick(5);
  EXPECT_DOUBLE_EQ(n.mX, 300);
  EXPECT_EQ(n.mTrackActive[Kiln::kTrackMove], 0);
  EXPECT_DOUBLE_EQ(mScene.mShiftX, 10);
  EXPECT_TRUE(mScene.mShiftParts.empty());
}

TEST_F(ComicsTest, ProceduresRunOnceAtTheirTime) {
  ASSERT_TRUE(Load(R"(<Comics><PausePart Time="3" MoveTime="5"/>
      <Procedura Time="3" Parametr="GameCompleteButton"/><Procedura Parametr="Continue"/></Comics>)"));
  Tick(10);
  EXPECT_EQ(mHost.mProcedures, (std::vector<std::string>{"GameCompleteButton"}));
}

TEST_F(ComicsTest, OwnerPollsTheVariable) {
  ASSERT_TRUE(Load(R"(<Comics><Var Name="ShowProduct" Value="0"/>
      <ChangeVar Value="1" Time="100"/><ChangeVar Value="2" Time="50"/>
      <ChangeVar Value="7" Time="200"/><ChangeVar Value="3" Time="150"/></Comics>)"));
  std::vector<std::pair<int, int>> changes;  // (update, value)
  int last = mScene.mVarValue;
  for (int update = 1; update <= 250; ++update) {
    Tick();
    if (mScene.mVarValue != last) changes.emplace_back(update, last = mScene.mVarValue);
  }
  // A record applies from the update that sees its tick; the later record in list
  // order wins once both have come.
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{51, 2}, {151, 3}}));
}

TEST_F(ComicsTest, NamedValuesAreEvaluatedAgainOnTheirPeriod) {
  Kiln::SeedRandom(11);
  ASSERT_TRUE(Load(R"(<Comics><VarImagePart Name="Dice" Value="%0+R1000" TimeUpdate="25"/>
      <VarImagePart Name="Zero" Value="5" TimeUpdate="0"/>
      <VarImagePart Name="Back" Value="%0+R1000" TimeUpdate="-25"/>
      <VarImagePart Name="Never" Value="%0+R1000" TimeUpdate="-1"/></Comics>)"));
  const int never = mScene.mVarImageParts[3].mValue;
  // A negative period divides the same ticks as its positive twin.
  for (size_t part : {0u, 2u}) {
    SCOPED_TRACE(part);
    std::set<int> changedAt;
    int last = mScene.mVarImageParts[part].mValue;
    for (int update = 0; update < 100; ++update) {
      Tick();
      if (mScene.mVarImageParts[part].mValue != last) changedAt.insert(mScene.mTick - 1);
      last = mScene.mVarImageParts[part].mValue;
    }
    EXPECT_GE(changedAt.size(), 3u);
    for (int tick : changedAt) EXPECT_EQ(tick % 25, 0) << tick;
  }
  EXPECT_EQ(mScene.mVarImageParts[1].mValue, 5);
  EXPECT_EQ(mScene.mVarImageParts[3].mValue, never);
}

TEST_F(ComicsTest, BurstsAreRequestedAtTheirTicks) {
  ASSERT_TRUE(
      Load(R"(<Comics><ImagePart HGE="effects/none.psi" Time="4" Cycle="3" MoveTime="5" X="%10+R5" Y="2"/></Comics>)"));
  ComicsImage& n = Node(0);
  std::vector<int> fired;
  auto canvas = testsupport::MakeImage(8, 8, 0xFF000000);
  Kiln::Graphics g(canvas.get());
  for (int tick = 1; tick <= 30; ++tick) {
    Tick();
    if (n.mFireRequest) {
      fired.push_back(tick);
      EXPECT_GE(n.mX, 10);
      EXPECT_LT(n.mX, 15);
    }
    mScene.Draw(&g);
    EXPECT_FALSE(n.mFireRequest);
  }
  EXPECT_EQ(fired, (std::vector<int>{4, 9, 14}));
}

}  // namespace

namespace {

TEST_F(ComicsTest, PausesAndShiftsWithoutLengthEndAtOnce) {
  ASSERT_TRUE(Load(R"(<Comics><PausePart Time="2" MoveTime="0"/>
      <GlobalShiftPart X="30" Y="4" Time="3" MoveTime="0"/><ImagePart/></Comics>)"));
  Tick(3);  // the pause starts in the third update and ends in it
  EXPECT_FALSE(mScene.mPaused);
  EXPECT_EQ(Node(0).mClock, 2);
  Tick(1);  // node clock 3 starts the shift, which lands at once
  EXPECT_DOUBLE_EQ(mScene.mShiftX, 30);
  EXPECT_FALSE(mScene.mShifting);
  EXPECT_TRUE(mScene.mShiftParts.empty());
}

}  // namespace
