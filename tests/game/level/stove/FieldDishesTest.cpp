#include "game/level/FieldFixture.h"
#include "support/Pixels.h"

namespace gametest {
namespace {

using testsupport::MakeImage;

// The six-column quiet field at (212, 52) with 49-pixel cells and every burner
// lit. Dish types: 0 a full 2 x 2 square, 1 an L (the top-right corner empty),
// 2 a single cell.
class FieldDishesTest : public QuietFieldTest {
 protected:
  void SetUp() override {
    QuietFieldTest::SetUp();
    for (int c = 0; c < 6; ++c) {
      for (int r = 0; r < 8; ++r) mLevel.SetUpBurner(c, r, 1);
    }
    AddType(2, 2, {{1, 1}, {1, 1}});
    AddType(2, 2, {{1, 0}, {1, 1}});
    AddType(1, 1, {{1}});
    Kiln::SOUND_GOOD_PLACING = 21;
    Kiln::SOUND_EXCELLENT_PLACING = 22;
    Kiln::SOUND_INCREDIBLE_PLACING = 23;
    const auto make = [this](Kiln::Image*& binding, int w, int h) {
      mImages.push_back(MakeImage(w, h, 0xFFFFFFFF));
      binding = mImages.back().get();
    };
    make(Kiln::IMAGE_COOKING_COMBO, 60, 20);
    make(Kiln::IMAGE_COOKING_COMBO2, 10, 10);
    make(Kiln::IMAGE_COOKING_COMBO3, 12, 10);
    make(Kiln::IMAGE_PLACING_GOOD, 40, 30);
    make(Kiln::IMAGE_PLACING_EXCELLENT, 40, 30);
    make(Kiln::IMAGE_PLACING_INCHEDIBLE, 40, 30);
    mLevel.mComboThresholds = {2, 4, 6};
  }
  void TearDown() override {
    mLevel.SetUpCarried(nullptr);
    for (Kiln::Image** binding :
         {&Kiln::IMAGE_COOKING_COMBO, &Kiln::IMAGE_COOKING_COMBO2, &Kiln::IMAGE_COOKING_COMBO3,
          &Kiln::IMAGE_PLACING_GOOD, &Kiln::IMAGE_PLACING_EXCELLENT, &Kiln::IMAGE_PLACING_INCHEDIBLE}) {
      *binding = nullptr;
    }
    Kiln::SOUND_GOOD_PLACING = Kiln::SOUND_EXCELLENT_PLACING = Kiln::SOUND_INCREDIBLE_PLACING = 0;
    QuietFieldTest::TearDown();
  }
  void AddType(int w, int h, std::vector<std::vector<int>> rows) {
    Kiln::DishType type;
    type.mSizeX = w;
    type.mSizeY = h;
    type.mCookTime = 1000;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) type.mShape[y][x] = rows[y][x];
    }
    mLevel.Catalogues().mDishTypes.push_back(std::move(type));
  }
  // A tray of the type carried at (x, y), then dropped.
  bool Drop(int type, float x, float y) {
    auto tray = std::make_unique<Kiln::DishTray>();
    tray->mDishType = type;
    tray->SetPosition(x, y);
    mLevel.SetUpCarried(tray.get());
    mLevel.SetUpAddTray(std::move(tray));
    const bool placed = mLevel.PlaceCarriedTray();
    mLevel.SetUpCarried(nullptr);
    return placed;
  }
  Kiln::DishTray& Last() { return mLevel.SetUpTray(static_cast<int>(mLevel.Trays().size()) - 1); }
  // The centre of a 2 x 2 square whose top-left cell is (column, row).
  float SquareX(int column) const { return static_cast<float>(212 + 49 * (column + 1)); }
  float SquareY(int row) const { return static_cast<float>(52 + 49 * (8 - row)); }

  std::vector<std::unique_ptr<Kiln::MemoryImage>> mImages;
};

using Cells = std::vector<std::pair<int, int>>;

TEST_F(FieldDishesTest, SquareSnapsOntoLitBurnersAndStartsCooking) {
  // Dropped 10 and 9 pixels off the corner shared by (1..2, 6..7): it snaps there.
  ASSERT_TRUE(Drop(0, 320, 110));
  EXPECT_TRUE(Last().mOnField);
  EXPECT_EQ(Last().mCells, (Cells{{1, 7}, {1, 6}, {2, 7}, {2, 6}}));
  EXPECT_EQ(Last().mX, 310);
  EXPECT_EQ(Last().mY, 101);
  EXPECT_EQ(Last().mCookClock, 1000);  // 1000 x 100 / (10 x 10)
  EXPECT_TRUE(mLevel.IsCellUnderTray(2, 6));
  EXPECT_FALSE(mLevel.IsCellUnderTray(3, 6));
  EXPECT_TRUE(mLevel.IsCellUnderTray(Cell(1, 7)));

  // A faster stove halves the clock: 1000 x 100 / (20 x 10).
  mLevel.TakeCookSpeed(10);
  ASSERT_TRUE(Drop(0, SquareX(4), SquareY(3)));
  EXPECT_EQ(Last().mCookClock, 500);
}

TEST_F(FieldDishesTest, RefusedOverColdOrBrokenBurnersOtherTraysAndOutsideTheField) {
  mLevel.SetUpBurner(2, 6, 0);
  EXPECT_FALSE(Drop(0, SquareX(1), SquareY(7)));
  EXPECT_FALSE(Last().mOnField);
  EXPECT_TRUE(Last().mCells.empty());
  mLevel.SetUpBurner(2, 6, -1);
  EXPECT_FALSE(Drop(0, SquareX(1), SquareY(7)));
  mLevel.SetUpBurner(2, 6, 1);

  ASSERT_TRUE(Drop(0, SquareX(1), SquareY(7)));
  EXPECT_FALSE(Drop(0, SquareX(2), SquareY(7)));  // shares (2, 7) and (2, 6)
  EXPECT_TRUE(Last().mCells.empty());

  // A single cell centred on the field's right edge (506) is outside; on the left edge (212) inside.
  EXPECT_FALSE(Drop(2, 506, 300));
  EXPECT_TRUE(Drop(2, 212, 300));
  EXPECT_EQ(Last().mCells, (Cells{{0, 2}}));
  EXPECT_FALSE(Drop(2, 300, 51));  // above the top edge

  mLevel.SetUpCarried(nullptr);
  EXPECT_FALSE(mLevel.PlaceCarriedTray());
}

TEST_F(FieldDishesTest, CookingComboCountsTheDishesOnTheField) {
  mLevel.mComboThresholds = {50, 60, 70};  // no placement bonus
  ASSERT_TRUE(Drop(2, 236, 76));           // (0, 7)
  EXPECT_TRUE(Pictures().empty());
  ASSERT_TRUE(Drop(2, 236 + 49 * 5, 76));  // (5, 7): two on the field
  ASSERT_TRUE(Drop(2, 236, 76 + 49 * 7));  // (0, 0): three
  ASSERT_EQ(Pictures().size(), 4u);
  EXPECT_EQ(Pictures()[2].mImage, Kiln::IMAGE_COOKING_COMBO);
  EXPECT_EQ(Pictures()[2].mX, 236 - 30);
  EXPECT_EQ(Pictures()[2].mY, 419 - 10);
  EXPECT_EQ(Pictures()[3].mImage, Kiln::IMAGE_COOKING_COMBO3);
  EXPECT_EQ(Pictures()[3].mX, 236 - 6);
  EXPECT_EQ(Pictures()[3].mY, 419 + 10 - 10);
  EXPECT_EQ(mLevel.MoneyHeld(), 2 + 3);

  // Nine on the field: only the first picture, and 9 money.
  for (int c = 1; c <= 6; ++c) ASSERT_TRUE(Drop(2, 236 + 49 * (c % 6), 76 + 49 * 3 + 49 * (c / 6)));
  mLevel.ClearFloatingItems();
  mLevel.SetUpMoneyHeld(0);
  ASSERT_TRUE(Drop(2, 236 + 49 * 3, 76 + 49 * 6));
  ASSERT_EQ(Pictures().size(), 1u);
  EXPECT_EQ(mLevel.MoneyHeld(), 10);
}

// On a stove that reaches the screen's right edge, as the widest stove does, a
// combo at its last column keeps its words whole on the screen, the number
// under their middle.
TEST_F(FieldDishesTest, ACookingComboAtTheScreensEdgeStaysWholeOnTheScreen) {
  mLevel.mComboThresholds = {50, 60, 70};  // no placement bonus
  constexpr int kWordsWidth = 220, kScreenWidth = 800;
  mImages.push_back(MakeImage(kWordsWidth, 44, 0xFFFFFFFF));
  Kiln::IMAGE_COOKING_COMBO = mImages.back().get();
  const int fieldX = kScreenWidth - 6 * 49;
  mLevel.SetUpFieldX(fieldX);
  LayOutQuietField(6);
  for (int c = 0; c < 6; ++c) {
    for (int r = 0; r < 8; ++r) mLevel.SetUpBurner(c, r, 1);
  }
  const float lastColumn = static_cast<float>(fieldX + 24 + 49 * 5);
  ASSERT_TRUE(Drop(2, lastColumn, 76));
  ASSERT_TRUE(Drop(2, lastColumn, 76 + 49));  // two on the field
  ASSERT_EQ(Pictures().size(), 2u);
  const Picture words = Pictures()[0], number = Pictures()[1];
  ASSERT_EQ(words.mImage, Kiln::IMAGE_COOKING_COMBO);
  EXPECT_GE(words.mX, 0);
  EXPECT_LE(words.mX + kWordsWidth, kScreenWidth);
  EXPECT_EQ(number.mX + Kiln::IMAGE_COOKING_COMBO2->GetWidth() / 2, words.mX + kWordsWidth / 2);
}

TEST_F(FieldDishesTest, PlacementBonusByContacts) {
  // A square beside another shares one side of two cells: 4 contact cells.
  struct Case {
    std::array<int, 3> thresholds;
    Kiln::Image** picture;
    int score, money, sound, streakBefore, streakAfter;
  };
  const Case cases[] = {
      {{2, 4, 6}, &Kiln::IMAGE_PLACING_GOOD, 2, 10, 21, 2, 0},
      {{1, 3, 5}, &Kiln::IMAGE_PLACING_EXCELLENT, 3, 20, 22, 2, 0},
      {{1, 2, 3}, &Kiln::IMAGE_PLACING_INCHEDIBLE, 3, 30, 23, 2, 3},
      {{2, 4, 6}, &Kiln::IMAGE_PLACING_GOOD, 2, 10, 21, 3, 3},  // a streak of three stays
      {{3, 3, 3}, &Kiln::IMAGE_PLACING_GOOD, 3, 10, 21, 0, 0},  // equal thresholds: the lower bonus
  };
  for (const Case& c : cases) {
    mLevel.SetUpNoTrays();
    mLevel.ClearFloatingItems();
    mHost.mSounds.clear();
    mLevel.SetUpMoneyHeld(0);
    mLevel.mComboThresholds = c.thresholds;
    ASSERT_TRUE(Drop(0, SquareX(1), SquareY(7)));
    mHost.mSounds.clear();
    mLevel.SetUpMoneyHeld(0);
    mLevel.mTrophyCounters[1] = c.streakBefore;
    ASSERT_TRUE(Drop(0, SquareX(3), SquareY(7)));
    EXPECT_EQ(mLevel.ScorePlacement(Last()), c.score);
    ASSERT_EQ(Pictures().size(), 1u);
    EXPECT_EQ(Pictures()[0].mImage, *c.picture);
    EXPECT_EQ(Pictures()[0].mX, 408 - 20);  // the snapped centre (408, 101)
    EXPECT_EQ(Pictures()[0].mY, 101 - 15);
    EXPECT_EQ(mLevel.MoneyHeld(), c.money);
    EXPECT_EQ(mHost.mSounds, std::vector<int>{c.sound});
    EXPECT_EQ(mLevel.mTrophyCounters[1], c.streakAfter);
  }
}

TEST_F(FieldDishesTest, LShapeContactsByHand) {
  // The L stands on (1, 6), (1, 5), (2, 5); its empty corner is (2, 6).
  auto tray = std::make_unique<Kiln::DishTray>();
  tray->mDishType = 1;
  tray->mOnField = true;
  tray->mCells = {{1, 6}, {1, 5}, {2, 5}};
  // A dish above the empty corner touches no cell of the L: no contact at all.
  ASSERT_TRUE(Drop(2, 236 + 49 * 2, 76));  // (2, 7)
  mLevel.mComboThresholds = {0, 0, 0};
  EXPECT_EQ(mLevel.ScorePlacement(*tray), 0);
  // Above (1, 6) it touches: the dish and the L's cell, n = 2 > 1.
  mLevel.SetUpTray(0).mCells = {{1, 7}};
  mLevel.mComboThresholds = {1, 5, 9};
  EXPECT_EQ(mLevel.ScorePlacement(*tray), 1);
  // Two dishes side by side above: the one beside the touched one counts too (n = 3).
  mLevel.SetUpTray(0).mCells = {{1, 7}, {2, 7}};
  mLevel.mComboThresholds = {1, 2, 9};
  EXPECT_EQ(mLevel.ScorePlacement(*tray), 2);
}

TEST_F(FieldDishesTest, NoBonusOutsideNormalLevels) {
  mLevel.mLevelType = Kiln::LEVEL_INLAY;
  mLevel.mComboThresholds = {1, 2, 3};
  mLevel.mTrophyCounters[1] = 2;
  ASSERT_TRUE(Drop(0, SquareX(1), SquareY(7)));
  ASSERT_TRUE(Drop(0, SquareX(3), SquareY(7)));
  EXPECT_TRUE(Pictures().empty());
  EXPECT_EQ(mLevel.MoneyHeld(), 0);
  EXPECT_EQ(mLevel.mTrophyCounters[1], 0);
}

TEST_F(FieldDishesTest, PreviewListsEveryBoxCellOverLitFreeBurners) {
  ASSERT_TRUE(Drop(2, 236 + 49 * 2, 76 + 49));  // a dish on (2, 6)
  auto tray = std::make_unique<Kiln::DishTray>();
  tray->mDishType = 1;
  tray->SetPosition(SquareX(1), SquareY(7));  // box over (1..2, 6..7)
  mLevel.SetUpCarried(tray.get());
  mLevel.PreviewCarriedTray();
  // (x, y) shape cells: (1, 1) lies over the dish on (2, 6).
  EXPECT_EQ(tray->mCells, (Cells{{0, 0}, {0, 1}, {1, 0}}));
  mLevel.SetUpBurner(1, 7, 0);
  mLevel.PreviewCarriedTray();
  EXPECT_EQ(tray->mCells, (Cells{{0, 1}, {1, 0}}));  // the empty corner (1, 0) counts too
  tray->SetPosition(SquareX(5), SquareY(7));         // half off the right edge
  mLevel.PreviewCarriedTray();
  EXPECT_EQ(tray->mCells, (Cells{{0, 0}, {0, 1}}));
  mLevel.SetUpCarried(nullptr);
}

TEST_F(FieldDishesTest, FlyToTakesTicksByDistance) {
  Kiln::DishTray tray;
  tray.FlyTo(0, 0, 30, 40, 10);  // 50 pixels at speed 10: 500 ticks
  EXPECT_EQ(tray.mFlightSteps, 500);
  tray.SetPosition(7, 8);  // a moving tray aims at the new place
  EXPECT_EQ(tray.mTargetX, 7);
  EXPECT_EQ(tray.mTargetY, 8);
  tray.FlyTo(5, 5, 5, 5, 10);
  EXPECT_EQ(tray.mFlightSteps, 2);
}

}  // namespace
}  // namespace gametest
