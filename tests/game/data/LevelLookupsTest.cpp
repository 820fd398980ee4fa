/*
 * Checks two lookups that read the level file directly: the mini-game flag of each Level element
 * and the scene file named for a level number. A test writes its own level file, or leaves it out,
 * and then calls the lookup. Flags are indexed by the element's position in the file while scenes
 * are matched by its Num, so the two keys are not interchangeable.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/data/LevelLookups.h"
#include "game/level/LevelFixture.h"

namespace gametest {
namespace {

using ::testing::HasSubstr;

class LevelLookupsTest : public LevelTest {};

TEST_F(LevelLookupsTest, MiniGameFlagsFollowTheFileOrder) {
  WriteLevels(R"(<Levels>
<Level Num="2"/><Level Num="1" Type="Inlay"/><Level Num="3"/><Level Num="4"/>
<Level Num="5" Type="PixelHunt"/><Level Num="6" Type="inlay"/><Level Num="7" Type="Inlay"/>
</Levels>)");
  Kiln::InlayLevelFlags flags{};
  EXPECT_TRUE(Kiln::LoadInlayLevelFlags(flags).empty());
  Kiln::InlayLevelFlags expected{};
  expected[1] = 1;  // the second Level element, whatever its number
  expected[4] = 2;
  expected[5] = 2;  // lower-case "inlay" is some other type
  expected[6] = 1;
  EXPECT_EQ(flags, expected);
}

TEST_F(LevelLookupsTest, MiniGameFlagsStopAtTheTable) {
  std::string xml = "<Levels>";
  for (int i = 0; i < Kiln::kNumLevels + 3; ++i) xml += "<Level Type=\"Inlay\"/>\n";
  WriteLevels(xml + "</Levels>");
  Kiln::InlayLevelFlags flags{};
  const std::vector<std::string> problems = Kiln::LoadInlayLevelFlags(flags);
  for (int flag : flags) EXPECT_EQ(flag, 1);
  EXPECT_THAT(problems, testing::ElementsAre(HasSubstr("More than 70 Level elements; the rest have no mini-game "
                                                       "flag on Line 71 in File 'levels\\levels.xml'")));
}

TEST_F(LevelLookupsTest, MapSceneOfTheLevel) {
  // An empty Comics does not end the search for level 3, and "0x4" matches level 4.
  WriteLevels(R"(<Levels>
<Level Num="3" Comics=""/>
<Level Num="3" Comics="scenes/three.txt"/>
<Level Num="0x4" Comics="scenes/four.txt"/>
<Level Comics="scenes/none.txt"/>
</Levels>)");
  EXPECT_EQ(Kiln::GetLevelComicsFile(3), "scenes/three.txt");  // the first that names one
  EXPECT_EQ(Kiln::GetLevelComicsFile(4), "scenes/four.txt");
  EXPECT_EQ(Kiln::GetLevelComicsFile(5), "");
  EXPECT_EQ(Kiln::GetLevelComicsFile(0), "");  // a Level without Num is never chosen
  // In replay mode the replayed level's scene plays, not the player's.
  EXPECT_EQ(Kiln::GetLevelComicsFile(Kiln::MapSceneLevel(4, true, 3)), "scenes/three.txt");
  EXPECT_EQ(Kiln::GetLevelComicsFile(Kiln::MapSceneLevel(4, false, 3)), "scenes/four.txt");
}

// Only the flag lookup reports the missing file; the scene lookup returns the same empty name as
// for a level without a scene.
TEST_F(LevelLookupsTest, MissingFileGivesNoSceneAndNoMiniGames) {
  Kiln::InlayLevelFlags flags{};
  const std::vector<std::string> problems = Kiln::LoadInlayLevelFlags(flags);
  EXPECT_EQ(flags, Kiln::InlayLevelFlags{});
  EXPECT_THAT(problems, testing::ElementsAre(HasSubstr("levels\\levels.xml")));
  EXPECT_EQ(Kiln::GetLevelComicsFile(1), "");
}

TEST_F(LevelLookupsTest, BrokenFileReportsWhereItBroke) {
  WriteLevels("<Levels>\n<Level Type=\"Inlay\"/>\n<Level Type=\"Inlay\" <\n</Levels>");
  Kiln::InlayLevelFlags flags{};
  const std::vector<std::string> problems = Kiln::LoadInlayLevelFlags(flags);
  EXPECT_EQ(flags[0], 1);  // what came before the fault is kept
  EXPECT_THAT(problems, testing::ElementsAre(HasSubstr("on Line 3 in File 'levels\\levels.xml'")));
}

}  // namespace
}  // namespace gametest
