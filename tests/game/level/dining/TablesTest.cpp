// The dining room's tables and chairs: what the layout builds, seats taken and
// freed, the pointer test, and tables, chairs, plates, customers and hearts
// drawn into a memory image.
#include "game/level/TablesFixture.h"

#include <string>

#include "game/level/dining/DishTray.h"

namespace gametest {
namespace {

TEST_F(TablesTest, LayoutBuildsTablesWithAbsoluteChairsAndFreshServiceState) {
  EXPECT_TRUE(mProblems.Empty()) << mProblems.List().front();
  Kiln::GroupChair& first = Table(0);
  EXPECT_EQ(first.mX, 200.0f);
  EXPECT_EQ(first.mY, 300.0f);
  ASSERT_EQ(first.mChairs.size(), 2u);
  EXPECT_EQ(first.mChairs[0]->mX, 160.0f);
  EXPECT_EQ(first.mChairs[0]->mY, 300.0f);
  EXPECT_TRUE(first.mChairs[0]->mFlip);
  EXPECT_EQ(first.mChairs[0]->mImageName, "chair_left");
  EXPECT_EQ(first.mChairs[1]->mX, 240.0f);
  EXPECT_FALSE(first.mChairs[1]->mFlip);
  EXPECT_EQ(Table(1).mChairs[0]->mY, 200.0f);
  EXPECT_EQ(first.mBubbleOffset, (Kiln::TableOffset{10, 80}));
  EXPECT_EQ(Table(1).mBigBubbleOffset, (Kiln::TableOffset{30, 90}));

  for (const Kiln::Table* seat :
       {static_cast<Kiln::Table*>(&first), static_cast<Kiln::Table*>(first.mChairs[0].get())}) {
    EXPECT_EQ(seat->mThinkTime, 1);
    EXPECT_EQ(seat->mOrderState, -1);
    EXPECT_EQ(seat->mGroup, -1);
    EXPECT_EQ(seat->mOrderSize, -1);
    EXPECT_FALSE(seat->mOccupied || seat->mShowHearts || seat->mPaid || seat->mCycling || seat->mSlidingOut);
    EXPECT_TRUE(seat->mOrder.empty());
  }
  EXPECT_EQ(first.mOpenDishes, 0);
  EXPECT_TRUE(first.mVisible);
  EXPECT_TRUE(first.mChairs[1]->mFree);
  EXPECT_EQ(first.mChairs[1]->mPerson, nullptr);
}

TEST_F(TablesTest, SeatsTakenAndFreed) {
  Kiln::GroupChair empty;
  EXPECT_TRUE(empty.AllChairsFree());
  EXPECT_TRUE(Table(0).AllChairsFree());
  Seat(1, 240, 280);
  EXPECT_FALSE(Table(0).AllChairsFree());
  EXPECT_TRUE(Table(1).AllChairsFree());
  Kiln::Chair& chair = *Table(0).mChairs[1];
  chair.mPerson = nullptr;
  chair.mFree = true;
  EXPECT_TRUE(Table(0).AllChairsFree());
}

TEST_F(TablesTest, DeletingATableLeavesItsCustomersAndTrays) {
  Kiln::DishTray tray;
  Seat(0, 160, 240);
  Table(0).mOrder.push_back(&tray);
  mLevel.SetUpRemoveTable(0);
  // Both still belong to the level; touching them after the delete is sound.
  mGuest.UpdateAnime();
  tray.mX = 1.0f;
  EXPECT_EQ(mGuest.mX, 160);
}

// Table 1: picture 180..219 x 290..309; chairs 150..169 and 230..249 x
// 285..314; small bubble 190..219 x 220..239; big bubble 170..229 x 210..239;
// the row's band from the mirrored chair's left edge 150, 80 wide, 250..349;
// the guest's frame 155..164 x 235..244.
TEST_F(TablesTest, PointerTestCoversTableBubbleChairsBandAndCustomer) {
  Seat(0, 160, 240);
  Table(0).mShowHearts = true;
  struct Case {
    int mX, mY, mOpenDishes;
    bool mHit;
    const char* mWhat;
  };
  const Case cases[] = {
      {180, 290, 0, true, "table picture, top-left corner"},
      {220, 300, 0, true, "right of the picture, but in the band"},
      {195, 225, 0, true, "small bubble"},
      {195, 225, 1, true, "small bubble for one dish"},
      {225, 215, 1, false, "only the big bubble, one dish"},
      {225, 215, 3, true, "big bubble, three dishes"},
      {169, 314, 0, true, "mirrored chair, bottom-right pixel"},
      {245, 290, 0, true, "plain chair"},
      {229, 260, 0, true, "band, last column"},
      {230, 260, 0, false, "just right of the band"},
      {160, 240, 0, true, "customer"},
      {160, 245, 0, false, "below the customer"},
      {100, 100, 0, false, "far away"},
  };
  for (const Case& c : cases) {
    Table(0).mOpenDishes = c.mOpenDishes;
    EXPECT_EQ(Table(0).HitTest(c.mX, c.mY, mLevel), c.mHit) << c.mWhat;
    EXPECT_EQ(Table(0).mHovered, c.mHit) << c.mWhat;
  }
}

TEST_F(TablesTest, PointerTestNeedsASeatedGroupShowingHearts) {
  Table(0).mShowHearts = true;
  EXPECT_FALSE(Table(0).HitTest(200, 300, mLevel));  // all chairs free
  Seat(1, 240, 280);
  Table(0).mShowHearts = false;
  Table(0).mHovered = true;
  EXPECT_FALSE(Table(0).HitTest(200, 300, mLevel));
  EXPECT_FALSE(Table(0).mHovered);
  Table(0).mShowHearts = true;
  EXPECT_TRUE(Table(0).HitTest(200, 300, mLevel));
}

TEST_F(TablesTest, PointerTestWithoutAMirroredChairHasNoBand) {
  Seat(1, 240, 280);
  Table(0).mShowHearts = true;
  Table(0).mChairs[0]->mFlip = false;
  EXPECT_FALSE(Table(0).HitTest(225, 260, mLevel));
  Table(0).mChairs[0]->mFlip = true;
  EXPECT_TRUE(Table(0).HitTest(225, 260, mLevel));
  // A room of one table has no row height, hence no band.
  mLevel.SetUpRemoveTable(static_cast<int>(mLevel.Tables().size()) - 1);
  EXPECT_FALSE(Table(0).HitTest(225, 260, mLevel));
}

void DrawRoom(DiningOnBench& level, Kiln::MemoryImage& canvas) {
  Kiln::Graphics g(&canvas);
  for (int i = static_cast<int>(level.Tables().size()) - 1; i >= 0; --i)
    level.SetUpTable(i).Draw(&g, level, level.mCarryingCoffee);
  if (level.mCarryingCoffee) {
    EXPECT_EQ(g.GetColor(), Kiln::Color::White);
    EXPECT_FALSE(g.GetColorizeImages());
  }
}

TEST_F(TablesTest, DrawsTablesChairsAndCustomers) {
  Seat(0, 160, 240);
  DrawRoom(mLevel, mCanvas);
  EXPECT_EQ(At(180, 290), kTableRed);
  EXPECT_EQ(At(219, 309), kTableRed);
  EXPECT_EQ(At(200, 310), kNothing);
  EXPECT_EQ(At(150, 285), kChairBlue);  // the mirrored chair covers the same box
  EXPECT_EQ(At(169, 314), kChairBlue);
  EXPECT_EQ(At(240, 300), kChairBlue);
  EXPECT_EQ(At(160, 240), kCustomerGreen);
  EXPECT_EQ(At(200, 200), kTableRed);  // the second table
  EXPECT_EQ(At(160, 200), kChairBlue);
}

TEST_F(TablesTest, MissingPicturesSkipWhatTheyShow) {
  Seat(0, 160, 240);
  Table(0).mImage = nullptr;
  DrawRoom(mLevel, mCanvas);
  EXPECT_EQ(At(200, 300), kNothing);
  EXPECT_EQ(At(160, 300), kChairBlue);
  EXPECT_EQ(At(160, 240), kCustomerGreen);

  ClearCanvas();
  Table(0).mImage = mTablePicture.get();
  Table(0).mChairs[0]->mImage = nullptr;
  DrawRoom(mLevel, mCanvas);
  EXPECT_EQ(At(160, 300), kNothing);
  EXPECT_EQ(At(160, 240), kNothing);  // no chair, no customer
  EXPECT_EQ(At(200, 300), kTableRed);
}

TEST_F(TablesTest, ClippedTableDrawsItsFrontOverTheCustomer) {
  Kiln::GroupChair& table = Table(0);
  table.mClipTop = {-20, -10, 40, 10};
  table.mClipBottom = {-20, 0, 40, 10};
  Seat(1, 200, 300);  // the guest's frame covers 195..204 x 295..304
  DrawRoom(mLevel, mCanvas);
  EXPECT_EQ(At(200, 297), kCustomerGreen);
  EXPECT_EQ(At(200, 302), kTableRed);
  EXPECT_EQ(At(185, 295), kTableRed);

  // Exactly one clip height set: neither part is drawn.
  ClearCanvas();
  table.mClipBottom.mHeight = -1;
  DrawRoom(mLevel, mCanvas);
  EXPECT_EQ(At(185, 295), kNothing);
  EXPECT_EQ(At(185, 305), kNothing);
  EXPECT_EQ(At(200, 297), kCustomerGreen);
}

TEST_F(TablesTest, PlatesInFrontOfSeatedCustomersOnceTheDishIsCooked) {
  Seat(0, 100, 100);
  Table(0).mDishCooked = true;
  DrawRoom(mLevel, mCanvas);
  // The mirrored chair's plate at (185, 295): its 4 pixels span 183..186.
  EXPECT_EQ(At(183, 293), kPlateWhite);
  EXPECT_EQ(At(186, 296), kPlateWhite);
  EXPECT_EQ(At(215, 295), kTableRed);  // the empty chair has no plate

  ClearCanvas();
  mLevel.mLevelType = Kiln::LEVEL_INLAY;
  DrawRoom(mLevel, mCanvas);
  EXPECT_EQ(At(185, 295), kTableRed);
}

TEST_F(TablesTest, HighlightWhileTheCupHoversOverTheTable) {
  Seat(0, 100, 100);
  Kiln::GroupChair& table = Table(0);
  table.mHovered = true;
  mLevel.SetUpHoveredTable(&table);
  DrawRoom(mLevel, mCanvas);
  EXPECT_EQ(At(200, 300), kTableRed);  // no cup carried

  mLevel.mCarryingCoffee = true;
  DrawRoom(mLevel, mCanvas);
  // Red and blue tinted to black at 90/255 over themselves: 255 * 165 / 255.
  EXPECT_EQ(At(200, 300), 0xA80000u);  // 165 snapped
  EXPECT_EQ(At(160, 300), 0x0000A8u);
  EXPECT_EQ(At(240, 300), 0x0000A8u);
  EXPECT_EQ(At(200, 200), kTableRed);  // the other table
  EXPECT_EQ(At(160, 200), kChairBlue);
}

TEST_F(TablesTest, HeartsShowFullHalfAndEmpty) {
  struct Case {
    int mHalfHearts;
    const char* mShown;  // F full, H half, E empty, . nothing
  };
  const Case cases[] = {{0, "EEEEE"}, {1, "HEEEE"}, {7, "FFFHE"}, {10, "FFFFF"}, {13, "FFFFF"}};
  Kiln::GroupChair& table = Table(0);
  table.mShowHearts = true;
  auto shown = [&]() {
    std::string text;
    for (int i = 0; i < Kiln::kTableHearts; ++i) {
      const uint32_t pixel = At(160 + 20 * i, 270);
      text += pixel == kFullHeart ? 'F' : pixel == kHalfHeart ? 'H' : pixel == kEmptyHeart ? 'E' : '.';
    }
    return text;
  };
  for (const Case& c : cases) {
    ClearCanvas();
    table.mHalfHearts = c.mHalfHearts;
    Kiln::Graphics g(&mCanvas);
    table.DrawHearts(&g);
    EXPECT_EQ(shown(), c.mShown) << c.mHalfHearts;
  }

  // Without the half-heart picture its place stays empty; the rule holds.
  ClearCanvas();
  Kiln::IMAGE_HEART2 = nullptr;
  table.mHalfHearts = 7;
  Kiln::Graphics g(&mCanvas);
  table.DrawHearts(&g);
  EXPECT_EQ(shown(), "FFF.E");

  ClearCanvas();
  table.mShowHearts = false;
  table.DrawHearts(&g);
  EXPECT_EQ(shown(), ".....");
}

}  // namespace
}  // namespace gametest
