// 3-D on the real game. The capability test at start-up decides: Mesa's
// software GL (under a virtual X server) passes the scenes but is listed as not
// to be chosen, so the game starts in 2-D and offers 3-D as "not recommended".
// The options box, the choice kept in "Is3D", the two questions at exit, the
// game without any renderer, and frames drawn through the 3-D path that match
// the software ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/KilnAppBaseTexts.h"
#include "app/MessageBoxKinds.h"
#include "display/D3DInterface.h"
#include "display/D3DTester.h"
#include "display/DDInterface.h"
#include "game/program/GameApp.h"
#include "game/screens/title/TitleWnd.h"
#include "game/screens/windows/DemoDialog.h"
#include "platform/Render.h"
#include "platform/headless/RecordingRenderDevice.h"
#include "support/TestPlayer.h"
#include "support/VirtualXServer.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"

namespace {

using Kiln::DemoDialog;

constexpr const char* kSettingsKey = "SOFTWARE\\Quillmoor\\Emberdish2";

// How far a 3-D frame may stray from the software one: the 3-D path draws
// opaque pictures from 16-bit textures (5 or 6 bits a channel) and filters
// sub-pixel positions on the GPU's grid.
constexpr int kChannelTolerance = 24;
// Share of pixels that must lie within it (sprites placed at fractions of a
// pixel may land one pixel apart along their edges; software draws turned
// particles as texel spans, the 3-D path as filtered triangles, so a stove
// full of sparks differs along thousands of small edges).
constexpr double kWithinShare = 0.97;

struct FrameDifference {
  int beyond = 0;   // pixels with a channel farther apart than the tolerance
  int largest = 0;  // the largest channel difference
  int pixels = 0;
  double Within() const { return pixels == 0 ? 0 : 1.0 - static_cast<double>(beyond) / pixels; }
};

class Acceleration3DTest : public testsupport::TestPlayer {
 protected:
  // The GL renderer of a virtual X server; false with mSkip set when there is none.
  bool UseGlRenderer() {
    std::string why;
    if (!testsupport::StartVirtualXServer(&why)) {
      mSkip = testsupport::NoVirtualXServer(why);
      return false;
    }
    mMakeRenderSystem = [] { return platform::CreateSdlRenderSystem(); };
    return true;
  }
  std::string mSkip;

  Kiln::DDInterface& Display() { return *App().mDisplay; }
  Kiln::D3DTester* Tester() { return App().mDisplay->mD3DTester.get(); }
  DemoDialog* Options() { return dynamic_cast<DemoDialog*>(App().GetDialog(Kiln::DIALOG_OPTIONS)); }

  std::optional<bool> StoredIs3D() {
    platform::Value value;
    if (!Platform().Settings().Read(kSettingsKey, Kiln::kIs3DValue, 16, &value)) return std::nullopt;
    return std::any_of(value.bytes.begin(), value.bytes.end(), [](uint8_t b) { return b != 0; });
  }

  void ClickOn(const Kiln::Widget& child) {
    Click(Options()->mX + child.mX + child.mWidth / 2, Options()->mY + child.mY + child.mHeight / 2);
    RunUpdates(40);  // apart enough not to make a double click
  }
  bool OpenOptions() {
    if (!ClickThroughToTitle("Ann") || !WaitForScreen(App().mTitleWnd.get())) return false;
    const auto& spot = App().mTitleWnd->mSpots[Kiln::TitleWnd::SPOT_OPTIONS];
    Click(spot.mX + 20, spot.mY + 20);
    return WaitForDialog(Kiln::DIALOG_OPTIONS) && RunUntil([this] { return Options()->mControlsShown; }, 100);
  }
  // Ticks the 3-D box and closes what it opens, then the options with OK.
  void Tick3DAndClose() {
    ClickOn(*Options()->m3DCheckbox);
    App().KillDialog(DemoDialog::kMessageId);
    ClickOn(*Options()->mOkButton);
    RunUntil([&] { return Options() == nullptr; }, 100);
  }

  // The questions asked at exit, under a caption that names the maker.
  std::vector<platform::FakeDesktop::MessageBoxCall> Questions() {
    std::vector<platform::FakeDesktop::MessageBoxCall> asked;
    for (const auto& box : Platform().Desktop().MessageBoxes())
      if (box.caption == "Quillmoor " + std::string(Kiln::texts::kHardwareAccelConfirmation.mDefault))
        asked.push_back(box);
    return asked;
  }

  // The frame drawn in 2-D and, from the same state, through the 3-D path;
  // both and their difference (magnified) side by side in the gallery.
  FrameDifference CompareBothPaths(const std::string& name) {
    const bool was3D = App().Is3DAccelerated();
    App().Set3DAcceleration(false, true);
    const platform::CapturedFrame soft = PresentFrame();
    App().Set3DAcceleration(true, true);
    EXPECT_TRUE(App().Is3DAccelerated());
    const platform::CapturedFrame gpu = PresentFrame();
    EXPECT_TRUE(Kiln::gLastD3DError.empty()) << Kiln::gLastD3DError;
    App().Set3DAcceleration(was3D, true);

    FrameDifference d;
    const int w = soft.size.width, h = soft.size.height;
    if (soft.pixels.empty() || gpu.size.width != w || gpu.size.height != h) {
      ADD_FAILURE() << "frames missing or of different sizes";
      return d;
    }
    std::vector<uint32_t> sideBySide(static_cast<size_t>(w) * 3 * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint32_t a = soft.RgbAt(x, y), b = gpu.RgbAt(x, y);
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8)
          worst =
              std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
        d.largest = std::max(d.largest, worst);
        if (worst > kChannelTolerance) ++d.beyond;
        const uint32_t grey = static_cast<uint32_t>(std::min(255, worst * 8));
        uint32_t* row = sideBySide.data() + static_cast<size_t>(y) * w * 3;
        row[x] = a & 0xFFFFFF;
        row[w + x] = b & 0xFFFFFF;
        row[2 * w + x] = worst > kChannelTolerance ? 0xFF0000 : grey << 16 | grey << 8 | grey;
      }
    }
    d.pixels = w * h;
    EXPECT_TRUE(SavePicture("3d/" + name + "-2d-3d-diff", w * 3, h, sideBySide));
    return d;
  }
};

TEST_F(Acceleration3DTest, SoftwareGlIsOfferedButNotChosen) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  if (!UseGlRenderer()) GTEST_SKIP() << mSkip;
  ASSERT_TRUE(StartGame());
  ASSERT_NE(Tester(), nullptr);
  EXPECT_EQ(Tester()->mFailureReason, "");
  EXPECT_EQ(Tester()->mWarning.rfind("Unsupported video card: SDL opengl (", 0), 0u) << Tester()->mWarning;
  EXPECT_TRUE(App().Is3DAccelerationSupported());
  EXPECT_FALSE(App().Is3DAccelerationRecommended());
  EXPECT_FALSE(App().Is3DAccelerated());
  QuitGame();
  EXPECT_TRUE(Questions().empty());
  EXPECT_EQ(StoredIs3D(), std::nullopt);
}

// Ticked against the test's advice: a word why, 3-D on at OK, the question at
// exit; a Yes keeps the choice for the next run, which then starts in 3-D and
// asks nothing more.
TEST_F(Acceleration3DTest, ChoiceConfirmedAtExitIsKeptForTheNextRun) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  if (!UseGlRenderer()) GTEST_SKIP() << mSkip;
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(OpenOptions());
  EXPECT_FALSE(Options()->m3DCheckbox->mChecked);
  ClickOn(*Options()->m3DCheckbox);
  EXPECT_TRUE(Options()->m3DCheckbox->mChecked);
  auto* message = dynamic_cast<Kiln::Dialog*>(App().GetDialog(DemoDialog::kMessageId));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->mHeader, App().GetText(32));
  EXPECT_EQ(message->mLines, App().GetText(34));
  SaveFrame("3d/options-not-recommended");
  App().KillDialog(DemoDialog::kMessageId);
  ClickOn(*Options()->mOkButton);
  ASSERT_TRUE(RunUntil([&] { return Options() == nullptr; }, 100));
  EXPECT_TRUE(App().Is3DAccelerated());
  ASSERT_TRUE(RunUpdates(20));
  EXPECT_TRUE(SaveFrame("3d/title-in-3d"));
  EXPECT_TRUE(Kiln::gLastD3DError.empty()) << Kiln::gLastD3DError;

  Platform().Desktop().QueueAnswer(Kiln::IDYES);
  QuitGame();
  ASSERT_EQ(Questions().size(), 1u);
  EXPECT_EQ(Questions()[0].text.rfind("Hardware Acceleration was switched on during this session.", 0), 0u);
  EXPECT_EQ(StoredIs3D(), std::optional<bool>(true));

  ASSERT_TRUE(StartGame());
  EXPECT_TRUE(App().Is3DAccelerated());
  EXPECT_TRUE(Display().mD3DInterface->mD3DDevice != nullptr);
  QuitGame();
  EXPECT_EQ(Questions().size(), 1u);  // none more
  EXPECT_EQ(StoredIs3D(), std::optional<bool>(true));
}

// A No to the question keeps nothing: the next run chooses by itself again, in 2-D.
TEST_F(Acceleration3DTest, ChoiceRefusedAtExitIsNotKept) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  if (!UseGlRenderer()) GTEST_SKIP() << mSkip;
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(OpenOptions());
  Tick3DAndClose();
  ASSERT_TRUE(App().Is3DAccelerated());
  Platform().Desktop().QueueAnswer(Kiln::IDNO);
  QuitGame();
  EXPECT_EQ(Questions().size(), 1u);
  EXPECT_EQ(StoredIs3D(), std::nullopt);
  ASSERT_TRUE(StartGame());
  EXPECT_FALSE(App().Is3DAccelerated());
}

// Without any renderer (switched off from the environment) the game runs in
// 2-D; the 3-D box refuses and says that the card does not support it.
TEST_F(Acceleration3DTest, WithoutARendererThe3DBoxRefuses) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  mMakeRenderSystem = [] {
    setenv("KILN_RENDERER", "none", 1);
    std::string why;
    std::unique_ptr<platform::RenderSystem> system = platform::CreateSdlRenderSystem(&why);
    unsetenv("KILN_RENDERER");
    EXPECT_EQ(why, "KILN_RENDERER=none: no 3-D renderer is offered.");
    return system;
  };
  ASSERT_TRUE(StartGame());
  EXPECT_EQ(Platform().render, nullptr);
  ASSERT_NE(Tester(), nullptr);
  EXPECT_EQ(Tester()->mFailureReason, "No DirectDrawCreateEx");
  ASSERT_TRUE(OpenOptions());
  ClickOn(*Options()->m3DCheckbox);
  EXPECT_FALSE(Options()->m3DCheckbox->mChecked);
  auto* message = dynamic_cast<Kiln::Dialog*>(App().GetDialog(DemoDialog::kMessageId));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->mHeader, App().GetText(31));
  EXPECT_EQ(message->mLines, App().GetText(33));
  SaveFrame("3d/options-no-renderer");
  App().KillDialog(DemoDialog::kMessageId);
  ClickOn(*Options()->mOkButton);
  ASSERT_TRUE(RunUntil([&] { return Options() == nullptr; }, 100));
  EXPECT_FALSE(App().Is3DAccelerated());
  QuitGame();
  EXPECT_TRUE(Questions().empty());
}

// 3-D that failed to draw during the run asks whether to keep it; a No keeps 2-D.
TEST_F(Acceleration3DTest, DrawingFailureAsksWhetherToKeep3D) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  auto* system = new platform::RecordingRenderSystem;
  mMakeRenderSystem = [system] { return std::unique_ptr<platform::RenderSystem>(system); };
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  system->mNext = std::make_unique<platform::RecordingRenderDevice>();  // the capability test took the first
  App().Set3DAcceleration(true, true);
  ASSERT_TRUE(App().Is3DAccelerated()) << App().mDisplay->mErrorString;
  ASSERT_NE(system->mLast, nullptr);
  // Every scene of the frame fails to start.
  for (int i = 0; i < 1000; ++i) system->mLast->FailCall("SetRenderTarget");
  PresentFrame();
  ASSERT_TRUE(Kiln::gD3DRenderTargetFailed);
  Platform().Desktop().QueueAnswer(Kiln::IDYES);
  Platform().Desktop().QueueAnswer(Kiln::IDNO);
  QuitGame();
  ASSERT_EQ(Questions().size(), 2u);
  EXPECT_EQ(Questions()[1].text.rfind("Hardware Acceleration may not have been working correctly", 0), 0u);
  EXPECT_EQ(StoredIs3D(), std::optional<bool>(false));
  Kiln::gD3DRenderTargetFailed = false;
}

// The title and a busy level drawn through the 3-D path look as they do in software.
TEST_F(Acceleration3DTest, TitleAndBusyLevelIn3DMatchSoftware) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  if (!UseGlRenderer()) GTEST_SKIP() << mSkip;
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  ASSERT_TRUE(App().mDisplay->mD3DTester->mFailureReason.empty());
  const FrameDifference title = CompareBothPaths("title");
  EXPECT_GE(title.Within(), kWithinShare) << title.beyond << " pixels beyond, largest " << title.largest;

  PrepareProfileAt(13, 20000);
  ASSERT_TRUE(PlayFromTitle());
  App().CurrentPlayer()->mHintsDisabled = true;
  ASSERT_TRUE(EnterLevelFromMap());
  PlayFor(1500);
  const FrameDifference level = CompareBothPaths("level-13");
  EXPECT_GE(level.Within(), kWithinShare) << level.beyond << " pixels beyond, largest " << level.largest;
  std::printf("3-D against software: title %.4f, level %.4f of pixels within %d (largest %d, %d)\n", title.Within(),
              level.Within(), kChannelTolerance, title.largest, level.largest);
}

}  // namespace
