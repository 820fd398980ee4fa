// The trophy conditions (the one table the room and the level both ask) and
// where the room puts an outline's caption panel.
#include <gtest/gtest.h>

#include <string>

#include "game/level/trophies/CupTrophies.h"
#include "game/screens/windows/Cup.h"
#include "graphics/Image.h"

namespace {

// The room shows the trophies of the one trophy table, in its order: a room
// that showed one trophy under another's conditions would award the wrong cup.
TEST(CupTrophiesTest, TheRoomShowsTheTrophyTableInItsOrderAndNamesItsFiles) {
  ASSERT_EQ(Kiln::kNumCupTrophies, static_cast<int>(Kiln::TrophyRules().size()));
  for (int i = 0; i < Kiln::kNumCupTrophies; ++i) {
    EXPECT_EQ(std::string(Kiln::kCupTrophies[static_cast<size_t>(i)].mId),
              Kiln::TrophyRules()[static_cast<size_t>(i)].mId)
        << i;
  }
  EXPECT_EQ(Kiln::CupSceneFile(0), "levels/Cup/Cup_5_coin.xml");
  EXPECT_EQ(Kiln::CupScriptFile(9), "levels//Cup//Script//Cup_3_inlay_s.xml");
}

TEST(CupTest, CaptionPanelStandsBesideTheOutlineAndInsideTheScreen) {
  struct Case {
    double x, y;
    int pictureHeight;
    int px, py;
  } cases[] = {
      {100, 100, 40, 120, 170},    // left and high: right of it, below it
      {700, 100, 40, 496, 170},    // right: clamped to the screen's edge
      {450, 100, 40, 480, 170},    // right of centre, room to spare
      {100.7, 400, 40, 120, 170},  // low: above it
      {400, 300, 40, 420, 70},     // the centre itself counts as left and low
  };
  for (const Case& c : cases) {
    const Kiln::Point at = Kiln::TrophyPanelPlace(c.x, c.y, c.pictureHeight, 300, 200);
    EXPECT_EQ(at.mX, c.px) << c.x << "," << c.y;
    EXPECT_EQ(at.mY, c.py) << c.x << "," << c.y;
  }
}

}  // namespace
