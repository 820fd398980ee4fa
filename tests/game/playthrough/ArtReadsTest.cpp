// Pictures a player must read at a glance, in the real game on the generated
// data: the goal burst, lit burners under products (beside the order bubbles'
// covered plates), the name field. Frames go to build/gallery/art/.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "game/program/GameApp.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/title/TitleScreen.h"
#include "game/screens/windows/DialogWithEdit.h"
#include "graphics/Image.h"
#include "support/TestPlayer.h"
#include "widgets/ButtonWidget.h"
#include "widgets/EditWidget.h"
#include "widgets/HyperlinkWidget.h"

namespace {

class ArtReadsTest : public testsupport::TestPlayer {
 protected:
  // The whole level: a test books money through the level, which announces the goal.
  Kiln::LevelState& Level() { return *App().Level(); }
  void SetUp() override {
    if (testsupport::kSanitizedBuild) GTEST_SKIP() << "long runs of the real game belong to the plain build";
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
      RunUntil([&] { return OnScreen(App().mBoardInterface.get()) || !Map().WorldView(); }, 800);
      RunUntil([&] { return !OnScreen(App().mTransition.get()); }, 800);
    }
    return OnScreen(App().mBoardInterface.get()) &&
           RunUntil([&] { return Level().Tick() >= Level().mIntroEndTick; }, 1500);
  }
  // The share of the field's pixels that are blown out to white.
  double WhiteShareOfField(const platform::CapturedFrame& frame) {
    const Kiln::LevelState& level = Level();
    int white = 0, all = 0;
    for (int y = level.mFieldY; y < level.mFieldY + level.mRows * level.mCellSize; ++y) {
      for (int x = level.FieldX(); x < level.FieldX() + level.Columns() * level.mCellSize; ++x) {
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
  level.AddMoney(level.mExpertGoal - level.MoneyHeld());
  int done = 0;
  for (const int at : {2, 10, 25, 45, 70, 100, 130}) {
    RunUpdates(at - done);
    done = at;
    const platform::CapturedFrame frame = PresentFrame();
    EXPECT_LT(WhiteShareOfField(frame), calm + 0.03) << "update " << at;
    SaveFrame("art/expert-burst-" + std::to_string(at));
  }
}

// A lit burner shows beside the product on it: the corners of its cell, which
// no round product covers, glow warm where a cold burner's stay grey.
TEST_F(ArtReadsTest, LitBurnersShowBesideTheirProducts) {
  ASSERT_TRUE(StartLevel(15));
  PlayFor(2500);
  SaveFrame("art/burners-busy");
  const platform::CapturedFrame frame = PresentFrame();
  Kiln::LevelState& level = Level();
  // The mean of red minus blue over the four 5 x 5 corners of a cell.
  const auto warmth = [&](int column, int row) {
    const int left = level.FieldX() + level.mCellSize * column;
    const int top = level.mFieldY + level.mCellSize * (level.mRows - row - 1);
    int sum = 0, count = 0;
    for (const int cx : {2, level.mCellSize - 7})
      for (const int cy : {2, level.mCellSize - 7})
        for (int y = top + cy; y < top + cy + 5; ++y)
          for (int x = left + cx; x < left + cx + 5; ++x) {
            const uint32_t rgb = frame.RgbAt(x, y);
            sum += static_cast<int>((rgb >> 16) & 0xFF) - static_cast<int>(rgb & 0xFF);
            ++count;
          }
    return sum / count;
  };
  int lit = 0, cold = 0, litWarmth = 0, coldWarmth = 0;
  for (int c = 0; c < level.Columns(); ++c) {
    for (int r = 0; r < level.mRows; ++r) {
      if (level.BurnerAt(c, r) == 1 && level.GlowAt(c, r) >= 255) {
        litWarmth += warmth(c, r);
        ++lit;
      } else if (level.BurnerAt(c, r) == 0 && level.GlowAt(c, r) == 0) {
        coldWarmth += warmth(c, r);
        ++cold;
      }
    }
  }
  ASSERT_GT(lit, 0) << "the player lit no burner";
  ASSERT_GT(cold, 0);
  EXPECT_GT(litWarmth / lit - coldWarmth / cold, 80);
}

// The name field reads like the rest of the dialog's lettering: the game's
// outlined font drawn light on a dark field, not clotted dark on white.
TEST_F(ArtReadsTest, NameFieldLooksLikeTheOtherTexts) {
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(WaitForLoading());
  Kiln::TitleScreen* loading = App().mTitleScreen;
  ASSERT_TRUE(RunUntil([loading] { return loading->mContinueLink->mVisible; }, 3000));
  ClickWidget(*loading->mContinueLink);
  ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_NAME_ENTRY));
  for (int i = 0; i < 20; ++i) Key(8);
  Type("Rosalind 42");
  RunUpdates(30);
  EXPECT_TRUE(SaveFrame("art/name-entry"));
  auto* dialog = dynamic_cast<Kiln::DialogWithEdit*>(App().GetDialog(Kiln::DIALOG_NAME_ENTRY));
  ASSERT_NE(dialog, nullptr);
  const Kiln::Point at = dialog->mEdit->GetAbsolutePosition();
  const platform::CapturedFrame frame = PresentFrame();
  const auto brightness = [&](int x, int y) {
    const uint32_t rgb = frame.RgbAt(x, y);
    return static_cast<int>(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
  };
  int brightest = 0;
  for (int y = at.mY; y < at.mY + dialog->mEdit->mHeight; ++y)
    for (int x = at.mX; x < at.mX + dialog->mEdit->mWidth; ++x) brightest = std::max(brightest, brightness(x, y));
  EXPECT_LT(brightness(at.mX + dialog->mEdit->mWidth - 5, at.mY + dialog->mEdit->mHeight / 2), 90);  // the field
  EXPECT_GT(brightest, 230);  // the letters' white bodies
}

}  // namespace
