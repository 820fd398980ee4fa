// The tutorial's hints as the level runs them: the tutorial decides (Tutorial.h),
// the level hands it what it reads of the other rooms and makes the changes a
// shown hint asks of them.
#include <optional>

#include "game/level/LevelState.h"
#include "game/level/dining/Person.h"

namespace Kiln {

HintFacts LevelState::HintFactsNow() const {
  const GroupChair* coffeeTable = TableAt(CoffeeHintTable());
  const int firstSeated = FirstSeatedTable();
  const GroupChair* seated = TableAt(firstSeated);
  return HintFacts{
      .mTables = Tables(),
      .mTrays = Trays(),
      .mCustomers = Customers(),
      .mScreens = mScreens,
      .mTick = Tick(),
      .mTimeLeft = TimeLeft(),
      .mStopped = mStopped,
      .mCarried = Carried(),
      .mCarriedType = Carried() != nullptr ? DishTypeAt(Carried()->mDishType) : nullptr,
      .mHoveredTray = HoveredTray(),
      .mArrivalLock = ArrivalLock(),
      .mCoffeeTableHovered = coffeeTable != nullptr && coffeeTable->mHovered,
      .mFirstSeatedTable = firstSeated,
      .mFirstSeatedTableStaysPut = seated != nullptr && TableStaysPut(*seated),
      .mCarryingCoffee = CarryingCoffee(),
      .mCoffeeLevel = CoffeeLevel(),
      .mCoffeeCapacity = CoffeeCapacity(),
      .mBatteryRunning = BatteryRunning(),
      .mBatteryCharge = BatteryCharge(),
      .mBatteryCapacity = BatteryCapacity(),
      .mBatteryX = mBatteryX,
      .mBatteryY = mBatteryY,
      .mMoneyShown = MoneyShown(),
      .mInlayReady = mInlayReady,
      .mInlaySkipped = mInlaySkipped,
      .mFloatingOver = [this](const Rect& area) { return ItemOver(area); },
  };
}

bool LevelState::UpdateHints() {
  const std::optional<int> shown = ShowDueHint(HintFactsNow());
  if (!shown) return false;
  // Only the move lessons and the hints that point elsewhere keep the move arrows.
  if (*shown != 24 && *shown != 25 && *shown != 36) HideMoveHint();
  switch (*shown) {
    case 0:
      SetMoveHint(4, 4, 4, 3);
      Deselect();
      break;
    case 1: SetMoveHint(4, 4, 4, 3); break;
    case 31: HideSideLightningHint(); break;
    // The dish the player carries gets a lit square to cook on.
    case 3: LightSquareGlowing(4, 3, 5, 4); break;
    case 29: HideMoney(); break;
    case 13:
      // The guest the coffee lesson is about looks in need of one.
      SetFirstCustomerMood(kCoffeeLessonMood);
      break;
    case 15: FillBattery(); break;  // so that it can be fired
    default: break;
  }
  return true;
}

bool LevelState::CheckHintDone(int x, int y, int click) { return HintDone(HintFactsNow(), x, y, click); }

void LevelState::UpdateHintHover(int x, int y) { ShowHoverCursor(HintFactsNow(), x, y); }

}  // namespace Kiln
