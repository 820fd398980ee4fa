/*
 * Sets up a tray's straight moves and looks up its cells; a positive tick count marks it as
 * moving.
 */
#include "game/level/DishTray.h"

#include <algorithm>
#include <cmath>

namespace Kiln {

void DishTray::SetPosition(float x, float y) {
  mX = mRestX = x;
  mY = mRestY = y;
  if (IsMoving()) {
    mToX = x;
    mToY = y;
  }
}

void DishTray::FlyTo(float fromX, float fromY, float toX, float toY, float speed) {
  const double distance = std::hypot(static_cast<double>(toX - fromX), static_cast<double>(toY - fromY));
  // Distance 300 at speed 200 gives 150 ticks.
  int ticks = speed > 0 ? static_cast<int>(distance * 100 / speed) : 0;
  // Zero ticks would read as standing still in IsMoving, so a very short or speedless move takes
  // 2.
  if (ticks == 0) ticks = 2;
  mFromX = mX = fromX;
  mFromY = mY = fromY;
  mToX = mRestX = toX;
  mToY = mRestY = toY;
  mMoveTicks = ticks;
  mMoveTick = 0;
  mMoveDelay = 0;
}

bool DishTray::CoversCell(int a, int b) const {
  return std::find(mCells.begin(), mCells.end(), std::make_pair(a, b)) != mCells.end();
}

}  // namespace Kiln
