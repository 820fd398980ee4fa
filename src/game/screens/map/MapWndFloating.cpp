// The map's floating items: the expert badges over the fireworks and the
// new-recipe announcement of the restaurant view. They live in the level state's
// list, which the map updates and draws while it is shown.
#include "game/data/ResourceBindings.h"
#include "game/level/LevelDoor.h"
#include "game/level/floating/FloatingItems.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/map/MapWnd.h"
#include "graphics/Image.h"

namespace Kiln {

namespace {
constexpr int kExpertBadgeLife = 100;
constexpr int kExpertBadgeAlpha = 125;
}  // namespace

void MapWnd::UpdateFloatingItems() {
  if (LevelDoor* level = Door()) level->StepFloatingItems([this](int kind) { FloatingItemArrived(kind); });
}

void MapWnd::FloatingItemArrived(int kind) {
  // The new-recipe label reaching its dish lifts the dish's question sign.
  if (kind != FLOATING_NEW_RECIPE) return;
  for (MenuBookEntry& entry : mMenuBook) {
    if (entry.mNewThisLevel) entry.mNotYetAvailable = false;
  }
}

void MapWnd::ClearFloatingItems() {
  if (LevelDoor* level = Door()) level->ClearFloatingItems();
}

void MapWnd::DrawFloatingItems(Graphics* g, bool inFront) {
  if (LevelDoor* level = Door()) level->DrawFloatingItems(g, inFront);
}

void MapWnd::AddExpertBadge(int x, int y) {
  LevelDoor* level = Door();
  if (level == nullptr || IMAGE_MAP_EXPERT == nullptr) return;
  FloatingItem* item = level->AddFloatingItem(IMAGE_MAP_EXPERT, static_cast<float>(x), static_cast<float>(y), 0.0f,
                                              0.0f, kExpertBadgeLife);
  item->mDelay = 0;
  item->mAlpha = kExpertBadgeAlpha;
  item->mInFront = true;
  item->mWobble = true;
}

void MapWnd::AnnounceDish(const MenuBookEntry& dish) {
  LevelDoor* level = Door();
  Image* label = IMAGE_TEXT_NEW_RECEIPE;
  const bool right = dish.mX >= 400;
  Image* arrow = right ? IMAGE_ARROW_NEW_RECEIPE_RIGHT : IMAGE_ARROW_NEW_RECEIPE_LEFT;
  if (level == nullptr || label == nullptr || arrow == nullptr) return;
  const int wT = label->GetWidth(), hT = label->GetHeight();
  const int wA = arrow->GetWidth(), hA = arrow->GetHeight();
  const int x = dish.mX, y = dish.mY;
  // On the right half the pair enters from the left edge, on the left half from
  // beyond the right edge; both reach the dish together.
  const int steps = std::max(1, right ? (x - wT / 2) / 4 : (810 - x - wT / 2) / 4);
  auto fly = [&](Image* image, int startX, int startY, int endX, int endY, int kind) {
    FloatingItem* item =
        level->AddFloatingItem(image, static_cast<float>(startX), static_cast<float>(startY), 0.2f, -0.5f, steps);
    item->SetMotion(startX, startY, endX, endY, 0, steps);
    item->mDelay = 0;
    item->mAlpha = 255;
    item->mFadeOutStep = 0;
    item->mKind = kind;
  };
  if (right) {
    fly(label, -10 - wT - wA, y - hT / 2, x - wT / 2, y - hT / 2, FLOATING_NEW_RECIPE);
    fly(arrow, -wA, y - hA / 2, x + wT / 2 + 10, y - hA / 2, FLOATING_PLAIN);
  } else {
    fly(label, 810 + wA, y - hT / 2, x - wT / 2, y - hT / 2, FLOATING_NEW_RECIPE);
    fly(arrow, 810, y - hA / 2, x - wT / 2 - wA, y - hA / 2, FLOATING_PLAIN);
  }
}

}  // namespace Kiln
