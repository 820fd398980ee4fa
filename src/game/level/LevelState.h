#pragma once
// The model of the level being played: the match-three stove, the dining room
// and the level's life around them. Its state is grouped by how long it lives:
//   LevelData     what the level file gives (LevelFile.h)
//   LevelAttempt  what one attempt changes; a new attempt assigns a fresh one
//   LevelRun      what lives across the levels of the run
//   LevelState    what one level builds: the field, the room, its scene and
//                 pictures, and the pointers into them
// The run-wide catalogues (dish types, equipment, customer types, effect
// templates) belong to the application, which lends them to the level.
//
// Sections of the class, in order:
//   life          construction, clearing, reading the level file
//   field         field build and tick, swapping, runs, moves, money and
//                 field effects
//   stove         field drawing, dishes on the field, devices
//   input         the pointer and keys over the level
//   dining room   arrivals, table service, trays and serving
//   level life    start, tick, drawing, end, money, floating items, tutorial
//                 hints, the equipment values
//   fields        the level's own state
#include <array>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/Equipment.h"
#include "game/level/DishTray.h"
#include "game/level/FieldCell.h"
#include "game/level/FloatingItems.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelHost.h"
#include "game/level/Person.h"
#include "game/level/PersonAnime.h"
#include "game/level/RunCatalogues.h"
#include "game/level/StillLayer.h"
#include "game/level/TrophyCheck.h"
#include "graphics/ParticleManager.h"

namespace Kiln {

class AnimationEditor;
class Comics;
class Font;
class Graphics;
class MemoryImage;
class Person;
class PixelHunt;
struct PlayerProfile;

// One side of the swap in progress: the cell and where it stood before.
struct SwapEnd {
  FieldCell* mCell = nullptr;  // null when no swap is in progress
  int mX = 0, mY = 0;
  int mColumn = 0, mRow = 0;
};

using FieldColumn = std::vector<std::unique_ptr<FieldCell>>;  // index 0 = bottom row

// What each of the level's trophy counters counts; the trophy check reads them
// by these positions.
enum TrophyCounter {
  TROPHY_COUNT_BONUS_COINS = 0,  // bonus coins placed on the field
  TROPHY_COUNT_INCREDIBLE = 1,   // incredible placements in a row
  TROPHY_COUNT_BATTERY = 2,      // battery firings
  TROPHY_COUNT_BOMBS = 3,        // bombs exploded, by clicks and by runs
};

// What one attempt at a level changes, each with the value every attempt
// starts from. The level's start assigns a fresh one once the new field has
// settled (the settling's own runs pay nothing), then sets the values the
// player's equipment gives.
struct LevelAttempt {
  // clock and result
  int mTick = 0;
  int mTimeUpTick = -1;        // update count of the time-up sound; -1 before it
  bool mResultOpened = false;  // a result window has opened for this attempt
  bool mLevelFailed = false;
  bool mStopped = false;  // the level takes no more input: it has ended
  // money
  int mMoney = 0;
  int mMoneyEarned = 0;
  int mBonusCoins = 0;
  int mExtraCoins = 0;
  int mServiceMoney = 0;
  bool mMoneyShown = false;
  // dining room
  int mServedCount = 0;
  int mLostCount = 0;
  bool mArrivalLock = false;
  // field
  int mRunsInCascade = 0;
  int mIdleTicks = 0;
  bool mPendingCoin = false;
  bool mFieldHintsOn = true;
  // devices: the battery's capacity and charge and the coffee machine's
  // capacity come from the equipment at the start
  int mBatteryCharge = 0;
  int mBatteryCapacity = 10;
  bool mBatteryRunning = false;
  int mBatteryTimer = 0;
  int mChargeCounter = 0, mChargeThreshold = 30;
  int mRepairCounter = 0, mRepairThreshold = 60;
  int mCoffeeLevel = 0;
  int mCoffeeCapacity = 0;
  bool mCoffeeReadySounded = false;
  bool mCarryingCoffee = false;
  bool mCarryingRepair = false;
  // hints and pointer
  int mActiveHint = -1;  // tutorial hint on screen
  bool mHintTrayPending = false;
  bool mHoverRefreshPending = false;
  // trophies, indexed by TrophyCounter
  std::array<int, 4> mTrophyCounters{};
};

// What lives across the levels of the run: set once with the board, or
// carried from one level to the next.
struct LevelRun {
  // field geometry and the intro's timing
  int mRows = kFieldRows;
  int mCellSize = 49;
  int mIntroStartTick = 200;
  int mIntroEndTick = 320;
  int mBatteryX = 661, mBatteryY = 511;
  // the equipment catalogue's numbers the level reads on every tick
  std::array<int, kNumEnableLevels> mEnableLevels{};
  std::array<int, kNumComboThresholds> mComboThresholds{};
  // Failed attempts at the level being played; a won level starts again from 0.
  int mRetryCount = 0;
  // Tutorial counters that live as long as the record, across levels and retries.
  int mMoneyHintTicks = 0;
  int mBatteryHintTicks = 0;
  int mCoffeeHintTable = 0;
  bool mSkipReadySoundPlayed = false;  // once per run
  int mRepairArrowOffset = 1;
  int mRepairArrowStep = 1;
  bool mCullRoomUnderStove = true;  // off only to compare frames drawn both ways
  int mEditorMode = 0;              // 1 while the animation editor runs
  // The one particle layer of the level and the screens over it.
  ParticleManager mEffects{20.0f};
};

class LevelState : public LevelData, public LevelAttempt, public LevelRun {
 public:
  // Ticks a run cell takes to clear, and a lightning victim.
  static constexpr int kRunDyingTicks = 51;
  static constexpr int kLightningDyingTicks = 25;
  static constexpr int kSwapTicks = 15;

  // ===== Life: construction, clearing, the level file ========================
  // The catalogues are lent for the record's whole life.
  LevelState(LevelHost* host, RunCatalogues& catalogues);
  LevelState(const LevelState&) = delete;
  LevelState& operator=(const LevelState&) = delete;
  ~LevelState();

  // The one-time preparation with the board: a first field and the catalogue's
  // numbers the level keeps at hand.
  void Init();
  // Empties what belongs to one level, the field included.
  void Clear();
  void ClearField();
  // Reads the player's level from the level list (the reader clears the
  // previous level first) and loads its pictures; nothing without a player.
  void LoadLevelFile();

  // ===== Field ===============================================================
  // --- Field build -------------------------------------------------------------
  // A random product on every cell, every burner cold, no swap.
  void BuildField();
  // Lets the new field clear its own runs silently until none is left.
  void SettleField();
  // The fixed products of the first level.
  void ApplyTutorialLayout();
  void RenumberCells();
  bool IsFieldAtRest() const;
  FieldCell* CellAt(int column, int row) const;
  int CellCentreX(int column) const { return mFieldX + mCellSize * column + mCellSize / 2; }
  int CellCentreY(int row) const { return mFieldY + mCellSize * (mRows - row - 1) + mCellSize / 2; }
  // The product kinds in play; never below one, whatever the level file says.
  int ProductKinds() const { return mTipsCount < 1 ? 1 : mTipsCount; }

  // --- Field tick --------------------------------------------------------------
  // The field's steps of one level tick (LevelTick.cpp runs them in order).
  void UpdateCells();
  // A swap whose cells have arrived is kept or sent back, and a field that
  // came to rest is searched for runs. False when the swap went back.
  bool JudgeSwapAndRuns();
  // Idle ticks lead to a move hint, or to a new field when no move is left.
  void CheckIdle();

  // --- Swapping ----------------------------------------------------------------
  bool TrySwap();
  void RecordSwap(FieldCell* clicked, FieldCell* selected);
  bool SwapMakesRun() const;
  void SwapBack();
  bool SwapInProgress() const { return mSwapA.mCell != nullptr && mSwapB.mCell != nullptr; }

  // --- Runs and clearing -------------------------------------------------------
  bool FindRuns();
  void ProcessClearedCells();
  // direction 0 strikes row and column, -1 the column only, 1 the row only.
  void StrikeLightning(int column, int row, int direction);

  // --- Possible moves ----------------------------------------------------------
  bool FindPossibleMove();
  void SetMoveHint(int targetColumn, int row, int column, int targetRow);
  void RebuildField();

  // --- Money and field effects -------------------------------------------------
  void AddMoney(int amount);
  void AppearBomb(int x, int y);
  void AppearIceCream(int x, int y);
  void ExplodeBomb(FieldCell& bomb);
  bool IsCellUnderTray(const FieldCell& cell) const { return IsCellUnderTray(cell.mColumn, cell.mRow); }
  // Spawns a fired copy of the named effect template into mEffects, drawn
  // additively. Skipped when the template is not loaded or the manager is full.
  // Names are views: callers pass literals, often several per tick, and a
  // lookup should not build a string each time.
  ParticleEmitter* SpawnEffect(std::string_view name, float x, float y);

  // ===== Stove: field drawing, dishes on the field, devices ==================
  // Field picture, burners, cells and the fire under cooking dishes.
  void DrawField(Graphics* g);
  // The room scene, left out where the stove's picture will cover it this frame.
  void DrawRoom(Graphics* g);
  // Whether the stove's slide-in is over: DrawField draws it whole from then on.
  bool StoveStanding() const;
  // Whether this frame draws the loaded stove picture whole at the origin, untinted.
  bool StoveDrawnWhole() const;
  // The stove's picture, as a standing stove draws it.
  void DrawStovePicture(Graphics* g);
  // One burner as the standing stove draws it.
  void DrawBurner(Graphics* g, int column, int row);
  // The picture a burner shows while it stands still, cold or lit, as
  // DrawBurner draws it; null while it glows up or down.
  Image* StillBurner(int column, int row) const;
  int BurnerX(int column) const { return mFieldX + mCellSize * column; }
  int BurnerY(int row) const { return mFieldY + mCellSize * (mRows - row - 1); }
  // The room, the stove and its still burners, drawn once and copied each frame.
  StillLayer mStillLayer;
  // Puts the carried tray on lit free burners; false when it does not fit.
  bool PlaceCarriedTray();
  // The carried tray's shape cells that lie over lit free burners.
  void PreviewCarriedTray();
  // Some tray standing on the field covers (column, row).
  bool IsCellUnderTray(int column, int row) const {
    for (const auto& tray : mTrays) {
      if (tray->mOnField && tray->CoversCell(column, row)) return true;
    }
    return false;
  }
  // The best placement threshold the tray's contacts exceed, else 0.
  int ScorePlacement(const DishTray& tray) const;
  void StartBattery();
  void StopBattery();
  bool HasBrokenBurner() const;
  bool ClickCoffeeMachine(int x, int y);
  // The battery's share of one level tick while it runs.
  void UpdateBattery();
  bool CoffeeMachineEnabled() const { return mApp->ProfileLevel() >= mEnableLevels[1]; }
  bool BatteryEnabled() const { return mApp->ProfileLevel() >= mEnableLevels[2]; }
  // A coffee served to the table: its first seated guest's mood goal and the
  // table's hearts rise, hearts burst over it, and the machine starts again.
  void GiveCoffee(GroupChair& table);
  // A charge item taken off the field flies to the battery, trailing sparks,
  // and is counted at once.
  void SendChargeToBattery(FieldCell& cell);

  // ===== Input over the level, in screen coordinates (LevelInput.cpp) =======
  // Click codes are the widget manager's: 1 left, 2 left double, -1 right,
  // -2 right double, 3 middle.
  static constexpr int kLongPressTicks = 30;
  bool MouseMove(int x, int y);
  bool MouseDrag(int x, int y);
  void MouseDown(int x, int y, int clickCode);
  void MouseUp(int clickCode);
  void MouseWheel(int delta);
  void KeyDown(int key);
  // The field column and row under a point; column -1 outside the field.
  void UpdatePointerCell(int x, int y);

 private:
  // Takes the tray under the pointer onto it when it may be taken.
  bool TakeHoveredTray(int x, int y);
  void ClickField(int x, int y);
  void DropCarriedTray();
  void SendTrayHome(DishTray& tray);
  void TurnCarriedTray(bool next, int x, int y);

 public:
  // ===== Dining room: arrivals, table service, trays and serving ============
  // Removes the customers and trays, and every pointer at them.
  void ClearRoom();
  // One random group sits at the first free table, if any.
  void ArriveRandomGroup();
  // One tick of the scripted groups: they arrive at their tables and order.
  void ArriveScriptedGroups();
  // Lights the next Inlay stage's burners and brings its groups (three at most).
  void StartInlayStage();
  // Puts a customer on a chair by the seat rule (its type's shift, the chair's
  // mirror) and makes it sit down.
  void SeatCustomer(Person& person, Chair& chair, int tableIndex);
  // Places a seated customer where its chair now stands.
  void PlaceOnChair(Person& person, const Chair& chair) const;

  // Every table's service tick, in queue order.
  void UpdateTables();
  // A paid table that has slid out of the room goes to the back of the queue.
  void RecycleTables();
  bool TableMayMove(const GroupChair& table) const;

  // A tray for a weighted random dish, dishes in play being less likely; null
  // when no dish can be drawn.
  DishTray* NewOrderTray();
  // Every tray's tick, in list order.
  void UpdateTrays();
  GroupChair* FindTableOfTray(const DishTray* tray) const;
  // Serves and removes the finished trays; the last dish of an order pays.
  void ServeFinishedTrays();

  // Checked lookups: null when the index is outside the list.
  GroupChair* TableAt(int index) const;
  const DishType* DishTypeAt(int index) const;
  // The dish a type is a rotation of (itself when it names none).
  int MainDishOf(int dishType) const;
  // Dishes of that main dish in play, plus one; never below one.
  int DishesInPlay(int dishType) const;

  // ===== Level life: start, tick, drawing, end, money, floating items ========
  // Level start (LevelStart.cpp): the player's next level, loaded, its field
  // built and settled, the attempt's counters reset, music and intro texts.
  void StartLevel();
  // The retry bonus in seconds after failed attempts, capped by restaurant.
  int RetryTimeBonus() const;
  // Level tick (LevelTick.cpp): one update of the level, in the fixed order.
  void Update();
  void UpdateEditorPersons();
  // The level clock's share of a tick (called on the update counts that step it).
  void StepClock();
  // Level drawing (LevelDraw.cpp).
  void Draw(Graphics* g);
  void DrawTables(Graphics* g);
  void DrawFloatingItems(Graphics* g);
  void DrawCarriedCup(Graphics* g, int offsetX, int offsetY);
  // The clock's cel for the time left: 0 when full, never negative.
  int ClockCel(int cels) const;
  // Level end (LevelEnd.cpp).
  void CheckLevelEnd();
  bool GrantEndBonuses();
  void RemoveLeavingCustomers();
  // Feedback (LevelFeedback.cpp).
  void SprayHearts(int x, int y);
  void SpawnTrail(int x0, int y0, int x1, int y1, int steps);
  void CollectBonusCoin(FieldCell& cell);
  // A pixel-hunt guest's coin flying from (centreX, centreY) to the hunt's purse.
  void LaunchHuntCoin(int centreX, int centreY);
  // Trophies and recipes (TrophyCheck.cpp).
  bool HasNewTrophy() const;
  bool IsRecipeOwned(const std::string& name) const;
  // Money and field effects (LevelMoney.cpp): what the level shows itself.
  void AnnounceGoal(Image* image, int sound);
  void ShowCascadeTexts(int x, int y, int extraRuns);
  // An amount of money as the game writes it ("$45", a gain "+$1").
  std::string Money(int amount, bool gain = false) const;
  // Red words rising over a table whose guests left before they were served.
  void ShowTableLost(int x, int y);
  static inline const Color kLostTableRed{255, 96, 72, 255};
  // Where a new pair of cascade words stands clear of those still showing,
  // and how far a pair starting at y rises.
  std::optional<int> FreeCascadeTextY(int x, int y) const;
  int CascadeRise(int y) const;
  // The pair's words stay on the stove: the points at which their letters lie
  // inside it from where they appear to where they rest.
  struct CascadeBand {
    int mLeft, mRight;  // of the text point
    int mTop, mBottom;  // of the text point before the rise
    int mStoveTop;      // the cry's letters rise no higher
    int mAbove;         // how far the cry's letters reach above its point
  };
  CascadeBand CascadeWordsBand(int wordsWidth) const;
  static constexpr int kCascadeTextWidth = 120, kCascadePairHeight = 50, kCascadeSearchStep = 5;
  // A picture that pulses in place: the placement and cooking-combo badges.
  FloatingItem* ShowPulsePicture(Image* image, int x, int y);
  FloatingItem* AddFloatingItem(Image* image, float x, float y, float velX, float velY, int life);
  // A white text line rising from (x, y) and fading in: the "+n" payouts.
  FloatingItem* AddRisingText(const std::string& text, Font* font, int x, int y, int life);
  // The player's profile; null without one (tests, tools).
  PlayerProfile* Player() const { return mApp->Player(); }

  // One tray as the room draws it.
  void DrawTray(Graphics* g, DishTray& tray);
  // Trays still first, then flying ones; the carried one is left for last.
  void DrawTrays(Graphics* g);
  // ----- Tutorial hints (LevelHints.cpp) -----
  // Shows the first tutorial hint now due, at most one; true when one appeared.
  bool UpdateHints();
  // Whether a click at (x, y) does what the shown hint asks; the hint is then
  // hidden. Click codes as for MouseDown.
  bool CheckHintDone(int x, int y, int click);
  // Whether the shown hint waits for an action that a dish on the pointer
  // would make impossible.
  bool HintNeedsEmptyHands() const;
  // The pointer shape over the level: the hand where a click does something.
  void UpdateHintHover(int x, int y);
  // The first cell, column by column from the bottom, with that item; null when none.
  FieldCell* FindCoinCell() const;
  FieldCell* FindBombCell() const;
  FieldCell* FindLightningCell() const;
  // The pointer's hover, looked at again after the field moved under it.
  void RefreshHover();

  static constexpr int kMinCookSpeed = -9, kMaxCookSpeed = 1000;
  // The value of the equipment item's level bought, truncated toward zero as
  // the level uses it; 0 when the player or the entry is missing.
  int UpgradeValue(EquipmentSlot item) const;
  double UpgradeEntryValue(EquipmentSlot item) const;

 private:
  // Level start.
  void ApplyUpgradeValues();
  void LoadFieldPicture();
  void ShiftDiningRoomLeft(int dx);
  void PutTablesAtIntroStart();
  void ResetAttempt();
  void ShowIntroTexts();
  // "Goal: $500" or "Expert goal: $800", as the intro and the calendar say it.
  std::string GoalText(bool expert) const;
  void DropCellsIn();
  // Level tick.
  void SlideTablesIn();
  void UpdateFloatingItems();
  void OnFloatingArrive(int kind, int life);
  template <typename TimeUp>
  void StepFirstLevelClock(const TimeUp& timeUp);
  void UpdateInlayButton();
  void UpdateArrivals();
  void BounceRepairArrow();
  void UpdateBurnerGlow();
  // Level drawing.
  void DrawHud(Graphics* g);
  void DrawClock(Graphics* g);
  void DrawCoffeeMachine(Graphics* g);
  void DrawBattery(Graphics* g);
  void DrawCoffeeCup(Graphics* g);
  void DrawInlayButton(Graphics* g);
  // Level end.
  void CheckInlayEnd();
  void CheckPixelHuntEnd();
  void CheckNormalEnd();
  void StopInput();
  void CloseLevel();
  void OpenLevelComplete();
  // A coin picture arcing to (toX, toY); it books nothing.
  void LaunchCoin(int fromX, int fromY, int toX, int toY);
  // A coin flying to the purse, then booked among the bonus coins.
  void FlyBonusCoin(int fromX, int fromY, int toX, int toY);
  void ClearChairs();
  void ClearCustomers();
  bool PayBurnerRow(int row);
  // Field and room helpers.
  void ClearPointers();
  void AddDishInPlay(int dishType, int change);
  Person& AddCustomer(int type, Chair& chair, int tableIndex);
  bool ManyBurnersFree() const;
  int ArrivalHalfHearts() const;
  void SetUpArrivingTable(GroupChair& table, int partySize, bool showHearts);
  bool SeatScriptedGroup(const ScriptedGroup& group, GroupChair& table, int tableIndex);
  void OrderScriptedGroup(const ScriptedGroup& group, GroupChair& table, int tableIndex);
  // Marks one run found by the search; vertical runs go up from (column, row).
  void TakeRun(int column, int row, int length, bool vertical, int& textX, int& textY, int& fiveX, int& fiveY);
  void LightOrBreakBurner(int column, int row);
  void LightBurner(int column, int row);
  void RefillColumns();
  // Items that cleared cells have earned for the devices.
  struct DeviceItemsDue {
    bool mCharge = false;
    bool mRepair = false;
  };
  void CountForDevices(const FieldCell& cell, DeviceItemsDue& due);
  void PlaceDeviceItems(const DeviceItemsDue& due);

 public:
  // ===== Fields: what the level builds =======================================
  LevelHost* mApp;
  RunCatalogues& mCatalogues;  // lent by the application

  // field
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
  // the player's equipment values for this level, set at its start
  int mCookSpeed = 0;
  double mBatteryDuration = 0;
  double mBatteryChargeReduction = 0;
  double mCoffeeStrength = 0;
  // the level's scene and its hidden-object search
  std::unique_ptr<Comics> mComics;
  std::unique_ptr<PixelHunt> mPixelHunt;
  // dining room
  std::vector<std::unique_ptr<Person>> mCustomers;
  std::vector<std::unique_ptr<DishTray>> mTrays;
  DishTray* mCarried = nullptr;
  int mArrivalTimer = 500;
  bool mTablesCycling = false;
  // Inlay levels
  bool mInlayStageOver = false;
  int mInlayCoins = 0;
  int mInlayTicks = 0;
  bool mInlayReady = false;
  bool mInlaySkipped = false;
  std::string mInlaySkipLabel;
  // hints
  int mHintDelay = 0;
  // The tray put down in an Inlay level, which the take-it-back hint points at.
  DishTray* mHintTray = nullptr;
  int mHintTrayX = 0, mHintTrayY = 0;
  // pointer and press
  int mPointerColumn = -1, mPointerRow = 0;
  int mPressTicks = 0;
  bool mButtonHeld = false;
  DishTray* mHoveredTray = nullptr;
  Person* mHoveredPerson = nullptr;
  GroupChair* mHoveredTable = nullptr;
  // floating items over the level and the map, drawn in list order
  std::vector<std::unique_ptr<FloatingItem>> mFloatingItems;
  std::unique_ptr<AnimationEditor> mAnimationEditor;  // made when the editor opens

  // ===== The screens: handed in by the board, and its outbox =================
  // The screens as the board last handed them in with an update, a start or a
  // command.
  ScreenFacts mScreens;
  // What the level did that the screens act on, in order; the board takes it
  // after each update and start.
  std::vector<LevelEvent> mOutbox;
};

}  // namespace Kiln
