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
#include <optional>
#include <string>
#include <vector>

#include "support/GameHarness.h"

namespace Kiln {
class LevelState;
struct FieldCell;
}  // namespace Kiln

namespace testsupport {

// A swap of two neighbouring cells and what the player expects of it.
struct PlannedSwap {
  int mColumnA = 0, mRowA = 0;
  int mColumnB = 0, mRowB = 0;
  int mRunCells = 0;       // cells in the runs the swap makes
  int mColdBurners = 0;    // of those, cells standing on burners not yet lit
};

// What one stretch of play did, counted from the game's own state.
struct PlayStats {
  int mSwaps = 0;
  int mItemClicks = 0;     // coins, charges, bombs
  int mTraysPlaced = 0;
  int mBatteryFirings = 0;
  int mUpdates = 0;
};

// How one level ended, from the game's own numbers.
struct LevelOutcome {
  int mLevel = 0;
  int mType = 0;
  int mGoal = 0, mExpertGoal = 0;
  int mMoneyEarned = 0;
  bool mEnded = false;   // a result window opened
  bool mWon = false;
  int mGameTicks = 0;
  double mWallSeconds = 0;
  PlayStats mPlay;
};

class TestPlayer : public GameHarness {
 protected:
  // --- Screens ------------------------------------------------------------------
  // From the first frame through logos, loading and the name to the world map.
  bool StartNewGame(const std::string& name = "Ann");
  // The same in a game already started (with a command line of its own).
  bool WalkToMap(const std::string& name = "Ann");
  // Clicks the map's play button and waits until the level takes input.
  bool EnterLevelFromMap();

  // --- The stove ----------------------------------------------------------------
  Kiln::LevelState& Level();
  // The field is still and takes a swap.
  bool FieldReady();
  // The best swap on the field as it stands: most cold burners lit, then the
  // longest runs. None when no swap makes a run (or the field is moving).
  std::optional<PlannedSwap> ChooseSwap();
  // Clicks the two cells of the swap; the caller runs the clock.
  void MakeSwap(const PlannedSwap& swap);
  // Clicks one coin, charge or bomb on the field; false when there is none.
  bool ClickFieldItem();
  // Takes the first waiting tray and places it on lit free burners where its
  // whole shape fits; false when no tray waits or none fits (it then goes home).
  bool PlaceWaitingTray();
  // Fires the battery when it is full and enabled.
  bool FireBattery();

  // Plays for at most maxUpdates updates or until stop() holds, checking the
  // field after every step.
  PlayStats PlayFor(int maxUpdates, const std::function<bool()>& stop = {});

  int LitBurners();

  // --- Whole levels ----------------------------------------------------------------
  // The level's file and pictures were read on entering the board.
  bool LevelLoaded();
  // Plays the level on screen until its result window opens (at most maxUpdates).
  LevelOutcome PlayLevelToEnd(int maxUpdates = 60000);
  // Leaves the result window by its first button and waits for the map.
  bool LeaveResultWindow();

  // Runs the clock as RunUpdates does, calling mEachUpdate after every update.
  bool Step(int updates);
  // Called after every update the player runs (a sound tap, a statistics probe).
  std::function<void()> mEachUpdate;

 private:
  // Screen centre of the cell at (column, row).
  void CellCentre(int column, int row, int& x, int& y);
  bool Swappable(const Kiln::FieldCell* cell);
  // Cells that would stand in a run through (column, row) were the two cells
  // swapped; the cells found are marked in `inRun`.
  int RunCellsThrough(int column, int row, const std::vector<std::vector<int>>& products,
                      std::vector<std::vector<bool>>& inRun);
};

}  // namespace testsupport
