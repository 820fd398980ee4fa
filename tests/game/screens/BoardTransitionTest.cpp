// The one screen change: when it swaps, in which order, who has the focus, and
// the overlay and progress functions it draws with.
#include "game/screens/BoardTransition.h"

#include <gtest/gtest.h>

#include "game/level/LevelDoor.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/title/TitleWnd.h"
#include "support/GameHarness.h"
#include "support/LevelRooms.h"
#include "support/RecordingWidget.h"
#include "widgets/WidgetManager.h"

namespace {

using Kiln::BoardTransition;

// Both widgets write to one shared log, so the order of events between them can be compared. They
// keep the log's address, so it is declared before them. Neither belongs to the widget manager: a
// test that leaves mNew on screen takes it out at its end, before the fixture goes.
class BoardTransitionTest : public testsupport::GameHarness {
 protected:
  void SetUp() override { StartAtTitleOnFixtureData(); }
  BoardTransition& Transition() { return *App().mTransition; }
  Kiln::WidgetManager& Manager() { return *App().mWidgetManager; }

  testsupport::EventLog mLog;
  testsupport::RecordingWidget mOld{"old", &mLog, 0, 0, 800, 600};
  testsupport::RecordingWidget mNew{"new", &mLog, 0, 0, 800, 600};
};

TEST_F(BoardTransitionTest, SwapsAtOneHundredRemovingFirstAndEndsAtTwoHundred) {
  Manager().AddChild(&mOld);
  mLog.Clear();
  App().StartTransition({&mNew}, {&mOld}, &mNew);
  // Tick 99 is the last one before the swap, so the old screen must still be up; the single update
  // below reaches 100.
  ASSERT_TRUE(RunUntil([&] { return Transition().Tick() == 99; }, 150));
  EXPECT_TRUE(OnScreen(&mOld));
  EXPECT_FALSE(OnScreen(&mNew));
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_EQ(mLog.Matching("old Removed").size() + mLog.Matching("new Added").size(), 2u);
  const auto lines = mLog.Lines();
  // Positions in the shared log stand for time: the smaller iterator is the earlier event.
  const auto removed = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.starts_with("old Removed"); });
  const auto added = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.starts_with("new Added"); });
  EXPECT_LT(removed, added);
  // While it fades in, the new screen takes no keys.
  EXPECT_EQ(Manager().mFocusWidget, &Transition());
  // From 100 these updates lead to 199, where the transition is still up; one more ends it and
  // hands the focus to the target.
  ASSERT_TRUE(RunUpdates(99));
  EXPECT_TRUE(OnScreen(&Transition()));
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_FALSE(OnScreen(&Transition()));
  EXPECT_EQ(Manager().mFocusWidget, &mNew);
  EXPECT_EQ(Transition().Target(), &mNew);  // kept until the next change
  Manager().RemoveChild(&mNew);
}

TEST_F(BoardTransitionTest, StartedAtNinetyEightSwapsAfterTwoUpdates) {
  Manager().AddChild(&mOld);
  App().StartTransition({&mNew}, {&mOld}, &mNew);
  // The count goes on from 98, so the first update gives 99 and the second swaps at 100. The fade
  // in keeps its full hundred updates.
  Transition().SkipFadeOut();
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_TRUE(OnScreen(&mOld));
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_TRUE(OnScreen(&mNew));
  ASSERT_TRUE(RunUpdates(99));
  EXPECT_TRUE(OnScreen(&Transition()));
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_FALSE(OnScreen(&Transition()));
  Manager().RemoveChild(&mNew);
}

TEST_F(BoardTransitionTest, EmptyListsAndNoTargetOnlyFade) {
  Kiln::Widget* focus = Manager().mFocusWidget;
  App().StartTransition({}, {}, nullptr);
  ASSERT_TRUE(RunUpdates(200));
  EXPECT_FALSE(OnScreen(&Transition()));
  EXPECT_TRUE(OnScreen(App().mTitleWnd.get()));
  EXPECT_NE(Manager().mFocusWidget, focus);  // the transition took it; nobody is given it back
}

TEST_F(BoardTransitionTest, AbsentOrRepeatedWidgetsInTheRemoveListAreSkipped) {
  Manager().AddChild(&mOld);
  // mOld is listed twice and mNew is not on screen yet. Removals come before additions, so naming
  // mNew in both lists still leaves it shown.
  App().StartTransition({&mNew}, {&mOld, &mOld, &mNew}, &mNew);
  ASSERT_TRUE(RunUpdates(100));
  EXPECT_EQ(mLog.Matching("old Removed").size(), 1u);
  EXPECT_TRUE(OnScreen(&mNew));
  ASSERT_TRUE(RunUpdates(100));
  Manager().RemoveChild(&mNew);
}

TEST_F(BoardTransitionTest, EnteringTheBoardStartsTheLevelButNotTheTitle) {
  testsupport::LevelRooms level(App());
  // 777 is a marker that only a level start should bring down. The clock may run on meanwhile,
  // hence "at least" rather than "equal" below.
  level.Clock().SetUpTick(777);
  App().StartTransition({App().mTitleWnd.get()}, {}, App().mTitleWnd.get());
  ASSERT_TRUE(RunUpdates(100));
  EXPECT_GE(level.Clock().Tick(), 777);  // the title does not start a level
  // The first change is only halfway, at its swap; starting another counts from the beginning, so
  // 100 updates reach the new swap.
  App().StartTransition({App().mBoard.get(), App().mBoardInterface.get()}, {App().mTitleWnd.get()},
                        App().mBoardInterface.get());
  ASSERT_TRUE(RunUpdates(100));
  EXPECT_LT(level.Clock().Tick(), 777);
  EXPECT_FALSE(App().Door()->View().mStopped);
}

TEST(BoardTransitionDrawTest, OverlayAlpha) {
  // Rising, 50 * 255 / 100 is cut to 127; falling, tick 150 gives 255 - 127 = 128.
  const std::pair<int, int> cases[] = {{0, 0}, {50, 127}, {100, 255}, {150, 128}, {200, 0}};
  for (const auto& [tick, alpha] : cases) EXPECT_EQ(BoardTransition::OverlayAlpha(tick), alpha) << tick;
}

TEST(BoardTransitionDrawTest, ProgressCelStaysOnTheStrip) {
  // With 13 cels the last index is 12, so frames 13 and 40 stay there; -1 is raised to 0, and an
  // empty strip gives 0, not -1.
  const std::tuple<int, int, int> cases[] = {{0, 13, 0},   {7, 13, 7},  {12, 13, 12}, {13, 13, 12},
                                             {40, 13, 12}, {-1, 13, 0}, {3, 0, 0}};
  for (const auto& [frame, cels, expected] : cases) {
    EXPECT_EQ(BoardTransition::ProgressCel(frame, cels), expected) << frame << " of " << cels;
  }
}

}  // namespace
