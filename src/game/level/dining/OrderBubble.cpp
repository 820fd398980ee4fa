// The bubble over a table: the thinking dots while the group chooses, then the
// small or big bubble whose slots hold the ordered trays.
#include "game/data/AlignedText.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelRun.h"
#include "game/level/dining/DiningRoom.h"
#include "game/level/dining/DishTray.h"
#include "game/level/dining/LevelTables.h"
#include "graphics/Color.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Kiln {

namespace {

constexpr int kDotTicks = 50;  // each step of the dots; three steps make a cycle
const Color kBlack(0, 0, 0);

int Width(const Image* image) { return image ? image->GetWidth() : 0; }
int Height(const Image* image) { return image ? image->GetHeight() : 0; }

void DrawAt(Graphics* g, Image* image, int x, int y) {
  if (image) g->DrawImage(image, x, y);
}

}  // namespace

int GroupChair::BubbleSlotX(int k) const {
  const float left = mX - static_cast<float>(mBigBubbleOffset.mDx);
  const int wb = Width(IMAGE_CLOUDLET_BIG);
  if (k == 1) return static_cast<int>(left + static_cast<float>(wb / 4) + 4.0f);
  if (k == 2) return static_cast<int>(static_cast<float>(wb * 3 / 4) + left - 5.0f);
  return k;
}

int GroupChair::BubbleSlotY(int k) const {
  if (k == 1) {
    return static_cast<int>(static_cast<float>(Height(IMAGE_CLOUDLET_NORMAL) / 2) +
                            (mY - static_cast<float>(mBubbleOffset.mDy)));
  }
  if (k == 2) {
    return static_cast<int>(static_cast<float>(Height(IMAGE_CLOUDLET_BIG) / 2) +
                            (mY - static_cast<float>(mBigBubbleOffset.mDy)));
  }
  return k;
}

std::pair<float, float> GroupChair::SmallBubbleCentre() const {
  return {static_cast<float>(Width(IMAGE_CLOUDLET_NORMAL) / 2) + (mX - static_cast<float>(mBubbleOffset.mDx)),
          static_cast<float>(Height(IMAGE_CLOUDLET_NORMAL) / 2) + (mY - static_cast<float>(mBubbleOffset.mDy))};
}

std::pair<int, int> GroupChair::OrderSlot(int i, int trays) const {
  if (mOpenDishes != 1) return {BubbleSlotX(i + 1), BubbleSlotY(trays)};
  const auto [x, y] = SmallBubbleCentre();
  return {static_cast<int>(x), static_cast<int>(y)};
}

void GroupChair::LayoutOrder() {
  auto place = [](DishTray& tray, float x, float y) {
    tray.mX = tray.mHomeX = x;
    tray.mY = tray.mHomeY = y;
  };
  if (mOpenDishes == 1 && !mOrder.empty()) {
    const auto [x, y] = SmallBubbleCentre();  // the exact centre of the small bubble
    place(*mOrder.back(), x, y);
  } else if (mOpenDishes == 2) {
    // Side by side at the big bubble's centre height (its slots need two trays).
    const int row = BubbleSlotY(static_cast<int>(mOrder.size()));
    for (size_t i = 0; i < mOrder.size(); ++i) {
      place(*mOrder[i], static_cast<float>(BubbleSlotX(static_cast<int>(i) + 1)), static_cast<float>(row));
    }
  }
  // Larger orders have no slots: their trays stay where they are.
}

void GroupChair::DrawOrderBubble(Graphics* g, const DiningRoom& room, int tick) const {
  const int ln = static_cast<int>(mX - static_cast<float>(mBubbleOffset.mDx));
  const int tn = static_cast<int>(mY - static_cast<float>(mBubbleOffset.mDy));
  if (mOrderTimer <= mThinkTime && tick > room.mRun.mIntroEndTick) {
    DrawAt(g, IMAGE_CLOUDLET_NORMAL, ln, tn);
    g->SetColor(kBlack);
    g->SetFont(FONT_DEFAULT);
    const int dots = (mOrderTimer % (3 * kDotTicks)) / kDotTicks + 1;
    const int cx = ln + Width(IMAGE_CLOUDLET_NORMAL) / 2;
    const int cy = tn + Height(IMAGE_CLOUDLET_NORMAL) / 2;
    for (int dot = 0; dot < dots; ++dot) DrawAlignedText(g, FONT_DEFAULT, ".", cx - 10 + 10 * dot, cy, kBlack, 0);
  }
  if (mOpenDishes == 1) {
    DrawAt(g, IMAGE_CLOUDLET_NORMAL, ln, tn);
  } else if (mOpenDishes >= 2) {
    DrawAt(g, IMAGE_CLOUDLET_BIG, static_cast<int>(mX - static_cast<float>(mBigBubbleOffset.mDx)),
           static_cast<int>(mY - static_cast<float>(mBigBubbleOffset.mDy)));
  }
}

}  // namespace Kiln
