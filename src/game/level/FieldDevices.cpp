// The devices beside the stove: the battery that cleared runs charge, the
// repair items that broken burners call for, and the coffee machine.
#include <algorithm>

#include "base/Random.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "game/level/LevelTables.h"
#include "game/level/Person.h"

namespace Kiln {

namespace {

constexpr int kCoffeeMachineLeft = 555;
constexpr int kCoffeeMachineTop = 482;
constexpr double kFullMood = 100.0;
constexpr int kMaxHalfHearts = 10;  // five whole hearts

}  // namespace

void LevelState::GiveCoffee(GroupChair& table) {
  // The first guest seated, in chair order, drinks it; an empty table wastes it.
  const std::vector<Person*> seated = table.SeatedCustomers();
  if (!seated.empty()) {
    Person& guest = *seated.front();
    guest.mMoodGoal = static_cast<float>(std::min(static_cast<double>(guest.mMood) + mCoffeeStrength, kFullMood));
    table.mHalfHearts = std::min(static_cast<int>(2 * mCoffeeStrength + table.mHalfHearts), kMaxHalfHearts);
  }
  mCoffeeLevel = 0;
  mCoffeeReadySounded = false;
  SprayHearts(static_cast<int>(table.mX), static_cast<int>(table.mY));
  mApp->PlaySample(SOUND_GIVE_COFFEE);
}

bool LevelState::ClickCoffeeMachine(int x, int y) {
  if (!CoffeeMachineEnabled() || mLevelType != LEVEL_NORMAL) return false;
  if (!mCarryingCoffee) {
    const int w = IMAGE_COFE_MAC ? IMAGE_COFE_MAC->GetWidth() : 0;
    const int h = IMAGE_COFE_MAC ? IMAGE_COFE_MAC->GetHeight() : 0;
    const bool inside =
        x >= kCoffeeMachineLeft && x < kCoffeeMachineLeft + w && y >= kCoffeeMachineTop && y < kCoffeeMachineTop + h;
    if (mCarried == nullptr && inside && mCoffeeLevel == mCoffeeCapacity) {
      mCarryingCoffee = true;
      return true;
    }
    return false;
  }
  mCarryingCoffee = false;
  // Dropped beside every table: the machine stays full.
  if (mHoveredTable == nullptr) return true;
  GiveCoffee(*mHoveredTable);
  return true;
}

}  // namespace Kiln
