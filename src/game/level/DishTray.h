#pragma once
// A dish on its tray: ordered by a table and shown in its bubble, carried on the
// pointer, standing on the stove while it cooks, or flying back to its place.
// Its position is its centre.
#include <utility>
#include <vector>

namespace Kiln {

class DishTray {
 public:
  // Drawn and resting position become (x, y); a moving tray aims there too.
  void SetPosition(float x, float y);
  // A straight move between the two points at the given speed; no delay.
  void FlyTo(float fromX, float fromY, float toX, float toY, float speed);
  void ClearCells() { mCells.clear(); }
  bool CoversCell(int a, int b) const;
  bool IsMoving() const { return mMoveTicks > 0; }

  int mDishType = 0;   // index into the level's dish types
  bool mOnField = false;
  bool mCooked = false;
  int mCookClock = 0;
  // (column, row) field cells when on the field; (x, y) shape cells of the
  // carried tray's preview.
  std::vector<std::pair<int, int>> mCells;
  float mX = 0, mY = 0;           // drawn centre
  float mRestX = 0, mRestY = 0;   // where it rests
  float mHomeX = 0, mHomeY = 0;   // its place in the table's bubble
  float mFromX = 0, mFromY = 0, mToX = 0, mToY = 0;
  int mMoveTicks = 0;   // length of the move in progress, 0 when still
  int mMoveTick = 0;
  int mMoveDelay = 0;
};

}  // namespace Kiln
