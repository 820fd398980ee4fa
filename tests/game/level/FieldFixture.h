#pragma once
// A level state with a host that records what the field asks of the
// application, and helpers that lay out hand-made fields and play ticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Random.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "support/FieldTick.h"
#include "support/QuietLevelHost.h"
#include "support/RecordingLevelHost.h"

namespace gametest {

class FieldTest : public ::testing::Test {
 protected:
  // Distinct sound handles, so that the recorded sounds can be told apart.
  void SetUp() override {
    Kiln::SOUND_MOVE = 1;
    Kiln::SOUND_SELECT = 2;
    Kiln::SOUND_MATCH = 3;
    Kiln::SOUND_MATCH5 = 4;
    Kiln::SOUND_LIGHTING = 5;
    Kiln::SOUND_APPEAR_BOMB = 6;
    Kiln::SOUND_APPEAR_ICECREAM = 7;
    Kiln::SOUND_BOMB = 8;
    Kiln::SOUND_EXPERT_GOAL = 9;
    Kiln::SOUND_MAIN_GOAL = 10;
    Kiln::SeedRandom(1234);
  }
  void TearDown() override {
    for (int* sound : {&Kiln::SOUND_MOVE, &Kiln::SOUND_SELECT, &Kiln::SOUND_MATCH, &Kiln::SOUND_MATCH5,
                       &Kiln::SOUND_LIGHTING, &Kiln::SOUND_APPEAR_BOMB, &Kiln::SOUND_APPEAR_ICECREAM, &Kiln::SOUND_BOMB,
                       &Kiln::SOUND_EXPERT_GOAL, &Kiln::SOUND_MAIN_GOAL}) {
      *sound = 0;
    }
  }

  // A field of the given width whose products follow a pattern with no run and
  // no possible move: equal products are five cells apart in a row or column.
  void LayOutQuietField(int columns) {
    mLevel.SetUpColumns(columns);
    mLevel.BuildField();
    for (int c = 0; c < columns; ++c) {
      for (int r = 0; r < mLevel.mRows; ++r) Cell(c, r).mProduct = (c + 2 * r) % 5;
    }
    // Let every cell arrive at rest, as a settled field stands.
    mLevel.UpdateCells();
    mLevel.SetUpRunSearchDue(false);
  }

  Kiln::FieldCell& Cell(int column, int row) { return *mLevel.CellAt(column, row); }

  // What the level has put up as floating items: pulsing badges, cascade texts
  // (two lines each, the second ending in the extra runs) and goal banners.
  struct Picture {
    Kiln::Image* mImage;
    int mX, mY;
  };
  std::vector<Picture> Pictures() const {
    std::vector<Picture> pictures;
    for (const auto& item : mLevel.FloatingItems()) {
      if (item->mPulse) pictures.push_back({item->mImage, static_cast<int>(item->mX), static_cast<int>(item->mY)});
    }
    return pictures;
  }
  struct CascadeText {
    int mX, mY, mExtraRuns;
  };
  std::vector<CascadeText> CascadeTexts() const {
    std::vector<const Kiln::FloatingItem*> lines;
    for (const auto& item : mLevel.FloatingItems()) {
      if (item->mHasText) lines.push_back(item);
    }
    std::vector<CascadeText> texts;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
      texts.push_back({static_cast<int>(lines[i]->mX), static_cast<int>(lines[i]->mY), std::stoi(lines[i + 1]->mText)});
    }
    return texts;
  }
  // true for the expert goal's announcement, false for the goal's.
  std::vector<bool> Goals() const {
    std::vector<bool> goals;
    for (int sound : mHost.mSounds) {
      if (sound == Kiln::SOUND_EXPERT_GOAL || sound == Kiln::SOUND_MAIN_GOAL)
        goals.push_back(sound == Kiln::SOUND_EXPERT_GOAL);
    }
    return goals;
  }
  void Put(int column, int row, int product) { Cell(column, row).mProduct = product; }

  // Plays field ticks the way the level tick does.
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      ++mHost.mUpdateCount;
      testsupport::TickField(mLevel);
    }
  }

  // The player's two clicks: select one cell, then the neighbour.
  bool Swap(int column, int row, int toColumn, int toRow) {
    mLevel.SetUpSelectedCell(mLevel.CellAt(column, row));
    mLevel.SetUpHoveredCell(mLevel.CellAt(toColumn, toRow));
    return mLevel.TrySwap();
  }

  // A line of three equal products anywhere, counted independently of the search.
  bool HasRun() const {
    const int columns = mLevel.GridWidth();
    for (int c = 0; c < columns; ++c) {
      for (int r = 0; r < mLevel.mRows; ++r) {
        const int p = mLevel.CellAt(c, r)->mProduct;
        auto same = [&](int dc, int dr) {
          const Kiln::FieldCell* cell = mLevel.CellAt(c + dc, r + dr);
          return cell != nullptr && cell->mProduct == p;
        };
        if ((same(1, 0) && same(2, 0)) || (same(0, 1) && same(0, 2))) return true;
      }
    }
    return false;
  }

  std::vector<int> Products() const {
    std::vector<int> products;
    for (const Kiln::FieldCell* cell : mLevel.AllCells()) products.push_back(cell->mProduct);
    return products;
  }

  int DyingCount() const {
    int count = 0;
    for (const Kiln::FieldCell* cell : mLevel.AllCells()) count += cell->mDying ? 1 : 0;
    return count;
  }

  RecordingLevelHost mHost;
  Kiln::RunCatalogues mCatalogues;
  Kiln::LevelState mLevel{&mHost, mCatalogues};
};

// A quiet field six columns wide where no burner breaks and no lightning comes
// by chance, so that hand-placed products decide everything.
class QuietFieldTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    mLevel.mBreakPlate = 0;
    mLevel.mLightWeight = 0;
    LayOutQuietField(6);
  }
};

}  // namespace gametest
