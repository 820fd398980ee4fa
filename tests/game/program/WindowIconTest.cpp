// The window carries the game's icon, read from the data set before the window
// is made, so the desktop's task bar and switcher show it from the first frame.
#include <gtest/gtest.h>

#include "game/program/GameApp.h"
#include "support/GameHarness.h"

namespace {

class WindowIconTest : public testsupport::GameHarness {};

TEST_F(WindowIconTest, TheWindowIsMadeWithTheIcon) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartGame()) << "exit code " << ExitCode().value_or(-1);
  platform::FakeWindow* window = Platform().Windows().Current();
  ASSERT_NE(window, nullptr);
  const platform::WindowOptions& options = window->Options();
  ASSERT_EQ(options.iconSize.width, 64);
  ASSERT_EQ(options.iconSize.height, 64);
  ASSERT_EQ(options.iconPixels.size(), 64u * 64u);
  // A rounded tile: the corners are clear, the middle is drawn and opaque.
  EXPECT_EQ(options.iconPixels.front() >> 24, 0u);
  EXPECT_EQ(options.iconPixels.back() >> 24, 0u);
  const uint32_t middle = options.iconPixels[32 * 64 + 32];
  EXPECT_EQ(middle >> 24, 0xFFu);
  EXPECT_NE(middle & 0xFFFFFF, 0u);
}

}  // namespace
