#pragma once
// The dining room: the tables and their queue, the customers on the chairs, the
// ordered trays and the one carried on the pointer, the arrivals of random and
// scripted groups, and the serving of finished trays with the bill and tip.
//
// It owns its tables, customers and trays and the rules that change them; the
// tables, their slots, the groups still to come, the dish counts and the first
// wait it takes from the level file at each load. What it needs from the level
// around it comes through the level's context (sounds, catalogues, particles,
// the floating items of floating/FloatingLayer.h and floating/FloatingItems.h),
// the level file's values (read only) and the run's geometry and editor mode.
// What it reads of the other rooms (the clock's tick, whether the level has
// stopped, the coffee being carried, the tray the tutorial points at, the
// stove's burners when a group arrives, read through stove/Stove.h) the level
// hands to the call that reads it; what it changes there (the bills and tips
// the purse books, the money shown, the tutorial's field lessons, its tray,
// the burners a cooked dish leaves cold) comes back as a result that the level
// applies. The carried tray is the room's own: taken, turned, put down and
// sent home by its operations, and its cooking clock set when it is placed.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ConstPointers.h"
#include "game/level/LevelContext.h"
#include "game/level/LevelFile.h"
#include "game/level/dining/DishTray.h"
#include "game/level/dining/LevelTables.h"
#include "game/level/dining/Person.h"

namespace Kiln {

class FloatingItem;
class Graphics;
class Image;
struct DishType;
struct LevelRun;
struct StoveLive;

// What one attempt changes in the dining room, with the values every attempt
// starts from.
struct DiningAttempt {
  int mServedCount = 0;
  int mLostCount = 0;
  bool mArrivalLock = false;  // no group arrives until the first one has gone
};

// What serving the finished trays hands on to the other rooms.
struct ServedTrays {
  std::vector<int> mBills;       // what the paid tables pay, bill then tip, in order
  int mTips = 0;                 // the paid tables' tips: the purse's service money
  bool mHintTrayServed = false;  // the tray the tutorial pointed at is gone
};

class DiningRoom : private DiningAttempt {
 public:
  DiningRoom(LevelContext& context, const LevelData& data, const LevelRun& run);
  DiningRoom(const DiningRoom&) = delete;
  DiningRoom& operator=(const DiningRoom&) = delete;

  // Takes what the level file has just given the room: its tables, with copies
  // of the slots, the scripted groups, the dish counts and, when the file gave
  // one, the first wait. The level hands them over once the file is read and
  // before its pictures load, as the loading screen draws the room.
  void TakeFromFile(TableList tables);
  // Points every table and chair at its picture, which the level file keeps.
  void ShowTablePictures();
  // Removes the customers and trays, and every pointer at them.
  void ClearRoom();
  // Removes the tables and what the last level's file gave besides them.
  void ClearTables();
  // The player's cooking equipment for this level.
  void TakeCookSpeed(int speed) { mCookSpeed = speed; }
  // The wait before the first group: a normal level adds its intro to what
  // the level file gave, a mini-game waits a short while.
  void WaitForFirstGroup(bool normalLevel);
  // Inlay levels: a new level's stages start without coins, and a stage after
  // one that a customer ended starts afresh.
  void StartInlayCoins() { mInlayCoins = 0; }
  void NewInlayStage();
  void ClearChairs();
  void ClearCustomers();

  // --- Arrivals --------------------------------------------------------------
  // The arrivals' share of a level tick: the wait for the first group, then
  // scripted or random groups while the room serves (no hint shown, time
  // left) and the attempt has neither failed nor stopped. True as for
  // ArriveScriptedGroups. The stove is read as it stands: how many of its
  // burners are free.
  bool UpdateArrivals(bool serviceHours, bool failed, bool stopped, const StoveLive& stove);
  // One random group sits at the first free table, if any.
  void ArriveRandomGroup(const StoveLive& stove);
  // One tick of the scripted groups: they arrive at their tables and order.
  // True when the first level's first guest ordered: no group comes until it
  // has gone, and the tutorial's field lessons are over.
  bool ArriveScriptedGroups();
  // Puts a customer on a chair by the seat rule (its type's shift, the chair's
  // mirror) and makes it sit down.
  void SeatCustomer(Person& person, Chair& chair, int tableIndex);
  // Places a seated customer where its chair now stands.
  void PlaceOnChair(Person& person, const Chair& chair) const;
  Person& AddCustomer(int type, Chair& chair, int tableIndex);
  bool ManyBurnersFree(const StoveLive& stove) const;
  int ArrivalHalfHearts() const;
  void SetUpArrivingTable(GroupChair& table, int partySize, bool showHearts);
  bool SeatScriptedGroup(const ScriptedGroup& group, GroupChair& table, int tableIndex);
  // True as for ArriveScriptedGroups.
  bool OrderScriptedGroup(const ScriptedGroup& group, GroupChair& table, int tableIndex);

  // --- Tables ----------------------------------------------------------------
  // Every table's service tick, in queue order. True when a table showed its
  // bill: the purse's money has then been shown.
  bool UpdateTables();
  // A paid table that has slid out of the room goes to the back of the queue.
  void RecycleTables();
  bool TableMayMove(const GroupChair& table) const;
  // Whether the table stands where it will stay: neither going round the
  // queue after its payment nor about to move up to its slot.
  bool TableStaysPut(const GroupChair& table) const;
  // The first table in queue order with a guest on a chair; -1 when none.
  int FirstSeatedTable() const;
  // The intro's slide of the tables into their slots at the level's tick;
  // false outside it.
  bool SlideTablesIn(int tick);
  void ShiftDiningRoomLeft(int dx);
  void PutTablesAtIntroStart();
  // Customers whose table has left go, a table's customers together.
  void RemoveLeavingCustomers();
  // A guest served elsewhere (a pixel hunt's person) counts among the served.
  void CountServed() { ++mServedCount; }
  // A table whose guests left before their order was served counts as lost.
  void CountLost() { ++mLostCount; }
  // A new attempt starts the room's counts afresh, with no group held back.
  void StartAttemptCounts() { static_cast<DiningAttempt&>(*this) = DiningAttempt{}; }
  // The trophies' progress starts again: the served guests with it, and an
  // Inlay stage's coins.
  void ResetServiceProgress() {
    mServedCount = 0;
    mInlayCoins = 0;
    mInlayStageOver = false;
  }

  // --- What the room counts ----------------------------------------------------
  int ServedCount() const { return mServedCount; }
  int LostCount() const { return mLostCount; }
  // No group arrives until the first one has gone.
  bool ArrivalLock() const { return mArrivalLock; }
  // The player's cooking speed for this level.
  int CookSpeed() const { return mCookSpeed; }
  // The ticks before the first group comes, and before the next random group.
  int WaitFirstPerson() const { return mWaitFirstPerson; }
  int ArrivalTimer() const { return mArrivalTimer; }
  // Inlay levels: this stage's coins, and whether a leaving customer ended it.
  int InlayCoins() const { return mInlayCoins; }
  bool InlayStageOver() const { return mInlayStageOver; }
  // Whether a paid table is on its way round the queue.
  bool TablesCycling() const { return mTablesCycling; }
  // The customer the pointer is over; null when none.
  const Person* HoveredPerson() const { return mHoveredPerson; }
  // The tray and the table the pointer is over; null when none. The level
  // takes the hovered tray and serves coffee to the hovered table.
  const DishTray* HoveredTray() const { return mHoveredTray; }
  DishTray* HoveredTray() { return mHoveredTray; }
  const GroupChair* HoveredTable() const { return mHoveredTable; }
  GroupChair* HoveredTable() { return mHoveredTable; }
  // The slot of each queue position, the scripted groups still to come, and
  // by main dish the dishes in play plus one.
  const std::vector<TableSlot>& TableSlots() const { return mTableSlots; }
  const std::vector<ScriptedGroup>& ScriptedGroups() const { return mScriptedGroups; }
  const std::vector<int>& DishCounts() const { return mDishCounts; }
  // The customers in the room, in the order they came.
  ConstPointers<Person> Customers() const { return ConstPointers<Person>(mCustomers); }
  // The tables in queue order, and the ordered trays in the order they came.
  ConstPointers<GroupChair> Tables() const { return ConstPointers<GroupChair>(mTables); }
  ConstPointers<DishTray> Trays() const { return ConstPointers<DishTray>(mTrays); }
  // The tray on the pointer; null when none. The level puts it on the stove,
  // turns it and sends it home through the room's operations.
  const DishTray* Carried() const { return mCarried; }
  DishTray* Carried() { return mCarried; }
  // Every customer's animation tick.
  void AnimateCustomers();
  // The coffee lesson sets the first customer's mood, when there is one.
  void SetFirstCustomerMood(int mood);
  // --- Setting up a case -------------------------------------------------------
  void SetUpWaitFirstPerson(int ticks) { mWaitFirstPerson = ticks; }
  void SetUpArrivalTimer(int ticks) { mArrivalTimer = ticks; }
  void SetUpInlayCoins(int coins) { mInlayCoins = coins; }
  void SetUpInlayStageOver(bool over) { mInlayStageOver = over; }
  void SetUpHoveredPerson(Person* person) { mHoveredPerson = person; }
  void SetUpHoveredTray(DishTray* tray) { mHoveredTray = tray; }
  void SetUpHoveredTable(GroupChair* table) { mHoveredTable = table; }
  void SetUpTableSlots(std::vector<TableSlot> slots) { mTableSlots = std::move(slots); }
  void SetUpTableSlot(int index, TableSlot slot) { mTableSlots[index] = slot; }
  void SetUpAddTableSlot(TableSlot slot) { mTableSlots.push_back(slot); }
  void SetUpScriptedGroups(std::vector<ScriptedGroup> groups) { mScriptedGroups = std::move(groups); }
  void SetUpAddScriptedGroup(ScriptedGroup group) { mScriptedGroups.push_back(std::move(group)); }
  void SetUpDishCounts(std::vector<int> counts) { mDishCounts = std::move(counts); }
  // A customer added to the room as the case needs it, and one to change.
  Person& SetUpAddCustomer(std::unique_ptr<Person> person);
  Person& SetUpCustomer(int index) { return *mCustomers[index]; }
  void SetUpNoCustomers() { mCustomers.clear(); }
  // The customers gone from the room, as the level removes them.
  void SetUpRemoveCustomers(const std::vector<Person*>& gone);
  void SetUpServedCount(int count) { mServedCount = count; }
  void SetUpLostCount(int count) { mLostCount = count; }
  void SetUpArrivalLock(bool locked) { mArrivalLock = locked; }
  // Tables and trays added, changed and removed as the case needs them, and
  // the tray the case puts on the pointer (null: none).
  void SetUpTables(TableList tables) { mTables = std::move(tables); }
  GroupChair& SetUpAddTable(std::unique_ptr<GroupChair> table);
  GroupChair& SetUpTable(int index) { return *mTables[static_cast<size_t>(index)]; }
  void SetUpRemoveTable(int index) { mTables.erase(mTables.begin() + index); }
  DishTray& SetUpAddTray(std::unique_ptr<DishTray> tray);
  DishTray& SetUpTray(int index) { return *mTrays[static_cast<size_t>(index)]; }
  void SetUpNoTrays() { mTrays.clear(); }
  void SetUpCarried(DishTray* tray) { mCarried = tray; }
  // A coffee of that strength served to the table: its first seated guest's
  // mood goal and the table's hearts rise.
  void ServeCoffee(GroupChair& table, double strength);

  // --- What the pointer is over ----------------------------------------------
  // Each lets go of what the pointer has left and takes the first under it.
  void HoverTray(int x, int y);
  void HoverTable(int x, int y);
  void HoverPerson(int x, int y);

  // --- The carried tray --------------------------------------------------------
  // The tray leaves its bubble or the stove for the pointer at (x, y).
  void TakeTray(DishTray& tray, int x, int y);
  // Space: the first tray waiting in its bubble goes onto the pointer, without
  // a sound; false when none waits.
  bool TakeFirstWaitingTray(int x, int y);
  // The carried tray follows the pointer to (x, y).
  void MoveCarried(int x, int y);
  // The carried tray stays where it was put.
  void PutDownCarried();
  // The tray flies back to its bubble as its main dish, at once.
  void ReturnTray(DishTray& tray);
  // The carried dish turns to its next or previous rotation; false when its
  // type is unknown.
  bool TurnCarried(bool next);
  // A tray put on the stove starts cooking: its clock counts the dish's time
  // at the room's cooking speed.
  void StartCooking(DishTray& tray);
  // The carried tray goes where the stove found room for it, standing on the
  // stove; with no room its cells are cleared and it stays carried. False then.
  bool SetCarriedOnStove(const std::optional<TrayFit>& fit);
  // The carried tray shows the shape cells the stove would light under it.
  void PreviewCarried(std::vector<std::pair<int, int>> cells);

  // --- Trays and serving -----------------------------------------------------
  // A tray for a weighted random dish, dishes in play being less likely; null
  // when no dish can be drawn.
  DishTray* NewOrderTray();
  // Every tray's tick, in list order; stopped: the level takes no more input.
  // Returns the burners the dishes that finished cooking leave cold, for the
  // stove.
  [[nodiscard]] std::vector<std::pair<int, int>> UpdateTrays(bool stopped);
  // Every tray's dish is done after that many ticks: an Inlay stage whose
  // dishes are all on the stove cooks them out together.
  void CookAllFor(int ticks);
  const GroupChair* FindTableOfTray(const DishTray* tray) const;
  GroupChair* FindTableOfTray(const DishTray* tray);
  // Serves and removes the finished trays; the last dish of an order pays.
  // hintTray: the tray the tutorial points at, if any.
  ServedTrays ServeFinishedTrays(const DishTray* hintTray);

  // Checked lookups: null when the index is outside the list.
  const GroupChair* TableAt(int index) const;
  GroupChair* TableAt(int index);
  const DishType* DishTypeAt(int index) const;
  // The dish a type is a rotation of (itself when it names none).
  int MainDishOf(int dishType) const;
  // Dishes of that main dish in play, plus one; never below one.
  int DishesInPlay(int dishType) const;
  void AddDishInPlay(int dishType, int change);

  // --- Drawing ---------------------------------------------------------------
  // coffeeCarried: the cup lights up the table it is carried over.
  void DrawTables(Graphics* g, bool coffeeCarried);
  // One tray as the room draws it.
  void DrawTray(Graphics* g, const DishTray& tray) const;
  // Trays still first, then flying ones; the carried one is left for last.
  void DrawTrays(Graphics* g);

  // --- Fields ----------------------------------------------------------------
 private:
  // The trays, customers and tables are parts of the room: their ticks and
  // drawing read the room's context and change the room's counts.
  friend class DishTray;
  friend class Person;
  friend class GroupChair;
  LevelContext& mContext;
  const LevelData& mData;
  const LevelRun& mRun;
  // the ticks before the first group comes, taken from the level file
  int mWaitFirstPerson = 0;
  // the player's cooking equipment for this level, set at its start
  int mCookSpeed = 0;
  // Inlay levels: the coins this stage's cooked dishes sent, and whether a
  // customer leaving has ended the stage
  int mInlayCoins = 0;
  bool mInlayStageOver = false;
  int mArrivalTimer = 500;
  bool mTablesCycling = false;
  // what the pointer is over
  Person* mHoveredPerson = nullptr;
  DishTray* mHoveredTray = nullptr;
  GroupChair* mHoveredTable = nullptr;
  // Taken from the level file at each load, then changed in play: the slot of
  // each queue position, the scripted groups still to come, and by main dish
  // the dishes in play plus one.
  std::vector<TableSlot> mTableSlots;
  std::vector<ScriptedGroup> mScriptedGroups;
  std::vector<int> mDishCounts;
  std::vector<std::unique_ptr<Person>> mCustomers;
  // Taken from the level file at each load, then changed in play: the tables
  // in queue order.
  TableList mTables;
  std::vector<std::unique_ptr<DishTray>> mTrays;
  DishTray* mCarried = nullptr;
};

}  // namespace Kiln
