// The tutorial's decisions on a hand-made level: which hint comes when, what
// ends each one, what never comes back, and the cells the item hints point at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LevelLifeFixture.h"

namespace gametest {
namespace {

using Close = Kiln::LevelHost::HintClose;
using Target = Kiln::ScreenTarget;

// Stands in for the application so the hint tests can see what the player would see without
// drawing anything: each ShowHint call is recorded in order, hides are counted, and reads of the
// level list are logged. The inherited profile supplies the level number and the record of hints
// already shown.
class HintHost : public LevelLifeHost {
 public:
  // One ShowHint call as received. It is filled by brace initialisation in argument order, so a
  // reordered member would silently take the wrong number.
  struct Shown {
    int mX, mY, mPlacement;
    std::string mText;
    Close mClose;
  };
  void ShowHint(int x, int y, int placement, const std::string& text, Close close) override {
    mShown.push_back({x, y, placement, text, close});
  }
  void HideHint() override { ++mHides; }
  // The index counts from 0, so player level 5 is read at index 4. The read is logged from a const
  // method, which is why mInlayReads is mutable.
  int InlayLevelFlag(int index) const override {
    mInlayReads.push_back(index);
    return index == 4 ? 1 : 0;  // the fifth level is an Inlay level
  }

  std::vector<Shown> mShown;
  int mHides = 0;
  mutable std::vector<int> mInlayReads;
};

// The level is declared after the host and catalogues it is built from, so it is constructed last
// and destroyed first, while both still exist.
class LevelHintsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sound ids are globals shared by the whole test program. A distinct non-zero id lets Count(9)
    // pick out the hint sound, and TearDown puts it back so that later tests do not inherit it.
    Kiln::SOUND_HINT_APPEAR = 9;
    mHost.mPlayer.mLevel = 1;
    // UpdateHints shows nothing unless the board is the transition target, so without this every
    // test here would get -1.
    mLevel.mScreens.mTransitionTarget = Target::kBoard;
    mLevel.SetUpColumns(8);
    mLevel.BuildField();
    mLevel.UpdateCells();
    mLevel.SetUpRunSearchDue(false);
    mLevel.SetUpTick(mLevel.mIntroEndTick);
    mLevel.mEnableLevels = {20, 12, 16, 25};
  }
  void TearDown() override { Kiln::SOUND_HINT_APPEAR = 0; }

  // The hint UpdateHints shows now, -1 for none; the shown one is put away
  // again, as the player's action would.
  int Next() {
    if (!mLevel.UpdateHints()) return -1;
    const int hint = mLevel.ActiveHint();
    // Clearing the number directly bypasses CheckHintDone, so mHides does not move. It has to be
    // cleared, since UpdateHints returns false while a hint is active.
    mLevel.SetUpActiveHint(-1);
    return hint;
  }
  // The level owns the tray; the reference is only good while the level keeps it.
  Kiln::DishTray& AddTray(float x = 120, float y = 400) {
    Kiln::DishTray& tray = mLevel.SetUpAddTray(std::make_unique<Kiln::DishTray>());
    tray.SetPosition(x, y);
    return tray;
  }
  bool Shown(int n) const { return mHost.mPlayer.mHintShown[static_cast<size_t>(n)] == 1; }

  HintHost mHost;
  Kiln::RunCatalogues mCatalogues;
  Kiln::LevelState mLevel{&mHost, mCatalogues};
};

TEST_F(LevelHintsTest, FirstLevelTeachesInOrderAndEachHintWaitsForItsMoment) {
  // The move lessons wait for a still field.
  mLevel.CellAt(2, 2)->mAtRest = false;
  EXPECT_EQ(Next(), -1);
  mLevel.CellAt(2, 2)->mAtRest = true;
  EXPECT_EQ(Next(), 0);
  // Rows count from the bottom, so the cell below (4, 4) on the screen is (4, 3), the one hint 0
  // wants pressed.
  EXPECT_EQ(mLevel.CellAt(4, 4)->mHintDY, 1);  // the arrows show the move down
  EXPECT_EQ(mLevel.CellAt(4, 4)->mHintDX, 0);
  EXPECT_EQ(Next(), 1);
  EXPECT_EQ(Next(), -1);  // 23 waits for the lit burner
  mLevel.SetUpGlow(4, 4, 255);
  EXPECT_EQ(Next(), 23);

  // The first customers order: the dish lessons follow.
  mLevel.SetUpFieldHintsOn(false);
  // With the arrival lock set and the field hints off, the missing tray is all that still holds
  // hint 2 back: adding one brings it on the next call.
  mLevel.SetUpArrivalLock(true);
  EXPECT_EQ(Next(), -1);  // no tray yet
  Kiln::DishTray& tray = AddTray();
  EXPECT_EQ(Next(), 2);
  mLevel.SetUpCarried(&tray);
  EXPECT_EQ(Next(), 3);
  EXPECT_EQ(mLevel.BurnerAt(5, 3), 1);  // a lit square to cook on
  mLevel.SetUpCarried(nullptr);

  // The bill hint counts 120 calls after a bill came up, only while none is shown.
  mLevel.SetUpAddTable(std::make_unique<Kiln::GroupChair>());
  // Calls 1 to 120 give nothing. The next one would show 29, but it is made with hint 6 active and
  // returns false, so 29 comes on the call after that. Setting 6 by hand does not record it as
  // shown, which is why it can still appear afterwards.
  mLevel.ShowMoney();
  for (int i = 0; i < 120; ++i) ASSERT_EQ(Next(), -1) << i;
  mLevel.SetUpActiveHint(6);
  EXPECT_FALSE(mLevel.UpdateHints());
  mLevel.SetUpActiveHint(-1);
  EXPECT_EQ(Next(), 29);
  EXPECT_FALSE(mLevel.MoneyShown());
  EXPECT_EQ(Next(), 6);
  EXPECT_EQ(Next(), -1);

  // Nothing shown is shown again, and each was recorded once.
  EXPECT_EQ(mHost.mShown.size(), 7u);
  for (int n : {0, 1, 23, 2, 3, 29, 6}) EXPECT_TRUE(Shown(n)) << n;
  EXPECT_EQ(mHost.Count(9), 7);
}

// Each gate is closed alone and opened again before the next. Getting hint 0 at the end shows that
// the blocked calls did not use it up.
TEST_F(LevelHintsTest, NothingIsShownWithHintsOffOverAScreenChangeOrOffTheBoard) {
  mHost.mPlayer.mHintsDisabled = true;
  EXPECT_EQ(Next(), -1);
  mHost.mPlayer.mHintsDisabled = false;
  mLevel.mScreens.mScreenChanging = true;
  EXPECT_EQ(Next(), -1);
  mLevel.mScreens.mScreenChanging = false;
  mLevel.mScreens.mTransitionTarget = Target::kMap;
  EXPECT_EQ(Next(), -1);
  EXPECT_TRUE(mHost.mShown.empty());
  mLevel.mScreens.mTransitionTarget = Target::kBoard;
  EXPECT_EQ(Next(), 0);
}

TEST_F(LevelHintsTest, ShowingAHintPlacesItsBubbleAndButton) {
  EXPECT_EQ(Next(), 0);
  const HintHost::Shown& shown = mHost.mShown.back();
  EXPECT_EQ(shown.mX, mLevel.CellCentreX(4));
  EXPECT_EQ(shown.mY, mLevel.CellCentreY(3) + 30);
  EXPECT_EQ(shown.mPlacement, 1);
  // The host turns text number 87 into "T87", so this checks the number and not any wording.
  EXPECT_EQ(shown.mText, "T87");
  EXPECT_EQ(shown.mClose, Close::kHidden);
  mLevel.SetUpGlow(4, 4, 255);
  // Uses up hint 1, which comes before 23 in the order.
  Next();
  EXPECT_EQ(Next(), 23);
  EXPECT_EQ(mHost.mShown.back().mClose, Close::kShown);
}

// The coin outranks the bomb even though the bomb's column comes first. While the coin is covered
// UpdateHints gives up for that call instead of falling through to hint 10.
TEST_F(LevelHintsTest, ItemHintsPointAtTheFirstItemAndWaitWhileItIsUnderADish) {
  mHost.mPlayer.mLevel = 3;
  mLevel.CellAt(2, 5)->mBomb = 1;
  mLevel.CellAt(6, 1)->mBonusCoin = true;
  Kiln::DishTray& tray = AddTray();
  tray.mOnField = true;
  tray.mCells = {{6, 1}};
  // The coin is under a dish: no hint, not even the bomb's.
  EXPECT_EQ(Next(), -1);
  tray.mCells.clear();
  EXPECT_EQ(Next(), 11);
  const Kiln::FieldCell& coin = *mLevel.CellAt(6, 1);
  EXPECT_EQ(mHost.mShown.back().mX, static_cast<int>(coin.mX));
  // A coin at y 299 expects placement 1, one at y 300 expects 0.
  EXPECT_EQ(mHost.mShown.back().mPlacement, coin.mY < 300 ? 1 : 0);
  EXPECT_EQ(Next(), 10);
  EXPECT_EQ(Next(), -1);
}

// Cell (3, 2) wins over (3, 6) because rows are searched upwards, and over (5, 0) because a column
// is finished before the next begins. Once (3, 2) is dying the search carries on within column 3.
TEST_F(LevelHintsTest, FindersWalkColumnsFromTheBottomAndSkipDyingCells) {
  EXPECT_EQ(mLevel.FindBombCell(), nullptr);
  mLevel.CellAt(3, 6)->mElectrified = true;
  mLevel.CellAt(3, 2)->mElectrified = true;
  mLevel.CellAt(5, 0)->mElectrified = true;
  EXPECT_EQ(mLevel.FindLightningCell(), mLevel.CellAt(3, 2));
  mLevel.CellAt(3, 2)->mDying = true;
  EXPECT_EQ(mLevel.FindLightningCell(), mLevel.CellAt(3, 6));
}

TEST_F(LevelHintsTest, BatteryFollowUpComesOnThe55thQualifyingCall) {
  mHost.mPlayer.mLevel = 16;
  // Hint 16 follows 15, so 15 is recorded as shown beforehand.
  mHost.mPlayer.mHintShown[15] = 1;
  mLevel.SetUpBatteryRunning(true);
  for (int i = 0; i < 3; ++i) mLevel.SetUpAddCustomer(std::make_unique<Kiln::Person>(&mLevel, 0));
  for (int i = 1; i < 55; ++i) ASSERT_EQ(Next(), -1) << i;
  EXPECT_EQ(Next(), 16);
  EXPECT_EQ(mLevel.BatteryHintTicks(), 0);
}

// The delay runs below zero while the map still has the focus, so the countdown does not wait for
// the map; after that the focus alone holds hint 25 back.
TEST_F(LevelHintsTest, PixelHuntHintWaitsForTheCountdownAndForTheMapToLetGo) {
  mHost.mPlayer.mLevel = 10;
  mLevel.mLevelType = Kiln::LEVEL_PIXEL_HUNT;
  mLevel.SetHintDelay(3);
  mLevel.mScreens.mMapHasFocus = true;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Next(), -1);
  EXPECT_LT(mLevel.HintDelay(), 0);
  mLevel.mScreens.mMapHasFocus = false;
  EXPECT_EQ(Next(), 25);
}

// Level 0 would give index -1, so the list must not be read at all for it.
TEST_F(LevelHintsTest, InlayHintsReadTheLevelListOnlyForARealLevel) {
  mLevel.mLevelType = Kiln::LEVEL_INLAY;
  mLevel.SetUpGlow(4, 4, 255);
  mHost.mPlayer.mLevel = 0;
  EXPECT_EQ(Next(), -1);
  EXPECT_TRUE(mHost.mInlayReads.empty());
  mHost.mPlayer.mLevel = 5;
  EXPECT_EQ(Next(), 24);
  EXPECT_EQ(mHost.mInlayReads.front(), 4);
}

// The pointer position is the same for every row; what differs is the hovered cell, the selected
// cell, the hovered tray and the button code. Most accepted actions are paired with a near miss.
TEST_F(LevelHintsTest, CheckHintDoneEndsAHintOnlyByTheActionItAsks) {
  Kiln::DishTray& tray = AddTray();
  Kiln::FieldCell* c43 = mLevel.CellAt(4, 3);
  Kiln::FieldCell* c44 = mLevel.CellAt(4, 4);
  Kiln::FieldCell* coin = mLevel.CellAt(1, 1);
  coin->mBonusCoin = true;
  struct Case {
    const char* what;
    int hint;
    Kiln::FieldCell* hovered;
    Kiln::FieldCell* selected;
    bool trayHovered;
    int click;
    bool done;
  };
  const Case cases[] = {
      {"0: the cell to press", 0, c43, nullptr, false, 1, true},
      {"0: another cell", 0, c44, nullptr, false, 1, false},
      {"0: a cell already selected", 0, c43, c44, false, 1, false},
      {"1: the second cell after the first", 1, c44, c43, false, 1, true},
      {"1: without the first", 1, c44, nullptr, false, 1, false},
      {"2: a tray", 2, nullptr, nullptr, true, 1, true},
      {"2: no tray", 2, c43, nullptr, false, 1, false},
      {"16: a tray", 16, nullptr, nullptr, true, 1, true},
      {"20: a right click", 20, nullptr, nullptr, false, -1, true},
      {"20: a left click", 20, nullptr, nullptr, false, 1, false},
      {"11: the coin", 11, coin, nullptr, false, 1, true},
      {"11: not the coin", 11, c43, nullptr, false, 1, false},
      {"23: only its close button", 23, c43, nullptr, true, 1, false},
      {"6: only its close button", 6, c43, nullptr, true, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mLevel.SetUpActiveHint(c.hint);
    mLevel.SetUpHoveredCell(c.hovered);
    mLevel.SetUpSelectedCell(c.selected);
    mLevel.SetUpHoveredTray(c.trayHovered ? &tray : nullptr);
    // The host's count keeps growing over the rows, so each row compares with its own start: one
    // hide when done, none otherwise.
    const int hides = mHost.mHides;
    EXPECT_EQ(mLevel.CheckHintDone(10, 10, c.click), c.done);
    EXPECT_EQ(mHost.mHides - hides, c.done ? 1 : 0);
    EXPECT_EQ(mLevel.ActiveHint(), c.done ? -1 : c.hint);
  }
}

TEST_F(LevelHintsTest, TheCarriedDishLessonEndsWhenItsFourCellsFit) {
  Kiln::DishTray& tray = AddTray();
  mLevel.SetUpCarried(&tray);
  mLevel.SetUpActiveHint(3);
  // Three cells are one short and leave the lesson open; with {1, 1} added the same click ends it.
  tray.mCells = {{0, 0}, {1, 0}, {0, 1}};
  EXPECT_FALSE(mLevel.CheckHintDone(0, 0, 1));
  tray.mCells.push_back({1, 1});
  EXPECT_TRUE(mLevel.CheckHintDone(0, 0, 1));
}

TEST_F(LevelHintsTest, ALessonCellGetsTheHandCursor) {
  mLevel.SetUpActiveHint(0);
  mLevel.SetUpHoveredCell(mLevel.CellAt(4, 3));
  mLevel.UpdateHintHover(0, 0);
  EXPECT_EQ(mHost.mCursor, 1);
  mLevel.SetUpHoveredCell(mLevel.CellAt(4, 4));
  mLevel.UpdateHintHover(0, 0);
  EXPECT_EQ(mHost.mCursor, 0);
  // A tray cooking on the stove cannot be taken: the arrow; one waiting can: the hand.
  Kiln::DishTray& tray = AddTray();
  // Hint 0 and the hovered cell (4, 4), which gave the arrow, stay as they were, so the tray alone
  // decides the cursor from here on.
  mLevel.SetUpHoveredTray(&tray);
  tray.mOnField = true;
  mLevel.UpdateHintHover(0, 0);
  EXPECT_EQ(mHost.mCursor, 0);
  tray.mOnField = false;
  mLevel.UpdateHintHover(0, 0);
  EXPECT_EQ(mHost.mCursor, 1);
}

}  // namespace
}  // namespace gametest
