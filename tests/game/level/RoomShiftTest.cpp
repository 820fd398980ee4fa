// A long shift in a busy room of four tables: random groups keep coming, a cook
// who never misses puts every order on the stove, and the room must keep its
// books and its queue straight throughout.
#include <gmock/gmock.h>

#include "game/level/RoomFixture.h"

namespace gametest {
namespace {

constexpr char kFourTables[] = R"(<Layout>
  <HeartPart dx="-40" dy="-30"/><HeartPart dx="-20" dy="-30"/><HeartPart dx="0" dy="-30"/>
  <HeartPart dx="20" dy="-30"/><HeartPart dx="40" dy="-30"/>
  <CloudletNormal dx="10" dy="80"/><CloudletBig dx="30" dy="90"/>
  <Table GlobalX="100" GlobalY="450" GlobalX1="100" GlobalY1="450"><Chair dx="-40" flip="true"/><Chair dx="40"/></Table>
  <Table GlobalX="100" GlobalY="350" GlobalX1="100" GlobalY1="350"><Chair dx="-40" flip="true"/><Chair dx="40"/></Table>
  <Table GlobalX="100" GlobalY="250" GlobalX1="100" GlobalY1="250"><Chair dx="-40" flip="true"/><Chair dx="40"/></Table>
  <Table GlobalX="100" GlobalY="150" GlobalX1="100" GlobalY1="150"><Chair dx="-40" flip="true"/><Chair dx="40"/></Table>
</Layout>)";

class RoomShiftTest : public RoomBenchTest {
 protected:
  void SetUp() override {
    RoomBenchTest::SetUp();
    mDir.Write("four.xml", kFourTables);
    FreshRoom("four.xml", 4);
    mLevel.mPersonGroups = {{0, -1, {1, 1}}, {0, 0, {1, 1}}};
    mLevel.mGroupWeights = {1, 1};
  }

  // Every order still in its bubble goes on the stove at once and cooks for 60 ticks.
  void Cook() {
    for (size_t i = 0; i < mLevel.Trays().size(); ++i) {
      Kiln::DishTray& tray = mLevel.SetUpTray(static_cast<int>(i));
      if (!tray.mOnField && !tray.mReady && !tray.IsMoving() && !tray.mFinished) {
        tray.SetPosition(400, 300);
        tray.mOnField = true;
        tray.mCookClock = 60;
      }
    }
  }

  void CheckBooks() {
    for (const auto& tray : mLevel.Trays()) {
      const Kiln::GroupChair* table = mLevel.FindTableOfTray(tray);
      ASSERT_NE(table, nullptr) << "a tray nobody ordered";
      EXPECT_EQ(tray->mTableIndex, table->mIndex);
    }
    size_t seated = 0;
    for (size_t i = 0; i < mLevel.Tables().size(); ++i) {
      const Kiln::GroupChair& table = *mLevel.Tables()[i];
      ASSERT_EQ(table.mIndex, static_cast<int>(i));
      for (const Kiln::Person* person : table.SeatedCustomers()) {
        EXPECT_EQ(person->mTableIndex, static_cast<int>(i));
        ++seated;
      }
    }
    EXPECT_EQ(seated, mLevel.Customers().size()) << "a customer without a chair";
    EXPECT_LE(mLevel.Customers().size(), 8u);
  }
};

TEST_F(RoomShiftTest, BusyShiftKeepsBooksAndQueueStraight) {
  int billsAndTips = 0;
  for (int t = 0; t < 12000; ++t) {
    if (t % 150 == 0 && mLevel.Customers().size() < 8) mLevel.ArriveRandomGroup(mLevel);
    Cook();
    const int servedBefore = mLevel.ServedCount();
    Tick();
    if (mLevel.ServedCount() != servedBefore) {
      for (const auto& table : mLevel.Tables()) {
        if (table->mPaid && table->mPayTimer == 0) billsAndTips += table->mBill + table->mTip;
      }
    }
    CheckBooks();
    if (HasFailure()) return;
  }
  EXPECT_GT(mLevel.ServedCount(), 40);
  EXPECT_EQ(mLevel.LostCount(), 0);
  EXPECT_EQ(mLevel.MoneyEarned(), billsAndTips);
  // Once the doors close the room empties and every table stands at its slot.
  Tick(3000);
  EXPECT_TRUE(mLevel.Customers().empty());
  EXPECT_TRUE(mLevel.Trays().empty());
  for (size_t i = 0; i < mLevel.Tables().size(); ++i) {
    const Kiln::GroupChair& table = *mLevel.Tables()[i];
    EXPECT_FALSE(table.mCycling) << i;
    EXPECT_EQ(table.mX, static_cast<float>(mLevel.TableSlots()[i].first)) << i;
    EXPECT_EQ(table.mY, static_cast<float>(mLevel.TableSlots()[i].second)) << i;
    EXPECT_GT(table.mNumber, 4) << "every table went round at least once";
  }
}

}  // namespace
}  // namespace gametest
