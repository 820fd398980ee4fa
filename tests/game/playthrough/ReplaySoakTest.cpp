// The test player's play of one whole level, recorded by the game with
// "-record" and played back with "-play": the replay must end the level with
// the same money, at the same level tick and on the same frame. Runs only when
// KILN_SOAK_LEVEL names the level (scripts/replay-soak runs it for many), and
// prints one line with both runs' figures.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/program/GameApp.h"
#include "support/ReplaySession.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReplayOutcome;
using testsupport::ReplaySession;

constexpr const char* kPlayer = "Tester";
// Longer than any level takes the test player.
constexpr int kMaxLevelUpdates = 60000;

TEST(ReplaySoakTest, AWholeLevelReplaysAsRecorded) {
  const char* levelText = std::getenv("KILN_SOAK_LEVEL");
  if (levelText == nullptr) GTEST_SKIP() << "KILN_SOAK_LEVEL is not set";
  const int level = std::atoi(levelText);
  testsupport::TempDir work;
  const auto home = work.Path() / "home";
  const std::string file = (work.Path() / "level.dmo").string();
  {
    ReplaySession prepare;
    if (!prepare.UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    ASSERT_TRUE(prepare.PrepareHome(kPlayer, level, home));
  }
  ReplayOutcome recorded, replayed;
  {
    ReplaySession record;
    record.UseGeneratedData();
    record.UseHome(home);
    ASSERT_TRUE(record.Begin("-record", file));
    ASSERT_TRUE(record.EnterPreparedLevel(kPlayer)) << "level " << level;
    const testsupport::LevelOutcome played = record.PlayLevelToEnd(kMaxLevelUpdates);
    EXPECT_TRUE(played.mEnded) << "level " << level << " did not end";
    recorded = record.Note();
    ASSERT_TRUE(record.CloseWindow()) << "the recording did not end with its close";
  }
  bool failed = false;
  std::string why;
  {
    ReplaySession replay;
    replay.UseGeneratedData();
    replay.UseHome(home);
    ASSERT_TRUE(replay.Begin("-play", file));
    replayed = replay.Replay(recorded.mUpdate);
    failed = replay.App().Demo().Failed();
    why = replay.App().Demo().Error();
  }
  const bool same = !failed && replayed == recorded;
  std::printf("level %2d  recorded: money %6d, end tick %6d, frame %016" PRIx64
              "  replayed: money %6d, end tick %6d, "
              "frame %016" PRIx64 "  %s\n",
              level, recorded.mMoney, recorded.mLevelTick, recorded.mFrameHash, replayed.mMoney, replayed.mLevelTick,
              replayed.mFrameHash, same ? "same" : "DIFFERENT");
  std::fflush(stdout);
  EXPECT_FALSE(failed) << why;
  EXPECT_EQ(replayed, recorded);
}

}  // namespace
