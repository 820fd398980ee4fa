// The credits on the real game: opened from the options over the title, the
// window slides up to rest with its scene running, ignores a second close
// while it slides away, and is gone once below the screen.
#include "game/screens/windows/CreateWnd.h"

#include <gtest/gtest.h>

#include "game/comics/Comics.h"
#include "game/program/GameApp.h"
#include "game/screens/title/TitleWnd.h"
#include "game/screens/windows/DemoDialog.h"
#include "support/GameHarness.h"
#include "widgets/ButtonWidget.h"

namespace {

class CreateWndTest : public testsupport::GameHarness {
 protected:
  Kiln::CreateWnd* Credits() { return dynamic_cast<Kiln::CreateWnd*>(App().GetDialog(Kiln::DIALOG_CREDITS)); }
  void ClickOn(const Kiln::Widget& parent, const Kiln::Widget& child) {
    Click(parent.mX + child.mX + child.mWidth / 2, parent.mY + child.mY + child.mHeight / 2);
  }
};

TEST_F(CreateWndTest, SlidesInPlaysItsSceneAndSlidesAway) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  ASSERT_TRUE(WaitForScreen(App().mTitleWnd.get()));
  const auto& spot = App().mTitleWnd->mSpots[Kiln::TitleWnd::SPOT_OPTIONS];
  Click(spot.mX + 20, spot.mY + 20);
  ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_OPTIONS));
  auto* options = dynamic_cast<Kiln::DemoDialog*>(App().GetDialog(Kiln::DIALOG_OPTIONS));
  ASSERT_TRUE(RunUntil([&] { return options->mControlsShown; }, 100));
  ClickOn(*options, *options->mCreditsButton);
  ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_CREDITS, 5));

  Kiln::CreateWnd& credits = *Credits();
  EXPECT_TRUE(credits.mComics->mImages.size() > 1) << "the credits scene did not load";
  const int rest = 300 - credits.mHeight / 2;
  ASSERT_TRUE(RunUpdates(5));
  EXPECT_GT(credits.mY, rest);
  EXPECT_GT(credits.mComics->mTick, 0);  // the scene runs while the window rises
  SaveFrame("menus2/credits-rising");
  ASSERT_TRUE(RunUntil([&] { return credits.mY == rest; }, 60));
  ASSERT_TRUE(RunUpdates(150));
  EXPECT_EQ(credits.mY, rest);
  SaveFrame("menus2/credits");

  ClickOn(credits, *credits.mCloseButton);
  ASSERT_TRUE(RunUpdates(1));
  ASSERT_TRUE(credits.mClosing);
  const int tickWhenClosing = credits.mComics->mTick;
  const int yWhenClosing = credits.mY;
  ASSERT_TRUE(RunUpdates(3));
  EXPECT_EQ(credits.mY, yWhenClosing + 36);
  EXPECT_EQ(credits.mComics->mTick, tickWhenClosing);  // frozen while it leaves
  // A second close while sliding away changes nothing.
  ClickOn(credits, *credits.mCloseButton);
  EXPECT_TRUE(credits.mClosing);
  ASSERT_TRUE(RunUntil([&] { return Credits() == nullptr; }, 60));
  EXPECT_NE(App().GetDialog(Kiln::DIALOG_OPTIONS), nullptr);  // the options stay below
}

}  // namespace
