// The main window on its own: where a framed window goes on the work area, the
// platform window it makes and lets go, and when focus, minimising, the pointer
// and the modifier keys count as changed.
#include <gtest/gtest.h>

#include "app/MainWindow.h"
#include "support/FakePlatformFixture.h"

namespace {

using Focus = Kiln::MainWindow::FocusChange;

TEST(MainWindowTest, AFramedWindowSitsAtItsPreferredPointInsideTheWorkAreaOrCentred) {
  const platform::Rect work{100, 20, 1000, 700};  // right edge 1100, bottom 720
  const platform::Size size{640, 480};
  struct {
    int preferredX, preferredY, x, y;
  } cases[] = {
      {-1, -1, 100 + 180, 20 + 84},  // centred across, 0.382 of the spare height down
      {-1, 500, 280, 104},           // without an x the y is not looked at
      {300, 100, 300, 100},          // inside: as it is
      {0, 0, 104, 24},               // above and left: 4 pixels in
      {455, 235, 455, 235},          // the last point short of the right and bottom margins
      {457, 237, 456, 236},          // past them: 4 pixels in
      {5000, 5000, 456, 236},
  };
  for (const auto& c : cases) {
    const platform::Point p = Kiln::MainWindow::WindowedPosition(work, size, c.preferredX, c.preferredY);
    EXPECT_EQ(p.x, c.x) << c.preferredX << "," << c.preferredY;
    EXPECT_EQ(p.y, c.y) << c.preferredX << "," << c.preferredY;
  }
}

TEST(MainWindowTest, FocusFollowsActivationAndMinimisingAndReportsOnlyChanges) {
  Kiln::MainWindow window;
  ASSERT_TRUE(window.HasFocus());
  struct {
    bool active, minimized;
    Focus change;
    bool hasFocus;
  } steps[] = {
      {true, false, Focus::None, true},   {false, false, Focus::Lost, false}, {false, false, Focus::None, false},
      {true, false, Focus::Gained, true}, {true, true, Focus::Lost, false},   {false, true, Focus::None, false},
      {false, false, Focus::None, false}, {true, false, Focus::Gained, true},
  };
  for (const auto& s : steps) {
    window.SetActive(s.active);
    window.SetMinimized(s.minimized);
    EXPECT_EQ(window.RehupFocus(), s.change) << s.active << s.minimized;
    EXPECT_EQ(window.HasFocus(), s.hasFocus);
  }
  // Minimising and the pointer say whether they changed, so that the
  // application acts once per change.
  EXPECT_TRUE(window.SetMinimized(true));
  EXPECT_FALSE(window.SetMinimized(true));
  EXPECT_TRUE(window.SetMouseIn(true));
  EXPECT_FALSE(window.SetMouseIn(true));
  EXPECT_TRUE(window.SetMouseIn(false));
}

TEST(MainWindowTest, FollowsCtrlAndAltThroughTheirKeyEvents) {
  Kiln::MainWindow window;
  window.NoteKey(platform::InputEvent::KeyDown(platform::kKeyControl));
  window.NoteKey(platform::InputEvent::KeyDown(platform::kKeyAlt));
  window.NoteKey(platform::InputEvent::KeyDown('A'));
  EXPECT_TRUE(window.CtrlDown() && window.AltDown());
  window.NoteKey(platform::InputEvent::KeyUp(platform::kKeyControl));
  EXPECT_FALSE(window.CtrlDown());
  EXPECT_TRUE(window.AltDown());
  window.ClearModifiers();
  EXPECT_FALSE(window.AltDown());
}

class MainWindowHandleTest : public testsupport::FakePlatformFixture {};

TEST_F(MainWindowHandleTest, MakesTheWindowAnewAndLetsItGo) {
  platform::FakeWindowSystem& windows = Platform().Windows();
  Kiln::MainWindow window;
  EXPECT_EQ(window.Handle(), nullptr);
  EXPECT_FALSE(window.LastPointer().has_value());

  platform::WindowOptions options;
  options.client = {640, 480};
  options.fullScreen = true;
  ASSERT_TRUE(window.Create(windows, options));
  EXPECT_EQ(window.Handle(), windows.Current());
  EXPECT_FALSE(window.PhysWindowed());

  // A second window replaces the first, which is gone before the new one is made.
  windows.ClearLog();
  options.fullScreen = false;
  ASSERT_TRUE(window.Create(windows, options));
  ASSERT_GE(windows.Log().size(), 2u);
  EXPECT_EQ(windows.Log()[0], "Destroy");
  EXPECT_TRUE(window.PhysWindowed());
  windows.Current()->SetPointer(12, 34, true);
  ASSERT_TRUE(window.LastPointer().has_value());
  EXPECT_EQ(window.LastPointer()->x, 12);
  EXPECT_EQ(window.LastPointer()->y, 34);

  // Refused: no window is left, rather than the old one.
  windows.FailNextCreate("no desktop");
  EXPECT_FALSE(window.Create(windows, options));
  EXPECT_EQ(window.Handle(), nullptr);
  EXPECT_FALSE(window.LastPointer().has_value());
}

}  // namespace
