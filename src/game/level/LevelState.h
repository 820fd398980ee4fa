#pragma once
// The model of the level being played: the match-three stove, the dining room
// and the level's life around them. Its state is grouped by how long it lives:
//   LevelData     what the level file gives (LevelFile.h)
//   LevelAttempt  what one attempt changes; a new attempt assigns a fresh one
//   LevelRun      what lives across the levels of the run (LevelRun.h)
//   LevelState    what one level builds: the room, its scene and pictures,
//                 and the pointers into them
// and by the room that owns it and the rules that change it:
//   LevelContext  what every room may use: host, catalogues, particles,
//                 trophy counters, paying (LevelContext.h)
//   Stove         the field, its cells, swaps, runs, burners and picture,
//                 with its own attempt block (Stove.h)
//   Devices       the battery, the repair items and the coffee machine, with
//                 their own attempt block (Devices.h)
//   Purse         the money, the coins and the goals crossed (Purse.h)
//   LevelClock    the tick, the time left and the time-up moment (LevelClock.h)
// Rooms are bases, so the names callers use resolve on the level as before.
// The level's tick runs the rooms' steps in a fixed order and hands the
// values one yields to the next (what a clearing removed, the cascade words).
// The run-wide catalogues (dish types, equipment, customer types, effect
// templates) belong to the application, which lends them to the level.
//
// Sections of the class, in order:
//   life          construction, clearing, reading the level file
//   field         the stove's steps that hand values on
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
#include "game/level/Devices.h"
#include "game/level/DishTray.h"
#include "game/level/FieldCell.h"
#include "game/level/FloatingItems.h"
#include "game/level/LevelClock.h"
#include "game/level/LevelContext.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelRun.h"
#include "game/level/Person.h"
#include "game/level/PersonAnime.h"
#include "game/level/Purse.h"
#include "game/level/RunCatalogues.h"
#include "game/level/StillLayer.h"
#include "game/level/Stove.h"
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

// What one attempt at a level changes, each with the value every attempt
// starts from. The level's start assigns a fresh one once the new field has
// settled (the settling's own runs pay nothing), then sets the values the
// player's equipment gives.
struct LevelAttempt {
  // result
  bool mResultOpened = false;  // a result window has opened for this attempt
  bool mLevelFailed = false;
  bool mStopped = false;  // the level takes no more input: it has ended
  // dining room
  int mServedCount = 0;
  int mLostCount = 0;
  bool mArrivalLock = false;
  bool mFieldHintsOn = true;  // the tutorial's field lessons may show
  // hints and pointer
  int mActiveHint = -1;  // tutorial hint on screen
  bool mHintTrayPending = false;
  bool mHoverRefreshPending = false;
  // trophies, indexed by TrophyCounter
  TrophyCounters mTrophyCounters{};
};

class LevelState : public LevelData, public LevelAttempt, public LevelRun, public LevelContext, public Stove,
                   public Devices, public Purse, public LevelClock {
 public:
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
  // Reads the player's level from the level list (the reader clears the
  // previous level first) and loads its pictures; nothing without a player.
  void LoadLevelFile();

  // ===== Field: the stove's steps that hand values to the other rooms ======
  // The stove's fields and rules are its own (Stove.h); these run its steps
  // and hand what they yield to the devices, the purse and the feedback.
  // Lets the new field clear its own runs silently until none is left; the
  // devices start again from empty.
  void SettleField();
  // The field's steps of one level tick (LevelTick.cpp runs them in order).
  // A swap whose cells have arrived is kept or sent back, and a field that
  // came to rest is searched for runs. False when the swap went back.
  bool JudgeSwapAndRuns();
  // Idle ticks lead to a move hint, or to a new field when no move is left.
  void CheckIdle();
  bool FindRuns();
  void ProcessClearedCells();
  void RebuildField();

  // ===== Stove: field drawing, dishes on the field, devices ==================
  // Field picture, burners, cells and the fire under cooking dishes.
  void DrawField(Graphics* g);
  // The stove as the level stands this frame.
  StoveFrame StoveNow() const;
  // The room scene, left out where the stove's picture will cover it this frame.
  void DrawRoom(Graphics* g);
  // Whether the stove's slide-in is over: DrawField draws it whole from then on.
  bool StoveStanding() const;
  // Whether this frame draws the loaded stove picture whole at the origin, untinted.
  bool StoveDrawnWhole() const;
  // One burner as the standing stove draws it.
  void DrawBurner(Graphics* g, int column, int row);
  // The picture a burner shows while it stands still, cold or lit, as
  // DrawBurner draws it; null while it glows up or down.
  Image* StillBurner(int column, int row) const;
  // The room, the stove and its still burners, drawn once and copied each frame.
  StillLayer mStillLayer;
  // Puts the carried tray on lit free burners; false when it does not fit.
  bool PlaceCarriedTray();
  // The carried tray's shape cells that lie over lit free burners.
  void PreviewCarriedTray();
  bool ClickCoffeeMachine(int x, int y);
  // A coffee served to the table: its first seated guest's mood goal and the
  // table's hearts rise, hearts burst over it, and the machine starts again.
  void GiveCoffee(GroupChair& table);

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
  // Level drawing (LevelDraw.cpp).
  void Draw(Graphics* g);
  void DrawTables(Graphics* g);
  void DrawFloatingItems(Graphics* g);
  // Level end (LevelEnd.cpp).
  void CheckLevelEnd();
  bool GrantEndBonuses();
  void RemoveLeavingCustomers();
  // Feedback (LevelFeedback.cpp).
  void SprayHearts(int x, int y);
  void CollectBonusCoin(FieldCell& cell);
  // A pixel-hunt guest's coin flying from (centreX, centreY) to the hunt's purse.
  void LaunchHuntCoin(int centreX, int centreY);
  // Trophies and recipes (TrophyCheck.cpp).
  bool HasNewTrophy() const;
  bool IsRecipeOwned(const std::string& name) const;
  // Money and field effects (LevelMoney.cpp): what the level shows itself.
  void AnnounceGoal(Image* image, int sound);
  void ShowCascadeTexts(int x, int y, int extraRuns);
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
  // Level tick.
  void SlideTablesIn();
  void UpdateFloatingItems();
  void OnFloatingArrive(int kind, int life);
  void UpdateInlayButton();
  void UpdateArrivals();
  void UpdateBurnerGlow();
  // Level drawing.
  void DrawHud(Graphics* g);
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
  void AddDishInPlay(int dishType, int change);
  Person& AddCustomer(int type, Chair& chair, int tableIndex);
  bool ManyBurnersFree() const;
  int ArrivalHalfHearts() const;
  void SetUpArrivingTable(GroupChair& table, int partySize, bool showHearts);
  bool SeatScriptedGroup(const ScriptedGroup& group, GroupChair& table, int tableIndex);
  void OrderScriptedGroup(const ScriptedGroup& group, GroupChair& table, int tableIndex);

 public:
  // ===== Fields: what the level builds =======================================
  // the player's equipment values for this level, set at its start
  int mCookSpeed = 0;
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
