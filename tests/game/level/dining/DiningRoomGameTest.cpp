// The dining room of a three-table level on the real game and data, beside the
// narrow stove and beside the widest one, which moves the whole room left: each
// table's row of hearts is drawn centred under the table wherever it stands.
// Pictures of both rooms, with the bought decorations, go to
// build/gallery/dining-room/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/level/dining/LevelTables.h"
#include "game/program/GameApp.h"
#include "graphics/Rect.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"

namespace {

constexpr int kThreeTableLevel = 66;
constexpr int kRoomWidth = 280;  // the room left of the stove, with the widest stove's wall
constexpr int kRowBelow = 80;    // a table's hearts hang within this far under its centre
constexpr int kFadeStep = 16;
constexpr int kStoveSlot = 4;  // the profile's burner-plate upgrade: level 0 is 8 columns, each level adds one

// Whether a pixel plainly differs: a room still fading in right after the
// intro changes by a step or two between two frames, a heart by far more.
bool PlainlyDiffers(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > kFadeStep)
      return true;
  }
  return false;
}

// The smallest rectangle holding every pixel inside `within` that plainly
// differs between the frames.
std::optional<Kiln::Rect> Difference(const platform::CapturedFrame& a, const platform::CapturedFrame& b,
                                     const Kiln::Rect& within) {
  const Kiln::Rect area = within.Intersection(Kiln::Rect(0, 0, a.size.width, a.size.height));
  int left = area.mX + area.mWidth, top = area.mY + area.mHeight, right = -1, bottom = -1;
  for (int y = area.mY; y < area.mY + area.mHeight; ++y) {
    for (int x = area.mX; x < area.mX + area.mWidth; ++x) {
      if (!PlainlyDiffers(a.RgbAt(x, y), b.RgbAt(x, y))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;
  return Kiln::Rect(left, top, right - left + 1, bottom - top + 1);
}

class DiningRoomGameTest : public testsupport::TestPlayer, public ::testing::WithParamInterface<int> {};

TEST_P(DiningRoomGameTest, HeartsAreDrawnCentredUnderTheirTable) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  const int columns = GetParam();
  ASSERT_TRUE(StartPreparedGame("Ann", kThreeTableLevel));
  Kiln::PlayerProfile& player = *App().CurrentPlayer();
  player.mUpgradeLevels[kStoveSlot] = columns - 8;
  player.mDecor1 = player.mDecor2 = player.mRestaurant + 1;
  ASSERT_TRUE(EnterLevelFromMap());
  testsupport::LevelRooms level = Rooms();
  ASSERT_EQ(level.Stove().Columns(), columns);
  ASSERT_EQ(level.Dining().Tables().size(), 3u);
  const auto atRest = [&] {
    for (size_t i = 0; i < level.Dining().Tables().size(); ++i) {
      if (level.Dining().Tables()[i]->mX != static_cast<float>(level.Dining().TableSlots()[i].first)) return false;
    }
    return true;
  };
  ASSERT_TRUE(RunUntil(atRest, 1000));

  // One table's hearts shown and hidden, nothing else run between the frames:
  // the pixels that change below the table, across the room, are its heart row.
  for (int i = 0; i < static_cast<int>(level.Dining().Tables().size()); ++i) {
    Kiln::GroupChair* table = &level.Dining().SetUpTable(i);
    SCOPED_TRACE(testing::Message() << "table at " << table->mX << ", " << table->mY);
    const bool shown = table->mShowHearts;
    table->mShowHearts = true;
    const platform::CapturedFrame with = PresentFrame();
    table->mShowHearts = false;
    const platform::CapturedFrame without = PresentFrame();
    table->mShowHearts = shown;
    const Kiln::Rect below(0, static_cast<int>(table->mY), kRoomWidth, kRowBelow);
    const std::optional<Kiln::Rect> hearts = Difference(with, without, below);
    ASSERT_TRUE(hearts.has_value()) << "no hearts drawn";
    const float centre = static_cast<float>(hearts->mX) + static_cast<float>(hearts->mWidth) / 2.0f;
    EXPECT_NEAR(centre, table->mX, 2.0f) << "hearts from x " << hearts->mX << ", " << hearts->mWidth << " wide";
  }

  // The room with guests at two tables, for a person to look at.
  const auto guested = [&] {
    return std::count_if(level.Dining().Tables().begin(), level.Dining().Tables().end(),
                         [](const auto& t) { return t->mShowHearts; });
  };
  PlayFor(3000, [&] { return guested() >= 2; });
  SaveFrame("dining-room/level-" + std::to_string(kThreeTableLevel) + "-" + std::to_string(columns) + "-columns");
}

INSTANTIATE_TEST_SUITE_P(Stoves, DiningRoomGameTest, ::testing::Values(8, 10),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "Columns";
                         });

}  // namespace
