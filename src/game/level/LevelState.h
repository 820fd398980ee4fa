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
//                 trophy counters (LevelContext.h)
//   Stove         the field, its cells, swaps, runs, burners and picture,
//                 with its own attempt block (stove/Stove.h)
//   DiningRoom    the tables, customers, trays, arrivals and serving, with
//                 its own attempt block (dining/DiningRoom.h)
//   FloatingLayer the floating items over the level, and the rules that place
//                 the cascade words and the payout texts (floating/FloatingLayer.h)
//   Tutorial      the hints, with their own attempt block (tutorial/Tutorial.h); the
//                 level hands it what it reads of the other rooms
//   Devices       the battery, the repair items and the coffee machine, with
//                 their own attempt block (devices/Devices.h)
//   Purse         the money, the coins and the goals crossed, booked from
//                 the values the level hands it (purse/Purse.h)
//   LevelClock    the tick, the time left and the time-up moment (purse/LevelClock.h)
// Rooms are bases, so the names callers use resolve on the level as before.
// The level's tick runs the rooms' steps in a fixed order and hands the
// values one yields to the next (what a clearing removed, the cascade words
// and what a cascade paid, the bills of served trays); a change to a room's
// state is that room's own operation, which the level calls.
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

#include "base/PropagateConst.h"
#include "game/data/Equipment.h"
#include "game/level/LevelContext.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelRun.h"
#include "game/level/RunCatalogues.h"
#include "game/level/devices/Devices.h"
#include "game/level/dining/DiningRoom.h"
#include "game/level/dining/DishTray.h"
#include "game/level/dining/Person.h"
#include "game/level/dining/PersonAnime.h"
#include "game/level/floating/FloatingItems.h"
#include "game/level/floating/FloatingLayer.h"
#include "game/level/purse/LevelClock.h"
#include "game/level/purse/Purse.h"
#include "game/level/stove/FieldCell.h"
#include "game/level/stove/StillLayer.h"
#include "game/level/stove/Stove.h"
#include "game/level/trophies/TrophyCheck.h"
#include "game/level/tutorial/Tutorial.h"
#include "graphics/ParticleManager.h"

namespace Kiln {

class AnimationEditor;
class Comics;
class Font;
class Graphics;
class MemoryImage;
class Person;
class PixelHunt;
class PixelHuntLevel;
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
  // trophies, indexed by TrophyCounter
  TrophyCounters mTrophyCounters{};
};

class LevelState : public LevelData,
                   public LevelAttempt,
                   public LevelRun,
                   public LevelContext,
                   public DiningRoom,
                   public Stove,
                   public FloatingLayer,
                   public Tutorial,
                   public Devices,
                   public Purse,
                   public LevelClock {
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
  // The stove's fields and rules are its own (stove/Stove.h); these run its steps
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
  // What a run search handed on: the words shown, and a cascade that ended
  // paid into the purse before it ends on the stove.
  void HandOnCascade(const CascadeStep& step);
  void ProcessClearedCells();
  void RebuildField();
  // The battery (the devices' own state) and the burners it lights and puts
  // out (the stove's), in that order within each step.
  void StartBattery();
  void StopBattery();
  void UpdateBattery();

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

 private:
  // Takes the tray under the pointer onto it when it may be taken.
  bool TakeHoveredTray(int x, int y);
  void ClickField(int x, int y);
  void DropCarriedTray();
  void TurnCarriedTray(bool next, int x, int y);

 public:
  // ===== Dining room: the stage that lights burners as well ================
  // The dining room's fields and rules are its own (dining/DiningRoom.h).
  // Lights the next Inlay stage's burners and brings its groups (three at most).
  void StartInlayStage();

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
  // The floating items and the sparks over the drawn level; none while a tip
  // holds the level still. The layer's own passes stay as they are.
  void DrawFloatingItems(Graphics* g);
  using FloatingLayer::DrawFloatingItems;
  // Level end (LevelEnd.cpp).
  void CheckLevelEnd();
  bool GrantEndBonuses();
  // Feedback (LevelFeedback.cpp).
  void SprayHearts(int x, int y);
  void CollectBonusCoin(FieldCell& cell);
  // A charge item taken off the field flies to the battery, trailing sparks,
  // and is counted at once.
  void SendChargeToBattery(FieldCell& cell);
  // A pixel-hunt guest's coin flying from (centreX, centreY) to the hunt's purse.
  void LaunchHuntCoin(int centreX, int centreY);
  // Trophies and recipes (LevelEnd.cpp).
  bool HasNewTrophy() const;
  bool IsRecipeOwned(const std::string& name) const;
  // Money (LevelFeedback.cpp): booked by the purse, and a goal it crossed
  // announced on the field with a banner and a sound.
  void AddMoney(int amount);
  // The goal a booking crossed, announced.
  void AnnounceGoalCrossed(GoalCrossed crossed);
  void AnnounceGoal(Image* image, int sound);
  // The player's profile; null without one (tests, tools). A const level
  // shows it const.
  PlayerProfile* Player() { return mApp->Player(); }
  const PlayerProfile* Player() const { return mApp->Player(); }

  // ----- Tutorial hints (LevelHints.cpp): the tutorial's rules (tutorial/Tutorial.h)
  // with what it reads of the other rooms handed in -----
  // Shows the first tutorial hint now due, at most one, and makes the change
  // it asks of the rooms; true when one appeared.
  bool UpdateHints();
  // Whether a click at (x, y) does what the shown hint asks; the hint is then
  // hidden. Click codes as for MouseDown.
  bool CheckHintDone(int x, int y, int click);
  // The pointer shape over the level: the hand where a click does something.
  void UpdateHintHover(int x, int y);
  // What the tutorial reads of the rooms it does not hold, as they stand now.
  HintFacts HintFactsNow() const;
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
  void ResetAttempt();
  void ShowIntroTexts();
  // Level tick.
  void UpdateFloatingItems();
  void OnFloatingArrive(int kind, int life);
  void UpdateInlayButton();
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
  // A coin the time left turned into flying to the purse.
  void FlyBonusCoin(int fromX, int fromY, int toX, int toY);
  bool PayBurnerRow(int row);

 public:
  // ===== Fields: what the level builds =======================================
  // the level's scene and its hidden-object search, with what the search asks
  // of the level (made with the level, so that it outlives every search)
  PropagateConst<std::unique_ptr<Comics>> mComics;
  PropagateConst<std::unique_ptr<PixelHuntLevel>> mHuntLevel;
  PropagateConst<std::unique_ptr<PixelHunt>> mPixelHunt;
  // Inlay levels
  int mInlayTicks = 0;
  bool mInlayReady = false;
  bool mInlaySkipped = false;
  std::string mInlaySkipLabel;
  // press
  int mPressTicks = 0;
  bool mButtonHeld = false;
  PropagateConst<std::unique_ptr<AnimationEditor>> mAnimationEditor;  // made when the editor opens

  // ===== The screens: handed in by the board, and its outbox =================
  // The screens as the board last handed them in with an update, a start or a
  // command.
  ScreenFacts mScreens;
  // What the level did that the screens act on, in order; the board takes it
  // after each update and start.
  std::vector<LevelEvent> mOutbox;
};

}  // namespace Kiln
