#pragma once
// A player for the real game: it reads what is on the screen (the game's state)
// to decide, and acts only through injected mouse and key events, like a person
// at the window. It never writes the game's state.
//
//   class MyTest : public testsupport::TestPlayer {};
//   TEST_F(MyTest, Plays) {
//     if (!UseGeneratedData()) GTEST_SKIP() << GeneratedDataMissing();
//     ASSERT_TRUE(StartNewGame("Ann"));
//     ASSERT_TRUE(EnterLevelFromMap());
//     PlayStats stats = PlayFor(3000);
//   }
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/GameHarness.h"

namespace Kiln {
class ButtonWidget;
class DishTray;
class GroupChair;
struct DishType;
struct FieldCell;
}  // namespace Kiln

namespace testsupport {

class LevelRooms;
class LevelRoomsView;

// A swap of two neighbouring cells and what the player expects of it.
struct PlannedSwap {
  int mColumnA = 0, mRowA = 0;
  int mColumnB = 0, mRowB = 0;
  int mRunCells = 0;     // cells in the runs the swap makes
  int mColdBurners = 0;  // of those, cells standing on burners not yet lit
};

// What one stretch of play did, counted from the game's own state.
struct PlayStats {
  int mSwaps = 0;
  int mItemClicks = 0;    // coins, charges, bombs
  int mCoinsClicked = 0;  // bonus coins collected by those clicks
  int mTraysPlaced = 0;
  int mObjectsFound = 0;  // pixel-hunt objects clicked
  int mCoffees = 0;       // cups from the coffee machine given to tables
  int mBatteryFirings = 0;
  int mUpdates = 0;
};

// Which of the groups that sit down the player serves: mServed of every mOutOf,
// in the order they come (the first of each run of mOutOf first). The others
// get no dish and no coffee, and leave angry.
struct ServiceShare {
  int mServed = 1;
  int mOutOf = 1;
};

// How one level ended, from the game's own numbers.
struct LevelOutcome {
  int mLevel = 0;
  int mType = 0;
  int mGoal = 0, mExpertGoal = 0;
  int mMoneyEarned = 0;
  int mBonusCoins = 0;
  bool mAllServed = false;  // Inlay: every stage filled, none skipped; hunt: everything found
  bool mEnded = false;      // a result window opened
  bool mWon = false;
  int mGameTicks = 0;
  double mWallSeconds = 0;
  PlayStats mPlay;
};

class TestPlayer : public GameHarness {
 protected:
  // Updates a player spends looking at a scene or a window before going on.
  static constexpr int kLookUpdates = 150;

  // --- Screens ------------------------------------------------------------------
  // From the first frame through logos, loading and the name to the world map.
  bool StartNewGame(const std::string& name = "Ann");
  // The same in a game already started (with a command line of its own).
  bool WalkToMap(const std::string& name = "Ann");
  // A new game whose profile has won every level before `level` (setup, not
  // play: the profile's records are written as the game writes them), walked
  // to the world map.
  bool StartPreparedGame(const std::string& name, int level);
  // Writes the profile's records for levels 1 .. level - 1 and stands it at
  // `level` with `money` to spend.
  void PrepareProfileAt(int level, int money);
  // The title's Play; a player past the first level answers the question how
  // to go on with Continue. Waits for the world map.
  bool PlayFromTitle();
  // Clicks the map's play button and waits until the level takes input. With
  // mShopping on, the player shops in the restaurant view on the way.
  bool EnterLevelFromMap();
  bool mShopping = false;
  // Called each time the way into a level stops in the map's restaurant view,
  // before any shopping there.
  std::function<void()> mAtRestaurant;
  // Purchases made by the shopping so far.
  int mPurchases = 0;

  // --- The shops (TestPlayerShops.cpp) --------------------------------------------
  // In the restaurant view: buys the recipes, upgrades and decor the player can
  // afford, each through its sign and its shop's buttons. Returns the shops
  // that sold something.
  int ShopInRestaurant();
  bool BuyInEquipmentShop();
  bool BuyInDecorShop();
  // Clicks a visible, enabled button of a window; false when it cannot be.
  bool ClickButton(const Kiln::ButtonWidget& button);
  // Points at (x, y); clicks when lit() then holds (the thing lit up under the pointer).
  bool PointAndClick(int x, int y, const std::function<bool()>& lit);
  bool WaitShopClosed(int dialogId);

  // --- The stove ----------------------------------------------------------------
  // The level as the player sees it: its rooms, read only.
  LevelRoomsView Level();
  // The level's rooms, for a test that arranges a case or reads one room.
  LevelRooms Rooms();
  // The field is still and takes a swap.
  bool FieldReady();
  // The best swap on the field as it stands: most cold burners lit, then the
  // longest runs. None when no swap makes a run (or the field is moving).
  std::optional<PlannedSwap> ChooseSwap();
  // Clicks the two cells of the swap; the caller runs the clock.
  void MakeSwap(const PlannedSwap& swap);
  // Clicks one coin, charge or bomb on the field; false when there is none.
  bool ClickFieldItem();
  // Takes a repair item off the field and mends a broken burner with it (or
  // lights a cold one when none is broken); false when there is no item.
  bool UseRepair();
  // Takes a waiting tray (the least patient table's first) and places it on lit
  // free burners where its whole shape fits, turned if need be; false when no
  // tray waits or none fits (a tray taken that fits nowhere goes home).
  bool PlaceWaitingTray();
  // The waiting tray the player would take now: in its bubble, fitting the lit
  // free burners as it is or turned; the least patient table first. Tables for
  // which `skip` holds are passed over.
  const Kiln::DishTray* WaitingTray(const std::function<bool(const Kiln::GroupChair&)>& skip = {});
  // One act with the tray on the pointer: put it down where it fits, turn it
  // (right click) when it fits only turned, else send it home.
  void MoveCarriedTray();
  // The pointer that puts the dish's whole shape on lit free burners; none
  // when it fits nowhere as it is.
  std::optional<std::pair<int, int>> FindPlace(int dishType);
  // Whether the dish fits somewhere as it is or turned.
  bool FitsTurned(int dishType);
  // Moves the pointer to `point`. A travelling hand then looks again on
  // arriving, up to three times, and goes on to where `aim` says the target
  // stands now; false when `aim` finds it gone.
  using Aim = std::function<std::optional<std::pair<int, int>>()>;
  bool TravelTo(std::pair<int, int>& point, const Aim& aim);
  // Fires the battery when it is full and enabled.
  bool FireBattery();
  // A full coffee machine's cup to the least patient table, once its hearts
  // have run low.
  bool GiveCoffee();

  // Inlay: where every dish of the stage goes so that all of them fit the lit
  // burners at once (a small exact search over turns and places); empty when
  // they cannot all fit.
  struct InlayPlacement {
    const Kiln::DishTray* mTray = nullptr;
    int mDishType = 0;        // the turn it goes down in
    int mLeft = 0, mTop = 0;  // the shape's top-left cell, rows counted from the bottom
  };
  std::vector<InlayPlacement> PlanInlayStage();

  // Pixel hunt: clicks one object a person on the panel wants, where it shows
  // in the scene; false when none is to be found now.
  bool FindWantedObject();

  // Plays for at most maxUpdates updates or until stop() holds, checking the
  // field after every step.
  PlayStats PlayFor(int maxUpdates, const std::function<bool()>& stop = {});

  int LitBurners();

  // --- Whole levels ----------------------------------------------------------------
  // The level's file and pictures were read on entering the board.
  bool LevelLoaded();
  // Plays the level on screen until its result window opens (at most maxUpdates).
  // With a name, a picture of the level in full swing is saved under it.
  LevelOutcome PlayLevelToEnd(int maxUpdates = 60000, const std::string& shot = "");
  // Skips the result window's counting to its last line.
  bool SettleResultWindow();
  // Leaves the result window by its continue button and waits for the map (or
  // the ending after the last level); a trophy room opened on the way is
  // looked at and closed.
  bool LeaveResultWindow();
  // The trophy room, when open: each new trophy's scene is watched and closed,
  // then the room.
  bool VisitTrophyRoom();
  int TrophiesHeld();
  // After the last level: the ending scene runs to its button, which opens the
  // name entry over the high scores; Enter keeps the name.
  bool FinishGameWithHighScore();
  // Clicks the ending's button and enters the name the high score asks for.
  void PressEndingButton(Kiln::GameCompleteWnd* ending);

  // Runs the clock as RunUpdates does, calling mEachUpdate after every update.
  bool Step(int updates);
  // Called after every update the player runs (a sound tap, a statistics probe).
  std::function<void()> mEachUpdate;
  // Updates the player spends reading a tutorial tip in a level before putting
  // it away; none by default.
  int mTipReadingUpdates = 0;
  // Off, the player leaves the guests' dishes in their bubbles.
  bool mTakeDishes = true;
  // Updates the player waits between two acts: as a quick human would, or more
  // for a slower one.
  static constexpr int kQuickThinkUpdates = 8;
  int mThinkUpdates = kQuickThinkUpdates;
  // The groups the player serves in a normal level; all of them by default.
  ServiceShare mServiceShare;
  // Whether the player serves the group now at the table.
  bool Serves(const Kiln::GroupChair& table) const;
  // Called for a tutorial tip in a level once it has been read, to do what it
  // asks; a tip still up afterwards is put away with Escape.
  std::function<void()> mFollowTip;

  // One act on the stove of a normal level, as the play loop makes it; false
  // when there was nothing to do.
  bool NormalMove(PlayStats& stats);
  // The play loop's act in a normal level, in place of NormalMove (a player
  // with a pace of its own).
  std::function<bool(PlayStats&)> mStoveMove;
  // Groups that have sat down in the level so far.
  int GroupsSeen() const { return mGroupsSeen; }

 private:
  // The Inlay dishes, the hunt's clicks.
  void InlayMove(PlayStats& stats);
  void HuntMove(PlayStats& stats);
  bool Fits(const Kiln::DishType& dish, int left, int top);
  // The pointer that puts the dish's top-left cell at (left, top).
  std::pair<int, int> PointerFor(const Kiln::DishType& dish, int left, int top);
  std::vector<InlayPlacement> mInlayPlan;
  // Each table's group as the player saw it last: a new group is one that sits
  // down at a free table, or whose arrival restarted the table's order timer.
  struct SeenGroup {
    bool mSeated = false;
    int mOrderTimer = 0;
    int mArrival = 0;  // 0 for the first group of the level
  };
  std::map<const Kiln::GroupChair*, SeenGroup> mSeenGroups;
  int mGroupsSeen = 0;
  int mSeenTick = 0;
  // Numbers the groups that sat down since the last update; run every update.
  void WatchGroups();
  // Screen centre of the cell at (column, row).
  void CellCentre(int column, int row, int& x, int& y);
  bool Swappable(const Kiln::FieldCell* cell);
  // Cells that would stand in a run through (column, row) were the two cells
  // swapped; the cells found are marked in `inRun`.
  int RunCellsThrough(int column, int row, const std::vector<std::vector<int>>& products,
                      std::vector<std::vector<bool>>& inRun);
};

}  // namespace testsupport
