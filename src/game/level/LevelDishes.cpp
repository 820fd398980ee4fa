// The dish and the cup the player carries, where they go: a tray put on the
// stove starts cooking and a snug placement pays, and a cup from the coffee
// machine goes to the table under the pointer.
#include <algorithm>

#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "graphics/Image.h"

namespace Kiln {

namespace {

constexpr int kStreakKept = 3;  // a streak this long stays for the level
constexpr int kScreenWidth = 800;
constexpr int kBadgeMargin = 6;  // the least room between a badge and the screen's edge

int Width(const Image* image) { return image ? image->GetWidth() : 0; }

// The left edge of a badge centred on x, moved in so that it stays whole on the
// screen: a dish placed at the edge of a wide stove would carry it off.
int BadgeLeft(const Image* image, int x) {
  const int w = Width(image);
  return std::clamp(x - w / 2, kBadgeMargin, std::max(kBadgeMargin, kScreenWidth - kBadgeMargin - w));
}

void ResetStreak(int& streak) {
  if (streak < kStreakKept) streak = 0;
}

}  // namespace

bool LevelState::PlaceCarriedTray() {
  DishTray* tray = Carried();
  if (tray == nullptr) return false;
  const std::optional<TrayFit> fit = FitTray(*tray);
  if (!SetCarriedOnStove(fit)) return false;
  const int tx = fit->mX, ty = fit->mY, count = fit->mTraysOnStove;
  StartCooking(*tray);

  int& streak = mTrophyCounters[TROPHY_COUNT_INCREDIBLE];
  const int score = mLevelType == LEVEL_NORMAL ? ScorePlacement(*tray) : 0;
  const auto badge = [&](Image* image, int x, int y) { ShowPulsePicture(image, x, y); };
  const auto centred = [&](Image* image) {
    const int h = image ? image->GetHeight() : 0;
    badge(image, BadgeLeft(image, tx), ty - h / 2);
  };
  if (mLevelType == LEVEL_NORMAL && count >= 2 && score == 0) {
    centred(IMAGE_COOKING_COMBO);
    Image* const numbers[] = {IMAGE_COOKING_COMBO2, IMAGE_COOKING_COMBO3, IMAGE_COOKING_COMBO4, IMAGE_COOKING_COMBO5,
                              IMAGE_COOKING_COMBO6, IMAGE_COOKING_COMBO7, IMAGE_COOKING_COMBO8};
    if (count <= 8) {
      Image* number = numbers[count - 2];
      const int h = IMAGE_COOKING_COMBO ? IMAGE_COOKING_COMBO->GetHeight() : 0;
      // Under the middle of the words, wherever they had to move.
      const int wordsX = BadgeLeft(IMAGE_COOKING_COMBO, tx) + Width(IMAGE_COOKING_COMBO) / 2;
      badge(number, BadgeLeft(number, wordsX), ty + h / 2 - 10);
    }
    AnnounceGoalCrossed(BookPlacement(Placement::kCombo, count));
    ResetStreak(streak);
    return true;
  }
  if (score > 0) {
    if (score == mComboThresholds[0]) {
      centred(IMAGE_PLACING_GOOD);
      AnnounceGoalCrossed(BookPlacement(Placement::kGood, count));
      mApp->PlaySample(SOUND_GOOD_PLACING);
      ResetStreak(streak);
    } else if (score == mComboThresholds[1]) {
      centred(IMAGE_PLACING_EXCELLENT);
      AnnounceGoalCrossed(BookPlacement(Placement::kExcellent, count));
      mApp->PlaySample(SOUND_EXCELLENT_PLACING);
      ResetStreak(streak);
    } else if (score == mComboThresholds[2]) {
      centred(IMAGE_PLACING_INCHEDIBLE);
      AnnounceGoalCrossed(BookPlacement(Placement::kIncredible, count));
      mApp->PlaySample(SOUND_INCREDIBLE_PLACING);
      ++streak;
    }
    return true;
  }
  ResetStreak(streak);
  return true;
}

void LevelState::PreviewCarriedTray() {
  if (Carried() != nullptr) PreviewCarried(PreviewTray(*Carried()));
}

void LevelState::GiveCoffee(GroupChair& table) {
  ServeCoffee(table, HandOverCup());
  SprayHearts(static_cast<int>(table.mX), static_cast<int>(table.mY));
  mApp->PlaySample(SOUND_GIVE_COFFEE);
}

bool LevelState::ClickCoffeeMachine(int x, int y) {
  if (!CoffeeMachineEnabled() || mLevelType != LEVEL_NORMAL) return false;
  if (!CarryingCoffee()) return PourCoffee(x, y, Carried() == nullptr);
  PutDownCoffee();
  // Dropped beside every table: the machine stays full.
  if (HoveredTable() == nullptr) return true;
  GiveCoffee(*HoveredTable());
  return true;
}

}  // namespace Kiln
