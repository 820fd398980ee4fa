/*
 * Works out window slides and veil darkness from positions alone, keeping no state between calls.
 */
#include "game/screens/DialogMotion.h"

#include <algorithm>

#include "graphics/Color.h"
#include "graphics/Graphics.h"

namespace Kiln {

namespace {
constexpr int kScreenHeight = 600;
}  // namespace

int SlideStep(int y, int restY, bool closing, bool* gone, int speed) {
  if (closing) {
    y += speed;
    if (gone != nullptr) *gone = y > kScreenHeight;
    return y;
  }
  if (gone != nullptr) *gone = false;
  // The last step is cut short so that the window lands exactly on restY.
  return y > restY ? std::max(restY, y - speed) : y;
}

int SlideVeilAlpha(int y, int height, int maxAlpha) {
  if (height <= 0) return 0;
  // With height 300 and maxAlpha 200, y = 450 shows half the window and gives 100.
  const float shown = 1.0f - static_cast<float>(height + y - kScreenHeight) / static_cast<float>(height);
  return std::clamp(static_cast<int>(shown * static_cast<float>(maxAlpha)), 0, maxAlpha);
}

void DrawScreenVeil(Graphics* g, int x, int y, int alpha) {
  g->ClearClipRect();
  g->SetColor(Color(0, 0, 0, alpha));
  // Drawing is relative to the window, so the negative offset reaches the screen's corner.
  g->FillRect(-x, -y, 800, kScreenHeight);
}

}  // namespace Kiln
