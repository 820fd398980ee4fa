// The debug keys and the developer overlays: the corner overlay drawn onto the
// presented frame only while it is on, the frame-rate count, the overlay modes,
// the demo time left, the loop's speed and step keys, the video statistics, and
// screenshots and dumps from the keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Common.h"
#include "app/KilnAppBaseMessages.h"
#include "app/PerfTimer.h"
#include "display/DDInterface.h"
#include "support/AppFixture.h"
#include "support/RecordingWidget.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"

namespace {

using platform::InputEvent;
using testsupport::AppFixture;
namespace fs = std::filesystem;

class DeveloperKeysTest : public AppFixture {
 protected:
  void SetUp() override {
    // The global folder is saved before the application starts and pointed at the temporary
    // directory afterwards, so the screenshots and dumps of these tests land there. TearDown puts
    // the old value back for the tests that follow.
    mSavedFolder = Kiln::gAppDataFolder;
    InitAndRun();
    Kiln::gAppDataFolder = mDir.Path().string() + "/";
    App().mLoadingFinishedCalled = true;
    mWidget = std::make_unique<testsupport::RecordingWidget>("screen", &mLog, 0, 0, 640, 480);
    // This blue is the background that CornerOfLastFrame counts as untouched, so the two must stay
    // in step.
    mWidget->mFill = Kiln::Color(0, 0, 255);
    App().mWidgetManager->AddChild(mWidget.get());
    App().mDebugKeysOn = true;
  }
  void TearDown() override {
    // The manager was given a plain pointer while the fixture owns the widget, so the widget is
    // taken out before it is destroyed.
    App().mWidgetManager->RemoveChild(mWidget.get());
    Kiln::gAppDataFolder = mSavedFolder;
  }

  // A key pressed with modifiers held, as the player presses it.
  void Press(int key, std::vector<int> modifiers = {}) {
    // The modifiers go down before the key and come up after it, so they are still held when the
    // key is handled. The queue is drained only once everything is pushed, and the key itself gets
    // no release.
    for (int m : modifiers) Windows().Push(InputEvent::KeyDown(m));
    Windows().Push(InputEvent::KeyDown(key));
    for (int m : modifiers) Windows().Push(InputEvent::KeyUp(m));
    DrainMessages();
  }
  // Pixels of the corner overlay's area in the last frame, by colour.
  struct Corner {
    int blue = 0, black = 0, white = 0;   // white: text pixels, grey or white
  };
  // Looks at a fixed area of 50 x 30 pixels, x from 580 to 629 and y from 440 to 469, so the three
  // counts can add up to 1500 at most. Pixels of other colours are not counted.
  Corner CornerOfLastFrame() {
    Corner c;
    const platform::CapturedFrame frame = Display().Frames().back();
    for (int y = 440; y < 470; ++y) {
      for (int x = 580; x < 630; ++x) {
        // The alpha byte is masked off so that the comparisons below depend on the colour alone.
        const uint32_t rgb = frame.RgbAt(x, y) & 0xFFFFFF;
        if (rgb == 0x0000FF) ++c.blue;
        if (rgb == 0) ++c.black;
        // Red must be above half and equal to blue. The blue background has no red and so can
        // never pass as text.
        if ((rgb >> 16) > 0x80 && (rgb >> 16) == (rgb & 0xFF)) ++c.white;   // grey to white: the text
      }
    }
    return c;
  }
  void RunFrames() {
    // A widget that is dirty at every update makes the application present new frames. The old
    // ones are cleared first, so the last frame is sure to show the present state of the overlay.
    mWidget->mOnUpdate = [this] { mWidget->MarkDirty(); };
    Display().ClearFrames();
    RunFor(200);
    ASSERT_FALSE(Display().Frames().empty());
  }

  testsupport::TempDir mDir;
  std::string mSavedFolder;
  testsupport::EventLog mLog;
  std::unique_ptr<testsupport::RecordingWidget> mWidget;
};

TEST_F(DeveloperKeysTest, TheCornerOverlayIsDrawnOntoTheFrameOnlyWhileItIsOn) {
  RunFrames();
  Corner off = CornerOfLastFrame();
  // All 1500 pixels are background, so the overlay has left no trace in its area.
  EXPECT_EQ(off.blue, 50 * 30);

  Press(Kiln::VK_F3);
  EXPECT_TRUE(App().mShowFPS);
  RunFrames();
  Corner on = CornerOfLastFrame();
  // Lower bounds only, because the exact number of box and text pixels changes with the digits
  // shown.
  EXPECT_GT(on.black, 300);
  EXPECT_GT(on.white, 20);
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the measured rate open.
  EXPECT_EQ(App().mOverlays.mCornerText.rfind("FPS: ", 0), 0u);

  Press(Kiln::VK_F3);
  EXPECT_FALSE(App().mShowFPS);
  RunFrames();
  EXPECT_EQ(CornerOfLastFrame().blue, 50 * 30);
}

TEST_F(DeveloperKeysTest, WithoutTheDebugSwitchTheKeysReachTheWidgets) {
  App().mDebugKeysOn = false;
  Press(Kiln::VK_F3);
  Press(Kiln::VK_F11);
  EXPECT_FALSE(App().mShowFPS);
  EXPECT_FALSE(fs::exists(mDir.Path() / "_screenshots"));
  // Ctrl+Alt+D switches them on.
  Press('D', {Kiln::VK_CONTROL, Kiln::VK_MENU});
  // This combination has to work while the debug keys are off, as it is the way to turn them on.
  EXPECT_TRUE(App().mDebugKeysOn);
  Press(Kiln::VK_F11);
  EXPECT_TRUE(fs::exists(mDir.Path() / "_screenshots" / "image1.png"));
  // With Shift held the same key writes the image dump instead of a screenshot.
  Press(Kiln::VK_F11, {Kiln::VK_SHIFT});
  EXPECT_TRUE(fs::exists(mDir.Path() / "_dump" / "imagelist.html"));
}

TEST_F(DeveloperKeysTest, TheFrameRateReadsZeroAtOnceThenOncePerSecond) {
  Press(Kiln::VK_F3);
  std::vector<std::string> shown;
  const uint32_t start = Clock().NowMs();
  // 60 frames a second for 2.5 seconds.
  for (int frame = 0; frame <= 150; ++frame) {
    // The clock is moved to each frame's own time counted from the start, not by a fixed step, so
    // rounding does not add up: the frames fall at 16, 33 and 50 ms, and frame 60 at exactly 1000
    // ms.
    Clock().Advance(start + frame * 1000 / 60 - Clock().NowMs());
    App().UpdateDeveloperOverlays();
    // The text is drawn whenever the measurement restarts.
    if (App().mOverlays.mMeasureStart == Clock().NowMs()) shown.push_back(App().mOverlays.mCornerText);
  }
  // The measurement restarts at 0, 1000 and 2000 ms. The first has no frames to count yet, the
  // other two have 60 each, and the last half second completes no measurement.
  EXPECT_EQ(shown, (std::vector<std::string>{"FPS: 0", "FPS: 60", "FPS: 60"}));
}

TEST_F(DeveloperKeysTest, ShiftF3StepsTheModeAndKeepsTheOverlayOn) {
  App().mWidgetManager->mMouseX = 123;
  App().mWidgetManager->mMouseY = 45;
  std::vector<int> modes;
  for (int i = 0; i < 3; ++i) {
    Press(Kiln::VK_F3, {Kiln::VK_SHIFT});
    EXPECT_TRUE(App().mShowFPS);
    modes.push_back(App().mShowFPSMode);
  }
  // There are two modes, so the step wraps from 1 to 0. The first press both turns the overlay on
  // and steps the mode.
  EXPECT_EQ(modes, (std::vector<int>{1, 0, 1}));
  App().UpdateDeveloperOverlays();
  // Mode 1 shows the mouse position in place of the frame rate.
  EXPECT_EQ(App().mOverlays.mCornerText, "123,45");
}

TEST_F(DeveloperKeysTest, TheDemoTimeLeftIsRefreshedByTheMultiplier) {
  App().mShowFPS = true;
  App().mPlayingDemo = true;
  App().mUpdateMultiplier = 2.0;
  App().mDemoLength = 3725 * 100 + 50;   // 1 h 2 min 5 s and half a second
  App().mUpdateCount = 0;
  int redraws = 0;
  // Left empty at first so that a draw at any clock time, even 0, counts as the first one.
  std::optional<uint32_t> last;
  for (int step = 0; step < 20; ++step) {
    App().UpdateDeveloperOverlays();
    // The time of the draw is compared, not the text: mUpdateCount stays at 0, so every redraw
    // gives the same text.
    if (App().mOverlays.mLastDemoTimeDraw != last) ++redraws;
    last = App().mOverlays.mLastDemoTimeDraw;
    Clock().Advance(100);
  }
  App().mPlayingDemo = false;
  EXPECT_EQ(App().mOverlays.mDemoTimeText, "01:02:05");
  // A multiplier of 2 halves the refresh interval of one second to 500 ms. The twenty steps of 100
  // ms cover 0 to 1900 ms, which holds four redraws.
  EXPECT_EQ(redraws, 4);   // at 0, 500, 1000 and 1500 ms
}

TEST_F(DeveloperKeysTest, F10KeysSetTheSpeedAndTheSingleStep) {
  App().mUpdateMultiplier = 1.5;
  Press(Kiln::VK_F10, {Kiln::VK_CONTROL});
  EXPECT_EQ(App().mUpdateMultiplier, 0.25);
  Press(Kiln::VK_F10, {Kiln::VK_CONTROL});
  // The second press goes to normal speed, not back to the 1.5 that was set before the first.
  EXPECT_EQ(App().mUpdateMultiplier, 1.0);

  Press(Kiln::VK_F10);
  EXPECT_EQ(App().mStepMode, 1);
  const int before = App().mUpdateCount;
  RunFor(200);
  // In 200 ms the loop would otherwise make about twenty updates. The check after Shift+F10 asks
  // for more than ten, which leaves room for timing.
  EXPECT_EQ(App().mUpdateCount, before + 1);   // one step, then paused
  Press(Kiln::VK_F10, {Kiln::VK_SHIFT});
  EXPECT_EQ(App().mStepMode, 0);
  RunFor(200);
  EXPECT_GT(App().mUpdateCount, before + 10);
}

TEST_F(DeveloperKeysTest, F8ShowsTheVideoStatistics) {
  Press(Kiln::VK_F8);
  std::vector<platform::FakeDesktop::MessageBoxCall> boxes = Desktop().MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Video Stats");
  const std::string& text = boxes[0].text;
  // The expected start ends just before the number of images, which depends on what the
  // application has loaded.
  EXPECT_EQ(text.rfind("3D-Mode is Off (3D is Unsupported on this system)\r\n\r\nNum Images: ", 0), 0u) << text;
  EXPECT_NE(text.find("\r\nVideo Memory: "), std::string::npos);
  EXPECT_NE(text.find("/262,144 KB\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Texture Memory: 0 KB\r\nA8R8G8B8: 0 - 0 KB\r\nA4R4G4B4: 0 - 0 KB\r\nR5G6B5: 0 - 0 KB\r\n"
                      "Palette8: 0 - 0 KB\r\n"),
            std::string::npos);
  // Textures counted by format, and no video memory without a display device.
  App().mTextureUsage = [](Kiln::MemoryImage*) { return Kiln::KilnAppBase::TextureUsage{4, 2048}; };
  App().mDisplay->mDD = false;
  const std::string noDevice = App().GetVideoStatsText();
  // Switched back at once, so that the rest of the test and the teardown find the display as they
  // left it.
  App().mDisplay->mDD = true;
  const int images = static_cast<int>(App().RegisteredImages().size());
  EXPECT_NE(noDevice.find("Video Memory: 0/0 KB\r\n"), std::string::npos);
  EXPECT_NE(noDevice.find(Kiln::StrFormat("R5G6B5: %d - %s KB", images, Kiln::FormatThousands(2 * images).c_str())),
            std::string::npos);
}

TEST_F(DeveloperKeysTest, AltRCountsAsAReloadAndClicks) {
  ASSERT_EQ(App().mDebugClickSound, nullptr);
  // R alone is no debug key. The click sound is still missing after it and appears only with Alt
  // held.
  Press('R');
  EXPECT_EQ(App().mDebugClickSound, nullptr);
  Press('R', {Kiln::VK_MENU});
  EXPECT_NE(App().mDebugClickSound, nullptr);
}

TEST_F(DeveloperKeysTest, F2RunsTheProfilerAndShowsItsResults) {
  Press(Kiln::VK_F2);
  EXPECT_TRUE(Kiln::IsProfiling());
  Press(Kiln::VK_F2);
  EXPECT_FALSE(Kiln::IsProfiling());
  // One box after two presses: starting the profiler shows nothing, and stopping it shows the
  // results.
  ASSERT_EQ(Desktop().MessageBoxes().size(), 1u);
  EXPECT_EQ(Desktop().MessageBoxes()[0].caption, "Perf Results");
}

}  // namespace
