// The level reading its file through the real application, on the generated
// data: every kind of level reads without a problem and brings its pictures.
#include <gtest/gtest.h>

#include "game/level/LevelState.h"
#include "game/level/dining/LevelTables.h"
#include "game/program/GameApp.h"
#include "support/GameHarness.h"

namespace {

class GameLevelFileTest : public testsupport::GameHarness {};

TEST_F(GameLevelFileTest, EachKindOfLevelReadsWithItsPictures) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  Kiln::GameApp& app = App();
  Kiln::LevelState& level = *app.Level();
  // The first level of each kind: normal, "Inlay", any other.
  std::vector<int> levels;
  for (int kind = 0; kind < 3; ++kind) {
    for (int n = 1; n <= 70; ++n) {
      if (app.mInlayLevel[static_cast<size_t>(n - 1)] != kind) continue;
      levels.push_back(n);
      break;
    }
  }
  ASSERT_EQ(levels.size(), 3u);
  for (int n : levels) {
    SCOPED_TRACE(n);
    app.CurrentPlayer()->mLevel = n;
    const size_t notes = app.ProblemNotes().size();
    level.LoadLevelFile();
    const std::vector<std::string> after = app.ProblemNotes();
    for (size_t i = notes; i < after.size(); ++i) ADD_FAILURE() << after[i];
    EXPECT_FALSE(level.mFrozen);
    EXPECT_EQ(level.mLevelType, app.mInlayLevel[static_cast<size_t>(n - 1)]);
    for (Kiln::Image* product : level.mProductImages) EXPECT_NE(product, nullptr);
    // Tables and chairs show pictures the level record keeps; a pixel hunt has none.
    if (level.mLevelType == Kiln::LEVEL_PIXEL_HUNT) continue;
    EXPECT_FALSE(level.Tables().empty());
    for (const auto& table : level.Tables()) {
      EXPECT_NE(table->mImage, nullptr);
      EXPECT_EQ(table->mPlateImage != nullptr, level.mLevelType == Kiln::LEVEL_NORMAL);
      for (const auto& chair : table->mChairs) EXPECT_NE(chair->mImage, nullptr);
    }
  }
}

}  // namespace
