#pragma once
// The stove: the field of cells standing on the burners, the selection and the
// swap, the runs with their clearing and refill, lightning, bombs and bonus
// coins, the search for a move, and the stove's picture with its burners.
//
// It owns its cells, its width and place, its burners and the rules that
// change them (a repair, a row put out at the end, a stage's layout lit, the
// glow, the cell under the pointer); the level file's reading only notes what
// it gives of them, which the stove takes at each start. What it needs from
// the level around it comes through the level's context (sounds, catalogues,
// particles, trophy counters), the level file's values (read only), the run's
// geometry, and the dining room's trays (dining/DishTray.h), which it only
// reads to know which cells a dish covers. What it hands the other rooms are
// values: the cells a clearing removed, the cascade's words and what it paid,
// whether the field ran out of moves.
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ConstPointers.h"
#include "game/level/LevelContext.h"
#include "game/level/LevelFile.h"
#include "game/level/dining/DishTray.h"
#include "game/level/stove/FieldCell.h"

namespace Kiln {

class Comics;
struct DishType;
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

// What one search for runs hands on: the words to show over a cascade that
// goes on, and, once it ends, what it pays. Both come from the cascade's runs
// beyond the first, so the money shown is the money booked.
struct CascadeStep {
  std::optional<CascadeWords> mWords;
  bool mEnded = false;  // the search found no run: the cascade is over
  int mPaid = 0;        // what the cascade that ended pays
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
  // --- What the stove stands as ----------------------------------------------
  // The equipment's field width, or the file's Board; the field's left edge
  // for its width; the Inlay layout in play, past the last once all are done.
  int Columns() const { return mColumns; }
  int FieldX() const { return mFieldX; }
  int BoardStage() const { return mBoardStage; }
  // The burner at (column, row): 1 lit, 0 cold, -1 broken, 2 lit by the
  // battery; and its glow, 0 to 255.
  int BurnerAt(int column, int row) const { return mBurners[static_cast<size_t>(column)][static_cast<size_t>(row)]; }
  int GlowAt(int column, int row) const { return mBurnerGlow[static_cast<size_t>(column)][static_cast<size_t>(row)]; }
  const FieldGrid& Burners() const { return mBurners; }

  // --- Changes in play -------------------------------------------------------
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
  // A repair item put on a burner lights it.
  void RepairBurner(int column, int row);
  // Puts out the burner; true when it was lit (the end of a level pays for it).
  bool PutOutBurner(int column, int row);
  // Every burner cold and dark, as a new field starts.
  void PutOutAllBurners();
  // The burners of the square from (column0, row0) to (column1, row1) lit at
  // full glow at once, for a lesson that needs them lit now.
  void LightSquareGlowing(int column0, int row0, int column1, int row1);
  // The equipment's field width, when it is one the stove has (8 to 10 columns).
  void TakeEquipmentWidth(int columns);
  // Whether a stage is left to light; once the last has been played the stove
  // marks them all done.
  bool InlayStageLeft();
  static constexpr int kFullGlow = 255;

  // --- Setting up a case -----------------------------------------------------
  void SetUpColumns(int columns) { mColumns = columns; }
  void SetUpFieldX(int x) { mFieldX = x; }
  void SetUpBoardStage(int stage) { mBoardStage = stage; }
  void SetUpBurner(int column, int row, int state) {
    mBurners[static_cast<size_t>(column)][static_cast<size_t>(row)] = state;
  }
  void SetUpGlow(int column, int row, int glow) {
    mBurnerGlow[static_cast<size_t>(column)][static_cast<size_t>(row)] = glow;
  }
  void SetUpAllBurners(int state) {
    for (auto& column : mBurners) column.fill(state);
  }
  void SetUpAllGlows(int glow) {
    for (auto& column : mBurnerGlow) column.fill(glow);
  }

 protected:
  // --- The stove's own changes to its burners ----------------------------------
  // A run lights the burner under it, unless it is broken; or breaks it.
  void LightBurner(int column, int row);
  void BreakBurner(int column, int row);
  // Lightning lights the cold burner it strikes.
  void LightIfCold(int column, int row);
  // Every burner of the field's width goes cold, as a new field is built; the
  // glow fades as it will.
  void PutOutFieldBurners();
  // Each burner within the field and the given rows glows up while it is lit
  // and down while it is not.
  void StepBurnerGlow(int rows);
  // Lights the burners of a stage's layout (their glow starts dark), puts out
  // the others, and goes on to the stage after it.
  void LightStageLayout(const FieldGrid& layout);
  // The field's left edge for a width that has a picture of its own.
  void PlaceFieldAt(int x) { mFieldX = x; }

 private:
  // Lights the cold burners in the field, or only those whose glow is gone.
  void LightBurnersWhere(int rows, bool onlyDark);

  int mColumns = kFieldMaxColumns;  // the equipment's field width, or the file's Board
  int mFieldX = 212;                // the field's left edge for its width
  int mBoardStage = 0;              // the Inlay layout in play; past the last once all are done
  FieldGrid mBurners{};             // 1 lit, 0 cold, -1 broken, 2 lit by the battery
  FieldGrid mBurnerGlow{};          // 0 to 255: how far a burner has glowed up or down
};

// What one attempt changes on the stove, with the values every attempt starts from.
struct StoveAttempt {
  int mRunsInCascade = 0;
  int mIdleTicks = 0;
  bool mPendingCoin = false;
};

class Stove : private StoveAttempt, public StoveLive {
 public:
  // Ticks a run cell takes to clear, and a lightning victim.
  static constexpr int kRunDyingTicks = 51;
  static constexpr int kLightningDyingTicks = 25;
  static constexpr int kSwapTicks = 15;

  // trays are the dining room's, read in place: whether a dish covers a cell.
  Stove(LevelContext& context, const LevelData& data, const LevelRun& run, ConstPointers<DishTray> trays);
  Stove(const Stove&) = delete;
  Stove& operator=(const Stove&) = delete;

  // --- Field build -------------------------------------------------------------
  // A random product on every cell, every burner cold, no swap.
  void BuildField();
  // Lets the new field clear its own runs silently until none is left; returns
  // what its last cascade pays.
  int Settle();
  // The fixed products of the first level.
  void ApplyTutorialLayout();
  void RenumberCells();
  // Every cell starts above its column, to fall into place.
  void DropCellsIn();
  // Empties the field, and every pointer into it.
  void ClearField();
  bool IsFieldAtRest() const;
  // The cell at (column, row); null off the field.
  const FieldCell* CellAt(int column, int row) const;
  FieldCell* CellAt(int column, int row);
  // The columns of cells the field holds (none before it is built), the cells
  // in one of them, and every cell, column by column from the left, each
  // column from the bottom.
  int GridWidth() const { return static_cast<int>(mGridColumns.size()); }
  int CellsInColumn(int column) const;
  std::vector<const FieldCell*> AllCells() const;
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
  // came to rest is searched for runs. False when the swap went back; step
  // receives what the search hands on.
  bool JudgeSwap(CascadeStep& step);
  // Idle ticks lead to a move hint; true when no move is left and the field
  // must be rebuilt. The count pauses while a tray is carried.
  bool CountIdle(bool carrying, bool stopped);
  // A dish taken or put down: the idle count starts again and the move hint goes.
  void RestartIdle();
  // The level has ended: the idle count stops where it is, at nothing.
  void StopIdleCount() { mIdleTicks = 0; }
  void HideMoveHint() { mHintCell = nullptr; }
  void HideSideLightningHint() { mSideLightningHint = false; }
  // Each burner's glow rises while it is lit and falls while it is not.
  void StepGlow();
  // A new attempt: no cascade running, no idle ticks, no coin due.
  void StartAttemptCounts() { static_cast<StoveAttempt&>(*this) = StoveAttempt{}; }
  // The runs of the cascade under way, the ticks the field has stood idle,
  // and whether a bonus coin is due on the field.
  int RunsInCascade() const { return mRunsInCascade; }
  int IdleTicks() const { return mIdleTicks; }
  bool PendingCoin() const { return mPendingCoin; }
  // Setting up a case.
  void SetUpRunsInCascade(int runs) { mRunsInCascade = runs; }
  void SetUpIdleTicks(int ticks) { mIdleTicks = ticks; }
  void SetUpPendingCoin(bool due) { mPendingCoin = due; }

  // --- Inlay stages ------------------------------------------------------------
  // Lights the next stage's layout of burners (their glow starts dark) and
  // goes on to the stage after it.
  void LightInlayStage();

  // --- The pointer -------------------------------------------------------------
  // The field column and row under a point; column -1 outside the field.
  void UpdatePointerCell(int x, int y);
  // The cell under the pointer becomes the hovered one, the old one let go when
  // the pointer has left it; true when a new cell was found.
  bool HoverCell(int x, int y);
  // A drag over the field: the cell under the pointer is hovered, and swapped
  // with the selected one when they are neighbours at rest. True over a cell.
  bool DragOver(int x, int y);
  // A click on a plain cell selects it, a second click lets it go, and a click
  // on another cell swaps the two.
  void ClickCell(FieldCell& cell);
  void Deselect() { mSelectedCell = nullptr; }
  void ForgetHoveredCell() { mHoveredCell = nullptr; }
  // The cell under the pointer and the one selected; null when none. A click
  // goes to the hovered cell.
  const FieldCell* HoveredCell() const { return mHoveredCell; }
  FieldCell* HoveredCell() { return mHoveredCell; }
  const FieldCell* SelectedCell() const { return mSelectedCell; }
  // The field column and row under the pointer; column -1 outside the field.
  int PointerColumn() const { return mPointerColumn; }
  int PointerRow() const { return mPointerRow; }

  // --- Swapping ----------------------------------------------------------------
  bool TrySwap();
  void RecordSwap(FieldCell* clicked, FieldCell* selected);
  bool SwapMakesRun() const;
  void SwapBack();
  bool SwapInProgress() const { return mSwapA.mCell != nullptr && mSwapB.mCell != nullptr; }
  // The two cells of the swap in progress: the one clicked second and the one
  // selected first; null when none.
  const FieldCell* SwapClicked() const { return mSwapA.mCell; }
  const FieldCell* SwapSelected() const { return mSwapB.mCell; }

  // --- Runs and clearing -------------------------------------------------------
  // The run search; step receives the cascade's words when it shows some, and
  // its pay when it ends, which the level books before EndCascade.
  bool SearchRuns(CascadeStep& step);
  // After a search that found no run: a long enough cascade leaves a bomb
  // where its last run was, and the next one counts from nothing.
  void EndCascade();
  // Finished cells leave the field, and the columns refill from above.
  ClearedCells ClearFinishedCells();
  void PlaceDeviceItems(const DeviceItemsDue& due);
  // A coin, charge or repair item taken off the field, or a clicked bomb: the
  // cell goes at once, or flies for flightTicks to (toX, toY) and goes then.
  void RetireCell(FieldCell& cell, int flightTicks = 0, int toX = 0, int toY = 0);
  // direction 0 strikes row and column, -1 the column only, 1 the row only.
  void StrikeLightning(int column, int row, int direction);
  void AppearBomb(int x, int y);
  void AppearIceCream(int x, int y);
  void ExplodeBomb(FieldCell& bomb);
  // A bomb clicked on the field explodes and goes at once.
  void DetonateClickedBomb(FieldCell& bomb);

  // Whether the field is to be searched for runs once it rests, and whether
  // it is settling (its runs clear at once and show nothing).
  bool RunSearchDue() const { return mCheckRuns; }
  bool FieldSettling() const { return mFieldSettling; }
  // The runs of the cascade that will leave a bomb, and where.
  int PendingBombRuns() const { return mPendingBombRuns; }
  int PendingBombX() const { return mPendingBombX; }
  int PendingBombY() const { return mPendingBombY; }
  // A lightning that struck a row or a column alone, for the tutorial's
  // lesson about it: whether one did, and where.
  bool SideLightningHint() const { return mSideLightningHint; }
  int SideLightningX() const { return mSideLightningX; }
  int SideLightningY() const { return mSideLightningY; }

  // --- Possible moves ----------------------------------------------------------
  bool FindPossibleMove();
  void SetMoveHint(int targetColumn, int row, int column, int targetRow);
  // The cell the move hint's arrows swing on; null when none shows.
  const FieldCell* HintCell() const { return mHintCell; }

  // --- Under the dishes --------------------------------------------------------
  // Some tray standing on the field covers (column, row).
  bool IsCellUnderTray(int column, int row) const;
  bool IsCellUnderTray(const FieldCell& cell) const { return IsCellUnderTray(cell.mColumn, cell.mRow); }
  // Where the tray would stand on lit free burners, snapped to the cells; none
  // when it does not fit. The dining room moves its tray there.
  std::optional<TrayFit> FitTray(const DishTray& tray) const;
  // The tray's shape cells that lie over lit free burners.
  std::vector<std::pair<int, int>> PreviewTray(const DishTray& tray) const;
  // The best placement threshold the tray's contacts exceed, else 0.
  int ScorePlacement(const DishTray& tray) const;

  // --- The field picture -------------------------------------------------------
  // The stove takes its place for its width; the name of the field picture
  // that goes with it, none for a width that has no picture.
  std::optional<std::string> PlaceForWidth();
  // A ten-column field pushes the dining room aside.
  bool WideField() const { return Columns() == 10 && mData.mLevelType != LEVEL_INLAY; }
  // Loads the field picture and notes from which column it covers the room.
  void LoadPicture(const std::string& file);
  // The field picture shown, the one the level loaded (which it shows unless
  // a test gave another), and the first column from which the loaded picture
  // is opaque in every row.
  const Image* BackgroundImage() const { return mBackgroundImage; }
  const MemoryImage* LoadedBackground() const { return mLoadedBackground.get(); }
  int BackgroundOpaqueFrom() const { return mBackgroundOpaqueFrom; }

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
  // The move hint's swinging arrows, when one shows.
  void DrawMoveHint(Graphics* g);

  // --- Setting up a case -------------------------------------------------------
  void SetUpSelectedCell(FieldCell* cell) { mSelectedCell = cell; }
  void SetUpHoveredCell(FieldCell* cell) { mHoveredCell = cell; }
  void SetUpHintCell(FieldCell* cell) { mHintCell = cell; }
  void SetUpRunSearchDue(bool due) { mCheckRuns = due; }
  void SetUpFieldSettling(bool settling) { mFieldSettling = settling; }
  void SetUpPointerColumn(int column) { mPointerColumn = column; }
  // A picture of the test's own in place of the loaded one; not owned.
  void SetUpBackgroundImage(Image* image) { mBackgroundImage = image; }

 private:
  // The cells and the still layer are parts of the stove: a cell reads the
  // stove's context and level values and asks for a run search as it comes to
  // rest; the still layer reads the stove's picture and place.
  friend struct FieldCell;
  friend class StillLayer;
  friend void DrawRoomScene(Graphics* g, Comics& room, const Stove& stove, bool stoveWhole);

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
  // the field cell under the pointer; column -1 outside the field
  int mPointerColumn = -1, mPointerRow = 0;

  // The cascade's runs beyond the first: the words show them, the cascade pays them.
  int ExtraRuns() const { return mRunsInCascade - 1; }
  // Marks one run found by the search; vertical runs go up from (column, row).
  void TakeRun(int column, int row, int length, bool vertical, int& textX, int& textY, int& fiveX, int& fiveY);
  void LightOrBreakBurner(int column, int row);
  // Where a tray's shape starts on the screen, and the field cell under one of
  // its shape cells.
  struct ShapeOrigin;
  ShapeOrigin OriginOf(const DishType& d, float tx, float ty) const;
  bool FieldCellUnder(ShapeOrigin o, int x, int y, int& column, int& row) const;
  void RefillColumns();

  ConstPointers<DishTray> mDiningTrays;
};

}  // namespace Kiln
