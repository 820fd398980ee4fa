// The developer aids alone, answering to a host of the test's own: what each
// debug key asks of the application, which text the corner overlay shows in
// each mode, the demo time left, and the outputs written through the file
// layer. The application lends only its display and frame.
#include "app/DeveloperAids.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/InputQueue.h"
#include "app/PerfTimer.h"
#include "display/DDInterface.h"
#include "files/FileUtils.h"
#include "files/ImageLib.h"
#include "graphics/MemoryImage.h"
#include "support/AppFixture.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"

namespace {

namespace fs = std::filesystem;

// Records what the aids ask and answers with what the test sets.
class ScriptedHost : public Kiln::DeveloperAidsHost {
 public:
  // A linear search through the keys the test lists as held; an empty list means no modifier is
  // down.
  bool KeyHeld(int key) const override {
    for (int k : mHeld)
      if (k == key) return true;
    return false;
  }
  void MousePosition(int* x, int* y) const override { *x = mMouseX, *y = mMouseY; }
  int ScreenWidth() const override { return 640; }
  int ScreenHeight() const override { return 480; }
  Kiln::DDInterface* Display() const override { return mDisplay; }
  Kiln::Image* ScreenImage() const override { return mScreen; }
  bool PlayingDemo() const override { return mPlayingDemo; }
  int DemoMillisecondsLeft() const override { return mDemoLeft; }
  double UpdateMultiplier() const override { return 1.0; }
  std::vector<Kiln::MemoryImage*> RegisteredImages() const override { return mImages; }
  Kiln::TextureUsage TextureUsageOf(Kiln::MemoryImage*) override { return {}; }
  int SoundCount() const override { return 3; }
  bool Is3DAccelerated() const override { return false; }
  bool Is3DAccelerationSupported() override { return true; }
  bool Is3DAccelerationRecommended() override { return false; }
  Kiln::TunedValues& Tuned() override { return *mTuned; }
  // Answers at once with IDOK and logs only the caption, so a box appears in the log at its place
  // among the other requests.
  int ShowMessageBox(const std::string&, const std::string& caption, unsigned) override {
    Note("box " + caption);
    return Kiln::IDOK;
  }
  void MarkAllDirty() override { Note("dirty"); }
  void ClearUpdateBacklog() override { Note("backlog"); }
  void ClearKeysDown() override { Note("keys cleared"); }
  void PlayDebugClick() override { Note("click"); }
  void Toggle3DAcceleration() override { Note("3d"); }
  void ToggleSlowMotion() override { Note("slow"); }
  void SetStepMode(int mode) override { Note("step " + std::to_string(mode)); }
  bool ReloadTunedValues() override {
    Note("reload");
    return mReloadChanges;
  }
  void TakeScreenshot() override { Note("screenshot"); }
  void DumpImages() override { Note("dump"); }

  // Joins the requests with ", " in the order they arrive, so one string comparison checks both
  // which requests were made and their order. An empty log means nothing was asked.
  void Note(const std::string& what) { mLog += (mLog.empty() ? "" : ", ") + what; }

  std::vector<int> mHeld;
  int mMouseX = 0, mMouseY = 0;
  Kiln::DDInterface* mDisplay = nullptr;
  Kiln::Image* mScreen = nullptr;
  bool mPlayingDemo = false;
  int mDemoLeft = 0;
  std::vector<Kiln::MemoryImage*> mImages;
  // Tuned() dereferences this, so a test that leads the aids there must point it at a live object
  // first.
  Kiln::TunedValues* mTuned = nullptr;
  bool mReloadChanges = false;
  std::string mLog;
};

// Builds the aids around a scripted host while the fixture's application stays separate. Until
// LendDisplay runs, the host reports no display and no frame.
class DeveloperAidsPartTest : public testsupport::AppFixture {
 protected:
  DeveloperAidsPartTest() {
    auto host = std::make_unique<ScriptedHost>();
    // The raw pointer is taken before the move, because the aids own the host from then on. It is
    // valid only as long as mAids holds them.
    mHost = host.get();
    mAids = std::make_unique<Kiln::DeveloperAids>(Platform(), std::move(host));
  }
  ~DeveloperAidsPartTest() override {
    // The overlay images belong to the application's display.
    mAids.reset();
  }
  // The application's display and frame stand in for the host's.
  void LendDisplay() {
    // Start-up has to come first, since the display and the frame are read from the running
    // application. The host only borrows both pointers.
    InitAndRun();
    mHost->mDisplay = App().mDisplay.get();
    mHost->mScreen = App().mWidgetManager->mScreenImage;
  }

  ScriptedHost* mHost = nullptr;
  std::unique_ptr<Kiln::DeveloperAids> mAids;
};

TEST_F(DeveloperAidsPartTest, EachKeyAsksTheApplicationForItsOwnWork) {
  struct Case {
    int key;
    std::vector<int> held;
    bool reloadChanges;
    // The expected return value of KeyDown. It is separate from whether the key did any work:
    // Alt+R reloads and still returns false.
    bool consumed;
    std::string asked;
  };
  const Case cases[] = {
      {Kiln::VK_F3, {}, false, false, "dirty"},
      {Kiln::VK_F8, {}, false, true, "box Video Stats"},
      {Kiln::VK_F8, {Kiln::VK_SHIFT}, false, true, "3d, box Mode Switch"},
      {Kiln::VK_F10, {}, false, true, "step 1"},
      {Kiln::VK_F10, {Kiln::VK_SHIFT}, false, true, "step 0, backlog"},
      {Kiln::VK_F10, {Kiln::VK_CONTROL}, false, true, "slow"},
      {Kiln::VK_F11, {}, false, true, "screenshot"},
      {Kiln::VK_F11, {Kiln::VK_SHIFT}, false, true, "dump"},
      {'R', {Kiln::VK_MENU}, true, false, "reload, click"},
      // A failed reload showed a box, which swallowed the key releases.
      {'R', {Kiln::VK_MENU}, false, false, "reload, keys cleared"},
      {'R', {}, false, false, ""},
      {'Q', {Kiln::VK_CONTROL}, false, false, ""},
  };
  // All cases run on the same aids object, so only the host's log and answers start afresh; state
  // inside the aids carries over from case to case.
  for (const Case& c : cases) {
    mHost->mLog.clear();
    mHost->mHeld = c.held;
    mHost->mReloadChanges = c.reloadChanges;
    EXPECT_EQ(mAids->KeyDown(c.key), c.consumed) << c.key << " / " << c.asked;
    EXPECT_EQ(mHost->mLog, c.asked) << c.key;
  }
  ASSERT_FALSE(Kiln::IsProfiling());
  // The log is cleared once for both presses of F2, so the final comparison covers starting and
  // stopping the profiler together. The second press also leaves the global profiling state off
  // again.
  mHost->mLog.clear();
  mHost->mHeld.clear();
  mAids->KeyDown(Kiln::VK_F2);
  EXPECT_TRUE(Kiln::IsProfiling());
  mAids->KeyDown(Kiln::VK_F2);
  EXPECT_FALSE(Kiln::IsProfiling());
  EXPECT_EQ(mHost->mLog, "backlog, box Perf Results, backlog");
}

TEST_F(DeveloperAidsPartTest, TheCornerShowsTheFrameRateOrTheMouseAndNothingWithoutADisplay) {
  mHost->mMouseX = 17, mHost->mMouseY = 230;
  mAids->KeyDown(Kiln::VK_F3);
  ASSERT_TRUE(mAids->ShowOverlay());
  mAids->UpdateOverlays();
  EXPECT_EQ(mAids->CornerText(), "");  // no display: nothing is drawn

  // The aids already exist and have updated once without a display, so this also checks that they
  // pick up one that appears later.
  LendDisplay();
  mAids->UpdateOverlays();
  EXPECT_EQ(mAids->CornerText(), "FPS: 0");
  mHost->mHeld = {Kiln::VK_SHIFT};
  mAids->KeyDown(Kiln::VK_F3);
  EXPECT_EQ(mAids->OverlayMode(), 1);
  mAids->UpdateOverlays();
  EXPECT_EQ(mAids->CornerText(), "17,230");
  EXPECT_EQ(mAids->DemoTimeText(), "");  // no demo playing

  mHost->mPlayingDemo = true;
  // This is 7,259,999 ms. Whole seconds are 7259, which is 2 h, 0 min and 59 s; the last 999 ms
  // are dropped, as rounding up would show 02:01:00.
  mHost->mDemoLeft = 2 * 3600 * 1000 + 59 * 1000 + 999;
  mAids->UpdateOverlays();
  EXPECT_EQ(mAids->DemoTimeText(), "02:00:59");
  mAids->DrawOverlays();  // over the lent frame, with nothing left unmade
}

TEST_F(DeveloperAidsPartTest, OutputsGoThroughTheFileLayerAndReadBack) {
  testsupport::TempDir dir;
  // The folder is a global that outlives the test, so its old value is kept here and put back on
  // the last line.
  const std::string saved = Kiln::gAppDataFolder;
  LendDisplay();
  // Set after LendDisplay, so nothing that start-up does to the folder can replace it. The outputs
  // below are then looked for inside the temporary directory.
  Kiln::gAppDataFolder = dir.Path().string() + "/";
  RunFor(50);

  mAids->TakeScreenshot();
  std::unique_ptr<ImageLib::Image> shot(ImageLib::ReadPNGImage(dir.File("_screenshots/image1.png")));
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->mWidth, 640);
  EXPECT_EQ(mHost->mLog, "backlog");

  Kiln::MemoryImage small;
  small.Create(3, 2);
  // Index 5 is the last pixel of the 3 x 2 image: row 1, column 2, as 1 * 3 + 2 = 5. Its colour
  // channels all differ, so swapped channels or a lost last row would show in the file read back.
  small.GetBits()[5] = 0xFF102030;
  small.BitsChanged();
  small.mFilePath = "images/crumb.png";
  mHost->mImages = {&small};
  mAids->DumpImages();
  const std::string page = dir.Read("_dump/imagelist.html");
  EXPECT_NE(page.find("images/crumb.png"), std::string::npos);
  // 3 * 2 pixels at 4 bytes each give the 24 bytes.
  EXPECT_NE(page.find("3 x 2<BR>24 bytes"), std::string::npos) << page;
  std::unique_ptr<ImageLib::Image> picture(ImageLib::ReadPNGImage(dir.File("_dump/img0000.png")));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->mHeight, 2);
  EXPECT_EQ(picture->mBits[5], 0xFF102030u);
  // One registered image makes one picture, numbered from 0, so a second file would mean the dump
  // went past the list.
  EXPECT_FALSE(fs::exists(dir.Path() / "_dump" / "img0001.png"));
  Kiln::gAppDataFolder = saved;
}

}  // namespace
