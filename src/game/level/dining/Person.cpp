/*
 * Steps a customer's animation one tick at a time and draws its current frame, with a shake and
 * red tint for anger and a green tint for a coffee target. Frames and pictures belong to the
 * PersonAnime set that mType selects through the room; the person keeps only its place in that
 * set. UpdateAnime moves that place and the anger count, and Draw turns both into a picture
 * without changing them. Without a set nothing is drawn and SetAnime has no effect.
 */
#include "game/level/dining/Person.h"

#include <cmath>

#include "game/level/LevelHost.h"
#include "game/level/LevelRun.h"
#include "game/level/RunCatalogues.h"
#include "game/level/dining/DiningRoom.h"
#include "game/level/dining/PersonAnime.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/Transform.h"

namespace Kiln {

// The rise and the fade mirror each other in value: 25 ticks give 25 * 130 / 50 = 65, and 150
// ticks give 0.5 * 130 = 65.
int AngerTintAlpha(int ticks) {
  if (ticks < 0) return 0;
  if (ticks < 50) return ticks * 130 / 50;
  if (ticks < 100) return 130;
  const float fading = 1.0f - static_cast<float>(ticks - 100) / 100.0f;
  // Past the end of the anger the tint stays off rather than turning negative.
  return fading > 0.0f ? static_cast<int>(fading * 130.0f) : 0;
}

const PersonAnime* Person::Anime() const {
  if (mRoom == nullptr || mType < 0 || mType >= static_cast<int>(mRoom->mContext.Catalogues().mPersonAnimes.size()))
    return nullptr;
  return mRoom->mContext.Catalogues().mPersonAnimes[static_cast<size_t>(mType)].get();
}

Image* Person::FrameImage() const {
  const PersonAnime* set = Anime();
  if (set == nullptr) return nullptr;
  const PersonAnime::State* state = set->FindState(mAnime, mFrame);
  return state == nullptr ? nullptr : set->StateImage(*state);
}

bool Person::EditorMode() const { return mRoom != nullptr && mRoom->mRun.mEditorMode != 0; }

bool Person::Shaken() const { return mAngry && !EditorMode(); }

void Person::UpdateAnime() {
  ++mFrameTicks;
  const PersonAnime* set = Anime();
  const PersonAnime::State* state = set == nullptr ? nullptr : set->FindState(mAnime, mFrame);
  // A frame the set lacks (an animation without frames) lasts one tick.
  const int time = state == nullptr ? 0 : state->mTime;
  // The count goes up before the test, so a time of 3 keeps a frame for three ticks, and a time of
  // 0 or 1 for one.
  if (mFrameTicks >= time) {
    ++mFrame;
    mFrameTicks = 0;
    // The end of an animation shows as a failed lookup of the next frame. In the editor mAnime
    // stays, so resetting mFrame alone makes it loop.
    if (set == nullptr || set->FindState(mAnime, mFrame) == nullptr) {
      mFrame = 0;
      if (!EditorMode()) SetAnime(PersonAnime::kIdleAnime);
    }
  }
  // The angry animation may fall back to idle long before the anger is over, so mAngry keeps the
  // count running. The flag drops on the tick after kAngerTicks, when the tint has already faded
  // to 0.
  if (mAnime == PersonAnime::kAngryAnime || mAngry) {
    if (++mAngryTicks > kAngerTicks) {
      mAngry = false;
      mAngryTicks = 0;
    }
  }
  if (mLeaving && mLeaveTicks > 0) --mLeaveTicks;
}

void Person::SetAnime(int n) {
  const PersonAnime* set = Anime();
  if (set == nullptr || n < 0 || n >= static_cast<int>(set->mAnimes.size())) return;
  mAnime = n;
  mFrame = 0;
  if (n == PersonAnime::kAngryAnime) mAngry = true;
}

// The box includes its left and top edges but not its right and bottom ones. In editor mode 1 mX
// is ignored and the person is hit anywhere across the column, at its own height.
bool Person::HitTest(int x, int y) const {
  if (mLeaving) return false;
  if (y < mY || y >= mY + kBoxHeight) return false;
  if (mRoom != nullptr && mRoom->mRun.mEditorMode == 1) return x >= 0 && x < kEditorColumnWidth;
  return x >= mX && x < mX + kBoxWidth;
}

bool Person::IsCoffeeTarget(bool coffeeCarried) const {
  if (mRoom == nullptr || !coffeeCarried) return false;
  const GroupChair* table = mRoom->mHoveredTable;
  if (table == nullptr || !table->mHovered) return false;
  if (mTableIndex < 0 || mTableIndex >= static_cast<int>(mRoom->mTables.size())) return false;
  return mRoom->mTables[static_cast<size_t>(mTableIndex)].get() == table;
}

void Person::DrawPlain(Graphics* g, Image* image, int x, int y) const {
  if (mFlipped) {
    Transform mirror;
    mirror.Scale(-1.0f, 1.0f);
    g->DrawImageTransform(image, mirror, static_cast<float>(x), static_cast<float>(y));
  } else {
    g->DrawImage(image, x - image->GetWidth() / 2, y - image->GetHeight() / 2);
  }
}

void Person::Draw(Graphics* g, bool coffeeCarried) const {
  const PersonAnime* set = Anime();
  if (set == nullptr) return;
  const PersonAnime::State* state = set->FindState(mAnime, mFrame);
  Image* image = state == nullptr ? nullptr : set->StateImage(*state);
  if (image == nullptr) return;
  const int x = mX + set->mShiftX + state->mShiftX;
  const int y = mY + set->mShiftY + state->mShiftY;
  const int w = image->GetWidth();
  const int h = image->GetHeight();
  const bool shaken = Shaken();
  float dx = 0.0f, dy = 0.0f;
  if (shaken) {
    // A shake of at most one pixel, timed on the application's update count.
    constexpr float kPi = 3.14159265358979f;
    // mRoom needs no check here, since Anime found a set through it. The sines repeat every 14 and
    // 26 updates, so the combined path repeats only after 182.
    const double u = mRoom->mContext.mApp != nullptr ? mRoom->mContext.mApp->UpdateCount() : 0;
    dx = std::sin(static_cast<float>(u * kPi / 7.0));
    dy = std::sin(static_cast<float>(u * kPi / 13.0));
  }
  if (!mFlipped) {
    if (shaken) {
      g->DrawImageF(image, static_cast<float>(x - w / 2) + dx, static_cast<float>(y - h / 2) - dy);
    } else if (mRoom != nullptr && mRoom->mRun.mEditorMode == 1) {
      // With a 100 by 200 picture the corner is at x - 25, y + 50 here, against x - 50, y - 100 in
      // the normal case below.
      g->DrawImage(image, x - w / 4, y + h / 4);
    } else {
      g->DrawImage(image, x - w / 2, y - h / 2);
    }
  } else {
    Transform mirror;
    mirror.Scale(-1.0f, 1.0f);
    if (shaken) {
      g->DrawImageTransformF(image, mirror, static_cast<float>(x) + dx, static_cast<float>(y) - dy);
    } else {
      g->DrawImageTransform(image, mirror, static_cast<float>(x), static_cast<float>(y));
    }
  }
  // Draws the picture again in a colour over the first one, at the unshaken place. White and no
  // colorizing are set afterwards so that the tint does not spill into later drawing.
  auto overlay = [&](const Color& color) {
    g->SetColor(color);
    g->SetColorizeImages(true);
    DrawPlain(g, image, x, y);
    g->SetColor(Color::White);
    g->SetColorizeImages(false);
  };
  if (shaken) overlay(Color(255, 0, 0, AngerTintAlpha(mAngryTicks)));
  if (IsCoffeeTarget(coffeeCarried)) overlay(Color(0, 255, 0, 90));
}

}  // namespace Kiln
