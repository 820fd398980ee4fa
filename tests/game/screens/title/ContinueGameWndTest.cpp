// The continue question on the real title menu: it slides up over a veil that
// reaches 200 at rest, and each of its three answers does what it says.
#include "game/screens/title/ContinueGameWnd.h"

#include <gtest/gtest.h>

#include "game/program/GameApp.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/title/TitleWnd.h"
#include "support/GameHarness.h"
#include "widgets/ButtonWidget.h"

namespace {

// Drives the continue question through real mouse clicks on the title menu and checks where each
// of its three buttons leads. Open puts the profile at level 5, clicks the play pan and waits
// until the window has stopped; Press then clicks one of its buttons and runs one update. The
// outcome is read from the profile's level and from the target of the app's transition. Press
// reads the window's position, so it needs a window that Open has brought up.
class ContinueGameWndTest : public testsupport::GameHarness {
 protected:
  Kiln::ContinueGameWnd* Window() {
    return dynamic_cast<Kiln::ContinueGameWnd*>(App().GetDialog(Kiln::DIALOG_CONTINUE));
  }
  // Opens the question at rest for a profile at level 5.
  Kiln::ContinueGameWnd* Open() {
    App().CurrentPlayer()->mLevel = 5;
    const auto& spot = App().mTitleWnd->mSpots[Kiln::TitleWnd::SPOT_PLAY];
    Click(spot.mX + 20, spot.mY + 20);
    if (Window() == nullptr) return nullptr;
    // With a window 200 high, the top must start below 376 and come to rest at 200, which centres
    // it on y 300.
    EXPECT_GT(Window()->mY, 300 + Window()->mHeight / 2 - 24);  // it starts at the bottom edge
    const int rest = 300 - Window()->mHeight / 2;
    if (!RunUntil([&] { return Window()->mY == rest; }, 100)) return nullptr;
    RunUpdates(40);
    return Window();
  }
  void Press(const Kiln::ButtonWidget& button) {
    // A button's position is relative to its window, so both offsets are added before half the
    // button's size gives its middle.
    Click(Window()->mX + button.mX + button.mWidth / 2, Window()->mY + button.mY + button.mHeight / 2);
    RunUpdates(1);
  }
};

TEST_F(ContinueGameWndTest, ContinueStartAgainAndClose) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  ASSERT_TRUE(WaitForScreen(App().mTitleWnd.get()));

  Kiln::ContinueGameWnd* window = Open();
  ASSERT_NE(window, nullptr);
  SaveFrame("menus/continue");
  Press(*window->mCloseButton);
  ASSERT_TRUE(RunUntil([&] { return Window() == nullptr; }, 100));
  EXPECT_EQ(App().CurrentPlayer()->mLevel, 5);

  // The first window is gone by now, so the question is opened again and the old pointer replaced.
  window = Open();
  ASSERT_NE(window, nullptr);
  Press(*window->mRestartButton);
  // Restart removes the window within the single update that Press runs, while the close button
  // above is given up to 100.
  EXPECT_EQ(Window(), nullptr);
  EXPECT_EQ(App().CurrentPlayer()->mLevel, 1);
  EXPECT_EQ(App().mTransition->Target(), App().mMapWnd.get());
}

TEST_F(ContinueGameWndTest, ContinueKeepsTheLevel) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  ASSERT_TRUE(WaitForScreen(App().mTitleWnd.get()));
  Kiln::ContinueGameWnd* window = Open();
  ASSERT_NE(window, nullptr);
  Press(*window->mContinueButton);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_EQ(App().CurrentPlayer()->mLevel, 5);
  EXPECT_EQ(App().mTransition->Target(), App().mMapWnd.get());
}

}  // namespace
