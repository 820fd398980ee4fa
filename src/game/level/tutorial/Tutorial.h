#pragma once
// The tutorial: which hint is due and when the player has done what it asks,
// and the pointer's shape over the level.
//
// It owns the hint on screen and its own counters. It reads the stove's cells
// (stove/Stove.h), the level file's values and the run's geometry, and is
// handed what it reads of the other rooms (the dining room's tables, trays
// and guests of dining/DishTray.h and dining/Person.h, the devices, the purse,
// the clock and the screens) as a value, HintFacts. What a shown hint changes in the other
// rooms, the stove's move-hint arrows among them, the level does with the
// number the tutorial hands back.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/ConstPointers.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelHost.h"
#include "game/level/dining/DishTray.h"
#include "graphics/Rect.h"

namespace Kiln {

struct FieldCell;
class LevelContext;
class Person;
class Stove;
struct DishType;
struct LevelRun;

// What the tutorial reads of the rooms it does not hold, as they stand now.
struct HintFacts {
  // dining room
  ConstPointers<GroupChair> mTables;
  ConstPointers<DishTray> mTrays;
  ConstPointers<Person> mCustomers;
  ScreenFacts mScreens;
  // clock and result
  int mTick = 0;
  int mTimeLeft = 0;
  bool mStopped = false;
  // the rest of the dining room
  const DishTray* mCarried = nullptr;
  const DishType* mCarriedType = nullptr;  // the carried dish's type; null when none
  const DishTray* mHoveredTray = nullptr;
  bool mArrivalLock = false;
  bool mCoffeeTableHovered = false;        // the table the coffee lesson points at is under the pointer
  int mFirstSeatedTable = -1;              // the first table with a guest on a chair; -1 when none
  bool mFirstSeatedTableStaysPut = false;  // and it stands where it will stay
  // devices
  bool mCarryingCoffee = false;
  int mCoffeeLevel = 0, mCoffeeCapacity = 0;
  bool mBatteryRunning = false;
  int mBatteryCharge = 0, mBatteryCapacity = 0;
  int mBatteryX = 0, mBatteryY = 0;
  // purse
  bool mMoneyShown = false;
  // the Inlay level's skip button
  bool mInlayReady = false, mInlaySkipped = false;
  // floating words and badges: whether one shows over a screen area now
  std::function<bool(const Rect&)> mFloatingOver;
};

// The lessons the rest of the level asks about, by the number of their hint.
enum class Lesson {
  kTakeTray = 2,   // taking a tray from its bubble
  kBattery = 15,   // firing the battery
  kHunt = 25,      // the pixel hunt's first look
  kTakeBack = 36,  // taking a dish back off the stove in an Inlay level
};

// What one attempt changes in the tutorial, with the values every attempt starts from.
struct TutorialAttempt {
  bool mFieldHintsOn = true;  // the tutorial's field lessons may show
  int mActiveHint = -1;       // tutorial hint on screen
  bool mHintTrayPending = false;
  bool mHoverRefreshPending = false;
};

class Tutorial : private TutorialAttempt {
 public:
  // The mood the guest of the coffee lesson is given, to look in need of one.
  static constexpr float kCoffeeLessonMood = 35.0f;

  // The stove is only read: what a shown hint changes on it the level does.
  Tutorial(LevelContext& context, const Stove& stove, const LevelData& data, const LevelRun& run);
  Tutorial(const Tutorial&) = delete;
  Tutorial& operator=(const Tutorial&) = delete;

  // Shows the first tutorial hint now due, at most one; its number when one
  // appeared, for the level to do what it changes in the other rooms.
  std::optional<int> ShowDueHint(const HintFacts& facts);
  // Whether a click at (x, y) does what the shown hint asks; the hint is then
  // hidden. Click codes as for the level's MouseDown.
  bool HintDone(const HintFacts& facts, int x, int y, int click);
  // Whether the shown hint waits for an action that a dish on the pointer
  // would make impossible.
  bool HintNeedsEmptyHands() const;
  // The pointer shape over the level: the hand where a click does something.
  void ShowHoverCursor(const HintFacts& facts, int x, int y);
  // The take-back lesson points at the tray put down, where it stands now.
  void PointAtTray(DishTray& tray);
  void ForgetHintTray() { mHintTray = nullptr; }
  void SetHintDelay(int ticks) { mHintDelay = ticks; }
  // The first group ordered: the field lessons are over.
  void EndFieldLessons() { mFieldHintsOn = false; }
  // The hint on screen is closed; the tutorial may show the next one.
  void CloseHint() { mActiveHint = -1; }
  // A new attempt starts from the values every attempt starts from.
  void StartTutorialAttempt() { static_cast<TutorialAttempt&>(*this) = TutorialAttempt{}; }
  // Whether the pointer's hover is to be looked at again; asking clears it.
  bool TakeHoverRefresh();
  // Whether the player has done the lesson: its hint has been shown. Without a
  // player none is done.
  bool LessonDone(Lesson lesson) const;
  // Whether the lesson still holds the player back: a player who has the hints
  // on and has not done it.
  bool LessonPending(Lesson lesson) const;
  // The first cell, column by column from the bottom, with that item; null when none.
  const FieldCell* FindCoinCell() const;
  const FieldCell* FindBombCell() const;
  const FieldCell* FindLightningCell() const;

  // --- What the tutorial holds ---------------------------------------------------
  // The hint on screen (-1 when none), whether the field lessons may still
  // show, the ticks before a hint may show, the tray the take-back lesson
  // points at (null when none), the battery lesson's counter and the table
  // the coffee lesson points at.
  int ActiveHint() const { return mActiveHint; }
  bool FieldHintsOn() const { return mFieldHintsOn; }
  int HintDelay() const { return mHintDelay; }
  const DishTray* HintTray() const { return mHintTray; }
  int BatteryHintTicks() const { return mBatteryHintTicks; }
  int CoffeeHintTable() const { return mCoffeeHintTable; }

  // --- Setting up a case ---------------------------------------------------------
  // The tutorial as a test's case finds it: a hint on screen (-1 for none),
  // the field lessons on or over, the tray the take-back lesson points at.
  void SetUpActiveHint(int hint) { mActiveHint = hint; }
  void SetUpFieldHintsOn(bool on) { mFieldHintsOn = on; }
  void SetUpHintTray(DishTray* tray) { mHintTray = tray; }

 private:
  // The hint shown and the planner of the next: the tutorial's own working parts.
  class HintShower;
  class HintPlanner;

  int mHintDelay = 0;
  // The tray put down in an Inlay level, which the take-it-back hint points at.
  DishTray* mHintTray = nullptr;
  int mHintTrayX = 0, mHintTrayY = 0;
  // Counters that live as long as the level record, across levels and retries.
  int mMoneyHintTicks = 0;
  int mBatteryHintTicks = 0;
  int mCoffeeHintTable = 0;

  LevelContext& mContext;
  const Stove& mStove;
  const LevelData& mData;
  const LevelRun& mRun;
};

}  // namespace Kiln
