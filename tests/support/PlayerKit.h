#pragma once
// What a player holds on arriving at a level: the recipes, kitchen equipment
// and decor that the coins of every earlier level, each won just at its goal,
// have bought, spent at each stop on the map in one of two ways. Read off the
// game's own catalogues; written into a profile before the level starts.
#include <array>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"

namespace testsupport {

struct PlayerKit {
  int mMoney = 0;  // left in the purse
  std::vector<std::string> mOwnedDishes;
  std::array<int, Kiln::kNumUpgradeSlots> mUpgradeLevels{};
  int mDecor1 = 0, mDecor2 = 0;

  // Onto the profile, which keeps its table sets (they only change the looks).
  void WriteTo(Kiln::PlayerProfile& player) const;
  // "8 burners, heat 1, coffee 1/0, battery 1/1, decor 3/3, 40 coins".
  std::string Describe() const;
};

// Two ways of spending a purse. The saver buys, at each stop in the shops'
// order, the cheap kitchen upgrades, the restaurant's decor and the bigger
// stove, and never a recipe. The collector buys every recipe the menu book
// offers as soon as the purse allows, then what the saver buys.
enum class KitStyle { kSaver, kCollector };
const char* KitStyleName(KitStyle style);

// The kit at `level` (1..70), from the upgrade catalogue, the menu book and
// the level list of the data the game reads now. A shop sells only once its
// sign on the map has opened: above the level that brings its device.
PlayerKit KitAtLevel(int level, KitStyle style);

}  // namespace testsupport
