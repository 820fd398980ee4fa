// A dish dropped where it cannot go, in the real game on the generated data:
// on the dining-room floor, on a table that did not order it, or over cold
// burners, it is not lost. It clinks back into its own bubble, where it waits
// to be taken again. Frames of the way back go to build/gallery/tray-drop/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/DSoundManager.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "game/level/dining/DishTray.h"
#include "game/level/dining/LevelTables.h"
#include "game/program/GameApp.h"
#include "support/TestPlayer.h"

namespace {

constexpr int kTwoTableLevel = 3;

class TrayDropGameTest : public testsupport::TestPlayer {
 protected:
  // The whole level: these tests run the level's own steps.
  Kiln::LevelState& Level() { return *App().Level(); }
  Kiln::DSoundManager& Sounds() { return *dynamic_cast<Kiln::DSoundManager*>(App().mSoundManager.get()); }
  int Started(int sound) {
    const auto readings = Sounds().ReadSoundTap().mStarted;
    const auto found = readings.find(static_cast<unsigned int>(sound));
    return found == readings.end() ? 0 : found->second;
  }
  // A tray waiting in its bubble and its table, once the first guests have ordered.
  const Kiln::DishTray* WaitForOrder() {
    const Kiln::DishTray* waiting = nullptr;
    RunUntil(
        [&] {
          for (const auto& tray : Level().Trays()) {
            if (!tray->mOnField && !tray->mCarried && !tray->IsMoving() && !tray->mCooked) waiting = tray;
          }
          return waiting != nullptr;
        },
        5000);
    return waiting;
  }
  void ClickAt(int x, int y) {
    MoveMouse(x, y);
    ASSERT_TRUE(RunUpdates(2));
    Click(x, y);
  }
};

TEST_F(TrayDropGameTest, ADishDroppedWhereItCannotGoFliesBackToItsBubble) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartPreparedGame("Ann", kTwoTableLevel));
  App().CurrentPlayer()->mHintsDisabled = true;
  ASSERT_TRUE(EnterLevelFromMap());
  ASSERT_NE(dynamic_cast<Kiln::DSoundManager*>(App().mSoundManager.get()), nullptr);
  Sounds().StartSoundTap();
  Kiln::LevelState& level = Level();
  const Kiln::DishTray* tray = WaitForOrder();
  ASSERT_NE(tray, nullptr);
  const Kiln::GroupChair* own = level.FindTableOfTray(tray);
  ASSERT_NE(own, nullptr);
  const auto other =
      std::find_if(level.Tables().begin(), level.Tables().end(), [&](const auto& table) { return table != own; });
  ASSERT_NE(other, level.Tables().end());
  // A burner still cold: the stove has not been played yet.
  int coldColumn = -1, coldRow = -1;
  for (int c = 0; c < level.Columns() && coldColumn < 0; ++c) {
    for (int r = 0; r < level.mRows && coldColumn < 0; ++r) {
      if (level.BurnerAt(c, r) < 1) coldColumn = c, coldRow = r;
    }
  }
  ASSERT_GE(coldColumn, 0);

  const struct {
    const char* mWhere;
    int mX, mY;
  } drops[] = {
      {"floor", 150, 580},
      {"other-table", static_cast<int>((*other)->mX), static_cast<int>((*other)->mY)},
      {"cold-burner", level.CellCentreX(coldColumn), level.CellCentreY(coldRow)},
  };
  DrawEveryFrame(true);
  for (const auto& drop : drops) {
    SCOPED_TRACE(drop.mWhere);
    const int homeX = static_cast<int>(tray->mHomeX), homeY = static_cast<int>(tray->mHomeY);
    ClickAt(homeX, homeY);
    ASSERT_EQ(level.Carried(), tray);
    const int clinks = Started(Kiln::SOUND_TAKE_TOBREL);
    ClickAt(drop.mX, drop.mY);
    ASSERT_TRUE(RunUpdates(1));

    // Off the pointer and on its way home, with a clink the player hears.
    EXPECT_EQ(level.Carried(), nullptr);
    EXPECT_FALSE(tray->mCarried);
    EXPECT_FALSE(tray->mOnField);
    EXPECT_GT(tray->mFlightSteps, 0);
    EXPECT_LT(std::hypot(tray->mX - static_cast<float>(drop.mX), tray->mY - static_cast<float>(drop.mY)),
              std::hypot(static_cast<float>(homeX - drop.mX), static_cast<float>(homeY - drop.mY)));
    EXPECT_EQ(Started(Kiln::SOUND_TAKE_TOBREL), clinks + 1);
    SaveFrame("tray-drop/" + std::string(drop.mWhere));

    // Back in its bubble, still ordered, and taken again as before.
    ASSERT_TRUE(RunUntil([&] { return tray->mFlightSteps == 0; }, 200));
    EXPECT_EQ(tray->mX, tray->mHomeX);
    EXPECT_EQ(tray->mY, tray->mHomeY);
    EXPECT_EQ(level.FindTableOfTray(tray), own);
    EXPECT_EQ(Started(Kiln::SOUND_TAKE_TOBREL), clinks + 1) << "one clink at the drop, none on the way";
  }
}

}  // namespace
