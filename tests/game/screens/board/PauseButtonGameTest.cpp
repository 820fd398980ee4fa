// The level's menu button slides in during the intro and stays where the last
// drawn frame put it. A window that draws fewer frames than the game ticks
// leaves it short of its resting place, up to the right edge of the screen:
// its picture must show whole wherever that is.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/data/ResourceBindings.h"
#include "game/program/GameApp.h"
#include "game/screens/board/BoardInterface.h"
#include "graphics/MemoryImage.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"
#include "widgets/ButtonWidget.h"

namespace {

class PauseButtonGameTest : public testsupport::TestPlayer {};

// The rightmost column of a picture that is not transparent.
int RightmostDrawnColumn(Kiln::MemoryImage& image) {
  std::vector<uint32_t> scratch;
  const uint32_t* pixels = image.GetPixelsForReading(scratch);
  const int w = image.GetWidth(), h = image.GetHeight();
  int rightmost = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = rightmost + 1; x < w; ++x) {
      if ((pixels[static_cast<size_t>(y) * w + x] >> 24) != 0) rightmost = x;
    }
  }
  return rightmost;
}

TEST_F(PauseButtonGameTest, TheMenuButtonShowsWholeWhereverTheIntroLeftIt) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartNewGame("Ann"));
  ASSERT_TRUE(EnterLevelFromMap());
  Kiln::BoardInterface& board = *App().mBoardInterface;
  testsupport::LevelRooms level = Rooms();
  for (Kiln::Image* picture :
       {Kiln::IMAGE_SMBUTTON_PAUSE, Kiln::IMAGE_SMBUTTON_PAUSE_OVER, Kiln::IMAGE_SMBUTTON_PAUSE_MOUSEDOWN}) {
    auto* image = dynamic_cast<Kiln::MemoryImage*>(picture);
    ASSERT_NE(image, nullptr);
    const int rightmost = RightmostDrawnColumn(*image);
    // The last frame of the intro at 100 frames a second down to 25.
    for (int tick = level.Run().mIntroEndTick - 1; tick >= level.Run().mIntroEndTick - 4; --tick) {
      level.Clock().SetUpTick(tick);
      board.PlacePauseButton();
      EXPECT_LT(board.mPauseButton->mX + rightmost, 800) << "the button's picture runs off the screen at tick " << tick;
    }
  }
}

}  // namespace
