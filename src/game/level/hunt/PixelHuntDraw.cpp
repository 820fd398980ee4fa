// The hunt on screen: hidden objects, the frame, clock, hint button, money and
// the panel of persons with what they want. The panel also records where each
// person and wanted object stands, for the play to aim at.
#include <cmath>
#include <numbers>

#include "base/Common.h"
#include "game/comics/Comics.h"
#include "game/data/AlignedText.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/hunt/PixelHunt.h"
#include "graphics/Color.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/Transform.h"

namespace Kiln {

namespace {

constexpr const char* kStarEffect = "effects/star.psi";
// Indexed by slot. These are bottom edges, so persons of different heights stand on the same line:
// in slot 0 a picture 100 pixels high is drawn from y 16.
constexpr int kPersonBottom[PixelHunt::kSlots] = {116, 276, 437};
constexpr int kWantedPictureY[PixelHunt::kSlots] = {161, 320, 481};
constexpr int kWantedTextY[PixelHunt::kSlots] = {132, 290, 451};

int Width(Image* image) { return image ? image->GetWidth() : 0; }
int Height(Image* image) { return image ? image->GetHeight() : 0; }

void DrawAt(Graphics* g, Image* image, int x, int y) {
  if (image) g->DrawImage(image, x, y);
}

// The picture of an object not yet found, and its hint: the comet from the
// hint button, then the effects layer that carries the burst.
void DrawHidden(Graphics* g, PixelHuntLevel* level, PixelObject& object, PixelObjectImage& e) {
  Image* picture = e.mImage;
  // The picture must not be null; both callers check it. The transformed call takes the centre,
  // while the plain one takes the top left corner and so needs half the size subtracted: a 40 by
  // 30 picture centred at 100, 50 is drawn from 80, 35. The angle counts half turns, so 0.5 is a
  // quarter turn.
  if (e.mScale != 1.0 || e.mAngle != 0.0) {
    Transform transform;
    transform.Scale(static_cast<float>(e.mScale), static_cast<float>(e.mScale));
    transform.RotateRad(static_cast<float>(e.mAngle) * std::numbers::pi_v<float>);
    g->DrawImageTransformF(picture, transform, e.mX, e.mY);
  } else {
    g->DrawImage(picture, static_cast<int>(e.mX - static_cast<float>(picture->GetWidth() / 2)),
                 static_cast<int>(e.mY - static_cast<float>(picture->GetHeight() / 2)));
  }
  if (!object.mHinted || !level) return;
  const int t = object.mHintTicks;
  if (t <= 60) {
    // The comet runs in a straight line from the button at tick 0 to the object at tick 60. With a
    // button 60 pixels wide bx is 740, and for an object at x 140 tick 30 gives 740 - 600 * 30 /
    // 60 = 440. Each draw spawns one more star.
    const double bx = Width(IMAGE_BUTTON_HINT_ACTIVE) / 2 + 710;
    const double by = Height(IMAGE_BUTTON_HINT_ACTIVE) / 2 - 1;
    level->SpawnEffect(kStarEffect, static_cast<float>(static_cast<int>(bx - (bx - e.mX) * t / 60)),
                       static_cast<float>(static_cast<int>(by - (by - e.mY) * t / 60)));
  } else if (t <= 150) {
    level->RenderEffects(g);
  }
}

}  // namespace

void PixelHunt::DrawObject(Graphics* g, PixelObject& object) {
  PixelObjectImage* e = object.CurrentImage();
  // An object already drawn by DrawAttached is skipped here, or it would appear twice and lose its
  // place in the scene's drawing order.
  if (!e || !e->mImage || object.mDrawnByScene) return;
  if (!object.mFound) {
    DrawHidden(g, mLevel, object, *e);
    return;
  }
  // Ticks up to 50 are the pop, 51 to 149 the flight, and from 150 on nothing is drawn.
  const int d = object.mFindTicks;
  if (d <= 50) {
    // The pop grows from the placed scale halfway to 1.5 over 50 ticks.
    if (!object.mImage) return;
    const float s = static_cast<float>(e->mScale);
    // From a placed scale of 1.0, tick 50 gives 1.0 + 0.5 * 50 / 100 = 1.25. The pop uses the
    // object's main picture without its turn, even if the entry has a picture of its own.
    const float scale = s - (s - 1.5f) * static_cast<float>(d) / 100.0f;
    Transform transform;
    transform.Scale(scale, scale);
    g->DrawImageTransformF(object.mImage.get(), transform, e->mX, e->mY);
  } else if (d <= 149) {
    // Worked out from the start point each time, so the path does not depend on how often the
    // screen is drawn. From x 200 to 736, tick 100 gives 200 + 50 * 536 / 100 = 468. No picture is
    // drawn in flight, only the trail of stars, which stops within 30 pixels of the target.
    e->mX = static_cast<float>(object.mStartX - (d - 50) * (object.mStartX - object.mTargetX) / 100);
    e->mY = static_cast<float>(object.mStartY - (d - 50) * (object.mStartY - object.mTargetY) / 100);
    const double distance =
        std::hypot(e->mX - static_cast<float>(object.mTargetX), e->mY - static_cast<float>(object.mTargetY));
    if (mApp && mLevel && mApp->HasEffect(kStarEffect) && distance > 30.0)
      mLevel->SpawnEffect(kStarEffect, e->mX, e->mY);
  }
}

void PixelHunt::DrawAttached(Graphics* g, ComicsImage* node) {
  auto& list = node->mPixelObjects;
  for (size_t i = 0; i < list.size();) {
    PixelObject& object = *list[i];
    // Once found, the object leaves the scene's list and its flag is cleared, so that DrawObject
    // takes over the pop and the flight. The index stays put after an erase because the next
    // object has moved into this place.
    if (object.mFound) {
      object.mDrawnByScene = false;
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (PixelObjectImage* e = object.CurrentImage(); e && e->mImage) DrawHidden(g, mLevel, object, *e);
    object.mDrawnByScene = true;
    ++i;
  }
}

std::string PixelHunt::ClockText(int seconds) {
  return StrFormat("%d", seconds / 60) + (seconds % 60 >= 10 ? ":" : ":0") + StrFormat("%d", seconds % 60);
}

void PixelHunt::Draw(Graphics* g) {
  // Hidden objects come before the frame and the panel so that those cover them; found ones are
  // left for the last loop so that they fly above everything else.
  for (GroupObject& group : mGroups) {
    for (auto& object : group.mObjects) {
      if (object->mFound) continue;
      DrawObject(g, *object);
      g->SetColor(Color::Black);
    }
  }
  DrawAt(g, IMAGE_RIGHT_PANEL, 672, 0);
  DrawAt(g, IMAGE_TOP_LINE, 4, 0);
  DrawAt(g, IMAGE_LEFT_LINE, 0, 0);
  DrawAt(g, IMAGE_BOTTOM_LINE, 4, 596);

  DrawAlignedText(g, FONT_DEFAULT, ClockText(mLevel ? mLevel->TimeLeft() : 0), 736, 68, Color::White, 0);

  if (mHintReady) {
    DrawAt(g, IMAGE_BUTTON_HINT_ACTIVE, 711, -1);
  } else if (IMAGE_BUTTON_HINT_ACTIVE && IMAGE_BUTTON_HINT_DISABLE) {
    // The disabled picture covers the top in proportion to the recharge left;
    // the active one fills up from the bottom.
    const float f = static_cast<float>(Height(IMAGE_BUTTON_HINT_DISABLE) * mHintRecharge) / 3000.0f;
    const float ha = static_cast<float>(Height(IMAGE_BUTTON_HINT_ACTIVE));
    g->SetClipRect(711, -1, Width(IMAGE_BUTTON_HINT_DISABLE), static_cast<int>(f));
    g->DrawImageF(IMAGE_BUTTON_HINT_DISABLE, 711.0f, -1.0f);
    g->ClearClipRect();
    g->SetClipRect(711, static_cast<int>(f - 1.0f), Width(IMAGE_BUTTON_HINT_ACTIVE), static_cast<int>(ha - f));
    g->DrawImageF(IMAGE_BUTTON_HINT_ACTIVE, 711.0f, -1.0f);
    g->ClearClipRect();
  }

  PlayerProfile* player = mApp ? mApp->CurrentPlayer() : nullptr;
  if (player) {
    const std::string money = StrFormat("%d", player->mMoney);
    const int tw = FONT_DEFAULT_BLUE ? FONT_DEFAULT_BLUE->StringWidth(money) : 0;
    const int cw = Width(IMAGE_COIN_SMALL);
    const int ch = Height(IMAGE_COIN_SMALL);
    // Centres the amount and the coin as one: with text 40 wide and a coin of 20, half is 30, the
    // text starts at 302 and the coin at 346, leaving a gap of 4.
    const int half = (tw + cw) / 2;
    DrawAlignedText(g, FONT_DEFAULT_BLUE, money, 332 - half, 9 + ch - ch / 2, Color::White, -1);
    DrawAt(g, IMAGE_COIN_SMALL, 336 + tw - half, 13 - ch / 2);
  }

  if (mPersonList) mPersonList->Draw(g);

  for (GroupObject& group : mGroups) {
    for (auto& object : group.mObjects) {
      if (object->mFound) DrawObject(g, *object);
    }
  }
}

void PixelHunt::PersonList::Place() {
  for (auto& person : mPersons) {
    const bool onPanel = person->mSlot >= 0 && person->mSlot < kSlots;
    if (onPanel) {
      // A person without a picture keeps the old position but still counts as shown.
      if (Image* picture = person->mImage.get()) {
        person->mX = 736 - picture->GetWidth() / 2;
        person->mY = kPersonBottom[person->mSlot] - picture->GetHeight();
      }
    }
    person->mShown = onPanel;
  }
  if (!mContour && !mLanguage) return;
  // Contour wins if both modes are on: persons get either pictures or texts, not both.
  for (auto& person : mPersons) person->PlaceWanted(mContour, !mContour);
}

void PixelHunt::PersonList::Draw(Graphics* g) {
  // Placing first keeps what is drawn in step with the positions clicks are matched against.
  Place();
  for (auto& person : mPersons) {
    if (person->mWanted.empty()) {
      // Leaving: fades out over its leave ticks.
      g->SetColor(Color(255, 255, 255, 255 - person->mLeaveTicks * 255 / kLeaveTicks));
      g->SetColorizeImages(true);
    }
    if (person->mShown) {
      if (Image* picture = person->mImage.get()) g->DrawImage(picture, person->mX, person->mY);
    }
    g->SetColorizeImages(false);
  }
  if (!mContour && !mLanguage) return;
  for (auto& person : mPersons) {
    if (person->mShown) person->DrawWanted(g, mContour, !mContour);
  }
}

void PixelHunt::HuntPerson::PlaceWanted(bool pictures, bool texts) {
  if (mSlot < 0 || mSlot >= kSlots) return;
  // In picture mode only the first wanted object is shown and gets a place; those behind it keep
  // their old position.
  if (pictures && !mWanted.empty() && mWanted[0]->mPresent && mWanted[0]->mImage) {
    mWanted[0]->mStartX = 735;
    mWanted[0]->mStartY = kWantedPictureY[mSlot];
  }
  if (!texts) return;
  for (size_t k = 0; k < mWanted.size() && k < 3; ++k) {
    PixelObject& wanted = *mWanted[k];
    if (!wanted.mPresent) continue;
    wanted.mStartX = 770;
    // The aim point lies 15 pixels below the top of the object's text line: the third line in slot
    // 1 is drawn from y 340 and aimed at y 355. DrawWanted uses the same line step of 25, so the
    // two must change together.
    wanted.mStartY = kWantedTextY[mSlot] + 25 * static_cast<int>(k) + 15;
  }
}

void PixelHunt::HuntPerson::DrawWanted(Graphics* g, bool pictures, bool texts) {
  if (mSlot < 0 || mSlot >= kSlots) return;
  if (pictures) {
    if (mWanted.empty() || !mWanted[0]->mPresent || !mWanted[0]->mImage) return;
    PixelObject& wanted = *mWanted[0];
    const int y = kWantedPictureY[mSlot];
    g->DrawImage(wanted.mImage.get(), 735 - wanted.mImage->GetWidth() / 2, y - wanted.mImage->GetHeight() / 2);
  }
  if (!texts) return;
  for (size_t k = 0; k < mWanted.size() && k < 3; ++k) {
    PixelObject& wanted = *mWanted[k];
    if (!wanted.mPresent) continue;
    const int y = kWantedTextY[mSlot] + 25 * static_cast<int>(k);
    g->SetFont(FONT_SIMPLE);
    g->SetColor(Color::White);
    if (mApp) mApp->DrawWrappedText(g, 676, y, 120, 25, wanted.mLanguageText, 12, 0);
  }
}

}  // namespace Kiln
