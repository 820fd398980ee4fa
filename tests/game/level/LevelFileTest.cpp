#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "game/level/LevelFixture.h"
#include "game/level/stove/Stove.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Four levels between them using every element and attribute of the file; one
// table layout file for the plain table set and one for the upgraded set.
const char* const kLevels = R"(<?xml version="1.0"?>
<Levels>
<!-- a comment the reader skips -->
<Level Num="1" Restoran="0" Comics="scenes/map1.txt" Time="90" Goal="300" ExpertGoal="450"
       LightWeight="7" BreakPlate="3" TipsCount="6" WaitFirstPerson="250"
       BackgroundComics="scenes/bg1.txt" ShopBackround="shop.jpg" GameField="field8"
       GameField_1="field9" GameField_2="field10" Composition="Level_3" ComboCountBomb="0x10">
  <DishWeights SteckX="1" SteckY="2" Shift="3"/>
  <Dish Name="Roast" Weight="5"/>
  <Dish Name="Soup" Weight="2"/>
  <Dish Name="Unknown" Weight="9"/>
  <Dish Weight="4"/>
  <Coin X="160"/>
  <Products BoardX="200" BoardX9="190" BoardY="30"/>
  <Prod Name="images/gameplay/p1" NameSmall="s1"/>
  <Prod NameSmall="s2"/>
  <Prod Name="images/gameplay/p2"/>
  <GroupPersons SwitchPlateProcent="40">
    <Group Person1="Chef" Person2="Kid" Weight="3" WeightDish1="7" WeightDish2="2"/>
    <Group Person1="Lady" Person2="Ghost"/>
    <Group Person2="Chef" Weight="x"/>
  </GroupPersons>
  <Board SX="9" r1="011" r8="000000001011"/>
  <Board r2="1"/>
  <Persons>
    <Person1 Time="400" TimeOrder="30" Table="1" FirstPerson="">
      <PersonType Type="Chef" Chair="flip"/>
      <PersonType Type="Kid" Chair="Flip"/>
      <DishType Dish="Pie"/>
      <DishType Dish="Soup"/>
      <DishType/>
    </Person1>
    <Person1 TimeOrder="5" FirstPerson="yes">
      <PersonType Type="Lady"/>
    </Person1>
  </Persons>
  <TImage Name="_table_round" FileName="images/tables/round"/>
  <TImage Name="_chair" FileName=""/>
  <Tables timeHeart="600" timeEat="150" tables="levels/tables_a.xml" tablesupgrade="levels/tables_b.xml"/>
  <Point x="1" y="2"/>
  <HeartPart dx="9" dy="9"/>
  <CloudletNormal dx="9" dy="9"/>
</Level>
<Level Num="2" Restoran="2" Type="Inlay" TimeButton="120" ButtonY="500">
  <Tables timeEat="80" timePersonBorn="90"/>
  <Table GlobalX="100" GlobalY="200" GlobalX1="110" GlobalY1="210" GlobalShopX="120" Visible="0">
    <Chair dx="-30" dy="5" image="chair_a" flip="true"/>
    <Chair dx="30" flip="True"/>
    <UseClipRectTop left="1" top="2" width="3" height="4"/>
    <UseClipRectBottom height="8"/>
    <CloudletNormal dx="11" dy="12"/>
    <CloudletBig dx="13"/>
  </Table>
  <Table GlobalY="260" GlobalX1="300" GlobalY1="310" Visible="false">
    <CloudletBig dy="14"/>
  </Table>
  <HeartPart dx="1" dy="2"/><HeartPart dx="3" dy="4"/><HeartPart dx="5" dy="6"/>
  <HeartPart dx="7" dy="8"/><HeartPart dx="9" dy="10"/>
  <Nomer dy="7"/>
</Level>
<Level Num="3" Restoran="3" Type="inlay" TimeButton="999">
  <Table GlobalX="10" GlobalY="20" GlobalX1="30" GlobalY1="40"/>
  <HeartPart dx="99" dy="99"/>
  <Tables tables="levels/tables_a.xml" tablesupgrade="levels/tables_b.xml"/>
</Level>
<Level Num="4" Type="PixelHunt" BackgroundComics="scenes/hunt.txt">
  <PixelHuntFile Name="hunt/groups.xml"/>
  <PixelHuntFile Name="hunt/groups2.xml" NamePersonFile="hunt/people.xml"/>
</Level>
</Levels>
)";

const char* const kTablesA = R"(<Layout>
  <Table GlobalX="50" GlobalY="60" GlobalX1="70" GlobalY1="80">
    <Chair dx="-10" dy="4" flip="true"/>
    <Plate/>
    <Plate dy="-5"/>
    <Plate dx="1"/>
  </Table>
  <Table GlobalX1="90" GlobalY1="95" GlobalShopY="99">
    <Plate dx="3"/>
  </Table>
  <HeartPart dx="1" dy="1"/><HeartPart dx="2"/><HeartPart dy="3"/><HeartPart/><HeartPart dx="5" dy="5"/>
  <HeartPart dx="6" dy="6"/>
  <CloudletNormal dx="20" dy="21"/>
  <CloudletBig dx="22" dy="23"/>
  <Nomer/>
</Layout>
)";

const char* const kTablesB = R"(<Layout><Table GlobalX="1" GlobalY="2"/><Nomer dy="3"/></Layout>)";

class LevelFileTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    WriteLevels(kLevels);
    mDir.Write("levels/tables_a.xml", kTablesA);
    mDir.Write("levels/tables_b.xml", kTablesB);
  }
};

TEST_F(LevelFileTest, LevelAttributesReachTheLevelAndThePlayer) {
  mPlayer.mOwnedDishes.clear();
  Load(1);
  EXPECT_EQ(mLevel.mBaseTime, 90);
  EXPECT_EQ(mLevel.mGoal, 300);
  EXPECT_EQ(mLevel.mExpertGoal, 450);
  EXPECT_EQ(mLevel.mLightWeight, 7);
  EXPECT_EQ(mLevel.mBreakPlate, 3);
  EXPECT_EQ(mLevel.mTipsCount, 6);
  EXPECT_EQ(mLevel.mFileWaitFirstPerson, 250);
  EXPECT_EQ(mLevel.mBackgroundComics, "scenes/bg1.txt");
  EXPECT_EQ(mLevel.mGameField, "field8");
  EXPECT_EQ(mLevel.mGameField1, "field9");
  EXPECT_EQ(mLevel.mGameField2, "field10");
  EXPECT_EQ(mLevel.mComposition, "Level_3");
  EXPECT_EQ(mLevel.mComboCountBomb, 16);
  EXPECT_EQ(mLevel.mLevelType, Kiln::LEVEL_NORMAL);
  EXPECT_EQ(mPlayer.mRestaurant, 0);
  EXPECT_THAT(mPlayer.mOwnedDishes, ElementsAre("TobrelMain"));
  EXPECT_FALSE(mLevel.mFrozen);
}

TEST_F(LevelFileTest, ChildElementsBuildTheLevelsRecords) {
  const std::vector<std::string> problems = Load(1);
  // Dishes: Roast (owned) and Soup (not owned) listed; the unknown and the
  // nameless one ignored. A dish whose recipe the player lacks is never ordered.
  EXPECT_THAT(mLevel.mDishWeights, ElementsAre(0, 5, 0));
  EXPECT_THAT(mLevel.mDishOwned, ElementsAre(0, 1, 0));
  EXPECT_THAT(mLevel.mFileDishCounts, ElementsAre(1, 1, 1));
  EXPECT_EQ(mLevel.mCoinX, 160);
  EXPECT_EQ(mLevel.mCoinY, 10);
  EXPECT_EQ(mLevel.mStoveFromFile.mFieldX, 200);
  EXPECT_EQ(mLevel.mFieldX9, 190);
  EXPECT_EQ(mLevel.mFieldX10, 212);
  EXPECT_EQ(mLevel.mFieldY, 30);
  EXPECT_EQ(mLevel.mSwitchPlatePercent, 40);
  // Groups: "Chef" is the first of two types of that name; "Ghost" names none.
  ASSERT_EQ(mLevel.mPersonGroups.size(), 3u);
  EXPECT_EQ(mLevel.mPersonGroups[0], (Kiln::PersonGroup{0, 2, {7, 2}}));
  EXPECT_EQ(mLevel.mPersonGroups[1], (Kiln::PersonGroup{1, -1, {0, 0}}));
  EXPECT_EQ(mLevel.mPersonGroups[2], (Kiln::PersonGroup{-1, 0, {0, 0}}));
  EXPECT_THAT(mLevel.mGroupWeights, ElementsAre(3, 0));  // the second group's is no number: said, never chosen
  // Scripted groups: the second keeps the first's Time and Table.
  ASSERT_EQ(mLevel.mFileScriptedGroups.size(), 2u);
  const Kiln::ScriptedGroup& first = mLevel.mFileScriptedGroups[0];
  EXPECT_EQ(first.mTime, 400);
  EXPECT_EQ(first.mTimeOrder, 30);
  EXPECT_EQ(first.mTable, 1);
  EXPECT_FALSE(first.mFirstPerson);  // present but empty counts as absent
  EXPECT_THAT(first.mPersons, ElementsAre(Kiln::ScriptedPerson{"Chef", 1}, Kiln::ScriptedPerson{"Kid", 0}));
  EXPECT_THAT(first.mDishes, ElementsAre(2, 0));
  const Kiln::ScriptedGroup& second = mLevel.mFileScriptedGroups[1];
  EXPECT_EQ(second.mTime, 400);
  EXPECT_EQ(second.mTimeOrder, 5);
  EXPECT_EQ(second.mTable, 1);
  EXPECT_TRUE(second.mFirstPerson);
  EXPECT_THAT(second.mPersons, ElementsAre(Kiln::ScriptedPerson{"Lady", 0}));
  EXPECT_TRUE(second.mDishes.empty());
  // Only the TImage with both texts is listed.
  ASSERT_EQ(mLevel.mLevelImages.mEntries.size(), 1u);
  EXPECT_EQ(mLevel.mLevelImages.mEntries[0].mName, "_table_round");
  EXPECT_EQ(mLevel.mLevelImages.mEntries[0].mFileName, "images/tables/round");
  // Product images: one per Prod with a Name, loaded in file order.
  ASSERT_EQ(mLevel.mProductImages.size(), 2u);
  EXPECT_NE(mLevel.mProductImages[0], nullptr);
  EXPECT_NE(mLevel.mProductImages[1], nullptr);
  EXPECT_THAT(mHooks.mLoaded, ElementsAre("images/gameplay/p1", "images/gameplay/p2"));
  // The layout file goes past the limits of a table's plates and hearts.
  EXPECT_THAT(problems, ElementsAre(HasSubstr("Weight=\"x\" is not a number on Line 21"),
                                    HasSubstr("More than two Plate"), HasSubstr("More than five HeartPart")));
}

TEST_F(LevelFileTest, BoardRowsFillLayoutsBurnersAndGlow) {
  // The stove takes the file's rows over the burners it has.
  Kiln::StoveLive stove;
  stove.SetUpAllBurners(7);
  stove.SetUpAllGlows(7);
  Load(1);
  stove.TakeFromFile(mLevel.mStoveFromFile);
  EXPECT_EQ(stove.Columns(), 8);  // the second Board has no SX
  EXPECT_EQ(stove.BoardStage(), 0);
  // r1="011" is row 7: column 0 cold, columns 1 and 2 lit with their burners kept.
  EXPECT_EQ(mLevel.mBoardLayouts[0][0][7], 0);
  EXPECT_EQ(mLevel.mBoardLayouts[0][1][7], 1);
  EXPECT_EQ(mLevel.mBoardLayouts[0][2][7], 1);
  EXPECT_EQ(stove.BurnerAt(0, 7), 0);
  EXPECT_EQ(stove.BurnerAt(1, 7), 7);
  EXPECT_EQ(stove.GlowAt(0, 7), 0);
  EXPECT_EQ(stove.GlowAt(2, 7), 0);
  EXPECT_EQ(stove.GlowAt(3, 7), 7);
  EXPECT_EQ(stove.BurnerAt(3, 7), 7);
  // r8 of twelve characters is row 0; only the first ten count ("0000000010").
  for (int c = 0; c < 10; ++c) EXPECT_EQ(stove.GlowAt(c, 0), 0) << c;
  EXPECT_EQ(stove.BurnerAt(7, 0), 0);
  EXPECT_EQ(mLevel.mBoardLayouts[0][8][0], 1);
  EXPECT_EQ(stove.BurnerAt(8, 0), 7);
  EXPECT_EQ(mLevel.mBoardLayouts[0][9][0], 0);
  EXPECT_EQ(stove.BurnerAt(9, 0), 0);
  // The second Board fills layout 1: r2 is row 6.
  EXPECT_EQ(mLevel.mBoardLayouts[1][0][6], 1);
  EXPECT_EQ(mLevel.mBoardLayouts[1][0][7], 0);
  EXPECT_EQ(stove.GlowAt(0, 6), 0);
}

// The level file is read again at every attempt's start: what it does not give
// (a level without Board or Products, or a file that cannot be read) leaves the
// stove's width, Inlay stage, place and burners as the last attempt left them.
TEST_F(LevelFileTest, StoveKeepsWhatTheFileDoesNotGive) {
  Kiln::StoveLive stove;
  const auto played = [&] {
    stove.SetUpColumns(9);
    stove.SetUpBoardStage(2);
    stove.SetUpFieldX(190);
    stove.SetUpBurner(0, 7, 1);
    stove.SetUpGlow(0, 7, 255);
  };
  const auto kept = [&] {
    EXPECT_EQ(stove.Columns(), 9);
    EXPECT_EQ(stove.BoardStage(), 2);
    EXPECT_EQ(stove.FieldX(), 190);
    EXPECT_EQ(stove.BurnerAt(0, 7), 1);
    EXPECT_EQ(stove.GlowAt(0, 7), 255);
  };
  Load(1);  // a Board and Products: what the previous load gave goes with the next
  WriteLevels(R"(<Level Num="6"><Coin/></Level>)");
  Load(6);
  played();
  stove.TakeFromFile(mLevel.mStoveFromFile);
  kept();
  WriteLevels(kLevels);
  Load(1);
  std::filesystem::remove(mDir.Path() / "levels" / "levels.xml");
  EXPECT_FALSE(Load(1).empty());
  played();
  stove.TakeFromFile(mLevel.mStoveFromFile);
  kept();
}

TEST_F(LevelFileTest, TablesElementReadsTheLayoutOfTheTableSet) {
  mPlayer.mDecor1 = 2;
  Load(1);
  EXPECT_EQ(mLevel.mTimeHeart, 600);
  EXPECT_EQ(mLevel.mTimePersonBorn, 200);
  // Table set 0 reads "tables", the plain layout.
  ASSERT_EQ(mLevel.mLoadedTables.size(), 2u);
  const Kiln::GroupChair& a = *mLevel.mLoadedTables[0];
  EXPECT_EQ(a.mNumber, 1);
  EXPECT_EQ(a.mTimeEat, 150);
  EXPECT_EQ(a.mTipPercent, 25);
  EXPECT_EQ(a.mSlotX, 50);
  EXPECT_EQ(a.mSlotY, 60);
  EXPECT_EQ(a.mStartX, 70);
  EXPECT_EQ(a.mX, 70.0f);
  EXPECT_EQ(a.mShopX, 70);  // no GlobalShopX: the start position
  EXPECT_EQ(a.mShopY, 80);
  EXPECT_EQ(a.mPlateDx, (std::array<int, 2>{-20, 20}));
  EXPECT_EQ(a.mPlateDy, (std::array<int, 2>{-20, -5}));
  ASSERT_EQ(a.mChairs.size(), 1u);
  EXPECT_EQ(a.mChairs[0]->mX, 60.0f);  // table x + dx
  EXPECT_EQ(a.mChairs[0]->mY, 84.0f);
  EXPECT_EQ(a.mChairs[0]->mDx, -10);
  EXPECT_TRUE(a.mChairs[0]->mFlip);
  const Kiln::GroupChair& b = *mLevel.mLoadedTables[1];
  EXPECT_EQ(b.mNumber, 2);
  EXPECT_EQ(b.mShopY, 99);
  EXPECT_EQ(b.mPlateDx[0], 3);  // the plate counter starts again after a Table end
  // Slots: the second Table repeats the first one's slot.
  EXPECT_THAT(mLevel.mFileTableSlots, ElementsAre(Kiln::TableSlot{50, 60}, Kiln::TableSlot{50, 60}));
  // The file's hearts and bubbles reach every table; its sixth heart is refused.
  const std::array<Kiln::TableOffset, 5> hearts{{{1, 1}, {2, 0}, {0, 3}, {0, 0}, {5, 5}}};
  for (const auto& table : mLevel.mLoadedTables) {
    EXPECT_EQ(table->mHeartOffsets, hearts);
    EXPECT_EQ(table->mBubbleOffset, (Kiln::TableOffset{20, 21}));
    EXPECT_EQ(table->mBigBubbleOffset, (Kiln::TableOffset{22, 23}));
  }
  EXPECT_EQ(mLevel.mTableNumberDy, 0);
}

TEST_F(LevelFileTest, TableSetChoosesTheLayoutFile) {
  struct Case {
    int tableSet;
    size_t tables;  // tables_a has two tables, tables_b one
  };
  for (const Case& c : {Case{0, 2}, Case{3, 1}, Case{4, 2}, Case{8, 2}, Case{9, 1}, Case{10, 1}}) {
    mPlayer.mTablePairs[0].second = c.tableSet;
    Load(1);
    EXPECT_EQ(mLevel.mLoadedTables.size(), c.tables) << c.tableSet;
  }
}

TEST_F(LevelFileTest, InlayLevelBuildsTablesFromTheLevelElement) {
  mPlayer.mTablePairs[2].second = 1;
  Load(2);
  EXPECT_EQ(mLevel.mLevelType, Kiln::LEVEL_INLAY);
  EXPECT_EQ(mLevel.mTimeButton, 120);
  EXPECT_EQ(mLevel.mButtonX, 650);
  EXPECT_EQ(mLevel.mButtonY, 500);
  EXPECT_EQ(mLevel.mTipsCount, 5);
  EXPECT_EQ(mLevel.mComposition, "Level_1");
  EXPECT_EQ(mLevel.mComboCountBomb, 4);
  EXPECT_EQ(mLevel.mTimePersonBorn, 90);
  // Restoran 2 raises the restaurant's table set to its first catalogue entry.
  EXPECT_EQ(mPlayer.mRestaurant, 2);
  EXPECT_EQ(mPlayer.mTablePairs[2].second, 4);
  EXPECT_EQ(mLevel.mTableNumberDy, 7);
  ASSERT_EQ(mLevel.mLoadedTables.size(), 2u);
  const Kiln::GroupChair& a = *mLevel.mLoadedTables[0];
  EXPECT_EQ(a.mTimeEat, 80);
  EXPECT_FALSE(a.mVisible);
  EXPECT_EQ(a.mShopX, 120);
  EXPECT_EQ(a.mShopY, 210);
  EXPECT_EQ(a.mClipTop, (Kiln::TableClip{1, 2, 3, 4}));
  EXPECT_EQ(a.mClipBottom, (Kiln::TableClip{-1, -1, -1, 8}));
  ASSERT_EQ(a.mChairs.size(), 2u);
  EXPECT_EQ(a.mChairs[0]->mImageName, "chair_a");
  EXPECT_TRUE(a.mChairs[0]->mFlip);
  EXPECT_FALSE(a.mChairs[1]->mFlip);  // "True" is not "true"
  EXPECT_EQ(a.mChairs[1]->mX, 140.0f);
  EXPECT_EQ(a.mChairs[1]->mY, 210.0f);  // no dy: the table's y
  // Bubble offsets are copied at each Table end; the hearts after the level.
  EXPECT_EQ(a.mBubbleOffset, (Kiln::TableOffset{11, 12}));
  EXPECT_EQ(a.mBigBubbleOffset, (Kiln::TableOffset{13, 0}));
  const Kiln::GroupChair& b = *mLevel.mLoadedTables[1];
  EXPECT_TRUE(b.mVisible);  // "false" is not "0"
  EXPECT_EQ(b.mNumber, 2);
  EXPECT_EQ(b.mBigBubbleOffset, (Kiln::TableOffset{13, 14}));
  const std::array<Kiln::TableOffset, 5> hearts{{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}}};
  EXPECT_EQ(a.mHeartOffsets, hearts);
  EXPECT_EQ(b.mHeartOffsets, hearts);
  EXPECT_THAT(mLevel.mFileTableSlots, ElementsAre(Kiln::TableSlot{100, 200}, Kiln::TableSlot{100, 260}));
}

TEST_F(LevelFileTest, LayoutFileTablesFollowTheLevelElementsAndItsOffsetsReachThem) {
  mLevel.mTimeButton = 777;
  Load(3);
  EXPECT_EQ(mLevel.mLevelType, Kiln::LEVEL_NORMAL);  // "inlay" is not "Inlay"
  EXPECT_EQ(mLevel.mTimeButton, 777);
  // Restaurant 3's first table set is 6: even, so the plain layout.
  EXPECT_EQ(mPlayer.mTablePairs[3].second, 6);
  ASSERT_EQ(mLevel.mLoadedTables.size(), 3u);
  EXPECT_EQ(mLevel.mLoadedTables[0]->mTimeEat, 0);  // built before the Tables element
  EXPECT_EQ(mLevel.mLoadedTables[0]->mStartX, 30);
  EXPECT_EQ(mLevel.mLoadedTables[2]->mNumber, 3);
  EXPECT_EQ(mLevel.mLoadedTables[2]->mTimeEat, 100);
  // The file's slots replace the level element's.
  EXPECT_THAT(mLevel.mFileTableSlots, ElementsAre(Kiln::TableSlot{50, 60}, Kiln::TableSlot{50, 60}));
  // The level element's heart has no effect in a normal level; the file's reach every table.
  for (const auto& table : mLevel.mLoadedTables) {
    EXPECT_EQ(table->mHeartOffsets[0], (Kiln::TableOffset{1, 1}));
    EXPECT_EQ(table->mBubbleOffset, (Kiln::TableOffset{20, 21}));
  }
}

TEST_F(LevelFileTest, AfterReadingStepsRunInOrder) {
  mPlayer.mRestaurant = 1;
  mPlayer.mDecor1 = 1;
  mPlayer.mDecor2 = 1;
  Load(1);  // Restoran 0: decor 1 is restaurant 0's own
  EXPECT_THAT(mHooks.mCalls, ElementsAre("clear", "scene scenes/bg1.txt", "decor 1 1", "decor 1 2"));
  mHooks.mCalls.clear();
  mHooks.mEntering = false;  // the level read while the map is the target
  Load(1);
  EXPECT_THAT(mHooks.mCalls, ElementsAre("clear"));
}

TEST_F(LevelFileTest, ReadingIsDoneOnceBeforeThePicturesLoad) {
  Load(1);
  EXPECT_THAT(mHooks.mReadingDone, ElementsAre(0u));  // no picture loaded yet
  EXPECT_FALSE(mHooks.mLoaded.empty());
  EXPECT_EQ(mLevel.mFileWaitFirstPerson, 250);
  // A file without the player's level is read all the same, and gives no first wait.
  const size_t loaded = mHooks.mLoaded.size();
  Load(9);
  EXPECT_THAT(mHooks.mReadingDone, ElementsAre(0u, loaded));
  EXPECT_FALSE(mLevel.mFileWaitFirstPerson.has_value());
  // A file that cannot be opened is not read.
  std::filesystem::remove(mDir.File("levels/levels.xml"));
  Load(1);
  EXPECT_EQ(mHooks.mReadingDone.size(), 2u);
}

TEST_F(LevelFileTest, PixelHuntLevelLoadsItsFilesOnlyWhenEnteringTheBoard) {
  Load(4);
  EXPECT_EQ(mLevel.mLevelType, Kiln::LEVEL_PIXEL_HUNT);
  // The second PixelHuntFile replaces the first hunt; the names given last count.
  EXPECT_THAT(mHooks.mCalls, ElementsAre("clear", "new pixel hunt", "new pixel hunt", "scene scenes/hunt.txt",
                                         "pixel hunt hunt/people.xml hunt/groups2.xml"));
  mHooks.mCalls.clear();
  mHooks.mEntering = false;
  Load(4);
  EXPECT_THAT(mHooks.mCalls, ElementsAre("clear", "new pixel hunt", "new pixel hunt"));
}

TEST_F(LevelFileTest, AbsentAttributesKeepOrDefault) {
  Load(1);
  WriteLevels(R"(<Level Num="5"><Coin/><Products/><GroupPersons/><Board/><Tables/></Level>)");
  mLevel.mTimeButton = 33;
  Load(5);
  // A level without its own time starts from the default, not from level 1's.
  EXPECT_EQ(mLevel.mBaseTime, 120);
  // Kept from level 1.
  EXPECT_EQ(mLevel.mGoal, 300);
  EXPECT_EQ(mLevel.mExpertGoal, 450);
  EXPECT_EQ(mLevel.mLightWeight, 7);
  EXPECT_EQ(mLevel.mGameField, "field8");
  EXPECT_EQ(mLevel.mTimeButton, 33);
  // Defaults.
  EXPECT_EQ(mLevel.mTipsCount, 5);
  EXPECT_EQ(mLevel.mFileWaitFirstPerson, 0);
  EXPECT_EQ(mLevel.mBackgroundComics, "");
  EXPECT_EQ(mLevel.mComposition, "Level_1");
  EXPECT_EQ(mLevel.mComboCountBomb, 4);
  EXPECT_EQ(mLevel.mCoinX, 150);
  EXPECT_EQ(mLevel.mCoinY, 10);
  EXPECT_EQ(mLevel.mStoveFromFile.mFieldX, 212);
  EXPECT_EQ(mLevel.mFieldX9, 212);
  EXPECT_EQ(mLevel.mFieldY, 25);
  EXPECT_EQ(mLevel.mSwitchPlatePercent, -1);
  EXPECT_EQ(mLevel.mStoveFromFile.mColumns, 8);
  EXPECT_EQ(mLevel.mTimeHeart, 500);
  EXPECT_EQ(mLevel.mTimePersonBorn, 200);
  // What level 1 built is gone.
  EXPECT_TRUE(mLevel.mLoadedTables.empty());
  EXPECT_TRUE(mLevel.mPersonGroups.empty());
  EXPECT_TRUE(mLevel.mGroupWeights.empty());
  EXPECT_TRUE(mLevel.mFileScriptedGroups.empty());
  EXPECT_TRUE(mLevel.mDishWeights.empty());
  EXPECT_TRUE(mLevel.mProductImages.empty());
  EXPECT_TRUE(mLevel.mImageQueue.mImageList.empty());
}

TEST_F(LevelFileTest, OnlyTheChosenLevelCounts) {
  WriteLevels(R"(<Levels>
<Level Num="1" Goal="1"><DishWeights/><Dish Name="Soup" Weight="9"/></Level>
<Level Goal="2"/>
<Level Num="2" Goal="3" Time="44"/>
<Level Num="2" Goal="4"/>
</Levels>)");
  // Level 2 is self-closing: its attributes only, and reading stops there.
  Load(2);
  EXPECT_EQ(mLevel.mGoal, 3);
  EXPECT_EQ(mLevel.mBaseTime, 44);
  EXPECT_TRUE(mLevel.mDishWeights.empty());
  // A Level nested in the chosen one applies its attributes, whatever its number.
  WriteLevels(R"(<Level Num="1" Goal="5"><Level Num="9" Goal="6"/><Level Num="1" Goal="7"/></Level>)");
  Load(1);
  EXPECT_EQ(mLevel.mGoal, 6);
}

TEST_F(LevelFileTest, RestaurantNumbers) {
  struct Case {
    const char* restoran;
    int restaurantBefore, tableSetBefore;
    int restaurant, tableSet;  // restaurant 2's table set after
    size_t ownedDishes;
  };
  const Case cases[] = {
      {"0", 3, 0, 0, 0, 1},  // empty owned list: the starter dish
      {"2", 0, 0, 2, 4, 0},  // raised to the first set of restaurant 2
      {"2", 0, 5, 2, 5, 0},  // already beyond it: kept
      {"5", 1, 0, 1, 0, 0},  // not a restaurant: nothing changes
      {"-1", 1, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    WriteLevels(std::string("<Level Num=\"1\" Restoran=\"") + c.restoran + "\"/>");
    mPlayer.mOwnedDishes.clear();
    mPlayer.mRestaurant = c.restaurantBefore;
    mPlayer.mTablePairs[2].second = c.tableSetBefore;
    Load(1);
    EXPECT_EQ(mPlayer.mRestaurant, c.restaurant) << c.restoran;
    EXPECT_EQ(mPlayer.mTablePairs[2].second, c.tableSet) << c.restoran;
    EXPECT_EQ(mPlayer.mOwnedDishes.size(), c.ownedDishes) << c.restoran;
  }
  // A non-empty owned list gets nothing added.
  WriteLevels(R"(<Level Num="1" Restoran="0"/>)");
  mPlayer.mOwnedDishes = {"Pie"};
  Load(1);
  EXPECT_THAT(mPlayer.mOwnedDishes, ElementsAre("Pie"));
}

TEST_F(LevelFileTest, ScriptedGroupsAreCheckedSoThatEveryGroupCanComeAndOrder) {
  WriteLevels(R"(<Level Num="1"><Persons>
  <Person1 Time="5" TimeOrder="0"><DishType Dish="Soup"/><DishType Dish="Roast"/><DishType Dish="Soup"/></Person1>
</Persons></Level>
<Level Num="2" Type="Inlay"><Persons>
  <Person1 Time="1" TimeOrder="1"/>
  <Person1 Time="40" TimeOrder="7"/>
</Persons></Level>)");
  std::vector<std::string> problems = Load(1);
  ASSERT_EQ(mLevel.mFileScriptedGroups.size(), 1u);
  EXPECT_THAT(mLevel.mFileScriptedGroups[0].mDishes, ElementsAre(0, 1));  // an order bubble holds two
  EXPECT_EQ(mLevel.mFileScriptedGroups[0].mTime, 5);                      // normal levels keep their timing
  EXPECT_THAT(problems, ElementsAre(HasSubstr("Person1 orders 3 dishes; only the first 2 are kept on Line 2")));
  problems = Load(2);
  ASSERT_EQ(mLevel.mFileScriptedGroups.size(), 2u);
  EXPECT_EQ(mLevel.mFileScriptedGroups[0].mTime, 1);
  EXPECT_EQ(mLevel.mFileScriptedGroups[1].mTime, 0);
  EXPECT_EQ(mLevel.mFileScriptedGroups[1].mTimeOrder, 1);
  EXPECT_THAT(problems, ElementsAre(HasSubstr("Inlay Person1 Time 40 must be 0 or 1"),
                                    HasSubstr("Inlay Person1 TimeOrder 7 must be 1")));
}

TEST_F(LevelFileTest, MissingFileChangesNothing) {
  std::filesystem::remove(mDir.File("levels/levels.xml"));
  mLevel.mGoal = 1234;
  mLevel.mDishWeights = {1};
  const std::vector<std::string> problems = Load(1);
  EXPECT_EQ(mLevel.mGoal, 1234);
  EXPECT_THAT(mLevel.mDishWeights, ElementsAre(1));
  EXPECT_FALSE(mLevel.mFrozen);
  EXPECT_TRUE(mHooks.mCalls.empty());
  EXPECT_THAT(problems, ElementsAre(HasSubstr("levels\\levels.xml")));
}

TEST_F(LevelFileTest, ProblemsNameTheFileAndLine) {
  struct Case {
    const char* what;
    std::string levels;
    std::string problem;
  };
  const Case cases[] = {
      {"broken XML", "<Level Num=\"1\">\n<Dish Name=\"Soup\" Weight=3/>\n</Level>",
       "on Line 2 in File 'levels\\levels.xml'"},
      {"no such level", "<Level Num=\"2\"/>", "No Level numbered 1 in File 'levels\\levels.xml'"},
      {"dish before its list", "<Level Num=\"1\">\n\n<Dish Name=\"Soup\" Weight=\"3\"/></Level>",
       "before the level's DishWeights ignored on Line 3"},
      {"unknown scripted dish", "<Level Num=\"1\"><Person1>\n<DishType Dish=\"Cake\"/></Person1></Level>",
       "DishType names no dish type 'Cake' on Line 2"},
      {"fourth board", "<Level Num=\"1\"><Board/><Board/><Board/>\n<Board r1=\"0\"/></Level>",
       "More than three Board layouts; the extra one is ignored on Line 2"},
      {"board too wide", "<Level Num=\"1\"><Board SX=\"12\"/></Level>",
       "Board SX 12 outside 1 to 10; clamped on Line 1"},
      {"chair first", "<Level Num=\"1\">\n<Chair dx=\"3\"/></Level>", "Chair before any Table ignored on Line 2"},
      {"clip first", "<Level Num=\"1\"><UseClipRectTop left=\"3\"/></Level>",
       "UseClipRectTop before any Table ignored"},
      {"hunt without files", "<Level Num=\"1\" Type=\"PixelHunt\"/>", "PixelHunt level 1 has no PixelHuntFile"},
      {"layout missing", "<Level Num=\"1\"><Tables tables=\"levels/none.xml\"/></Level>",
       "Table layout file cannot be opened in File 'levels/none.xml'"},
      {"layout broken", "<Level Num=\"1\"><Tables tables=\"levels/bad.xml\"/></Level>",
       "on Line 2 in File 'levels/bad.xml'"},
      {"third plate", "<Level Num=\"1\"><Tables tables=\"levels/tables_a.xml\"/></Level>",
       "More than two Plate elements in one Table; the extra one is ignored on Line 6 in File 'levels/tables_a.xml'"},
  };
  mDir.Write("levels/bad.xml", "<Layout>\n<Table GlobalX=\"1\"></Chair>\n</Layout>");
  for (const Case& c : cases) {
    WriteLevels(c.levels);
    const std::vector<std::string> problems = Load(1);
    EXPECT_THAT(problems, testing::Contains(HasSubstr(c.problem))) << c.what;
  }
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

// A number that is no number, or one past an int, is said with its attribute,
// text, line and file, and reads as though it were absent.
TEST_F(LevelFileTest, BadNumbersAreSaidAndReadAsAbsent) {
  const struct {
    const char* levels;
    const char* said;
  } cases[] = {
      {"<Level Num=\"1\" Time=\"9O\"/>", "Time=\"9O\" is not a number on Line 1"},
      {"<Level Num=\"1\" Goal=\"99999999999999999999\"/>", "Goal=\"99999999999999999999\" is out of range"},
      {"<Level Num=\"1\">\n<Coin X=\"-2147483649\"/></Level>", "X=\"-2147483649\" is out of range on Line 2"},
      {"<Level Num=\"1\">\n<Board SX=\"4294967304\"/></Level>", "SX=\"4294967304\" is out of range on Line 2"},
      {"<Level Num=\"1\"><Tables/>\n<Table GlobalX=\"1e3\"/></Level>", "GlobalX=\"1e3\" is not a number on Line 2"},
      {"<Level Num=\"1\"><Tables/><Table/>\n<Chair dy=\"\xC3\x28\"/></Level>",
       "dy=\"\xC3\x28\" is not a number on Line 2 in File 'levels\\levels.xml'"},
      {"<Level Num=\"x\"/>\n<Level Num=\"1\"/>", "Num=\"x\" is not a number on Line 1"},
      {"<Level Num=\"1\" Restoran=\"-\"/>", "Restoran=\"-\" is not a number on Line 1"},
      {"<Level Num=\"1\">\n<Coin X=\"0x\"/></Level>", "X=\"0x\" is not a number on Line 2"},
  };
  for (const auto& c : cases) {
    WriteLevels(c.levels);
    EXPECT_THAT(Load(1), testing::Contains(HasSubstr(c.said))) << c.levels;
  }
  // Read as absent: the defaults stand.
  WriteLevels("<Level Num=\"1\" Time=\"9O\"><Coin X=\"12px\" Y=\"4294967297\"/><Board SX=\"4294967304\"/></Level>");
  Load(1);
  EXPECT_EQ(mLevel.mBaseTime, 120);
  EXPECT_EQ(mLevel.mCoinX, 150);
  EXPECT_EQ(mLevel.mCoinY, 10);
  EXPECT_EQ(mLevel.mStoveFromFile.mColumns, 8);
  // The table layout file's numbers too.
  mDir.Write("levels/numbers.xml", "<Layout>\n<Table GlobalX=\"1\">\n<Plate dx=\"0x1FFFFFFFF\"/></Table>\n</Layout>");
  WriteLevels("<Level Num=\"1\"><Tables tables=\"levels/numbers.xml\"/></Level>");
  EXPECT_THAT(Load(1), testing::Contains(
                           HasSubstr("dx=\"0x1FFFFFFFF\" is out of range on Line 3 in File 'levels/numbers.xml'")));
}

TEST_F(LevelFileTest, ProductKindsAreAtLeastThreeAndAtMostThePictures) {
  struct Case {
    const char* tips;
    int products;
    int kinds;
    const char* problem;
  };
  const Case cases[] = {{"2", 5, 3, "below 3"}, {"0", 5, 3, "below 3"}, {"7", 4, 4, "exceeds"}, {"4", 5, 4, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tips);
    std::string products;
    for (int i = 0; i < c.products; ++i) products += "<Prod Name=\"p" + std::to_string(i) + "\"/>";
    WriteLevels(std::string("<Level Num=\"1\" TipsCount=\"") + c.tips + "\"><Products>" + products +
                "</Products></Level>");
    const std::vector<std::string> problems = Load(1);
    EXPECT_EQ(mLevel.mTipsCount, c.kinds);
    if (c.problem) {
      EXPECT_THAT(problems, testing::Contains(HasSubstr(c.problem)));
    } else {
      EXPECT_THAT(problems, testing::Not(testing::Contains(HasSubstr("TipsCount"))));
    }
  }
}

}  // namespace
}  // namespace gametest
