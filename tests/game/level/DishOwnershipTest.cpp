// A level orders only the dishes whose recipes the player owns: a recipe on
// the level's list is left out until it is bought, but a guest who comes by
// script orders what the script says, owned or not. So every scripted order of
// a normal level must be a dish the player has from the start. Checked on the
// generated levels as the real game loads them, for a player who never bought
// a recipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/data/DishTypes.h"
#include "game/data/PlayerProfile.h"
#include "game/level/LevelState.h"
#include "game/program/GameApp.h"
#include "support/TestPlayer.h"

namespace {

constexpr int kLastLevel = 70;

class DishOwnershipTest : public testsupport::TestPlayer {
 protected:
  // The whole level: these tests run the level's own steps.
  Kiln::LevelState& Level() { return *App().Level(); }
};

TEST_F(DishOwnershipTest, NoLevelOrdersADishBeforeItsRecipeIsOwned) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartPreparedGame("Ann", 1));
  Kiln::GameApp& app = App();
  Kiln::PlayerProfile& player = *app.CurrentPlayer();
  const auto& types = app.mCatalogues.mDishTypes;
  const auto owned = [&](int type) {
    const std::string& name = types.at(static_cast<size_t>(types.at(static_cast<size_t>(type)).mMainDish)).mName;
    return std::find(player.mOwnedDishes.begin(), player.mOwnedDishes.end(), name) != player.mOwnedDishes.end();
  };
  int normalLevels = 0;
  for (int n = 1; n <= kLastLevel; ++n) {
    player.mLevel = n;
    Kiln::LevelState& level = Level();
    level.LoadLevelFile();
    ASSERT_EQ(player.mOwnedDishes.size(), 1u) << "level " << n << ": the player bought nothing";
    if (level.mLevelType != Kiln::LEVEL_NORMAL) continue;  // the mini-games' dishes are puzzle pieces
    ++normalLevels;
    for (size_t type = 0; type < level.mDishWeights.size(); ++type) {
      if (level.mDishWeights[type] > 0) {
        EXPECT_TRUE(owned(static_cast<int>(type))) << "level " << n << " orders " << types[type].mName;
      }
    }
    for (const Kiln::ScriptedGroup& group : level.ScriptedGroups()) {
      for (int dish : group.mDishes) {
        EXPECT_TRUE(owned(dish)) << "level " << n << ": a scripted guest orders "
                                 << types.at(static_cast<size_t>(dish)).mName << ", a recipe not bought";
      }
    }
  }
  EXPECT_GT(normalLevels, 50);
}

}  // namespace
