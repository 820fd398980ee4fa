// A pixel hunt on the real game and data (level 12): every guest who leaves
// with what they wanted is counted in the result window, and the coin each one
// pays flies to the purse and is booked among the level's coins; a found object
// trails stars on its way to the panel; a thing hidden in the basket is drawn
// under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/comics/Comics.h"
#include "game/data/PlayerProfile.h"
#include "game/level/hunt/PixelHunt.h"
#include "game/program/GameApp.h"
#include "game/screens/results/LevelCompleteWnd.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/LevelRooms.h"
#include "support/Pixels.h"
#include "support/TestPlayer.h"
#include "support/TracingFont.h"

namespace {

class PixelHuntGameTest : public testsupport::TestPlayer {};

TEST_F(PixelHuntGameTest, ServedGuestsAndTheirCoinsReachTheResult) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartPreparedGame("Ann", 12));
  ASSERT_TRUE(EnterLevelFromMap());
  testsupport::LevelRooms level = Rooms();
  ASSERT_EQ(level.Data().mLevelType, Kiln::LEVEL_PIXEL_HUNT);
  ASSERT_TRUE(level.PixelHunt() != nullptr && level.PixelHunt()->mPersonList != nullptr);
  const int guests = static_cast<int>(level.PixelHunt()->mPersonList->mPersons.size());
  ASSERT_GT(guests, 0);
  size_t things = 0;
  for (const auto& person : level.PixelHunt()->mPersonList->mPersons) things += person->mWanted.size();
  const int purseBefore = App().CurrentPlayer()->mMoney;

  // The first coin booked is a guest's payment, long before the time left
  // turns into coins; it is on its way to the purse.
  PlayFor(30000, [&] { return level.Purse().BonusCoins() > 0 || Dialog(Kiln::DIALOG_LEVEL_COMPLETE); });
  ASSERT_EQ(level.Purse().BonusCoins(), 1);
  EXPECT_EQ(level.Purse().ExtraCoins(), 0);
  EXPECT_FALSE(level.Floating().FloatingItems().empty()) << "the guest's coin is not shown flying";

  const testsupport::LevelOutcome outcome = PlayLevelToEnd();
  ASSERT_TRUE(outcome.mWon);
  ASSERT_TRUE(outcome.mAllServed);
  EXPECT_EQ(level.Dining().ServedCount(), guests);
  // Every coin the purse got during the hunt, and the reward for finding all.
  EXPECT_EQ(level.Purse().BonusCoins(), App().CurrentPlayer()->mMoney - purseBefore + 10);

  ASSERT_TRUE(SettleResultWindow());
  auto* result = dynamic_cast<Kiln::LevelCompleteWnd*>(App().GetDialog(Kiln::DIALOG_LEVEL_COMPLETE));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->mCount.mShown[Kiln::LINE_SERVED], guests);
  // Each guest wants several things; the line names what it counts.
  EXPECT_GT(things, static_cast<size_t>(guests));
  std::vector<testsupport::PlacedText> drawn;
  {
    testsupport::FontSwap swap(&drawn);
    auto canvas = testsupport::MakeImage(800, 600, 0xFF000000);
    Kiln::Graphics g(canvas.get());
    result->Draw(&g);
  }
  const std::string line = "Guests served: " + std::to_string(guests);
  EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const auto& text) { return text.mText == line; }))
      << "no line reads \"" << line << "\"";
}

TEST_F(PixelHuntGameTest, AFoundObjectTrailsStars) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartPreparedGame("Ann", 12));
  ASSERT_TRUE(EnterLevelFromMap());
  testsupport::LevelRooms level = Rooms();
  ASSERT_EQ(level.Data().mLevelType, Kiln::LEVEL_PIXEL_HUNT);
  const auto found = [&] {
    for (const auto& group : level.PixelHunt()->mGroups) {
      for (const auto& object : group.mObjects) {
        if (object->mFound) return true;
      }
    }
    return false;
  };
  PlayFor(30000, found);
  ASSERT_TRUE(found());
  // The flight to the panel starts 50 ticks after the find and lasts 100; the
  // stars are laid as the object is drawn.
  DrawEveryFrame(true);
  bool sparkled = false;
  for (int i = 0; i < 150 && !sparkled; ++i) {
    RunUpdates(1);
    sparkled = level.Run().mEffects.mNumEmitters > 0;
  }
  EXPECT_TRUE(sparkled) << "no stars followed the found object";
  RunUpdates(20);
  SaveFrame("hunt/found-object-stars");
}

// The room's basket stands in front of one hidden thing: the scene draws the
// thing just before the basket's picture, so the wicker covers its lower part
// and its top shows over the rim; the hunt, which draws over the whole scene,
// leaves that thing to the scene.
TEST_F(PixelHuntGameTest, AThingInTheBasketIsDrawnUnderIt) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartPreparedGame("Ann", 12));
  ASSERT_TRUE(EnterLevelFromMap());
  testsupport::LevelRooms level = Rooms();
  ASSERT_EQ(level.Data().mLevelType, Kiln::LEVEL_PIXEL_HUNT);
  Kiln::ComicsImage* basket = level.Comics()->FindImage("basket");
  ASSERT_NE(basket, nullptr);
  Kiln::PixelObject* thing = nullptr;
  for (auto& group : level.PixelHunt()->mGroups) {
    for (auto& object : group.mObjects) {
      if (object->mNameBeforeDraw == "basket") thing = object.get();
    }
  }
  ASSERT_NE(thing, nullptr) << "no hidden thing is attached to the basket";
  ASSERT_EQ(basket->mPixelObjects, std::vector<Kiln::PixelObject*>{thing});
  Kiln::PixelObjectImage& e = *thing->CurrentImage();
  auto* picture = dynamic_cast<Kiln::MemoryImage*>(e.mImage);
  auto* wicker = dynamic_cast<Kiln::MemoryImage*>(basket->mImage);
  ASSERT_TRUE(picture != nullptr && wicker != nullptr);

  // The frame with the thing and the frame without it, nothing run between.
  DrawEveryFrame(true);
  const platform::CapturedFrame with = PresentFrame();
  EXPECT_TRUE(thing->mDrawnByScene);
  SaveFrame("hunt/thing-in-basket");
  e.mImage = nullptr;
  const platform::CapturedFrame without = PresentFrame();
  e.mImage = picture;

  // Where the thing is solid: over the rim it shows, behind the wicker it does not.
  const int left = static_cast<int>(e.mX) - picture->GetWidth() / 2;
  const int top = static_cast<int>(e.mY) - picture->GetHeight() / 2;
  int shown = 0, open = 0, covered = 0, showsThrough = 0;
  for (int y = 0; y < picture->GetHeight(); ++y) {
    for (int x = 0; x < picture->GetWidth(); ++x) {
      if (testsupport::PixelAt(*picture, x, y) >> 24 != 0xFF) continue;
      const int sx = left + x, sy = top + y;
      const uint32_t cover =
          testsupport::PixelAt(*wicker, sx - static_cast<int>(basket->mX), sy - static_cast<int>(basket->mY)) >> 24;
      const bool differs = testsupport::RgbDiffers(with.RgbAt(sx, sy), without.RgbAt(sx, sy), 8);
      if (cover == 0) {
        ++open;
        shown += differs;
      } else if (cover == 0xFF) {
        ++covered;
        showsThrough += differs;
      }
    }
  }
  ASSERT_GT(open, 0);
  ASSERT_GT(covered, 0) << "the basket covers nothing of the thing";
  EXPECT_GT(shown, open / 2) << "the thing is not drawn over the rim";
  EXPECT_EQ(showsThrough, 0) << "the thing is drawn over the basket";
}

}  // namespace
