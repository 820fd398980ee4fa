// The playback keys and the times of the navigation: speed, pause, single step,
// seeks before the end, the sound toggle, marker texts and typed jump times, and
// the two navigation windows driven by live input while the replay holds.
#include <gtest/gtest.h>

#include "app/DemoNavigation.h"
#include "app/DemoStream.h"
#include "support/AppFixture.h"
#include "widgets/DialogButton.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"
#include "widgets/WidgetManager.h"

namespace {

using platform::InputEvent;
using testsupport::AppFixture;

class DemoNavigationTest : public AppFixture {
 protected:
  void SetUp() override {
    InitAndRun();
    App().Demo().mPlayingDemo = true;
    App().Demo().mDemoLength = 30000;
  }
};

TEST_F(DemoNavigationTest, KeysSteerTheReplay) {
  auto& app = App();
  for (char c : std::string("+++")) app.DemoPlaybackKey(c);
  EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, 3.375);
  app.DemoPlaybackKey('=');
  EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, 1.0);
  app.DemoPlaybackKey('p');
  EXPECT_TRUE(app.mPaused);
  app.DemoPlaybackKey('P');
  EXPECT_FALSE(app.mPaused);
  app.mUpdateCount = 77;
  app.DemoPlaybackKey('n');
  EXPECT_EQ(app.Demo().mDemoSeekTarget, 78);
  EXPECT_TRUE(app.Demo().mDemoSingleStep);
  struct Case {
    char key;
    int target;
  };
  for (Case c : {Case{'0', 30000}, Case{'4', 18000}, Case{'5', 21000}, Case{'6', 24000}, Case{'7', 27000},
                 Case{'8', 29000}, Case{'9', 29500}}) {
    app.DemoPlaybackKey(c.key);
    EXPECT_EQ(app.Demo().mDemoSeekTarget, c.target) << c.key;
  }
  app.DemoPlaybackKey('M');
  EXPECT_TRUE(app.Demo().mDemoRunToEnd);
}

TEST_F(DemoNavigationTest, TypedCharactersReachTheControlsNotTheQueue) {
  App().WindowProc(platform::InputEvent::Char('+'));
  EXPECT_DOUBLE_EQ(App().mUpdateMultiplier, 1.5);
  EXPECT_TRUE(App().Window().Queue().empty());
}

TEST_F(DemoNavigationTest, TheSoundToggleRestoresBothVolumesExactly) {
  App().SetMusicVolume(0.6);
  App().SetSfxVolume(0.35);
  // Playback starts with the recorded display mode and remembers the volumes.
  App().Demo().Long(23);
  App().Demo().mDemoBuffer.WriteBool(true);
  App().Demo().mDemoBuffer.WriteByte(60);
  App().StartDemoPlayback();
  EXPECT_EQ(App().RecordedRefreshRate(), 60);
  EXPECT_DOUBLE_EQ(App().Levels().SavedMusic(), 0.6);
  App().DemoPlaybackKey('s');
  EXPECT_EQ(App().GetMusicVolume(), 0.0);
  EXPECT_EQ(App().GetSfxVolume(), 0.0);
  App().DemoPlaybackKey('S');
  EXPECT_EQ(App().GetMusicVolume(), 0.6);
  EXPECT_EQ(App().GetSfxVolume(), 0.35);
  // Ending the replay keeps the volumes.
  App().Shutdown();
  EXPECT_EQ(App().GetMusicVolume(), 0.6);
}

TEST(DemoNavigationTimes, MarkerTextsAndJumpTimes) {
  EXPECT_EQ(Kiln::FormatDemoMarker("boss", 2000, 30000, 10), "boss (00:04:40)");
  EXPECT_EQ(Kiln::FormatDemoMarker("long", 0, 400000, 10), "long (01:06:40)");
  EXPECT_EQ(Kiln::ParseDemoJumpSeconds("1:30"), 90);
  EXPECT_EQ(Kiln::ParseDemoJumpSeconds("2:00:00"), 7200);
  EXPECT_EQ(Kiln::ParseDemoJumpSeconds("x:5"), 5);
  EXPECT_EQ(Kiln::DemoJumpTarget("0:10", 30000, 10), 28900);
}

// A replay of 400 updates whose loading finished at once and that holds no
// input; the person watching it steers through the windows.
class DemoNavigationWindowsTest : public AppFixture {
 protected:
  void SetUp() override {
    InitAndRun();
    DrainMessages();
    auto& app = App();
    app.mRegKey = "Quillmoor\\Emberdish2";
    Platform().Settings().SetAppKey("Quillmoor\\Emberdish2");
    app.Demo().mRecordingDemo = true;
    app.Demo().Long(Kiln::DEMO_LOADING_DONE);
    app.mUpdateCount = 400;
    app.Demo().Long(Kiln::DEMO_FILLER);
    app.Demo().mRecordingDemo = false;
    app.Demo().mPlayingDemo = true;
    app.Demo().Reader().Rewind();
    app.mUpdateCount = 0;
    app.mLoadingThreadStarted = true;
    app.mLoadingThreadCompleted = true;
    app.Demo().mDemoLength = 400;
    app.Demo().mDemoMarkers = {{"start", 1}, {"boss", 200}, {"end", 380}};
    RunFor(500);
    ASSERT_GT(app.mUpdateCount, 20);
  }
  void TearDown() override { App().Demo().mPlayingDemo = false; }
  void Live(const InputEvent& e) {
    App().WindowProc(e);
    RunFor(30);
  }
  std::optional<std::string> StoredJumpTime() {
    platform::Value v;
    if (!Platform().Settings().Read("SOFTWARE\\Quillmoor\\Emberdish2", Kiln::kDemoJumpTimeValue, 4096, &v)) {
      return std::nullopt;
    }
    EXPECT_EQ(v.type, platform::ValueType::String);
    return std::string(v.bytes.begin(), v.bytes.end());
  }
};

TEST_F(DemoNavigationWindowsTest, TheMarkerListHoldsTheReplayAndSeeksToADoubleClickedMarker) {
  auto& app = App();
  Live(InputEvent::Char('L'));
  auto* window = dynamic_cast<Kiln::DemoMarkerListWindow*>(app.GetDialog(Kiln::DIALOG_DEMO_MARKER_LIST));
  ASSERT_NE(window, nullptr);
  // Only markers still ahead, with their time before the end.
  EXPECT_EQ(window->mList->mLines, (std::vector<std::string>{"boss (00:00:02)", "end (00:00:00)"}));

  // The replay holds: no update, no event taken; typed characters are the window's.
  const int held = app.mUpdateCount;
  const int readAt = app.Demo().mDemoBuffer.mReadBitPos;
  Live(InputEvent::Char('0'));
  Live(InputEvent::Char('l'));
  RunFor(500);
  EXPECT_EQ(app.mUpdateCount, held);
  EXPECT_EQ(app.Demo().mDemoBuffer.mReadBitPos, readAt);
  EXPECT_EQ(app.Demo().mDemoSeekTarget, 0);
  EXPECT_EQ(app.GetDialogCount(), 1);

  // A double click on "end" with the live mouse.
  Kiln::ListWidget* list = window->mList;
  const int lineHeight = (list->GetOptimalHeight() - 8) / list->GetLineCount();
  const Kiln::Point at = list->GetAbsolutePosition();
  const int x = at.mX + 20, y = at.mY + 4 + lineHeight + lineHeight / 2;
  Live(InputEvent::MouseMove(x, y));
  ASSERT_EQ(list->mHiliteIdx, 1);
  Live(InputEvent::ButtonDown(1, x, y));
  Live(InputEvent::ButtonUp(1, x, y));
  EXPECT_EQ(app.Demo().mDemoSeekTarget, 0);  // one click only selects
  EXPECT_EQ(list->mSelectIdx, 1);
  Live(InputEvent::ButtonDown(2, x, y));
  Live(InputEvent::ButtonUp(1, x, y));
  EXPECT_EQ(app.Demo().mDemoSeekTarget, 380);
  EXPECT_EQ(app.GetDialog(Kiln::DIALOG_DEMO_MARKER_LIST), nullptr);
  // Fast-forward to the marker, and the replay goes on.
  RunFor(100);
  EXPECT_GE(app.mUpdateCount, 380);
  EXPECT_FALSE(app.Demo().Failed());
}

TEST_F(DemoNavigationWindowsTest, JumpToTimeRemembersTheTextOutsideTheReplayAndSeeks) {
  auto& app = App();
  const std::string last("0:01\0", 5);
  Platform().Settings().Write("SOFTWARE\\Quillmoor\\Emberdish2", Kiln::kDemoJumpTimeValue,
                              platform::Value::String(last, false));
  const int readAt = app.Demo().mDemoBuffer.mReadBitPos;
  Live(InputEvent::Char('j'));
  auto* window = dynamic_cast<Kiln::DemoJumpToTimeWindow*>(app.GetDialog(Kiln::DIALOG_DEMO_JUMP_TO_TIME));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->mEdit->mText, "0:01");
  EXPECT_TRUE(window->mEdit->HasSelection());
  EXPECT_EQ(window->mButton1->mLabel, "Ok");

  // Typing replaces the old entry; Enter confirms: 2 s before the end, plus the
  // second the entry stands for.
  Live(InputEvent::Char('2'));
  EXPECT_EQ(window->mEdit->mText, "2");
  EXPECT_EQ(app.Demo().mDemoBuffer.mReadBitPos, readAt);  // the setting was not taken from the replay
  Live(InputEvent::KeyDown(13));
  EXPECT_EQ(app.Demo().mDemoSeekTarget, 100);
  EXPECT_EQ(StoredJumpTime(), std::string("2\0", 2));
  EXPECT_EQ(app.GetDialog(Kiln::DIALOG_DEMO_JUMP_TO_TIME), nullptr);
  EXPECT_FALSE(app.Demo().Failed());

  // Escape, and the Cancel button, change nothing.
  Live(InputEvent::Char('J'));
  Live(InputEvent::Char('7'));
  Live(InputEvent::KeyDown(27));
  EXPECT_EQ(app.GetDialog(Kiln::DIALOG_DEMO_JUMP_TO_TIME), nullptr);
  Live(InputEvent::Char('j'));
  window = dynamic_cast<Kiln::DemoJumpToTimeWindow*>(app.GetDialog(Kiln::DIALOG_DEMO_JUMP_TO_TIME));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->mEdit->mText, "2");
  Live(InputEvent::Char('7'));
  const Kiln::Point cancel = window->mButton2->GetAbsolutePosition();
  Live(InputEvent::MouseMove(cancel.mX + 5, cancel.mY + 5));
  Live(InputEvent::ButtonDown(1, cancel.mX + 5, cancel.mY + 5));
  Live(InputEvent::ButtonUp(1, cancel.mX + 5, cancel.mY + 5));
  EXPECT_EQ(app.GetDialog(Kiln::DIALOG_DEMO_JUMP_TO_TIME), nullptr);
  EXPECT_EQ(app.Demo().mDemoSeekTarget, 100);
  EXPECT_EQ(StoredJumpTime(), std::string("2\0", 2));
}

}  // namespace
