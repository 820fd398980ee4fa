// The level's pointer, button, wheel and key handlers: which target a click
// reaches, when a press counts as a long one, and the gates every way in obeys.
#include <gtest/gtest.h>

#include "game/data/ResourceBindings.h"
#include "game/level/FieldFixture.h"
#include "game/level/LevelState.h"
#include "graphics/MemoryImage.h"
#include "support/Pixels.h"

namespace gametest {
namespace {

// Calls the level's input handlers directly and checks the state they leave behind. MouseMove
// settles which cell or tray is under the pointer, MouseDown acts on it according to the button
// code, and MouseUp decides by the length of the press whether a carried tray is dropped. In the
// codes a negative number is the right button, 1 and 2 are single and double clicks, and 3 is the
// middle button.
constexpr int kLeft = 1, kRight = -1, kRightDouble = -2, kLeftDouble = 2, kMiddle = 3;

class LevelInputTest : public QuietFieldTest {
 protected:
  void SetUp() override {
    QuietFieldTest::SetUp();
    mLevel.SetUpTick(mLevel.mIntroEndTick);  // the intro is over
    // Three turns of a one-cell dish: 0 -> 1 -> 2 -> 0, main dish 0.
    for (int i = 0; i < 3; ++i) {
      Kiln::DishType type;
      type.mShape[0][0] = 1;
      // Adding 2 modulo 3 steps back by one without going negative: type 0 gets next 1 and
      // previous 2, type 1 gets 2 and 0, type 2 gets 0 and 1.
      type.mNextRot = (i + 1) % 3;
      type.mPrevRot = (i + 2) % 3;
      type.mMainDish = 0;
      mLevel.Catalogues().mDishTypes.push_back(std::move(type));
    }
  }
  void TearDown() override {
    // The carried tray is a plain pointer to a tray the level owns, so it is dropped before the
    // base class takes the field down.
    mLevel.SetUpCarried(nullptr);
    QuietFieldTest::TearDown();
  }
  int X(int column) const { return mLevel.CellCentreX(column); }
  int Y(int row) const { return mLevel.CellCentreY(row); }
  // Moves before pressing, as a real pointer would, so that the hovered cell is up to date when
  // the button goes down.
  void ClickCell(int column, int row, int code = kLeft) {
    mLevel.MouseMove(X(column), Y(row));
    mLevel.MouseDown(X(column), Y(row), code);
  }
  // Puts a tray in the player's hand at a spot where it cannot be placed, so that dropping it has
  // to send it to its home at (700, 100).
  Kiln::DishTray& CarryTray(int type) {
    auto tray = std::make_unique<Kiln::DishTray>();
    tray->mDishType = type;
    tray->mHomeX = 700;
    tray->mHomeY = 100;
    tray->SetPosition(100, 100);  // outside the field: it fits nowhere
    // The address is taken before the move below empties the local pointer. The tray itself stays
    // where it is in memory, so the address remains good.
    mLevel.SetUpCarried(tray.get());
    mLevel.SetUpAddTray(std::move(tray));
    return *mLevel.Carried();
  }
};

TEST_F(LevelInputTest, FirstClickSelectsSecondOnTheSameCellClearsNeighbourSwaps) {
  ClickCell(2, 3);
  EXPECT_EQ(mLevel.SelectedCell(), &Cell(2, 3));
  EXPECT_EQ(mHost.Count(Kiln::SOUND_SELECT), 1);
  ClickCell(2, 3);
  EXPECT_EQ(mLevel.SelectedCell(), nullptr);
  // The second click cleared the selection, so the cell has to be selected anew before its
  // neighbour can swap with it.
  ClickCell(2, 3);
  ClickCell(3, 3);
  EXPECT_TRUE(mLevel.SwapInProgress());
}

// Ticks 100 and 400 lie on either side of the end of the intro. Being stopped closes a normal
// level to clicks but leaves an Inlay level open.
TEST_F(LevelInputTest, ClickGates) {
  struct Case {
    const char* name;
    int tick;
    int levelType;
    bool stopped;
    bool selects;
  };
  const Case cases[] = {
      {"during the intro", 100, Kiln::LEVEL_NORMAL, false, false},
      {"stopped normal level", 400, Kiln::LEVEL_NORMAL, true, false},
      {"stopped Inlay level", 400, Kiln::LEVEL_INLAY, true, true},
      {"running", 400, Kiln::LEVEL_NORMAL, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row clicks the same cell, and a selection left by the row before would make that click
    // a deselection.
    mLevel.SetUpSelectedCell(nullptr);
    mLevel.SetUpTick(c.tick);
    mLevel.mLevelType = c.levelType;
    mLevel.mStopped = c.stopped;
    ClickCell(1, 1);
    EXPECT_EQ(mLevel.SelectedCell() != nullptr, c.selects);
  }
}

TEST_F(LevelInputTest, OnlyASingleLeftClickSelects) {
  for (int code : {kRight, kRightDouble, kLeftDouble, kMiddle}) {
    ClickCell(1, 1, code);
    EXPECT_EQ(mLevel.SelectedCell(), nullptr) << code;
  }
}

// The far drag comes first because it must leave the selection in place: the drag to column 2
// still swaps from (1, 1).
TEST_F(LevelInputTest, DragOntoANeighbourSwapsTwoColumnsAwayDoesNot) {
  ClickCell(1, 1);
  mLevel.MouseDrag(X(3), Y(1));
  EXPECT_FALSE(mLevel.SwapInProgress());
  mLevel.MouseDrag(X(2), Y(1));
  EXPECT_TRUE(mLevel.SwapInProgress());
}

// Cell (1, 1) is selected first, so the null result also shows that a click on a covered cell
// drops an earlier selection.
TEST_F(LevelInputTest, CellUnderAPlacedTrayIsNeverSelected) {
  auto tray = std::make_unique<Kiln::DishTray>();
  tray->mOnField = true;
  tray->mCells = {{2, 2}};
  mLevel.SetUpAddTray(std::move(tray));
  ClickCell(1, 1);
  ClickCell(2, 2);
  EXPECT_EQ(mLevel.SelectedCell(), nullptr);
}

// A collected item leaves its cell dying rather than selected. The repair is then used up by one
// click, which turns the burner from -1 to 1.
TEST_F(LevelInputTest, FieldItemsAreCollectedInsteadOfSelected) {
  Cell(0, 0).mRepair = true;
  ClickCell(0, 0);
  EXPECT_TRUE(mLevel.CarryingRepair());
  EXPECT_TRUE(Cell(0, 0).mDying);
  // The repair lights the burner under the next click, whatever it was.
  mLevel.SetUpBurner(4, 4, -1);
  ClickCell(4, 4);
  EXPECT_EQ(mLevel.BurnerAt(4, 4), 1);
  EXPECT_FALSE(mLevel.CarryingRepair());

  mLevel.SetUpSelectedCell(nullptr);  // the repair's click went on to select (4, 4)
  Cell(5, 5).mCharge = true;
  ClickCell(5, 5);
  EXPECT_EQ(mLevel.BatteryCharge(), 1);
  EXPECT_TRUE(Cell(5, 5).mDying);
  EXPECT_EQ(mLevel.SelectedCell(), nullptr);
}

TEST_F(LevelInputTest, ClickOnAWaitingTrayTakesIt) {
  Kiln::SOUND_TAKE_TOBREL = 41;
  // The tray picture gives the pointer test its size.
  auto picture = testsupport::MakeImage(40, 40, 0xFFFFFFFF);
  // The global points at a local picture, so it is set back to null before the test ends and the
  // picture is destroyed.
  Kiln::IMAGE_TRAY_DISH = picture.get();
  struct Case {
    const char* mWhat;
    bool mOnField, mCooked;
    int mLevelType;
    bool mStopped, mTaken;
  };
  const Case cases[] = {
      {"waiting in its bubble", false, false, Kiln::LEVEL_NORMAL, false, true},
      {"cooked, on its way home", false, true, Kiln::LEVEL_NORMAL, false, false},
      {"cooking on the stove", true, false, Kiln::LEVEL_NORMAL, false, false},
      {"on an Inlay stove before it cooks", true, false, Kiln::LEVEL_INLAY, false, true},
      {"on an Inlay stove while it cooks", true, false, Kiln::LEVEL_INLAY, true, false},
  };
  for (const Case& c : cases) {
    // Removing the trays leaves the carried and hovered pointers of the last row dangling, so both
    // are cleared before any handler runs again.
    mLevel.SetUpNoTrays();
    mLevel.SetUpCarried(nullptr);
    mLevel.SetUpHoveredTray(nullptr);
    mHost.mSounds.clear();
    mLevel.mLevelType = c.mLevelType;
    mLevel.mStopped = c.mStopped;
    auto waiting = std::make_unique<Kiln::DishTray>();
    waiting->mDishType = 0;
    waiting->SetPosition(100, 100);  // in a bubble left of the field, or over cell (0, 7) in an Inlay level
    if (c.mOnField) waiting->SetPosition(static_cast<float>(X(0)), static_cast<float>(Y(7)));
    waiting->mOnField = c.mOnField;
    waiting->mCooked = c.mCooked;
    Kiln::DishTray* t = waiting.get();
    mLevel.SetUpAddTray(std::move(waiting));
    const int x = static_cast<int>(t->mX), y = static_cast<int>(t->mY);
    mLevel.MouseMove(x, y);
    // Only a tray on the stove of a level that is not Inlay escapes the pointer. The cooked tray
    // and the one on a stopped Inlay stove are hovered and still not taken, so there it is the
    // press that refuses.
    EXPECT_EQ(mLevel.HoveredTray(), c.mOnField && c.mLevelType != Kiln::LEVEL_INLAY ? nullptr : t) << c.mWhat;
    mLevel.MouseDown(x, y, kLeft);
    EXPECT_EQ(mLevel.Carried() == t, c.mTaken) << c.mWhat;
    EXPECT_EQ(t->mCarried, c.mTaken) << c.mWhat;
    EXPECT_EQ(mHost.Count(Kiln::SOUND_TAKE_TOBREL), c.mTaken ? 1 : 0) << c.mWhat;
    if (c.mTaken) {
      EXPECT_FALSE(t->mOnField) << c.mWhat;
    }
  }
  mLevel.mLevelType = Kiln::LEVEL_NORMAL;
  mLevel.mStopped = false;
  Kiln::SOUND_TAKE_TOBREL = 0;
  Kiln::IMAGE_TRAY_DISH = nullptr;
}

TEST_F(LevelInputTest, ShortClickKeepsTheTrayLongPressDropsIt) {
  Kiln::DishTray& tray = CarryTray(1);
  mLevel.mButtonHeld = true;
  // One tick below the limit still counts as a short click and the tray stays in hand; exactly at
  // the limit the release drops it.
  mLevel.mPressTicks = Kiln::LevelState::kLongPressTicks - 1;
  mLevel.MouseUp(kLeft);
  EXPECT_EQ(mLevel.Carried(), &tray);
  EXPECT_EQ(mLevel.mPressTicks, 0);
  EXPECT_FALSE(mLevel.mButtonHeld);

  mLevel.mButtonHeld = true;
  mLevel.mPressTicks = Kiln::LevelState::kLongPressTicks;
  mLevel.MouseUp(kLeft);
  EXPECT_FALSE(mLevel.mButtonHeld);
  // Nowhere to stand: it goes home as its main dish.
  EXPECT_EQ(mLevel.Carried(), nullptr);
  // The tray was turned to type 1 and goes back to type 0, its main dish, as it sets off for its
  // home at x 700.
  EXPECT_EQ(tray.mDishType, 0);
  EXPECT_TRUE(tray.IsMoving());
  EXPECT_EQ(tray.mTargetX, 700);
}

TEST_F(LevelInputTest, LongPressReleaseObeysTheClickGates) {
  Kiln::DishTray& tray = CarryTray(1);
  mLevel.mStopped = true;
  mLevel.mPressTicks = 40;
  mLevel.MouseUp(kLeft);
  EXPECT_EQ(mLevel.Carried(), &tray);
}

// Here the tray goes home on the press itself, without waiting for a release. The same press also
// starts a new timing, with the count at 0 and the button marked as held.
TEST_F(LevelInputTest, SecondClickWhereTheTrayCannotStandSendsItHome) {
  Kiln::DishTray& tray = CarryTray(2);
  mLevel.MouseDown(100, 100, kLeft);
  EXPECT_EQ(mLevel.Carried(), nullptr);
  EXPECT_EQ(tray.mDishType, 0);
  EXPECT_EQ(mLevel.mPressTicks, 0);
  EXPECT_TRUE(mLevel.mButtonHeld);
}

// Starting from type 1, a right click or one wheel step up gives the next turn, 2, and one step
// down the previous, 0. A wheel value of 2 leaves the dish at 1; two turns on would have made it
// 0.
TEST_F(LevelInputTest, RightClickAndWheelTurnTheCarriedDish) {
  struct Case {
    const char* name;
    int wheel;  // 0: a right click
    int expected;
  };
  const Case cases[] = {{"right click", 0, 2}, {"wheel up", 1, 2}, {"wheel down", -1, 0}, {"wheel by two", 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mLevel.SetUpNoTrays();
    Kiln::DishTray& tray = CarryTray(1);
    if (c.wheel == 0)
      mLevel.MouseDown(100, 100, kRight);
    else
      mLevel.MouseWheel(c.wheel);
    EXPECT_EQ(tray.mDishType, c.expected);
  }
  // Without a carried tray neither does anything.
  mLevel.SetUpCarried(nullptr);
  mLevel.MouseWheel(1);
  mLevel.MouseDown(100, 100, kRight);
  // The tray of the last row is still in the level's list at type 1, no longer carried, and must
  // stay as it is.
  EXPECT_EQ(mLevel.Trays().back()->mDishType, 1);
}

// Of the three trays the first is on the field and the second is cooked, so space passes over both
// and takes the third. Key 65 does nothing even after the intro.
TEST_F(LevelInputTest, SpaceTakesTheFirstWaitingTrayUnderTheClickGates) {
  auto add = [this](bool onField, bool cooked) {
    auto tray = std::make_unique<Kiln::DishTray>();
    tray->mOnField = onField;
    tray->mCooked = cooked;
    return &mLevel.SetUpAddTray(std::move(tray));
  };
  add(true, false);
  add(false, true);
  Kiln::DishTray* waiting = add(false, false);
  mLevel.SetUpTick(10);  // still the intro
  mLevel.KeyDown(32);
  EXPECT_EQ(mLevel.Carried(), nullptr);
  mLevel.SetUpTick(mLevel.mIntroEndTick);
  mLevel.KeyDown(65);
  EXPECT_EQ(mLevel.Carried(), nullptr);
  mLevel.KeyDown(32);
  EXPECT_EQ(mLevel.Carried(), waiting);
}

// The button is 60 by 20 and centred on (700, 550), so it starts at x 670 and y 540. A click at
// (670, 541) is therefore just inside, and one at x 731 is just past the right edge.
TEST_F(LevelInputTest, InlaySkipButtonTakesAClickOnceItHasFilled) {
  Kiln::MemoryImage button;
  button.Create(60, 20);
  Kiln::IMAGE_W_BUTTON_INLAY = &button;
  mLevel.mLevelType = Kiln::LEVEL_INLAY;
  mLevel.mButtonX = 700;
  mLevel.mButtonY = 550;
  struct Case {
    const char* name;
    bool ready;
    int x, y;
    bool skips;
  };
  const Case cases[] = {
      {"still filling", false, 700, 550, false},
      {"beside it", true, 731, 550, false},
      {"on its left edge", true, 670, 541, true},
      {"on it", true, 700, 550, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mLevel.mInlayReady = c.ready;
    // A skip sets both flags, so they are cleared for every row; otherwise a later row would see
    // the result of an earlier one.
    mLevel.mInlaySkipped = mLevel.mStopped = false;
    mLevel.MouseMove(c.x, c.y);
    mLevel.MouseDown(c.x, c.y, kLeft);
    EXPECT_EQ(mLevel.mInlaySkipped, c.skips);
    EXPECT_EQ(mLevel.mStopped, c.skips);
  }
  mLevel.mLevelType = Kiln::LEVEL_NORMAL;  // a normal level has no such button
  mLevel.mInlaySkipped = mLevel.mStopped = false;
  // The button is still marked as ready from the last row and the click lands where it was taken
  // before, so only the level type can refuse it.
  mLevel.MouseDown(700, 550, kLeft);
  EXPECT_FALSE(mLevel.mInlaySkipped);
  Kiln::IMAGE_W_BUTTON_INLAY = nullptr;
}

}  // namespace
}  // namespace gametest
