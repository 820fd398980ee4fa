// The world map at several stages of a game, on the generated data: a new
// restaurant going up, fireworks after an expert level, every level won, and a
// restaurant view with its signs open; every restaurant's name board in sight
// through the clouds, building smoke and fireworks; and the level to play shown
// as not yet won, on the way from a won level and after a lost one. Keeps the
// pictures in the gallery.
#include "MapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/comics/Comics.h"
#include "game/data/ResourceBindings.h"
#include "game/program/GameApp.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/results/GameOverWnd.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "support/GameHarness.h"
#include "support/LevelRooms.h"
#include "support/MapWndTestAccess.h"
#include "widgets/ButtonWidget.h"

namespace {

class MapViewsTest : public maptest::MapHarness {
 protected:
  void SetUp() override {
    // Pictures of the generated set; a sanitizer build has no use for them.
    if (maptest::kSanitized) GTEST_SKIP() << "gallery pictures are made by the plain build";
    if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(ClickThroughToTitle("Ann"));
  }
  Kiln::MapWnd& Map() { return *App().mMapWnd; }
  void ShowAt(int level, bool expertBefore, bool toEnding = true) {
    Kiln::PlayerProfile& player = *App().CurrentPlayer();
    player.ResetProgress();
    for (int n = 1; n < level && n <= Kiln::kNumLevels; ++n) {
      App().mRoster.StoreLevelResult(n, 10, {500, 800, 600});
      player.mExpertLevels[static_cast<size_t>(n - 1)] = expertBefore && n == level - 1;
    }
    player.mLevel = level;
    App().ShowMap(toEnding);
    ASSERT_TRUE(WaitForScreen(&Map(), 400));
  }
  void SkipLevelScene() {
    if (App().mMapComicsFile.empty()) return;
    // As if the scene had been watched: the map as it is without one.
    App().mMapComicsFile.clear();
    Map().ReleaseLevelScene();
    Kiln::MapWndTestAccess::SetLevelScenePending(Map(), false);
    Map().ScrollToLevel();
    Map().SetPlayCaption(App().GetText(39));
  }

  // The frame as the ground and the restaurants alone draw it: the clouds,
  // gulls, points, cursor, floating items and effects of the scene left out.
  platform::CapturedFrame GroundAndRestaurantsOnly() {
    std::vector<std::pair<Kiln::ComicsImage*, std::string>> hidden;
    for (Kiln::ComicsImage* node : Kiln::MapWndTestAccess::WorldScene(Map())->mImages) {
      const bool restaurants = node->mProceduralName.rfind("Restoran", 0) == 0;
      if (node->mName == "world" || restaurants || !node->mVisible) continue;
      hidden.push_back({node, node->mProceduralName});
      node->mVisible = false;
      node->mProceduralName.clear();
    }
    const platform::CapturedFrame frame = PresentFrame();
    for (auto& [node, procedural] : hidden) {
      node->mVisible = true;
      node->mProceduralName = procedural;
    }
    return frame;
  }
  // The share of a restaurant's name board that two frames show alike. The
  // board stands 24 to 58 pixels above the picture's foot; a picture built at
  // this level drifts up to 6 pixels across and 4 up and down round its place,
  // so only the points that it covers wherever it drifts are compared.
  static double NameBoardAlike(const platform::CapturedFrame& a, const platform::CapturedFrame& b,
                               const Kiln::MapPicture& picture) {
    auto* pixels = dynamic_cast<Kiln::MemoryImage*>(picture.mImage.get());
    if (pixels == nullptr) return 0;
    std::vector<uint32_t> scratch;
    const uint32_t* p = pixels->GetPixelsForReading(scratch);
    const int w = pixels->GetWidth(), h = pixels->GetHeight();
    auto opaque = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && (p[y * w + x] >> 24) == 0xFF; };
    auto coveredWhereverItDrifts = [&](int x, int y) {
      for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -6; dx <= 6; ++dx) {
          if (!opaque(x + dx, y + dy)) return false;
        }
      }
      return true;
    };
    constexpr int kFromFoot = 58, kToFoot = 24;
    int alike = 0, all = 0;
    for (int y = h - kFromFoot; y < h - kToFoot; ++y) {
      for (int x = 0; x < w; ++x) {
        const int fx = picture.mX + x, fy = picture.mY + y;
        if (!coveredWhereverItDrifts(x, y) || fx < 0 || fy < 0 || fx >= a.size.width || fy >= a.size.height) continue;
        ++all;
        const uint32_t s = a.RgbAt(fx, fy), t = b.RgbAt(fx, fy);
        bool same = true;
        for (int shift : {0, 8, 16}) {
          same = same && std::abs(static_cast<int>((s >> shift) & 0xFF) - static_cast<int>((t >> shift) & 0xFF)) <= 24;
        }
        alike += same ? 1 : 0;
      }
    }
    return all > 0 ? static_cast<double>(alike) / all : 0;
  }
  // The pictures drawn whole at this moment of the visit: those of earlier
  // levels that show, and the one built at this level once it has faded in.
  std::vector<const Kiln::MapPicture*> WholePictures() {
    constexpr int kFadedIn = 275;
    std::vector<const Kiln::MapPicture*> whole;
    const int level = App().ProfileLevel();
    for (const Kiln::MapPicture& picture : Map().Pictures()) {
      if (picture.mImage == nullptr) continue;
      if ((level > picture.mLevel && picture.mShown) || (level == picture.mLevel && Map().ViewTicks() >= kFadedIn)) {
        whole.push_back(&picture);
      }
    }
    return whole;
  }
  // The current level's point: its near-white pixels within 9 pixels of the
  // middle (the point bobs 2 pixels), where a won day's tick would show,
  // through the cursor's ring or beside the cursor gliding there. The cursor's
  // own pixels and its sparkle are left out.
  int WhiteInTheMiddle(const Kiln::MapPoint& point) {
    Kiln::ParticleManager& effects = testsupport::LevelRooms(App()).Run().mEffects;
    const int live = effects.mNumEmitters;
    effects.mNumEmitters = 0;
    const platform::CapturedFrame frame = PresentFrame();
    effects.mNumEmitters = live;
    auto* cursor = dynamic_cast<Kiln::MemoryImage*>(Kiln::IMAGE_MAP_POINT_CURRENT);
    std::vector<uint32_t> scratch;
    const uint32_t* ring = cursor != nullptr ? cursor->GetPixelsForReading(scratch) : nullptr;
    const int cw = cursor != nullptr ? cursor->GetWidth() : 0, ch = cursor != nullptr ? cursor->GetHeight() : 0;
    const int cursorLeft = static_cast<int>(Map().CursorX()) - cw / 2;
    const int cursorTop = static_cast<int>(Map().CursorY()) - ch / 2;
    auto underCursor = [&](int x, int y) {
      const int cx = x - cursorLeft, cy = y - cursorTop;
      return ring != nullptr && cx >= 0 && cy >= 0 && cx < cw && cy < ch && (ring[cy * cw + cx] >> 24) != 0;
    };
    constexpr int kRadius = 9, kWhite = 240;
    int white = 0;
    for (int dy = -kRadius; dy <= kRadius; ++dy) {
      for (int dx = -kRadius; dx <= kRadius; ++dx) {
        const int x = point.mX + dx, y = point.mY + dy;
        if (dx * dx + dy * dy > kRadius * kRadius || underCursor(x, y)) continue;
        const uint32_t p = frame.RgbAt(Map().mX + x, Map().mY + y);
        white += ((p >> 16) & 0xFF) >= kWhite && ((p >> 8) & 0xFF) >= kWhite && (p & 0xFF) >= kWhite ? 1 : 0;
      }
    }
    return white;
  }
  // From the map's appearance through the cursor's glide and well after it.
  void ExpectNoTickOnTheLevelToPlay(const std::string& when) {
    const Kiln::MapPoint point = Kiln::PointOfLevel(Map().mPoints, App().ProfileLevel());
    int ticked = 0, first = -1;
    for (int step = 0; step < 40; ++step) {
      if (WhiteInTheMiddle(point) > 0) {
        if (ticked++ == 0) first = Map().ViewTicks();
      }
      ASSERT_TRUE(RunUpdates(10));
    }
    EXPECT_EQ(ticked, 0) << when << ": the point of level " << App().ProfileLevel() << " shows a white tick in "
                         << ticked << " of 40 frames, the first " << first << " updates into the visit";
  }
};

TEST_F(MapViewsTest, ARestaurantGoesUpAtItsFirstLevel) {
  // The first picture of the second place.
  const auto& pictures = Map().Pictures();
  auto second = std::find_if(pictures.begin(), pictures.end(), [](const auto& p) { return p.mPizzeria == 2; });
  ASSERT_NE(second, pictures.end());
  const int opening = second->mLevel;
  ShowAt(opening, false);
  SkipLevelScene();
  ASSERT_TRUE(RunUntil([&] { return Map().ViewTicks() >= 230; }, 400));
  EXPECT_TRUE(second->mShown);
  EXPECT_TRUE(SaveFrame("map/10-restaurant-going-up"));
}

TEST_F(MapViewsTest, FireworksAfterAnExpertLevel) {
  ShowAt(9, true);
  SkipLevelScene();
  ASSERT_TRUE(RunUntil([&] { return Map().ViewTicks() >= 200; }, 400));
  EXPECT_TRUE(Map().FireworksSounded());
  EXPECT_TRUE(SaveFrame("map/11-expert-fireworks"));
}

TEST_F(MapViewsTest, EveryLevelWonBackFromAReplay) {
  ShowAt(71, false, false);
  EXPECT_FALSE(Map().mPlayButton->mVisible);
  EXPECT_FLOAT_EQ(Map().CursorX(), static_cast<float>(Kiln::PointOfLevel(Map().mPoints, 60).mX));
  EXPECT_TRUE(SaveFrame("map/12-all-levels-won"));
}

TEST_F(MapViewsTest, RestaurantViewWithItsSignsOpen) {
  ShowAt(25, false);
  SkipLevelScene();
  Map().ButtonReleased(Kiln::MapWnd::kPlayButtonId);
  ASSERT_TRUE(WaitForScreen(&Map(), 400));
  ASSERT_FALSE(Map().WorldView());
  ASSERT_TRUE(RunUpdates(200));
  EXPECT_EQ(Map().ProductAlpha(), 255);
  EXPECT_TRUE(SaveFrame("map/13-restaurant-view-level25"));
}

// However the visit goes (a cloud drifting by, a restaurant going up, fireworks
// after an expert day, over the first restaurant and over the fourth, whose
// fireworks start lower), every restaurant drawn whole shows its name board
// on the frame as the ground and restaurants alone draw it.
TEST_F(MapViewsTest, EveryRestaurantsNameBoardStaysInSightThroughTheVisit) {
  const struct {
    int level;
    bool expertBefore;
    const char* what;
  } visits[] = {
      {2, false, "clouds over the first restaurant"},     {8, false, "the first restaurant grows"},
      {9, true, "fireworks over the first restaurant"},   {43, false, "the fourth restaurant goes up"},
      {44, true, "fireworks over the fourth restaurant"},
  };
  constexpr int kVisit = 900, kStep = 10, kPictured = 300;
  for (const auto& visit : visits) {
    ShowAt(visit.level, visit.expertBefore);
    SkipLevelScene();
    // The first visit's help note, which the player would have closed by now.
    if (Map().HelpScene() != nullptr) Map().ButtonReleased(Kiln::MapWnd::kCloseHelpButtonId);
    double worst = 1;
    int worstTick = 0;
    for (int t = 0; t < kVisit; t += kStep) {
      const std::vector<const Kiln::MapPicture*> whole = WholePictures();
      if (!whole.empty()) {
        const platform::CapturedFrame frame = PresentFrame(), plain = GroundAndRestaurantsOnly();
        for (const Kiln::MapPicture* picture : whole) {
          const double share = NameBoardAlike(frame, plain, *picture);
          if (share < worst) {
            worst = share;
            worstTick = Map().ViewTicks();
          }
        }
      }
      // For the gallery: a moment of the visit with its clouds and effects under
      // way (at level 2, the cloud drifting past the first restaurant).
      if (t == kPictured) {
        char name[64];
        std::snprintf(name, sizeof name, "map/14-name-boards-level-%02d", visit.level);
        EXPECT_TRUE(SaveFrame(name));
      }
      ASSERT_TRUE(RunUpdates(kStep));
    }
    EXPECT_GT(worst, 0.98) << visit.what << " (level " << visit.level << "): a name board shows only "
                           << static_cast<int>(worst * 100) << "% of itself " << worstTick << " updates into the visit";
  }
}

// The map draws the level to play with the reached point under the cursor's
// ring: after level 43 is won and after level 44 is lost, the point of level 44
// shows no white tick of a won day, while the cursor glides to it and after.
TEST_F(MapViewsTest, TheLevelToPlayShowsNoTickOfAWonDay) {
  ShowAt(44, false);
  SkipLevelScene();
  ExpectNoTickOnTheLevelToPlay("after level 43");
  EXPECT_TRUE(SaveFrame("map/15-after-level-43"));

  // Into the level, lost, and back to the map through the failed window.
  Map().ButtonReleased(Kiln::MapWnd::kPlayButtonId);
  ASSERT_TRUE(WaitForScreen(&Map(), 400));
  ASSERT_FALSE(Map().WorldView());
  Map().ButtonReleased(Kiln::MapWnd::kPlayButtonId);
  ASSERT_TRUE(WaitForScreen(App().mBoardInterface.get(), 400));
  auto* failed = new Kiln::GameOverWnd(&App(), *App().mBoard, Map());
  const int w = Kiln::IMAGE_GAME_OVER_WND->GetWidth(), h = Kiln::IMAGE_GAME_OVER_WND->GetHeight();
  failed->Resize(400 - w / 2, 600 - h / 2, w, h);
  App().AddDialog(Kiln::DIALOG_LEVEL_FAILED, failed);
  ASSERT_TRUE(RunUpdates(80));
  const Kiln::ButtonWidget& toMap = *failed->mMapButton;
  Click(failed->mX + toMap.mX + toMap.mWidth / 2, failed->mY + toMap.mY + toMap.mHeight / 2);
  ASSERT_TRUE(WaitForScreen(&Map(), 400));
  ASSERT_EQ(App().ProfileLevel(), 44);
  ASSERT_TRUE(Map().WorldView());
  ExpectNoTickOnTheLevelToPlay("after losing level 44");
  EXPECT_TRUE(SaveFrame("map/16-after-a-loss"));
}

}  // namespace
