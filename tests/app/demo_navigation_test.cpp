// The playback keys and the times of the navigation: speed, pause, single step,
// seeks before the end, the sound toggle, marker texts and typed jump times.
#include <gtest/gtest.h>

#include "app/DemoNavigation.h"
#include "support/AppFixture.h"

namespace {

using testsupport::AppFixture;

class DemoNavigationTest : public AppFixture {
 protected:
  void SetUp() override {
    // The replay state is set only after the start, so the application starts up as in normal
    // play. At 10 ms an update, the 30000 updates are a five-minute replay.
    InitAndRun();
    App().mPlayingDemo = true;
    App().mDemoLength = 30000;
  }
};

TEST_F(DemoNavigationTest, KeysSteerTheReplay) {
  auto& app = App();
  for (char c : std::string("+++")) app.DemoPlaybackKey(c);
  // Each plus multiplies the speed by 1.5: from 1.0 to 1.5, 2.25 and 3.375. The equals sign then
  // goes straight back to 1.0.
  EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, 3.375);
  app.DemoPlaybackKey('=');
  EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, 1.0);
  app.DemoPlaybackKey('p');
  EXPECT_TRUE(app.mPaused);
  app.DemoPlaybackKey('P');
  EXPECT_FALSE(app.mPaused);
  app.mUpdateCount = 77;
  app.DemoPlaybackKey('n');
  // A single step is a seek to the update after the current one, 77 + 1 = 78, with a flag that
  // marks it as a step.
  EXPECT_EQ(app.mDemoSeekTarget, 78);
  EXPECT_TRUE(app.mDemoSingleStep);
  struct Case {
    char key;
    int target;
  };
  // The keys 4 to 7 seek to 60, 70, 80 and 90 percent of the length, so 4 gives 18000 of 30000.
  // The keys 8 and 9 stop 1000 and 500 updates short of the end, and 0 goes to the end itself.
  for (Case c : {Case{'0', 30000}, Case{'4', 18000}, Case{'5', 21000}, Case{'6', 24000}, Case{'7', 27000},
                 Case{'8', 29000}, Case{'9', 29500}}) {
    app.DemoPlaybackKey(c.key);
    EXPECT_EQ(app.mDemoSeekTarget, c.target) << c.key;
  }
  app.DemoPlaybackKey('M');
  EXPECT_TRUE(app.mDemoRunToEnd);
}

TEST_F(DemoNavigationTest, TypedCharactersReachTheControlsNotTheQueue) {
  App().WindowProc(platform::InputEvent::Char('+'));
  EXPECT_DOUBLE_EQ(App().mUpdateMultiplier, 1.5);
  // During a replay the character is acted on inside WindowProc itself. Were it queued as well, it
  // would be handled a second time or reach the widgets.
  EXPECT_TRUE(App().mMessageQueue.empty());
}

TEST_F(DemoNavigationTest, TheSoundToggleRestoresBothVolumesExactly) {
  App().SetMusicVolume(0.6);
  App().SetSfxVolume(0.35);
  // Playback starts with the recorded display mode and remembers the volumes.
  App().WriteDemoLongEvent(23);
  // The byte written after the flag is the one that comes back as mRecordedRefreshRate, so these
  // writes must keep their order and come before playback starts.
  App().mDemoBuffer.WriteBool(true);
  App().mDemoBuffer.WriteByte(60);
  App().StartDemoPlayback();
  EXPECT_EQ(App().mRecordedRefreshRate, 60);
  EXPECT_DOUBLE_EQ(App().mSavedMusicVolume, 0.6);
  App().DemoPlaybackKey('s');
  EXPECT_EQ(App().GetMusicVolume(), 0.0);
  EXPECT_EQ(App().GetSfxVolume(), 0.0);
  App().DemoPlaybackKey('S');
  // Compared exactly, unlike the multipliers: the toggle must give back the stored numbers
  // themselves, not values worked out again.
  EXPECT_EQ(App().GetMusicVolume(), 0.6);
  EXPECT_EQ(App().GetSfxVolume(), 0.35);
  // Ending the replay keeps the volumes.
  App().Shutdown();
  EXPECT_EQ(App().GetMusicVolume(), 0.6);
}

TEST(DemoNavigationTimes, MarkerTextsAndJumpTimes) {
  // The marker shows the time left, not the time passed: 30000 - 2000 = 28000 updates of 10 ms are
  // 280 seconds, or 4:40. In the next case 400000 updates are 4000 seconds, which runs into the
  // hours.
  EXPECT_EQ(Kiln::FormatDemoMarker("boss", 2000, 30000, 10), "boss (00:04:40)");
  EXPECT_EQ(Kiln::FormatDemoMarker("long", 0, 400000, 10), "long (01:06:40)");
  EXPECT_EQ(Kiln::ParseDemoJumpSeconds("1:30"), 90);
  EXPECT_EQ(Kiln::ParseDemoJumpSeconds("2:00:00"), 7200);
  // A part that is not a number counts as zero, so only the five seconds remain.
  EXPECT_EQ(Kiln::ParseDemoJumpSeconds("x:5"), 5);
  // A jump time counts back from the end. Ten seconds are 1000 updates, which gives 29000, and the
  // target lies another 100 updates, one second, before that.
  EXPECT_EQ(Kiln::DemoJumpTarget("0:10", 30000, 10), 28900);
}

}  // namespace
