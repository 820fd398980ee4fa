// Every group that sits down orders, on the real game and data, with the pizza
// alone on the menu (the menu of a player who has bought no recipe): the
// pizzas waiting in play divide the pizza's weight down to nothing, and the
// groups still order. Nobody serves them here, so each leaves angry, and the
// result window counts every one of them lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/level/LevelDoor.h"
#include "game/level/dining/LevelTables.h"
#include "game/program/GameApp.h"
#include "game/screens/results/LevelResult.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"

namespace {

// Three full tables and two-dish orders: more pizzas in play than the weight divides.
constexpr int kBusyLevels[] = {37, 50};
constexpr int kMaxDayUpdates = 60000;

class EveryGroupOrdersGameTest : public testsupport::TestPlayer, public ::testing::WithParamInterface<int> {};

TEST_P(EveryGroupOrdersGameTest, OnAOneDishMenuEverySeatedGroupOrdersAndAnUnservedOneIsLost) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  const int levelNumber = GetParam();
  ASSERT_TRUE(StartPreparedGame("Ann", levelNumber));
  Kiln::PlayerProfile& player = *App().CurrentPlayer();
  player.mOwnedDishes = {Kiln::kStarterDish};
  player.mOwnedDishCount = 1;
  ASSERT_TRUE(EnterLevelFromMap());
  // Nobody is served: no dish and no coffee, which would keep a group's hearts up.
  mTakeDishes = false;
  mServiceShare = {0, 2};
  const testsupport::LevelRoomsView level = Level();

  // A group past its thinking with nothing ordered, still seated and not paid:
  // the state nobody could ever serve. Counted once per table and group.
  int waitingForNothing = 0, mostPizzas = 0;
  std::vector<const Kiln::GroupChair*> flagged;
  mEachUpdate = [&] {
    mostPizzas = std::max(mostPizzas, static_cast<int>(level.Dining().Trays().size()));
    for (const auto& table : level.Dining().Tables()) {
      bool seated = false;
      for (const auto& chair : table->mChairs)
        seated = seated || (chair->mPerson != nullptr && !chair->mPerson->mLeaving);
      const bool orderless = seated && table->mOrderState == -1 && table->mOpenDishes == 0 && table->mOrder.empty() &&
                             !table->mPaid && !table->mCycling;
      const bool known = std::find(flagged.begin(), flagged.end(), table) != flagged.end();
      if (orderless && !known) {
        ++waitingForNothing;
        flagged.push_back(table);
      } else if (!orderless && known) {
        flagged.erase(std::find(flagged.begin(), flagged.end(), table));
      }
    }
  };
  PlayFor(kMaxDayUpdates, [this] { return Dialog(Kiln::DIALOG_LEVEL_FAILED) || Dialog(Kiln::DIALOG_LEVEL_COMPLETE); });
  mEachUpdate = nullptr;
  ASSERT_TRUE(Dialog(Kiln::DIALOG_LEVEL_FAILED)) << "level " << levelNumber;
  const Kiln::LevelResult result = Kiln::ReadLevelResult(App().Door()->View());

  EXPECT_GT(mostPizzas, 4) << "the pizza's weight was never divided to nothing";
  EXPECT_EQ(waitingForNothing, 0) << "level " << levelNumber << ": groups sat without an order";
  EXPECT_GT(GroupsSeen(), 5);
  EXPECT_EQ(result.mServedCount, 0);
  EXPECT_EQ(result.mLostCount, GroupsSeen()) << "level " << levelNumber << ": every group left unserved";
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryGroupOrdersGameTest, ::testing::ValuesIn(kBusyLevels),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
