// The coffee lesson of level 7 through the real game: the tip that asks for the
// cup to be given to a table points at a table that is still there once the
// tip is put away, also when the cup was taken while the tables moved up.
#include <gtest/gtest.h>

#include "game/data/ResourceBindings.h"
#include "game/program/GameApp.h"
#include "game/screens/board/HintWnd.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"
#include "widgets/InputCodes.h"

namespace {

constexpr int kCoffeeLevel = 7;
constexpr int kGiveCoffeeTip = 14;
constexpr int kCoffeeMachineLeft = 555, kCoffeeMachineTop = 482;
// What a hand takes to go from the machine to a table.
constexpr int kReachUpdates = 40;

class CoffeeTipTest : public testsupport::TestPlayer {
 protected:
  // A player who met the machine's own tip on an earlier try and has not yet
  // given a cup away.
  bool EnterLevelSeven() {
    if (!StartPreparedGame("Ann", kCoffeeLevel)) return false;
    Kiln::PlayerProfile& player = *App().CurrentPlayer();
    player.mHintsDisabled = false;
    player.mHintShown.fill(1);
    player.mHintShown[kGiveCoffeeTip] = 0;
    return EnterLevelFromMap();
  }

  // The first table with guests, which the tip is about, moves up the queue
  // while the machine is full, with nothing else in the way of taking the cup.
  bool CupReadyWhileTheTablesMove() {
    const testsupport::LevelRoomsView level(App());
    const int first = level.Dining().FirstSeatedTable();
    if (first != 0 || level.Devices().CoffeeLevel() < level.Devices().CoffeeCapacity() ||
        level.Dining().Carried() != nullptr || !level.Stove().IsFieldAtRest()) {
      return false;
    }
    const Kiln::GroupChair& table = *level.Dining().Tables().front();
    return table.mShowHearts && !level.Dining().TableStaysPut(table);
  }

  // Serves and swaps, leaving the cup in the machine, until the tables move up
  // under a full machine; the moment is looked for after every update.
  bool PlayUntilTheTablesMoveUnderAFullMachine(int maxUpdates) {
    const testsupport::LevelRoomsView level(App());
    for (int updates = 0; updates < maxUpdates;) {
      if (level.Dining().Carried() != nullptr) {
        MoveCarriedTray();
      } else if (FieldReady() && !PlaceWaitingTray() && !ClickFieldItem()) {
        if (auto swap = ChooseSwap()) MakeSwap(*swap);
      }
      for (int i = 0; i < 8; ++i, ++updates) {
        if (!Step(1)) return false;
        if (CupReadyWhileTheTablesMove()) return true;
      }
    }
    return false;
  }
};

TEST_F(CoffeeTipTest, TheCupReachesTheTableTheTipPointedAtAfterTheTipIsPutAway) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(EnterLevelSeven());
  const testsupport::LevelRoomsView level(App());
  ASSERT_TRUE(PlayUntilTheTablesMoveUnderAFullMachine(20000));

  // The cup is taken while the table the tip will be about moves up.
  const int mx = kCoffeeMachineLeft + Kiln::IMAGE_COFE_MAC->GetWidth() / 2;
  const int my = kCoffeeMachineTop + Kiln::IMAGE_COFE_MAC->GetHeight() / 2;
  MoveMouse(mx, my);
  Click(mx, my);
  ASSERT_TRUE(RunUntil([&] { return level.Tutorial().ActiveHint() == kGiveCoffeeTip; }, 300));
  ASSERT_TRUE(level.Devices().CarryingCoffee());
  const Kiln::GroupChair* pointed = level.Dining().TableAt(level.Tutorial().CoffeeHintTable());
  ASSERT_NE(pointed, nullptr);
  // The tip points 100 pixels above the table's centre.
  const int tx = static_cast<int>(pointed->mX), ty = static_cast<int>(pointed->mY);
  const int halfHearts = pointed->mHalfHearts;
  ASSERT_TRUE(RunUpdates(Kiln::HintWnd::kFadeTicks));
  SaveFrame("tips/level-07-coffee-tip");

  // Put away, and the hand goes to the table it pointed at.
  Key(Kiln::KEYCODE_ESCAPE);
  ASSERT_TRUE(RunUpdates(2));
  ASSERT_EQ(level.Tutorial().ActiveHint(), -1);
  MoveMouse(tx + 4, ty + 4);
  ASSERT_TRUE(RunUpdates(kReachUpdates));
  MoveMouse(tx, ty);
  ASSERT_TRUE(RunUpdates(1));
  Click(tx, ty);
  ASSERT_TRUE(RunUpdates(1));
  SaveFrame("tips/level-07-coffee-given");

  EXPECT_FALSE(level.Devices().CarryingCoffee());
  EXPECT_EQ(level.Devices().CoffeeLevel(), 0) << "the cup went down beside the tables; the machine is still full";
  EXPECT_EQ(pointed->mX, static_cast<float>(tx));
  EXPECT_EQ(pointed->mY, static_cast<float>(ty)) << "the table moved away from where the tip pointed";
  EXPECT_GT(pointed->mHalfHearts, halfHearts);
}

}  // namespace
