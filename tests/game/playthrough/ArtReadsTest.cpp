// Pictures a player must read at a glance, in the real game on the generated
// data: the goal burst, lit burners under products, the order bubble's covered
// plate, the name field, and the hunt rooms. Frames go to build/gallery/art/.
#include <gtest/gtest.h>

#include <string>

#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "game/level/LevelTables.h"
#include "game/program/GameApp.h"
#include "game/screens/BoardInterface.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/MapWnd.h"
#include "graphics/Image.h"
#include "support/TestPlayer.h"
#include "widgets/ButtonWidget.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class ArtReadsTest : public testsupport::TestPlayer {
 protected:
  void SetUp() override {
    if (kSanitized) GTEST_SKIP() << "long runs of the real game belong to the plain build";
    if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  }
  Kiln::MapWnd& Map() { return *App().mMapWnd; }
  void ClickWidget(Kiln::Widget& widget) {
    const Kiln::Point at = widget.GetAbsolutePosition();
    Click(at.mX + widget.mWidth / 2, at.mY + widget.mHeight / 2);
  }
  // From a prepared profile to the level's stove at work.
  bool StartLevel(int level) {
    if (!StartPreparedGame("Ann", level) || !WaitForScreen(&Map(), 1000) || !RunUpdates(250)) return false;
    for (int press = 0; press < 3 && !OnScreen(App().mBoardInterface.get()); ++press) {
      ClickWidget(*Map().mPlayButton);
      RunUntil([&] { return OnScreen(App().mBoardInterface.get()) || !Map().mMapView; }, 800);
      RunUntil([&] { return !OnScreen(App().mTransition.get()); }, 800);
    }
    return OnScreen(App().mBoardInterface.get()) &&
           RunUntil([&] { return Level().mTick >= Level().mIntroEndTick; }, 1500);
  }
  // The share of the field's pixels that are blown out to white.
  double WhiteShareOfField(const platform::CapturedFrame& frame) {
    const Kiln::LevelState& level = Level();
    int white = 0, all = 0;
    for (int y = level.mFieldY; y < level.mFieldY + level.mRows * level.mCellSize; ++y) {
      for (int x = level.mFieldX; x < level.mFieldX + level.mColumns * level.mCellSize; ++x) {
        const uint32_t rgb = frame.RgbAt(x, y);
        const bool blown = ((rgb >> 16) & 0xFF) >= 245 && ((rgb >> 8) & 0xFF) >= 245 && (rgb & 0xFF) >= 245;
        white += blown ? 1 : 0;
        ++all;
      }
    }
    return all ? static_cast<double>(white) / all : 0.0;
  }
};

// The burst that greets the expert goal must not pile up into a white blob at
// any moment: a tip that opens meanwhile holds it on whatever frame it reached.
TEST_F(ArtReadsTest, ExpertBurstNeverBlowsOutTheField) {
  ASSERT_TRUE(StartLevel(3));
  Kiln::LevelState& level = Level();
  const platform::CapturedFrame before = PresentFrame();
  const double calm = WhiteShareOfField(before);
  level.AddMoney(level.mExpertGoal - level.mMoney);
  int done = 0;
  for (const int at : {2, 10, 25, 45, 70, 100, 130}) {
    RunUpdates(at - done);
    done = at;
    const platform::CapturedFrame frame = PresentFrame();
    EXPECT_LT(WhiteShareOfField(frame), calm + 0.03) << "update " << at;
    SaveFrame("art/expert-burst-" + std::to_string(at));
  }
}

}  // namespace
