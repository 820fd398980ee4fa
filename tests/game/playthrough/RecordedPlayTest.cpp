// A stretch of play recorded with "-record" in the real game and played back
// with "-play": the replay reaches the same money, the same field and the same
// last frame at the same update, with no input of its own.
#include <gtest/gtest.h>

#include "game/program/GameApp.h"
#include "support/ReplaySession.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReplayOutcome;
using testsupport::ReplaySession;

TEST(RecordedPlayTest, APlayedBackLevelEndsAsRecorded) {
  testsupport::TempDir demos;
  const std::string file = (demos.Path() / "level.dmo").string();
  ReplayOutcome recorded, replayed;
  {
    ReplaySession session;
    if (!session.UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    ASSERT_TRUE(session.Begin("-record", file));
    ASSERT_TRUE(session.WalkToMap("Ann") && session.EnterLevelFromMap()) << "the recording did not reach level 1";
    session.PlayFor(1200);
    recorded = session.Note();
    EXPECT_TRUE(session.CloseWindow()) << "the window did not close, or an update ran after the recording's end";
  }
  ASSERT_FALSE(testing::Test::HasFailure());
  EXPECT_GT(recorded.mLitBurners, 0) << "the recording played nothing";
  {
    ReplaySession session;
    session.UseGeneratedData();
    ASSERT_TRUE(session.Begin("-play", file));
    replayed = session.Replay(recorded.mUpdate);
    EXPECT_FALSE(session.App().Demo().Failed()) << session.App().Demo().Error();
  }
  EXPECT_EQ(replayed, recorded);
}

}  // namespace
