// The demo event stream: the bits of each encoding, a scripted run recorded and
// replayed against recording widgets, outside answers taken from the stream
// without touching the world, the fixed answers after the window was closed,
// and a replay that drifts or ends inside an event stopping with a clear error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DemoStream.h"
#include "support/AppFixture.h"
#include "support/BitStrings.h"
#include "support/RecordingWidget.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"

namespace {

using platform::InputEvent;
using testsupport::AppFixture;
using testsupport::EventLog;
using testsupport::RecordingWidget;
using testsupport::TempDir;

using testsupport::Bits;
using testsupport::Field;

class DemoEncodingTest : public AppFixture {
 protected:
  // Nothing recorded here is meant for a file.
  void TearDown() override { App().Demo().mRecordingDemo = false; }
  void SetUp() override {
    App().Demo().mRecordingDemo = true;
    App().Demo().SetPointer({100, 100});
  }
  std::string Take() {
    std::string bits = Bits(App().Demo().mDemoBuffer);
    App().Demo().mDemoBuffer.Clear();
    return bits;
  }
};

TEST_F(DemoEncodingTest, EachEventHasItsBits) {
  auto& app = App();
  app.mUpdateCount = 1;
  app.Demo().RecordInput(InputEvent::MouseMove(103, 98), true);
  EXPECT_EQ(Take(),
            "1000"
            "1"
            "0" +
                Field(3, 6) + Field(62, 6));

  app.Demo().RecordInput(InputEvent::MouseMove(143, 98), true);
  EXPECT_EQ(Take(),
            "0000"
            "0" +
                Field(0, 5) + Field(143, 12) + Field(98, 12));

  app.Demo().RecordInput(InputEvent::ButtonDown(platform::kClickLeft, 143, 98), true);
  EXPECT_EQ(Take(),
            "0000"
            "1"
            "1"
            "1" +
                Field(1, 3));
  app.Demo().RecordInput(InputEvent::ButtonUp(platform::kClickRight, 143, 98), true);
  EXPECT_EQ(Take(),
            "0000"
            "1"
            "1"
            "0" +
                Field(static_cast<uint32_t>(-1), 3));
  app.Demo().RecordInput(InputEvent::ButtonDown(platform::kClickRightDouble, 143, 98), true);
  EXPECT_EQ(Take(),
            "0000"
            "1"
            "1"
            "1" +
                Field(static_cast<uint32_t>(-2), 3));

  // 40 quiet updates: two fillers of 15, then the key with the remaining 10.
  app.mUpdateCount = 41;
  app.Demo().RecordInput(InputEvent::KeyDown('A'), true);
  const std::string filler =
      "1111"
      "0" +
      Field(31, 5);
  EXPECT_EQ(Take(), filler + filler + Field(10, 4) + "0" + Field(3, 5) + Field('A', 8));

  app.Demo().RecordInput(InputEvent::Char(0xE9), true);
  EXPECT_EQ(Take(),
            "0000"
            "0" +
                Field(5, 5) + "0" + Field(0xE9, 8));
  app.Demo().RecordInput(InputEvent::Wheel(-240), true);
  EXPECT_EQ(Take(),
            "0000"
            "0" +
                Field(21, 5) + Field(static_cast<uint32_t>(-2), 8));
  app.Demo().RecordInput(InputEvent::Sized(platform::SizeKind::Minimized), true);
  EXPECT_EQ(Take(),
            "0000"
            "0" +
                Field(2, 5) + Field(1, 8));
  // Events that are not input write nothing.
  app.Demo().RecordInput(InputEvent::Of(platform::EventKind::Timer), true);
  app.Demo().RecordInput(InputEvent::Moved(0, 0), true);
  EXPECT_EQ(Take(), "");
}

TEST_F(DemoEncodingTest, PositionsOutsideTwelveBitsAreClamped) {
  App().Demo().RecordInput(InputEvent::MouseMove(-50, 5000), true);
  EXPECT_EQ(Take(),
            "0000"
            "0" +
                Field(0, 5) + Field(0, 12) + Field(4095, 12));
  EXPECT_EQ(App().Demo().Pointer().mX, 0);
  EXPECT_EQ(App().Demo().Pointer().mY, 4095);
  // Steps go on from the clamped point and stay inside it, so the replay follows them.
  const InputEvent handled = App().Demo().RecordInput(InputEvent::MouseMove(-3, 4090), true);
  EXPECT_EQ(Take(),
            "0000"
            "1"
            "0" +
                Field(0, 6) + Field(static_cast<uint32_t>(-5), 6));
  EXPECT_EQ(handled.x, 0);
  EXPECT_EQ(handled.y, 4090);
}

// A run under the virtual clock: input and outside queries recorded, then the
// recording played back to the same widget calls at the same update numbers.
class DemoReplayTest : public AppFixture {
 protected:
  struct Run {
    std::vector<std::string> log;
    int updates = 0;
  };

  void SetUp() override {
    Desktop().SetProductVersion("v. 1.0.8");
    mDir.Write("save.dat", "saved bytes");
    Platform().Settings().SetAppKey("Quillmoor\\Emberdish2");
    Platform().Settings().Write("SOFTWARE\\Quillmoor\\Emberdish2", "Level", platform::Value::Dword(7));
    Desktop().SetClipboardText("recorded clipboard");
  }

  // Starts the application with the command line and runs the script.
  Run RunApp(const std::string& mode) {
    mApp.reset();
    mApp = std::make_unique<testsupport::TestApp>(*mPlatform);
    mApp->mCursorThreadEnabled = false;
    mApp->mRegKey = "Quillmoor\\Emberdish2";
    platform::ProcessFacts facts;
    facts.commandLine = "game " + mode + " -demofile=" + mDir.File("run.dmo");
    Desktop().SetProcess(facts);
    Run run;
    EventLog log;
    RecordingWidget widget("w", &log, 0, 0, 640, 480);
    widget.mWantsFocus = true;
    widget.mOnUpdate = [&] {
      // Outside queries at fixed updates of the run.
      const int u = App().mUpdateCount;
      if (u == 30) log.Add("clipboard " + App().ReadClipboardText());
      if (u == 31) {
        Kiln::Buffer b;
        log.Add(std::string("read ") + (App().ReadBufferFromFile(mDir.File("save.dat"), &b) ? "yes " : "no ") +
                std::string(b.mData.begin(), b.mData.end()));
        log.Add(std::string("exists ") + (App().FileExists(mDir.File("missing.dat")) ? "yes" : "no"));
        log.Add(std::string("write ") +
                (App().WriteBytesToFile(mDir.File("out/new.dat"), reinterpret_cast<const uint8_t*>("abc"), 3) ? "yes"
                                                                                                              : "no"));
        int32_t level = 0;
        log.Add("level " + std::string(App().RegistryReadInteger("Level", &level) ? std::to_string(level) : "none"));
      }
    };
    InitAndRun();
    App().mWidgetManager->AddChild(&widget);
    App().mWidgetManager->SetFocusWidget(&widget);
    if (mode == "-record") {
      const uint32_t t = Clock().NowMs();
      Windows().PushAt(t + 50, InputEvent::MouseMove(200, 150));
      Windows().PushAt(t + 60, InputEvent::MouseMove(205, 148));
      Windows().PushAt(t + 100, InputEvent::ButtonDown(1, 205, 148));
      Windows().PushAt(t + 130, InputEvent::ButtonUp(1, 205, 148));
      Windows().PushAt(t + 400, InputEvent::KeyDown('Q'));
      Windows().PushAt(t + 410, InputEvent::Char('q'));
      Windows().PushAt(t + 420, InputEvent::Wheel(-240));
      Windows().PushAt(t + 600, InputEvent::Of(platform::EventKind::Close));
    }
    RunFor(2000);
    for (const std::string& line : log.Lines()) {
      // Hover lines depend on the live mouse-in-window watch, which a replay does not run.
      if (line.find("MouseEnter") == std::string::npos && line.find("MouseLeave") == std::string::npos &&
          line.find("Update") == std::string::npos && line.find("Draw") == std::string::npos)
        run.log.push_back(line);
    }
    run.updates = App().mUpdateCount;
    App().mWidgetManager->RemoveChild(&widget);
    return run;
  }

  TempDir mDir;
};

TEST_F(DemoReplayTest, AReplayMakesTheSameCallsAtTheSameUpdatesWithoutTouchingTheWorld) {
  Run recorded = RunApp("-record");
  ASSERT_TRUE(App().mShutdown);
  mApp.reset();  // writes the file
  ASSERT_GT(recorded.updates, 40);
  EXPECT_NE(std::find(recorded.log.begin(), recorded.log.end(), "clipboard recorded clipboard"), recorded.log.end());

  // The world changes before the replay; the replay must not see it or change it.
  Desktop().SetClipboardText("changed");
  mDir.Write("save.dat", "other bytes");
  mDir.Write("missing.dat", "now here");
  std::filesystem::remove_all(mDir.File("out"));
  Platform().Settings().Write("SOFTWARE\\Quillmoor\\Emberdish2", "Level", platform::Value::Dword(9));
  const int settingsWrites = Platform().Settings().WriteCount();

  Run replayed = RunApp("-play");
  EXPECT_FALSE(App().Demo().Failed()) << App().Demo().Error();
  EXPECT_TRUE(App().mShutdown);  // the recorded close
  EXPECT_EQ(replayed.log, recorded.log);
  EXPECT_EQ(replayed.updates, recorded.updates);
  EXPECT_EQ(Desktop().ClipboardContents(), "changed");
  EXPECT_FALSE(std::filesystem::exists(mDir.File("out/new.dat")));
  // Only the start-up mark of a run in progress, written before the command line is read.
  EXPECT_EQ(Platform().Settings().WriteCount(), settingsWrites + 1);
}

TEST_F(DemoReplayTest, LiveInputDuringPlaybackIsIgnored) {
  RunApp("-record");
  mApp.reset();
  // A click and a key of the person watching the replay.
  Windows().PushAt(Clock().NowMs() + 120, InputEvent::ButtonDown(1, 10, 10));
  Windows().PushAt(Clock().NowMs() + 121, InputEvent::KeyDown('Z'));
  Run replayed = RunApp("-play");
  for (const std::string& line : replayed.log) {
    EXPECT_EQ(line.find("10,10"), std::string::npos) << line;
    EXPECT_EQ(line.find("KeyDown 90"), std::string::npos) << line;
  }
}

// A session ended from outside (SIGTERM, log-out) while a replay runs is not
// in the recording: the replay stops reading its stream without calling the
// way out's writes a drift, and the player's settings stay as they were.
TEST_F(DemoReplayTest, TheSessionEndingDuringPlaybackIsNoDrift) {
  RunApp("-record");
  mApp.reset();
  const int settingsWrites = Platform().Settings().WriteCount();
  Windows().PushAt(Clock().NowMs() + 300, InputEvent::Of(platform::EventKind::EndSession));
  RunApp("-play");
  EXPECT_TRUE(App().mShutdown);
  EXPECT_FALSE(App().Demo().Failed()) << App().Demo().Error();
  EXPECT_EQ(Platform().Settings().WriteCount(), settingsWrites + 1);
}

class DemoPlaybackTest : public AppFixture {
 protected:
  // Nothing recorded here is meant for a file.
  void TearDown() override { App().Demo().mRecordingDemo = false; }
  void SetUp() override {
    InitAndRun();
    DrainMessages();
  }
  void Play() {
    App().Demo().mPlayingDemo = true;
    App().Demo().Reader().Rewind();
    App().mUpdateCount = 0;
  }
  void Record() {
    App().Demo().mRecordingDemo = true;
    App().Demo().mDemoBuffer.Clear();
    App().mUpdateCount = 0;
  }
};

TEST_F(DemoPlaybackTest, AfterTheUserClosesTheWindowTheAnswersAreFixed) {
  Record();
  std::string recorded = "x";
  App().SyncDemoString(recorded);
  Play();
  App().Demo().mRecordingDemo = false;
  App().Demo().mUserClosedWindow = true;
  Kiln::Buffer b;
  b.WriteByte(5);
  std::string text = "kept";
  bool flag = true;
  App().mRegKey = "K";
  int32_t v;
  EXPECT_TRUE(App().RegistryWriteInteger("A", 1));
  EXPECT_FALSE(App().RegistryReadInteger("A", &v));
  EXPECT_TRUE(App().FileExists("nowhere"));
  EXPECT_FALSE(App().ReadBufferFromFile("nowhere", &b));
  EXPECT_TRUE(App().WriteBytesToFile("nowhere/x", nullptr, 0));
  App().Demo().SyncBuffer(b);
  App().SyncDemoString(text);
  App().SyncDemoBool(flag);
  EXPECT_EQ(b.GetDataLen(), 1);
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(flag);
  EXPECT_EQ(App().Demo().mDemoBuffer.mReadBitPos, 0);
}

TEST_F(DemoPlaybackTest, AReadOutsideTheDemoNeitherWritesNorTakesAnEvent) {
  TempDir dir;
  dir.Write("f", "bytes");
  Record();
  Kiln::Buffer b;
  EXPECT_TRUE(App().ReadBufferFromFile(dir.File("f"), &b, true));
  EXPECT_EQ(App().Demo().mDemoBuffer.GetDataLen(), 0);
  Play();
  App().Demo().mRecordingDemo = false;
  EXPECT_TRUE(App().ReadBufferFromFile(dir.File("f"), &b, true));
  EXPECT_EQ(std::string(b.mData.begin(), b.mData.end()), "bytes");
  EXPECT_EQ(App().Demo().mDemoBuffer.mReadBitPos, 0);
  EXPECT_FALSE(App().Demo().Failed());
}

TEST_F(DemoPlaybackTest, ADriftedReplayStopsWithAClearError) {
  Record();
  App().mRegKey = "K";
  App().RegistryWriteInteger("A", 1);
  App().Demo().mRecordingDemo = false;
  Play();
  bool flag = false;
  App().SyncDemoBool(flag);  // the recording has a settings write here
  EXPECT_TRUE(App().Demo().Failed());
  EXPECT_TRUE(App().mShutdown);
  EXPECT_NE(App().Demo().Error().find("drifted"), std::string::npos) << App().Demo().Error();
  ASSERT_FALSE(Desktop().MessageBoxes().empty());
  EXPECT_EQ(Desktop().MessageBoxes().back().text, App().Demo().Error());
  // Scripts see the failure in the exit status.
  EXPECT_EQ(App().ExitCode(), Kiln::KilnAppBase::kExitReplayFailed);
  EXPECT_NE(App().ExitCode(), 0);
}

TEST_F(DemoPlaybackTest, AStreamCutInsideAnEventEndsPlaybackInsteadOfStalling) {
  Record();
  std::string text(40, 'x');
  App().SyncDemoString(text);
  App().Demo().mRecordingDemo = false;
  App().Demo().mDemoBuffer.mData.resize(10);  // the count says more than is left
  App().Demo().mDemoBuffer.mWrittenBits = 80;
  Play();
  std::string replayed = "live";
  App().SyncDemoString(replayed);
  EXPECT_TRUE(App().Demo().Failed());
  EXPECT_NE(App().Demo().Error().find("ends inside an event"), std::string::npos) << App().Demo().Error();
  EXPECT_TRUE(App().mShutdown);
}

TEST_F(DemoPlaybackTest, UpdatesWaitForTheRecordedEndOfLoading) {
  // Recorded: loading finished at update 5, then the run went on to update 20.
  Record();
  App().mUpdateCount = 5;
  App().Demo().Long(Kiln::DEMO_LOADING_DONE);
  App().mUpdateCount = 20;
  App().Demo().Long(Kiln::DEMO_FILLER);
  App().Demo().mRecordingDemo = false;
  Play();
  App().mLoadingThreadStarted = true;  // the live loading thread is slower
  RunFor(500);
  EXPECT_EQ(App().mUpdateCount, 5);
  EXPECT_EQ(App().mLoadingFinishedCalls, 0);
  App().mLoadingThreadCompleted = true;
  RunFor(500);
  EXPECT_EQ(App().mLoadingFinishedCalls, 1);
  // The recording ends at 20: the replay waits there.
  EXPECT_EQ(App().mUpdateCount, 20);
  EXPECT_FALSE(App().Demo().Failed());
}

}  // namespace
