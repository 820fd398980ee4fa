#include "support/PlayerKit.h"

#include <algorithm>

#include "game/data/Equipment.h"
#include "game/data/LevelLookups.h"
#include "game/data/UpgradeCatalogue.h"
#include "game/screens/map/MapData.h"
#include "game/screens/shops/ShopRules.h"

namespace testsupport {

namespace {
// What the result window pays into the purse: a normal level won at its goal,
// a mini-game won short of perfect, and the tutorial, which ends only at its
// expert goal.
constexpr int kGoalReward = 10, kMiniGameReward = 5, kTutorialReward = 20;
constexpr int kLevelsPerRestaurant = 14;
// A kitchen upgrade this cheap is bought before anything dearer.
constexpr int kCheapUpgrade = 25;
// The devices whose levels a player calls cheap, in the order of the signs
// (plates, coffee machine, battery); the stove's width is the bigger stove.
constexpr Kiln::EquipmentSlot kCheapKitchen[] = {Kiln::EQUIP_COOK_SPEED, Kiln::EQUIP_COFFEE_CAPACITY,
                                                 Kiln::EQUIP_COFFEE_STRENGTH, Kiln::EQUIP_BATTERY_REDUCTION,
                                                 Kiln::EQUIP_BATTERY_DURATION};
// The enable level of each slot's device: plates, coffee, battery.
int DeviceOf(Kiln::EquipmentSlot slot) {
  switch (slot) {
    case Kiln::EQUIP_FIELD_WIDTH:
    case Kiln::EQUIP_COOK_SPEED: return 0;
    case Kiln::EQUIP_COFFEE_STRENGTH:
    case Kiln::EQUIP_COFFEE_CAPACITY: return 1;
    default: return 2;
  }
}
constexpr int kDecorDevice = 3;

// One stop on the map before `level`: buys what the purse allows, in order.
class Stop {
 public:
  Stop(PlayerKit& kit, const Kiln::UpgradeCatalogue& upgrades, int level)
      : mKit(kit), mUpgrades(upgrades), mLevel(level) {}

  // The menu book shows a recipe from its own level on.
  void Recipes(const std::vector<Kiln::MenuBookEntry>& book) {
    for (const Kiln::MenuBookEntry& entry : book) {
      const bool owned =
          std::find(mKit.mOwnedDishes.begin(), mKit.mOwnedDishes.end(), entry.mName) != mKit.mOwnedDishes.end();
      if (entry.mValid && !owned && entry.mLevelDish <= mLevel && Pay(entry.mPrice))
        mKit.mOwnedDishes.push_back(entry.mName);
    }
  }

  // Each device level in turn, while the next one costs at most `limit`.
  void Kitchen(Kiln::EquipmentSlot slot, int limit) {
    if (!SignOpen(DeviceOf(slot))) return;
    const Kiln::EquipmentItem& item = Kiln::kEquipment[static_cast<size_t>(slot)];
    const auto& table = mUpgrades.mUpgradeLevels[static_cast<size_t>(item.mTable)];
    int& owned = mKit.mUpgradeLevels[static_cast<size_t>(slot)];
    for (const Kiln::UpgradeEntry* next = Kiln::NextLevel(item, owned, table);
         next != nullptr && next->mPrice <= limit && Pay(next->mPrice); next = Kiln::NextLevel(item, owned, table)) {
      ++owned;
    }
  }

  // The restaurant's two decor items: the tips, then the hearts.
  void Decor() {
    if (!DecorShopOpen()) return;
    const int r = (mLevel - 1) / kLevelsPerRestaurant;
    const auto& decor = mUpgrades.mDecorUpgrades;
    if (!Kiln::DecorCatalogueComplete(decor, r)) return;
    for (auto [which, held] : {std::pair{1, &mKit.mDecor1}, std::pair{2, &mKit.mDecor2}}) {
      if (Kiln::DecorOnSale(*held, r) && Pay(Kiln::DecorPrice(decor, which, *held, r))) *held = r + 1;
    }
  }

  // The saver's round: the cheap kitchen, the decor, the bigger stove.
  void SaversRound() {
    for (Kiln::EquipmentSlot slot : kCheapKitchen) Kitchen(slot, kCheapUpgrade);
    Decor();
    Kitchen(Kiln::EQUIP_FIELD_WIDTH, mKit.mMoney);
  }

 private:
  // The map's sign of a device opens above the level that brings it.
  bool SignOpen(int device) const { return mLevel > mUpgrades.mEnableLevels[static_cast<size_t>(device)]; }
  bool DecorShopOpen() const { return SignOpen(kDecorDevice); }
  bool Pay(int price) {
    if (price > mKit.mMoney) return false;
    mKit.mMoney -= price;
    return true;
  }

  PlayerKit& mKit;
  const Kiln::UpgradeCatalogue& mUpgrades;
  int mLevel;
};
}  // namespace

void PlayerKit::WriteTo(Kiln::PlayerProfile& player) const {
  player.mMoney = mMoney;
  player.mOwnedDishes = mOwnedDishes;
  player.mOwnedDishCount = static_cast<int>(mOwnedDishes.size());
  player.mUpgradeLevels = mUpgradeLevels;
  player.mDecor1 = mDecor1;
  player.mDecor2 = mDecor2;
}

std::string PlayerKit::Describe() const {
  auto at = [this](Kiln::EquipmentSlot slot) { return std::to_string(mUpgradeLevels[static_cast<size_t>(slot)]); };
  return std::to_string(8 + mUpgradeLevels[Kiln::EQUIP_FIELD_WIDTH]) + " burners, heat " + at(Kiln::EQUIP_COOK_SPEED) +
         ", coffee " + at(Kiln::EQUIP_COFFEE_CAPACITY) + "/" + at(Kiln::EQUIP_COFFEE_STRENGTH) + ", battery " +
         at(Kiln::EQUIP_BATTERY_REDUCTION) + "/" + at(Kiln::EQUIP_BATTERY_DURATION) + ", decor " +
         std::to_string(mDecor1) + "/" + std::to_string(mDecor2) + ", " + std::to_string(mOwnedDishes.size()) +
         " recipes, " + std::to_string(mMoney) + " coins";
}

const char* KitStyleName(KitStyle style) { return style == KitStyle::kSaver ? "saver" : "collector"; }

PlayerKit KitAtLevel(int level, KitStyle style) {
  Kiln::UpgradeCatalogue upgrades;
  Kiln::LoadUpgrades(&upgrades);
  Kiln::MenuBookFile book;
  Kiln::LoadMenuBookFile(&book);
  Kiln::InlayLevelFlags miniGames{};
  Kiln::LoadInlayLevelFlags(miniGames);

  PlayerKit kit;
  kit.mOwnedDishes = {Kiln::kStarterDish};
  for (int won = 1; won < level; ++won) {
    kit.mMoney += won == 1 ? kTutorialReward : miniGames[static_cast<size_t>(won - 1)] ? kMiniGameReward : kGoalReward;
    Stop stop(kit, upgrades, won + 1);
    if (style == KitStyle::kCollector) stop.Recipes(book.mRecord.mDishes);
    stop.SaversRound();
  }
  return kit;
}

}  // namespace testsupport
