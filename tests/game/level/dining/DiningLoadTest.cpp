// The dining room takes its tables, slots, scripted groups, dish counts and
// first wait from the level file each time the level is loaded (every attempt
// loads it again); the level file's own values stay as they were read.
#include <gmock/gmock.h>

#include <string>

#include "game/level/RoomLevelFixture.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;

// Two tables built by the level element, one scripted group at the second, a
// product picture to load (the loading screen is drawn after each picture).
constexpr char kLevels[] = R"(<Levels>
<Level Num="1" WaitFirstPerson="40">
  <DishWeights/>
  <Prod Name="images/gameplay/p1"/>
  <Table GlobalX="100" GlobalY="400" GlobalX1="120" GlobalY1="410"><Chair dx="-40" flip="true"/><Chair dx="40"/></Table>
  <Table GlobalX="100" GlobalY="300" GlobalX1="120" GlobalY1="310"><Chair dx="-40" flip="true"/><Chair dx="40"/></Table>
  <Persons><Person1 Time="0" TimeOrder="1" Table="1"><PersonType Type="Cook"/><DishType Dish="Soup"/></Person1></Persons>
</Level>
</Levels>)";

class DiningLoadTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    mOldDir = mPlatform.Get().files->CurrentDir();
    ASSERT_TRUE(mPlatform.Get().files->ChangeDir(mDir.Path().string()));
    mDir.Write("levels/levels.xml", kLevels);
    mHost.mPlayer.mLevel = 1;
    // What the room holds each time the loading screen is drawn.
    mHost.mOnRedraw = [this] { mTablesWhileLoading.push_back(mLevel.Tables().size()); };
  }
  void TearDown() override {
    mPlatform.Get().files->ChangeDir(mOldDir);
    RoomTest::TearDown();
  }

  std::string mOldDir;
  std::vector<size_t> mTablesWhileLoading;
};

TEST_F(DiningLoadTest, EachLoadGivesTheRoomTheFilesValuesAfresh) {
  const std::vector<Kiln::TableSlot> slots{{100, 400}, {100, 300}};
  mLevel.LoadLevelFile();
  // The tables are the room's before their pictures load: the loading screen draws them.
  EXPECT_THAT(mTablesWhileLoading, ElementsAre(2u));
  ASSERT_EQ(mLevel.Tables().size(), 2u);
  EXPECT_TRUE(mLevel.mLoadedTables.empty());
  EXPECT_EQ(mLevel.TableSlots(), slots);
  ASSERT_EQ(mLevel.ScriptedGroups().size(), 1u);
  EXPECT_THAT(mLevel.DishCounts(), ElementsAre(1, 1, 1));
  EXPECT_EQ(mLevel.WaitFirstPerson(), 40);

  // Play changes the room; the file's values stay as read.
  mLevel.ArriveScriptedGroups();
  mLevel.ArriveScriptedGroups();
  mLevel.ShiftDiningRoomLeft(15);
  mLevel.SetUpWaitFirstPerson(3);
  EXPECT_TRUE(mLevel.ScriptedGroups().empty());
  EXPECT_THAT(mLevel.DishCounts(), ElementsAre(2, 1, 1));
  EXPECT_EQ(mLevel.TableSlots()[0].first, 85);
  ASSERT_EQ(mLevel.mFileScriptedGroups.size(), 1u);
  EXPECT_FALSE(mLevel.mFileScriptedGroups[0].mArrived);
  EXPECT_THAT(mLevel.mFileDishCounts, ElementsAre(1, 1, 1));
  EXPECT_EQ(mLevel.mFileTableSlots, slots);
  EXPECT_EQ(mLevel.mFileWaitFirstPerson, 40);

  // A new attempt loads the file again: the room starts from it once more,
  // and the tutorial lets go of the tray it pointed at.
  ASSERT_FALSE(mLevel.Trays().empty());
  mLevel.SetUpHintTray(&mLevel.SetUpTray(0));
  mLevel.LoadLevelFile();
  EXPECT_EQ(mLevel.Tables().size(), 2u);
  EXPECT_TRUE(mLevel.Customers().empty());
  EXPECT_TRUE(mLevel.Trays().empty());
  EXPECT_EQ(mLevel.HintTray(), nullptr);
  EXPECT_EQ(mLevel.TableSlots(), slots);
  ASSERT_EQ(mLevel.ScriptedGroups().size(), 1u);
  EXPECT_FALSE(mLevel.ScriptedGroups()[0].mArrived);
  EXPECT_THAT(mLevel.DishCounts(), ElementsAre(1, 1, 1));
  EXPECT_EQ(mLevel.WaitFirstPerson(), 40);

  // A file without the player's level empties the room's lists but gives no
  // first wait: the room keeps the one it has.
  mDir.Write("levels/levels.xml", R"(<Levels><Level Num="2" WaitFirstPerson="9"/></Levels>)");
  mLevel.SetUpWaitFirstPerson(7);
  mLevel.LoadLevelFile();
  EXPECT_TRUE(mLevel.Tables().empty());
  EXPECT_TRUE(mLevel.TableSlots().empty());
  EXPECT_TRUE(mLevel.ScriptedGroups().empty());
  EXPECT_TRUE(mLevel.DishCounts().empty());
  EXPECT_EQ(mLevel.WaitFirstPerson(), 7);
  EXPECT_FALSE(mLevel.mFileWaitFirstPerson.has_value());
}

}  // namespace
}  // namespace gametest
