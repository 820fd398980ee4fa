#pragma once
// A dish on its tray: ordered by a table and shown in its bubble, carried on the
// pointer, standing on the stove while it cooks, or flying back to its place.
// The dining room owns every tray; a table's order only points at its trays.
#include <utility>
#include <vector>

namespace Kiln {

class Graphics;
class DiningRoom;

// Where a tray fits on the stove: the field cells it covers, its centre
// snapped to the cells, and the trays that would then stand there, itself
// included.
struct TrayFit {
  std::vector<std::pair<int, int>> mCells;
  int mX = 0, mY = 0;
  int mTraysOnStove = 0;
};

class DishTray {
 public:
  // Speed of a cooked dish on its way back to its table.
  static constexpr float kHomeSpeed = 1000.0f;
  // Bonus coins an Inlay stage gives for its first dishes done.
  static constexpr int kInlayStageCoins = 5;

  // Drawn and resting position become (x, y); a flying tray aims there too.
  void SetPosition(float x, float y);
  // A straight flight between the two points at the given speed; no delay.
  void FlyTo(float fromX, float fromY, float toX, float toY, float speed);
  void ClearCells() { mCells.clear(); }
  bool CoversCell(int a, int b) const;
  bool IsMoving() const { return mFlightSteps > 0; }

  // One tick: the flight home, or the cooking clock and the end of cooking
  // (an Inlay tray cooks only once the level has stopped taking input).
  // Returns the cells the dish leaves when it has cooked: their burners go cold.
  std::vector<std::pair<int, int>> Update(DiningRoom& room, bool stopped);
  // The placeholder in the bubble while the tray is away, then the tray itself:
  // on the field with its clock, on the pointer with its shape, or in the bubble.
  void Draw(Graphics* g, const DiningRoom& room) const;
  // The carried shape and dish shifted by (-dx, -dy).
  void DrawShape(Graphics* g, const DiningRoom& room, int dx, int dy) const;
  // Whether the pointer is on the tray; kept in mHovered.
  bool HitTest(int x, int y, const DiningRoom& room);

  float mTargetX = 0, mTargetY = 0;  // end point of the flight
  float mFlightX = 0, mFlightY = 0;  // point the flight has reached
  int mFlightSteps = 0;              // ticks left of the flight; 0 = not flying
  float mX = 80, mY = 300;           // drawn centre
  float mFieldX = 0, mFieldY = 0;    // centre of the shape on the field or under the pointer
  float mHomeX = 0, mHomeY = 0;      // its place in the table's bubble
  bool mCooked = false;              // cooking has ended; trails stars while it flies
  bool mOnField = false;
  int mCookClock = 0;  // cooking ticks left
  bool mCarried = false;
  // (column, row) field cells when on the field; (x, y) shape cells of the
  // carried tray's preview.
  std::vector<std::pair<int, int>> mCells;
  bool mReady = false;     // the dish is done: arriving home finishes the tray
  bool mFinished = false;  // to be served or thrown away this tick
  int mDishType = 0;       // index into the level's dish types
  int mTableIndex = 0;     // index of the ordering table in the level's tables
  bool mArrivedOnce = false;
  bool mBonusPending = false;  // the cooked dish has not yet earned its table a bonus
  bool mHovered = false;

 private:
  void UpdateFlight(DiningRoom& room);
  std::vector<std::pair<int, int>> UpdateCooking(DiningRoom& room);
  std::vector<std::pair<int, int>> FinishCooking(DiningRoom& room);
};

}  // namespace Kiln
