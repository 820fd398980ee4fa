// Drawing a frame again only where it changed: which tiles are drawn again,
// and that a scene drawn that way, frame after frame, is the scene drawn whole.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "graphics/FrameDamage.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/SoftwareTriangles.h"
#include "support/FakeImageHost.h"
#include "support/Pixels.h"

using Kiln::Color;
using Kiln::DamageImage;
using Kiln::FrameDamage;
using Kiln::Rect;

namespace {

constexpr int kTile = FrameDamage::kTile;

// The tiles the rectangles cover, each once; false when two overlap.
bool CoveredTiles(const std::vector<Rect>& rects, int columns, int rows, std::vector<int>* covered) {
  covered->assign(static_cast<size_t>(columns) * rows, 0);
  for (const Rect& r : rects)
    for (int y = r.mY / kTile; y < (r.mY + r.mHeight + kTile - 1) / kTile; ++y)
      for (int x = r.mX / kTile; x < (r.mX + r.mWidth + kTile - 1) / kTile; ++x)
        if ((*covered)[static_cast<size_t>(y) * columns + x]++ != 0) return false;
  return true;
}

TEST(FrameDamageTest, OnlyTheTilesWhoseDrawsChangedAreDrawnAgain) {
  FrameDamage damage;
  const int columns = 10, rows = 4;  // a 160 x 64 frame
  auto frame = [&](const std::vector<std::pair<Rect, uint64_t>>& draws, const std::vector<Rect>& uncut = {}) {
    damage.Begin(columns * kTile, rows * kTile);
    for (const auto& [area, hash] : draws) damage.Note(area, hash, true);
    for (const Rect& area : uncut) damage.Note(area, 99, false);
    damage.Finish();
    std::vector<int> covered;
    EXPECT_TRUE(CoveredTiles(damage.Rects(), columns, rows, &covered)) << "rectangles overlap";
    return covered;
  };
  const Rect ground(0, 0, columns * kTile, rows * kTile);
  // The first frame is drawn whole, as is one of another size.
  frame({{ground, 1}, {Rect(20, 20, 10, 10), 2}});
  EXPECT_TRUE(damage.Whole());
  // The same draws again: nothing to draw.
  frame({{ground, 1}, {Rect(20, 20, 10, 10), 2}});
  EXPECT_TRUE(damage.Rects().empty());
  EXPECT_EQ(damage.Bounds().mWidth, 0);
  // A draw moved: the tiles it left and the tiles it reached, nothing else.
  std::vector<int> moved = frame({{ground, 1}, {Rect(100, 40, 10, 10), 2}});
  std::vector<int> expected(static_cast<size_t>(columns) * rows, 0);
  for (int t : {1 * columns + 1, 2 * columns + 6, 3 * columns + 6}) expected[static_cast<size_t>(t)] = 1;
  EXPECT_EQ(moved, expected);
  EXPECT_EQ(damage.Bounds().mX, 16);
  EXPECT_EQ(damage.Bounds().mWidth, 112 - 16);
  // A draw that is never cut, across four tiles, one of which changed for
  // another draw: all four are drawn again.
  frame({{ground, 1}, {Rect(100, 40, 10, 10), 2}}, {Rect(0, 0, 4 * kTile, 8)});
  std::vector<int> widened =
      frame({{ground, 1}, {Rect(100, 40, 10, 10), 2}, {Rect(2, 2, 3, 3), 5}}, {Rect(0, 0, 4 * kTile, 8)});
  expected.assign(expected.size(), 0);
  for (int t : {0, 1, 2, 3}) expected[static_cast<size_t>(t)] = 1;
  EXPECT_EQ(widened, expected);
  // A chain of uncut draws, each overlapping the next, noted in the order that
  // makes a change at its far end reach its near end last: all of it.
  const std::vector<Rect> chain = {Rect(0, 0, 2 * kTile, 8), Rect(kTile, 0, 2 * kTile, 8),
                                   Rect(2 * kTile, 0, 2 * kTile, 8)};
  frame({{ground, 1}}, chain);
  std::vector<int> chained = frame({{ground, 1}, {Rect(3 * kTile + 2, 2, 3, 3), 7}}, chain);
  expected.assign(expected.size(), 0);
  for (int t : {0, 1, 2, 3}) expected[static_cast<size_t>(t)] = 1;
  EXPECT_EQ(chained, expected);
  // Invalidated, the next frame is drawn whole whatever it draws.
  damage.Invalidate();
  frame({{ground, 1}, {Rect(100, 40, 10, 10), 2}, {Rect(2, 2, 3, 3), 5}}, {Rect(0, 0, 4 * kTile, 8)});
  EXPECT_TRUE(damage.Whole());
}

class DamageImageTest : public ::testing::Test {
 protected:
  testsupport::FakeImageHost mHost;
};

// A scene of moving and still draws of every kind the frame cuts or keeps
// whole, on an opaque ground. With grounded, its first part is the frame's
// ground.
void DrawScene(Kiln::Graphics& g, int frame, Kiln::MemoryImage& noise, Kiln::MemoryImage& sprite, bool grounded = false,
               const Kiln::SoftwareTriangles::Sprite* particle = nullptr) {
  g.SetColor(Color(30, 40, 50));
  g.FillRect(0, 0, 200, 120);
  g.DrawImage(&noise, 10, 10);                                   // still
  g.DrawImage(&sprite, 20 + frame * 3, 30, Rect(2, 1, 20, 18));  // moving, part of its source
  g.DrawImageMirror(&sprite, 150, 70 - frame);                   // mirrored, moving
  g.DrawImageF(&sprite, 140.5f, 30.25f + (frame / 6) * 2);       // between pixels, now and then moving
  if (grounded) g.EndGround();
  g.DrawImageRotatedF(&sprite, 90, 40, frame * 0.2, 12, 10);                // turning
  if (grounded) g.EndGround();                                              // only the first end counts
  g.DrawImageF(&sprite, 40.5f + frame * 0.25f, 80.25f);                     // between pixels
  g.DrawImage(&sprite, Rect(120, 10, 30 + frame, 25), Rect(0, 0, 24, 20));  // stretched
  g.SetColor(Color(255, 200, 0, 90));
  g.FillRect(60, 60 + (frame / 3) * 4, 50, 12);  // blended, now and then moving
  g.DrawLine(5, 100, 60 + frame, 115);
  if (particle != nullptr) {
    // Turned and grown as particles are: one flying and turning, one still
    // under the blended fill that now and then moves over it.
    Kiln::Matrix3 turning, still;
    turning.RotateRad(frame * 0.15f);
    turning.Scale(1.6f, 1.6f);
    still.RotateRad(0.5f);
    still.Scale(2.2f, 2.2f);
    g.DrawSprite(*particle, turning, 30.3f + frame * 5.7f, 50.6f + frame * 1.3f);
    g.DrawSprite(*particle, still, 85.5f, 70.25f);
  }
}

// The second pass either draws the scene again or replays what the first
// recorded of it; with a ground kept apart or without.
TEST_F(DamageImageTest, AFrameDrawnOnlyWhereItChangedIsTheFrameDrawnWhole) {
  auto noise = testsupport::MakeNoiseImage(60, 40, 7);
  auto sprite = testsupport::MakeNoiseImage(24, 20, 11);
  Kiln::SoftwareTriangles::Sprite particle;
  ASSERT_TRUE(Kiln::SoftwareTriangles::PrepareSprite(sprite.get(), &particle));
  for (const bool replayed : {false, true})
    for (const bool kept : {false, true}) {
      const std::string how = std::string(replayed ? "replayed" : "drawn again") + (kept ? ", ground kept" : "");
      auto whole = testsupport::MakeImage(200, 120, 0u);
      auto parts = testsupport::MakeImage(200, 120, 0u);
      // Opaque, as a screen is.
      whole->SetImageMode(false, false);
      parts->SetImageMode(false, false);
      auto ground = kept ? parts->MakeOpaqueLike(200, 120) : nullptr;
      FrameDamage damage;
      Kiln::DrawRecord record;
      int partial = 0, groundSmaller = 0;
      for (int frame = 0; frame < 24; ++frame) {
        // A few frames end no ground: the next that does draws its ground whole.
        const bool grounded = kept && (frame < 10 || frame >= 12);
        {
          Kiln::Graphics g(whole.get());
          DrawScene(g, frame, *noise, *sprite, grounded, &particle);
        }
        damage.Begin(200, 120);
        record.Begin();
        {
          DamageImage note(DamageImage::Pass::kNote, damage, *parts, replayed ? &record : nullptr, ground.get());
          Kiln::Graphics g(&note);
          DrawScene(g, frame, *noise, *sprite, grounded, &particle);
        }
        damage.Finish();
        ASSERT_EQ(damage.Grounded(), grounded) << how;
        if (replayed) {
          ASSERT_TRUE(record.Replayable());
          record.Replay(damage, *parts, ground.get());
        } else {
          DamageImage draw(DamageImage::Pass::kDraw, damage, *parts, nullptr, ground.get());
          Kiln::Graphics g(&draw);
          DrawScene(g, frame, *noise, *sprite, grounded, &particle);
          draw.FinishDrawing();
        }
        if (!damage.Whole()) ++partial;
        auto area = [](const std::vector<Rect>& rects) {
          int64_t sum = 0;
          for (const Rect& r : rects) sum += int64_t{r.mWidth} * r.mHeight;
          return sum;
        };
        if (grounded && area(damage.GroundAreas().Rects()) < area(damage.Rects())) ++groundSmaller;
        ASSERT_EQ(testsupport::DiffPixels(testsupport::PixelsOf(*whole), testsupport::PixelsOf(*parts), 200, 120), "")
            << "frame " << frame << ", " << how;
      }
      EXPECT_GT(partial, 20) << how;
      // The ground stands still more than the frame does.
      if (kept) {
        EXPECT_GT(groundSmaller, 15) << how;
      }
    }
}

// A layer copied into every frame, drawn on again only in a place, has only
// the tiles over that place drawn again; drawn on anywhere else, or once too
// often in places, it is drawn again whole.
TEST_F(DamageImageTest, ALayerChangedInAPlaceHasOnlyThatPlaceDrawnAgain) {
  auto layer = testsupport::MakeNoiseImage(120, 80, 5);
  auto whole = testsupport::MakeImage(160, 96, 0u);
  auto parts = testsupport::MakeImage(160, 96, 0u);
  whole->SetImageMode(false, false);
  parts->SetImageMode(false, false);
  FrameDamage damage;
  Kiln::DrawRecord record;
  // The layer's tiles on the frame: it lies at (16, 8), its part from (8, 0) shown.
  const Rect onFrame(16, 8, 112, 80);
  auto frame = [&] {
    auto scene = [&](Kiln::Graphics& g) {
      g.SetColor(Color(30, 40, 50));
      g.FillRect(0, 0, 160, 96);
      g.DrawImage(layer.get(), 16, 8, Rect(8, 0, 112, 80));
    };
    {
      Kiln::Graphics g(whole.get());
      scene(g);
    }
    damage.Begin(160, 96);
    record.Begin();
    {
      DamageImage note(DamageImage::Pass::kNote, damage, *parts, &record);
      Kiln::Graphics g(&note);
      scene(g);
    }
    damage.Finish();
    EXPECT_TRUE(record.Replayable());
    record.Replay(damage, *parts);
    EXPECT_EQ(testsupport::DiffPixels(testsupport::PixelsOf(*whole), testsupport::PixelsOf(*parts), 160, 96), "");
    return damage.Rects();
  };
  // Draws on the layer within place, as a placed change or not.
  auto change = [&](const Rect& place, bool placed, uint32_t color) {
    std::optional<Kiln::Image::PlacedChangeScope> scope;
    if (placed) scope.emplace(*layer, place);
    Kiln::Graphics g(layer.get());
    g.ClipRect(place);
    g.SetColor(Color(color));
    g.FillRect(0, 0, 120, 80);
  };
  frame();
  ASSERT_TRUE(frame().empty());
  // The place (40, 20, 6, 6) lies at (48, 28) on the frame: rows 1 and 2 of
  // the tiles' column 3.
  change(Rect(40, 20, 6, 6), true, 0xFF102030);
  EXPECT_EQ(frame(), std::vector<Rect>{Rect(48, 16, 16, 32)});
  EXPECT_TRUE(frame().empty());
  // A place the frame does not show: nothing to draw.
  change(Rect(0, 0, 6, 6), true, 0xFF405060);
  EXPECT_TRUE(frame().empty());
  // Changed again in an earlier place, among others since: the earlier
  // change there is drawn over and no longer kept.
  change(Rect(40, 20, 6, 6), true, 0xFF708090);
  EXPECT_EQ(frame(), std::vector<Rect>{Rect(48, 16, 16, 32)});
  EXPECT_EQ(layer->ChangesSinceBase().size(), 2u);
  // Drawn on without a place: every tile the layer shows on.
  change(Rect(90, 60, 4, 4), false, 0xFFA0B0C0);
  EXPECT_EQ(frame(), std::vector<Rect>{Rect(16, 0, 112, 96)});
  EXPECT_TRUE(layer->ChangesSinceBase().empty());
  // The placed changes a layer keeps, and the one past them that makes it
  // whole again.
  const int most = static_cast<int>(Kiln::Image::kMostPlacedChanges);
  for (int i = 0; i < most; ++i) change(Rect(i, 70, 1, 1), true, 0xFF000000 | static_cast<uint32_t>(i));
  EXPECT_EQ(layer->ChangesSinceBase().size(), Kiln::Image::kMostPlacedChanges);
  // Shown from the layer's column 8 on, the frame's tiles from (16, 64).
  EXPECT_EQ(frame(), std::vector<Rect>{Rect(16, 64, (most + 8 + 15) / 16 * 16 - 16, 16)});
  change(Rect(most, 70, 1, 1), true, 0xFFFFFFFF);
  EXPECT_TRUE(layer->ChangesSinceBase().empty());
  EXPECT_EQ(layer->BaseId(), layer->ContentId());
  EXPECT_EQ(frame(), std::vector<Rect>{Rect(16, 0, 112, 96)});
  // A placed change that draws nothing changes nothing.
  const uint64_t id = layer->ContentId();
  { Kiln::Image::PlacedChangeScope nothing(*layer, Rect(1, 1, 2, 2)); }
  EXPECT_EQ(layer->ContentId(), id);
  EXPECT_TRUE(frame().empty());
}

// A record is replayed only while everything it draws from stands as it
// stood: a picture changed or any image gone since makes it unfit.
TEST_F(DamageImageTest, ARecordIsUnfitOnceAPictureItDrawsFromChangedOrAnImageWent) {
  auto picture = testsupport::MakeNoiseImage(10, 10, 3);
  auto screen = testsupport::MakeImage(64, 64, 0u);
  FrameDamage damage;
  Kiln::DrawRecord record;
  auto seen = [&](auto&& between) {
    damage.Begin(64, 64);
    record.Begin();
    DamageImage note(DamageImage::Pass::kNote, damage, *screen, &record);
    Kiln::Graphics(&note).DrawImage(picture.get(), 5, 5);
    between();
    return record.Replayable();
  };
  EXPECT_TRUE(seen([] {}));
  EXPECT_FALSE(seen([&] { picture->ContentChanged(); }));
  // An image made and let go without being drawn from is no source.
  EXPECT_TRUE(seen([] { testsupport::MakeImage(1, 1, 0u).reset(); }));
  EXPECT_FALSE(seen([&] {
    auto drawnFrom = testsupport::MakeImage(1, 1, 0u);
    Kiln::Graphics(screen.get()).DrawImage(drawnFrom.get(), 0, 0);
  }));
  EXPECT_TRUE(seen([] {}));
}

}  // namespace
