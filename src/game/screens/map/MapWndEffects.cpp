// The world map's effects and the drawing its scene asks for: building smoke
// over a restaurant that opens at this level, fireworks after an expert level,
// the cursor's sparkle, the restaurant pictures and the level path.
#include <cmath>

#include "game/data/ResourceBindings.h"
#include "game/level/LevelDoor.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/map/MapWnd.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ParticleEmitter.h"

namespace Kiln {

namespace {
constexpr float kPi = 3.14159265f;
// Ticks of a visit during which a new restaurant is being built.
constexpr int kBuildTicks = 200;
// Puffs run through tick 155 and the stronger bursts through tick 120, so the smoke is already out
// when DrawRestaurantPictures starts fading the picture in at tick 176. Moving one of these limits
// means checking that fade too.
constexpr int kBuildEffectTicks = 160;
constexpr int kBuildBurstTicks = 125;
constexpr int kFireworksTicks = 570;
// Both conditions must hold, so the first sparkle comes at tick 240, not 150, and the next at 360.
constexpr int kSparkleStart = 150, kSparklePeriod = 120;

// Gives 0 to n - 1. A zero or negative n gives 0, which avoids a modulo by zero.
int RandomBelow(int n) { return n > 0 ? std::rand() % n : 0; }
}  // namespace

// Copies nothing itself: the named template is handed to the level's effects as a model, and
// DrawPath renders the result. Without a level or a template the call quietly does nothing.
void MapWnd::SpawnEffect(const std::string& name, int x, int y, bool additive) {
  LevelDoor* level = Door();
  if (level == nullptr) return;
  const ParticleEmitter* model = mApp->Catalogues().EffectTemplate(name);
  if (model == nullptr) return;
  ParticleEmitter* emitter = level->Effects().SpawnEmitter(*model, static_cast<float>(x), static_cast<float>(y));
  if (emitter != nullptr) emitter->mAdditive = additive;
}

// On false, the spot is left untouched.
bool MapWnd::FireworksSpot(const std::vector<MapPicture>& pictures, int level, MapPoint* spot) {
  if (pictures.empty()) return false;
  const MapPicture* chosen = nullptr;
  if (level < pictures.front().mLevel) {
    chosen = &pictures.front();
    *spot = {chosen->mX, chosen->mY};
    return true;
  }
  // The last match in list order wins, so the list must ascend by level for this to be the nearest
  // earlier picture. With pictures at levels 1 and 11, level 11 picks the first and level 12 the
  // second; level 1 finds none.
  for (const MapPicture& picture : pictures) {
    if (picture.mLevel < level) chosen = &picture;
  }
  if (chosen == nullptr) return false;
  // The fourth place's pictures stand high on the map: its fireworks start lower.
  *spot = {chosen->mX, chosen->mPizzeria == 4 ? std::min(chosen->mY, 700) + 100 : chosen->mY};
  return true;
}

void MapWnd::UpdateMapEffects() {
  // Counted up before use, so a count starting at 0 gives 1 on the first pass.
  // DrawRestaurantPictures times its fade by the same counter.
  const int t = ++mViewTicks;
  const int level = PlayerLevel();
  bool building = false;
  for (const MapPicture& picture : mPictures) {
    if (picture.mLevel != level) continue;
    // Set before the filter below, so it holds on all ticks up to 199 and keeps the fireworks back
    // until 200.
    if (t < kBuildTicks) building = true;
    if (t >= kBuildEffectTicks || t % 5 != 0) continue;
    // Tick 5 is the first to pass the filter above, so the sound starts with the first puff.
    if (t == 5) mApp->PlaySample(SOUND_BUILD_RESTORAN);
    SpawnEffect("effects/fog1.psi", picture.mX + RandomBelow(120), picture.mY + RandomBelow(100), false);
    const int w = ImageWidth(picture.mImage.get()), h = ImageHeight(picture.mImage.get());
    const int bx = picture.mX + RandomBelow(40) + w / 4, by = picture.mY + RandomBelow(40) + h / 4;
    // The burst periods, 40 and 30, are multiples of 5. Another period would fire just on ticks it
    // shares with the filter above.
    if (t % 40 == 0 && t < kBuildBurstTicks) SpawnEffect("effects/map_build.psi", bx, by, false);
    if (t % 30 == 0 && t < kBuildBurstTicks) SpawnEffect("effects/drink_appear.psi", bx, by, true);
  }
  const PlayerProfile* player = mApp->CurrentPlayer();
  // Expert flags are indexed from 0, so the level before this one sits at level - 2: for level 5,
  // level 4 is at index 3. The range checks keep that index valid.
  const bool expertBefore = player != nullptr && level > 1 && level - 1 <= kNumLevels &&
                            player->mExpertLevels[static_cast<size_t>(level - 2)] == 1;
  MapPoint spot;
  if (expertBefore && t < kFireworksTicks && !building && !mShopViewRequested &&
      FireworksSpot(mPictures, level, &spot)) {
    // This block runs on many ticks; the flag keeps the sound to one play.
    if (!mFireworksSounded) {
      mApp->PlaySample(SOUND_EXPERT_FIRE_MAP);
      mFireworksSounded = true;
    }
    // Periods 67 and 83 first coincide at tick 5561, far past the fireworks' end, so the two
    // bursts never go off together.
    if (t % 67 == 0) SpawnEffect("effects/salut1.psi", spot.mX + RandomBelow(100), spot.mY - RandomBelow(100), true);
    if (t % 83 == 0) SpawnEffect("effects/salut1.psi", spot.mX + RandomBelow(100), spot.mY - RandomBelow(100), true);
    if (t % 180 == 0) AddExpertBadge(spot.mX + RandomBelow(100), spot.mY - RandomBelow(80));
  }
  if (t > kSparkleStart && t % kSparklePeriod == 0) {
    SpawnEffect("effects/map_cursor.psi", static_cast<int>(mCursorX), static_cast<int>(mCursorY), true);
  }
}

// ---- the scene's procedural drawing --------------------------------------------------------

void MapWnd::DrawProcedural(Graphics* g, const std::string& name) {
  g->SetColor(Color::White);
  if (name == "Povar") {
    DrawPath(g);
    return;
  }
  // The length is tested first, so reading the ninth character is in range. "Restoran3" passes 3
  // on; names that don't match draw nothing.
  if (name.size() == 9 && name.compare(0, 8, "Restoran") == 0 && name[8] >= '1' && name[8] <= '5') {
    DrawRestaurantPictures(g, name[8] - '0');
  }
}

void MapWnd::DrawRestaurantPictures(Graphics* g, int restaurant) {
  const int level = PlayerLevel();
  const int u = mApp->UpdateCount();
  for (const MapPicture& picture : mPictures) {
    Image* image = picture.mImage.get();
    if (image == nullptr) continue;
    // A passed picture is drawn for its own place, the place just before it and all later ones:
    // restaurant 2 draws those of places up to 3.
    if (level > picture.mLevel && restaurant + 1 >= picture.mPizzeria) {
      if (picture.mShown) g->DrawImage(image, picture.mX, picture.mY);
      continue;
    }
    if (level != picture.mLevel) continue;
    // The restaurant built at this level fades in once the building smoke rises.
    const int c = mViewTicks;
    if (c <= 175) continue;
    const bool fading = c < 275;
    if (fading) {
      g->SetColorizeImages(true);
      // Opacity climbs from 2 at tick 176 through 127 at 225 to 252 at 274. From 275 the picture
      // is drawn without colorizing.
      g->SetColor(Color(255, 255, 255, (c - 175) * 255 / 100));
    }
    if (picture.mXSin == 0 && picture.mYSin == 0) {
      g->DrawImage(image, picture.mX, picture.mY);
    } else {
      const float fu = static_cast<float>(u);
      // The sway follows the application's update count, not the visit's ticks. A full swing takes
      // 666 ticks across and 1000 down, with the picture's own values as reach in pixels.
      g->DrawImageF(image, static_cast<float>(picture.mX) + picture.mXSin * std::sin(fu * kPi / 333.0f),
                    static_cast<float>(picture.mY) + picture.mYSin * std::sin(fu * kPi / 500.0f));
    }
    if (fading) {
      g->SetColorizeImages(false);
      g->SetColor(Color::White);
    }
  }
}

void MapWnd::DrawPath(Graphics* g) {
  const PlayerProfile* player = mApp->CurrentPlayer();
  const int level = PlayerLevel();
  const int u = mApp->UpdateCount();
  // Capped at kNumLevels because the index also reads the expert flags.
  const int count = std::min(static_cast<int>(mPoints.size()), kNumLevels);
  auto expert = [player](int i) { return player != nullptr && player->mExpertLevels[static_cast<size_t>(i)] == 1; };
  g->SetColorizeImages(true);
  for (int i = 0; i < count; ++i) {
    const MapPoint& p = mPoints[static_cast<size_t>(i)];
    // A cycle lasts 500 ticks and each point runs 50 ahead of the one before, so a wave travels
    // along the path and repeats every ten points. Shadow opacity swings between 78 and 178.
    const float phase = static_cast<float>(u + 50 * i) / 250.0f * kPi;
    Image* shadow = i < level && expert(i) ? IMAGE_MAP_POINT_EXPERT_SHADOW : IMAGE_MAP_POINT_SHADOW;
    if (shadow == nullptr) continue;
    g->SetColor(Color(255, 255, 255, static_cast<int>(std::sin(phase) * 50.0f + 128.0f)));
    g->DrawImage(shadow, p.mX - shadow->GetWidth() / 2, p.mY + shadow->GetHeight() / 2);
  }
  g->SetColorizeImages(false);
  g->SetColor(Color::White);
  // A second pass, so that no shadow falls over a neighbouring point's picture.
  for (int i = 0; i < count; ++i) {
    const MapPoint& p = mPoints[static_cast<size_t>(i)];
    const float bob = 2.0f * std::sin(static_cast<float>(u + 50 * i) / 250.0f * kPi);
    Image* large = i < level ? (expert(i) ? IMAGE_MAP_POINT_EXPERT : IMAGE_MAP_POINT_COMPLETE) : IMAGE_MAP_POINT;
    Image* small =
        i < level ? (expert(i) ? IMAGE_MAP_POINT_EXPERT_MINI : IMAGE_MAP_POINT_COMPLETE_MINI) : IMAGE_MAP_POINT_MINI;
    Image* drawn = mApp->InlayLevelFlag(i) != 0 ? small : large;
    if (drawn == nullptr || large == nullptr) continue;
    // Placed by the large picture's size even when the small one is drawn, which is why both must
    // exist.
    g->DrawImageF(drawn, static_cast<float>(p.mX - large->GetWidth() / 2),
                  static_cast<float>(p.mY - large->GetHeight() / 2) + bob);
  }
  DrawFloatingItems(g, false);
  DrawFloatingItems(g, true);
  // Emitters started by SpawnEffect are drawn here, above the points and floating items but below
  // the cursor.
  if (LevelDoor* level = Door()) level->Effects().Render(g);
  if (Image* cursor = IMAGE_MAP_POINT_CURRENT) {
    g->DrawImage(cursor, static_cast<int>(mCursorX) - cursor->GetWidth() / 2,
                 static_cast<int>(mCursorY) - cursor->GetHeight() / 2);
  }
}

}  // namespace Kiln
