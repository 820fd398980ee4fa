// The options on the real game: sliders reach the volumes, the hint box the
// profile, the 3-D box refuses what the display cannot do, the full-screen box
// what the desktop cannot show, OK saves and closes.
#include "game/screens/windows/DemoDialog.h"

#include <gtest/gtest.h>

#include "game/program/GameApp.h"
#include "game/screens/title/TitleWnd.h"
#include "support/GameHarness.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/Slider.h"

namespace {

class DemoDialogTest : public testsupport::GameHarness {
 protected:
  Kiln::DemoDialog* Options() { return dynamic_cast<Kiln::DemoDialog*>(App().GetDialog(Kiln::DIALOG_OPTIONS)); }
  void ClickOn(const Kiln::Widget& child) {
    Click(Options()->mX + child.mX + child.mWidth / 2, Options()->mY + child.mY + child.mHeight / 2);
    RunUpdates(40);  // apart enough not to make a double click
  }
  Kiln::DemoDialog* OpenFromTitle() {
    if (!StartGame() || !ClickThroughToTitle("Ann") || !WaitForScreen(App().mTitleWnd.get())) return nullptr;
    const auto& spot = App().mTitleWnd->mSpots[Kiln::TitleWnd::SPOT_OPTIONS];
    Click(spot.mX + 20, spot.mY + 20);
    if (!WaitForDialog(Kiln::DIALOG_OPTIONS)) return nullptr;
    if (!RunUntil([this] { return Options()->mControlsShown; }, 100)) return nullptr;
    return Options();
  }
};

TEST_F(DemoDialogTest, SlidersBoxesAndOk) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  Kiln::DemoDialog* options = OpenFromTitle();
  ASSERT_NE(options, nullptr);
  SaveFrame("menus/options");

  // Dragging the music thumb to the track's left end silences the music.
  const Kiln::Slider& music = *options->mMusicSlider;
  const int thumbX = options->mX + music.mX + static_cast<int>((music.mWidth - 20) * music.mValue) + 10;
  const int rowY = options->mY + music.mY + music.mHeight / 2;
  Drag(thumbX, rowY, options->mX + music.mX - 40, rowY, 8);
  ASSERT_TRUE(RunUpdates(40));
  EXPECT_NEAR(App().GetMusicVolume(), 0.0, 0.01);
  EXPECT_NEAR(music.mValue, 0.0, 0.01);

  // A click on the effects track sets that volume at once.
  const Kiln::Slider& sfx = *options->mSfxSlider;
  Click(options->mX + sfx.mX + sfx.mWidth - 3, options->mY + sfx.mY + sfx.mHeight / 2);
  ASSERT_TRUE(RunUpdates(40));
  EXPECT_GT(App().GetSfxVolume(), 0.9);

  // Hints follow the box at once.
  const bool hintsWereOn = options->mHintsCheckbox->mChecked;
  EXPECT_EQ(hintsWereOn, !App().CurrentPlayer()->mHintsDisabled);
  ClickOn(*options->mHintsCheckbox);
  EXPECT_EQ(App().CurrentPlayer()->mHintsDisabled, hintsWereOn);

  // 3-D that the display does not offer unticks itself with a word why.
  if (!App().Is3DAccelerationSupported()) {
    ClickOn(*options->m3DCheckbox);
    EXPECT_FALSE(options->m3DCheckbox->mChecked);
    EXPECT_TRUE(Dialog(Kiln::DemoDialog::kMessageId));
    SaveFrame("menus/options-no-3d");
    App().KillDialog(Kiln::DemoDialog::kMessageId);
  }

  ClickOn(*options->mOkButton);
  ASSERT_TRUE(RunUntil([&] { return Options() == nullptr; }, 100));

  // The profile file has the hint choice.
  App().mRoster = {};
  App().LoadPlayers();
  ASSERT_NE(App().CurrentPlayer(), nullptr);
  EXPECT_EQ(App().CurrentPlayer()->mHintsDisabled, hintsWereOn);
}

// A player who asked for a window, on a desktop whose colour depth no window
// can show: the game runs full screen, and the options will not untick Full
// screen. They say why and tick it again.
TEST_F(DemoDialogTest, FullScreenStaysWhereNoWindowCanBeHad) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  Platform().Settings().SetAppKey("Quillmoor\\Emberdish2");
  Platform().Settings().Write("SOFTWARE\\Quillmoor\\Emberdish2", "ScreenMode", platform::Value::Dword(0));
  Platform().Display().SetDesktopFormat(platform::PixelFormat::RGB888());
  Kiln::DemoDialog* options = OpenFromTitle();
  ASSERT_NE(options, nullptr);
  ASSERT_TRUE(App().WindowedFailed());
  ASSERT_TRUE(options->mFullscreenCheckbox->mChecked);

  ClickOn(*options->mFullscreenCheckbox);
  EXPECT_TRUE(options->mFullscreenCheckbox->mChecked);
  ASSERT_TRUE(Dialog(Kiln::DemoDialog::kMessageId)) << "no word why";
  auto* message = App().GetDialog(Kiln::DemoDialog::kMessageId);
  EXPECT_EQ(message->mHeader, App().GetText(35));
  EXPECT_EQ(message->mLines, App().GetText(36));
  SaveFrame("menus/options-full-screen-only");
  App().KillDialog(Kiln::DemoDialog::kMessageId);

  // OK keeps the game full screen.
  ClickOn(*options->mOkButton);
  ASSERT_TRUE(RunUntil([&] { return Options() == nullptr; }, 100));
  EXPECT_FALSE(App().mIsWindowed);
}

}  // namespace
