#pragma once
// The stove: the field of cells standing on the burners, the selection and the
// swap, the runs with their clearing and refill, lightning, bombs and bonus
// coins, the search for a move, and the stove's picture with its burners.
//
// It owns its cells, its width and place, its burners and the rules that
// change them; the level file's reading only notes what it gives of them,
// which the stove takes at each start. What it needs from the level around it
// comes through the level's context (sounds, catalogues, particles, trophy
// counters, paying), the level file's values (read only), the run's geometry,
// and the dining room's trays, which it only reads to know which cells a dish
// covers. What it hands the other rooms are values: the cells a clearing
// removed, the cascade words to show, whether the field ran out of moves.
#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include "game/level/DishTray.h"
#include "game/level/FieldCell.h"
#include "game/level/LevelContext.h"
#include "game/level/LevelFile.h"

namespace Kiln {

class Graphics;
class Image;
class MemoryImage;
class StillLayer;
struct LevelRun;

// One side of the swap in progress: the cell and where it stood before.
struct SwapEnd {
  FieldCell* mCell = nullptr;  // null when no swap is in progress
  int mX = 0, mY = 0;
  int mColumn = 0, mRow = 0;
};

using FieldColumn = std::vector<std::unique_ptr<FieldCell>>;  // index 0 = bottom row

// Items that cleared cells have earned for the devices.
struct DeviceItemsDue {
  bool mCharge = false;
  bool mRepair = false;
};

// What one clearing took off the field, handed to the devices: the run length
// of every cleared cell, in field order (none while the field settles), and
// whether a burner was broken while they went.
struct ClearedCells {
  std::vector<int> mRunLengths;
  bool mBrokenBurner = false;
};

// The words over a cascade's last run: where, and how many runs beyond the first.
struct CascadeWords {
  int mX = 0, mY = 0;
  int mExtraRuns = 0;
};

// Where a tray was put on the stove: its centre, snapped to the cells, and the
// trays that now stand there, itself included.
struct TrayFit {
  int mX = 0, mY = 0;
  int mTraysOnStove = 0;
};

// How the level around the stove stands this frame, for drawing it.
struct StoveFrame {
  int mTick = 0;
  bool mStanding = false;  // the slide-in is over
  bool mCarrying = false;  // a tray is carried: lit burners show brighter
  int mActiveHint = -1;    // the tutorial hint on screen
  const StillLayer* mStill = nullptr;
};

// The stove's state that lives across attempts: the level's start and the
// level file set it, play changes it, and a retry keeps what the file does not
// set again. The devices, the Inlay stages and a cooked dish change the
// burners too.
struct StoveLive {
  int mColumns = kFieldMaxColumns;  // the equipment's field width, or the file's Board
  int mFieldX = 212;                // the field's left edge for its width
  int mBoardStage = 0;              // the Inlay layout in play; past the last once all are done
  FieldGrid mBurners{};             // 1 lit, 0 cold, -1 broken, 2 lit by the battery
  FieldGrid mBurnerGlow{};          // 0 to 255: how far a burner has glowed up or down
  // What the last load of the level file set: cells and values it does not
  // give keep what they have.
  void TakeFromFile(const StoveFromFile& file);
  // The burners under a cooked dish go cold.
  void CoolBurners(const std::vector<std::pair<int, int>>& cells);
  // The battery's burners, within the field's width and the given rows: its
  // start lights the cold ones; while it runs, those gone cold and dark are lit
  // again; its end puts out every burner it lit.
  void LightColdBurners(int rows) { LightBurnersWhere(rows, false); }
  void RelightDarkBurners(int rows) { LightBurnersWhere(rows, true); }
  void PutOutBatteryBurners();
  // Whether the burner at (column, row) is broken; false off the field.
  bool BurnerBroken(int column, int row) const;

 private:
  // Lights the cold burners in the field, or only those whose glow is gone.
  void LightBurnersWhere(int rows, bool onlyDark);
};

// What one attempt changes on the stove, with the values every attempt starts from.
struct StoveAttempt {
  int mRunsInCascade = 0;
  int mIdleTicks = 0;
  bool mPendingCoin = false;
};

class Stove : public StoveAttempt, public StoveLive {
 public:
  // Ticks a run cell takes to clear, and a lightning victim.
  static constexpr int kRunDyingTicks = 51;
  static constexpr int kLightningDyingTicks = 25;
  static constexpr int kSwapTicks = 15;

  // trays are the dining room's.
  Stove(LevelContext& context, const LevelData& data, const LevelRun& run,
        const std::vector<std::unique_ptr<DishTray>>& trays);
  Stove(const Stove&) = delete;
  Stove& operator=(const Stove&) = delete;

  // --- Field build -------------------------------------------------------------
  // A random product on every cell, every burner cold, no swap.
  void BuildField();
  // Lets the new field clear its own runs silently until none is left.
  void Settle();
  // The fixed products of the first level.
  void ApplyTutorialLayout();
  void RenumberCells();
  // Every cell starts above its column, to fall into place.
  void DropCellsIn();
  // Empties the field, and every pointer into it.
  void ClearField();
  bool IsFieldAtRest() const;
  FieldCell* CellAt(int column, int row) const;
  int CellCentreX(int column) const;
  int CellCentreY(int row) const;
  // The product kinds in play; never below one, whatever the level file says.
  int ProductKinds() const;
  int BurnerX(int column) const;
  int BurnerY(int row) const;
  bool HasBrokenBurner() const;

  // --- Field tick --------------------------------------------------------------
  void UpdateCells();
  // A swap whose cells have arrived is kept or sent back, and a field that
  // came to rest is searched for runs. False when the swap went back; words
  // receives the cascade's words when the search shows some.
  bool JudgeSwap(std::optional<CascadeWords>& words);
  // Idle ticks lead to a move hint; true when no move is left and the field
  // must be rebuilt. The count pauses while a tray is carried.
  bool CountIdle(bool carrying, bool stopped);

  // --- Swapping ----------------------------------------------------------------
  bool TrySwap();
  void RecordSwap(FieldCell* clicked, FieldCell* selected);
  bool SwapMakesRun() const;
  void SwapBack();
  bool SwapInProgress() const { return mSwapA.mCell != nullptr && mSwapB.mCell != nullptr; }

  // --- Runs and clearing -------------------------------------------------------
  // The run search; words receives the cascade's words when it shows some.
  bool SearchRuns(std::optional<CascadeWords>& words);
  // Finished cells leave the field, and the columns refill from above.
  ClearedCells ClearFinishedCells();
  void PlaceDeviceItems(const DeviceItemsDue& due);
  // direction 0 strikes row and column, -1 the column only, 1 the row only.
  void StrikeLightning(int column, int row, int direction);
  void AppearBomb(int x, int y);
  void AppearIceCream(int x, int y);
  void ExplodeBomb(FieldCell& bomb);

  // --- Possible moves ----------------------------------------------------------
  bool FindPossibleMove();
  void SetMoveHint(int targetColumn, int row, int column, int targetRow);

  // --- Under the dishes --------------------------------------------------------
  // Some tray standing on the field covers (column, row).
  bool IsCellUnderTray(int column, int row) const;
  bool IsCellUnderTray(const FieldCell& cell) const { return IsCellUnderTray(cell.mColumn, cell.mRow); }
  // Puts the tray on lit free burners, snapped to the cells; none when it does
  // not fit (its cells are then cleared).
  std::optional<TrayFit> FitTray(DishTray& tray) const;
  // The tray's shape cells that lie over lit free burners.
  void PreviewTray(DishTray& tray) const;
  // The best placement threshold the tray's contacts exceed, else 0.
  int ScorePlacement(const DishTray& tray) const;

  // --- Drawing -----------------------------------------------------------------
  // Field picture, burners, cells and the fire under cooking dishes.
  void DrawStove(Graphics* g, const StoveFrame& frame);
  // The stove's picture, as a standing stove draws it.
  void DrawStovePicture(Graphics* g);
  // One burner as the standing stove draws it.
  void DrawBurner(Graphics* g, int column, int row, bool carrying);
  // The picture a burner shows while it stands still, cold or lit, as
  // DrawBurner draws it; null while it glows up or down.
  Image* StillBurner(int column, int row, bool carrying) const;

  // --- Fields ------------------------------------------------------------------
  LevelContext& mContext;
  const LevelData& mData;
  const LevelRun& mRun;

  std::vector<FieldColumn> mGridColumns;
  FieldCell* mHoveredCell = nullptr;
  FieldCell* mSelectedCell = nullptr;
  FieldCell* mHintCell = nullptr;
  SwapEnd mSwapA;  // the cell clicked second
  SwapEnd mSwapB;  // the cell selected first
  bool mCheckRuns = false;
  bool mFieldSettling = false;
  int mPendingBombRuns = 0;
  int mPendingBombX = 0, mPendingBombY = 0;
  int mPendingCoinX = 0, mPendingCoinY = 0;
  bool mSideLightningHint = false;
  int mSideLightningX = 0, mSideLightningY = 0;
  // the field picture the level loaded
  Image* mBackgroundImage = nullptr;               // the field picture; not owned
  std::unique_ptr<MemoryImage> mLoadedBackground;  // what mBackgroundImage shows
  // The first column from which the loaded field picture is opaque in every row:
  // once the stove stands, the room is not drawn there (the picture replaces it).
  int mBackgroundOpaqueFrom = INT_MAX;

 private:
  int& Burner(int column, int row) { return mBurners[static_cast<size_t>(column)][static_cast<size_t>(row)]; }
  // Marks one run found by the search; vertical runs go up from (column, row).
  void TakeRun(int column, int row, int length, bool vertical, int& textX, int& textY, int& fiveX, int& fiveY);
  void LightOrBreakBurner(int column, int row);
  void LightBurner(int column, int row);
  void RefillColumns();

  const std::vector<std::unique_ptr<DishTray>>& mDiningTrays;
};

}  // namespace Kiln
