// A stretch of play recorded with "-record" in the real game and played back
// with "-play": the replay reaches the same money, the same field and the same
// last frame at the same update, with no input of its own.
#include <gtest/gtest.h>

#include "game/data/DishTypes.h"
#include "game/level/dining/DishTray.h"
#include "game/program/GameApp.h"
#include "support/LevelRooms.h"
#include "support/ReplaySession.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReplayOutcome;
using testsupport::ReplaySession;

TEST(RecordedPlayTest, APlayedBackLevelEndsAsRecorded) {
  testsupport::TempDir demos;
  const std::string file = (demos.Path() / "level.dmo").string();
  ReplayOutcome recorded, replayed;
  {
    ReplaySession session;
    if (!session.UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    ASSERT_TRUE(session.Begin("-record", file));
    ASSERT_TRUE(session.WalkToMap("Ann") && session.EnterLevelFromMap()) << "the recording did not reach level 1";
    session.PlayFor(1200);
    recorded = session.Note();
    EXPECT_TRUE(session.CloseWindow()) << "the window did not close, or an update ran after the recording's end";
  }
  ASSERT_FALSE(testing::Test::HasFailure());
  EXPECT_GT(recorded.mLitBurners, 0) << "the recording played nothing";
  {
    ReplaySession session;
    session.UseGeneratedData();
    ASSERT_TRUE(session.Begin("-play", file));
    replayed = session.Replay(recorded.mUpdate);
    EXPECT_FALSE(session.App().Demo().Failed()) << session.App().Demo().Error();
  }
  EXPECT_EQ(replayed, recorded);
}

// The player takes a tray, turns it with the wheel both ways, and carries it
// out past the window's left edge (the pointer is captured there, so the
// positions go negative) in jumps and in small steps before the last frame.
class WheelAndEdgeSession : public ReplaySession {
 public:
  bool CarryTrayOutOfTheWindow() {
    PlayFor(12000, [&] { return FieldReady() && TurningTray() != nullptr; });
    const Kiln::DishTray* tray = TurningTray();
    if (tray == nullptr) return false;
    const int x = static_cast<int>(tray->mX), y = static_cast<int>(tray->mY);
    Click(x, y);
    RunUpdates(2);
    if (Rooms().Dining().Carried() == nullptr) return false;
    const int firstTurn = Rooms().Dining().Carried()->mDishType;
    Wheel(platform::kWheelNotch);
    RunUpdates(3);
    const bool turned = Rooms().Dining().Carried()->mDishType != firstTurn;
    Wheel(-platform::kWheelNotch);
    RunUpdates(3);
    Wheel(2 * platform::kWheelNotch);  // two notches at once turn nothing
    Wheel(platform::kWheelNotch / 2);  // nor does half a notch
    RunUpdates(3);
    Wheel(platform::kWheelNotch);
    // Out to the left in a jump, along in steps, a long way out and back in steps.
    const int path[][2] = {{20, y}, {-60, y}, {-50, y + 5}, {-400, y - 40}, {-380, y - 30}, {-70, y}, {-45, y + 3}};
    for (const auto& [px, py] : path) {
      MoveMouse(px, py);
      RunUpdates(2);
    }
    RunUpdates(20);
    return turned && Rooms().Dining().Carried() != nullptr;
  }

 private:
  // The tray the player would take next, when its dish has a turn.
  const Kiln::DishTray* TurningTray() {
    const Kiln::DishTray* tray = WaitingTray();
    const Kiln::DishType* type = tray != nullptr ? Rooms().Dining().DishTypeAt(tray->mDishType) : nullptr;
    return type != nullptr && type->mNextRot >= 0 && type->mNextRot != tray->mDishType ? tray : nullptr;
  }
};

// A recording the wheel and the edge moves are part of plays back to the very
// same frame: the tray stands where the pointer stood when it was recorded.
TEST(RecordedPlayTest, WheelTurnsAndMovesPastTheWindowEdgeReplay) {
  const int level = 5;  // the first whose dishes have turns
  testsupport::TempDir work;
  const auto home = work.Path() / "home";
  const std::string file = (work.Path() / "wheel.dmo").string();
  {
    ReplaySession prepare;
    if (!prepare.UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    ASSERT_TRUE(prepare.PrepareHome("Tester", level, home));
  }
  ReplayOutcome recorded, replayed;
  {
    WheelAndEdgeSession session;
    session.UseGeneratedData();
    session.UseHome(home);
    ASSERT_TRUE(session.Begin("-record", file));
    ASSERT_TRUE(session.EnterPreparedLevel("Tester"));
    ASSERT_TRUE(session.CarryTrayOutOfTheWindow()) << "no tray was taken and turned with the wheel";
    recorded = session.Note();
    EXPECT_TRUE(session.CloseWindow());
  }
  ASSERT_FALSE(testing::Test::HasFailure());
  {
    ReplaySession session;
    session.UseGeneratedData();
    session.UseHome(home);
    ASSERT_TRUE(session.Begin("-play", file));
    replayed = session.Replay(recorded.mUpdate);
    EXPECT_FALSE(session.App().Demo().Failed()) << session.App().Demo().Error();
  }
  EXPECT_EQ(replayed, recorded);
}

}  // namespace
