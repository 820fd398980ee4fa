// What the game holds of a restaurant's art once the player has moved on: the
// stove, tables and chairs of a finished restaurant go with its last level, and
// the shared pictures of the resource groups are the same records from one
// restaurant to the next, so nothing piles up over a long game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/program/GameApp.h"
#include "graphics/MemoryImage.h"
#include "graphics/SharedImage.h"
#include "support/TestPlayer.h"

namespace {

// The last level of the first restaurant; the next level opens the second.
constexpr int kLastLevelOfFirst = 14;

class LevelArtLifetimeTest : public testsupport::TestPlayer {
 protected:
  // Files of the live images whose path holds any of the marks.
  std::vector<std::string> HeldFiles(const std::vector<std::string>& marks) {
    std::vector<std::string> held;
    for (const Kiln::MemoryImage* image : App().RegisteredImages()) {
      for (const std::string& mark : marks) {
        if (image->mFilePath.find(mark) != std::string::npos) held.push_back(image->mFilePath);
      }
    }
    return held;
  }
  size_t SharedRecords() { return App().SharedImages() ? App().SharedImages()->GetCount() : 0; }
};

TEST_F(LevelArtLifetimeTest, MovingToTheNextRestaurantLetsGoOfTheLastOnesArt) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartPreparedGame("Tester", kLastLevelOfFirst));
  ASSERT_TRUE(EnterLevelFromMap());
  ASSERT_TRUE(LevelLoaded());
  const std::vector<std::string> firstMarks = {"tables/r1_", "field_r1_"};
  ASSERT_FALSE(HeldFiles(firstMarks).empty()) << "the first restaurant's level shows none of its art";
  const size_t sharedInFirst = SharedRecords();

  ASSERT_TRUE(PlayLevelToEnd().mWon);
  ASSERT_TRUE(SettleResultWindow());
  ASSERT_TRUE(LeaveResultWindow());
  ASSERT_EQ(App().ProfileLevel(), kLastLevelOfFirst + 1);
  ASSERT_TRUE(EnterLevelFromMap());
  ASSERT_TRUE(LevelLoaded());

  EXPECT_FALSE(HeldFiles({"tables/r2_", "field_r2_"}).empty()) << "the second restaurant's art is not shown";
  EXPECT_EQ(HeldFiles(firstMarks), std::vector<std::string>{}) << "the first restaurant's art is still held";
  EXPECT_EQ(SharedRecords(), sharedInFirst);
}

}  // namespace
