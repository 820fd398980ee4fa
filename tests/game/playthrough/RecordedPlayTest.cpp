// A stretch of play recorded with "-record" in the real game and played back
// with "-play": the replay reaches the same money, the same field and the same
// last frame at the same update, with no input of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/level/LevelState.h"
#include "game/program/GameApp.h"
#include "game/screens/Board.h"
#include "support/TempDir.h"
#include "support/TestPlayer.h"

namespace {

struct Outcome {
  int mUpdate = 0;
  int mMoney = 0;
  int mLevelTick = 0;
  int mLitBurners = 0;
  uint64_t mFrameHash = 0;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "update " << o.mUpdate << ", money " << o.mMoney << ", level tick " << o.mLevelTick << ", lit "
             << o.mLitBurners << ", frame " << o.mFrameHash;
}

class Session : public testsupport::TestPlayer {
 public:
  void TestBody() override {}
  using TestPlayer::App;
  using TestPlayer::LitBurners;
  using TestPlayer::UseGeneratedData;

  bool Begin(const std::string& mode, const std::string& demoFile) {
    platform::ProcessFacts facts;
    facts.commandLine = "game " + mode + " -demofile=" + demoFile;
    Platform().Desktop().SetProcess(facts);
    return StartGame();
  }

  Outcome Record(int playUpdates) {
    Outcome o;
    if (!WalkToMap("Ann") || !EnterLevelFromMap()) {
      ADD_FAILURE() << "the recording did not reach level 1";
      return o;
    }
    PlayFor(playUpdates);
    const Outcome end = Note();
    // Closing the window ends the recording with the close itself, which the
    // replay meets at the same update; without it the replay would stop at the
    // last recorded event and wait there.
    Platform().Windows().Push(platform::InputEvent::Of(platform::EventKind::Close));
    RunUpdates(1);
    EXPECT_TRUE(App().mShutdown) << "the window did not close";
    EXPECT_EQ(App().mUpdateCount, end.mUpdate) << "an update ran after the recording's end";
    return end;
  }

  Outcome Replay(int untilUpdate) {
    // While the replay waits for its own loading thread to reach the recorded
    // hand-over, updates stop; the thread runs on real time.
    for (int waits = 0; App().mUpdateCount < untilUpdate && waits < 20000;) {
      if (RunUpdates(1)) {
        // The cursor thread's work (off in tests): the drawn pointer follows
        // the recorded mouse, as the live one follows the player's.
        App().CursorThreadStep();
        continue;
      }
      if (ExitCode() || App().mShutdown) break;
      ++waits;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const Outcome end = Note();
    // The recorded close comes next and ends the replay where the recording ended.
    for (int pumps = 0; !App().mShutdown && pumps < 100; ++pumps) RunUpdates(1);
    EXPECT_TRUE(App().mShutdown) << "the replay did not close as the recording did";
    EXPECT_EQ(App().mUpdateCount, untilUpdate);
    return end;
  }

  Outcome Note() {
    Outcome o;
    o.mUpdate = App().mUpdateCount;
    Kiln::LevelState* level = App().mBoard != nullptr ? App().mBoard->mLevel.get() : nullptr;
    if (level != nullptr) {
      o.mMoney = level->mMoney;
      o.mLevelTick = level->mTick;
      o.mLitBurners = LitBurners();
    }
    const platform::CapturedFrame frame = PresentFrame();
    uint64_t hash = 1469598103934665603ull;  // FNV-1a over the presented pixels
    for (uint32_t pixel : frame.pixels) hash = (hash ^ pixel) * 1099511628211ull;
    o.mFrameHash = hash;
    return o;
  }
};

TEST(RecordedPlayTest, APlayedBackLevelEndsAsRecorded) {
  testsupport::TempDir demos;
  const std::string file = (demos.Path() / "level.dmo").string();
  Outcome recorded, replayed;
  {
    Session session;
    if (!session.UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    ASSERT_TRUE(session.Begin("-record", file));
    recorded = session.Record(1200);
  }
  ASSERT_FALSE(testing::Test::HasFailure());
  EXPECT_GT(recorded.mLitBurners, 0) << "the recording played nothing";
  {
    Session session;
    session.UseGeneratedData();
    ASSERT_TRUE(session.Begin("-play", file));
    replayed = session.Replay(recorded.mUpdate);
    EXPECT_FALSE(session.App().mDemoFailed) << session.App().mDemoError;
  }
  EXPECT_EQ(replayed, recorded);
}

}  // namespace
