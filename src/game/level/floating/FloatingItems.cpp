/*
 * Moves, ages and draws short-lived pictures and text lines, one tick at a time. StepFloatingItems
 * updates each item, removes the dead ones and reports them to its caller; Update picks one motion
 * rule, then runs the fade, the trail and the cel step. Age, life and alpha are shared state: the
 * path and the wobble take their progress from age over life, while the fade changes the alpha
 * that the plain and wobble drawing use. A pulsing item bypasses all that and is drawn from its
 * age alone.
 */
#include "game/level/floating/FloatingItems.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/level/LevelContext.h"
#include "game/level/LevelHost.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/ParticleManager.h"
#include "graphics/Transform.h"

namespace Kiln {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kPulseGrowTicks = 50;
constexpr int kPulseShakeEnd = 100;
constexpr float kRiseDriftTop = -80.0f;
constexpr float kFallDriftBottom = 600.0f;
constexpr int kRiseDriftFadeStep = 10;

int Width(const Image* image) { return image ? image->GetWidth() : 0; }
int Height(const Image* image) { return image ? image->GetHeight() : 0; }
// At least 1, even without a picture or with zero columns or rows, so the cel step can use it as a
// divisor.
int Cels(const Image* image) { return image ? std::max(image->mNumCols, 1) * std::max(image->mNumRows, 1) : 1; }

// A drift reverses its acceleration once the velocity passes its limit in the
// direction it is accelerating.
void TurnAtLimit(float velocity, float limit, float& acceleration) {
  // The acceleration's sign is tested too, so that a velocity still past the limit on the next
  // tick does not flip it back. A limit of 0 never turns anything.
  if ((limit > 0 && velocity > limit && acceleration > 0) || (limit < 0 && velocity < limit && acceleration < 0)) {
    acceleration = -acceleration;
  }
}

}  // namespace

FloatingItem::FloatingItem(LevelContext* context, Image* image, float x, float y, float velX, float velY, int life)
    : mContext(context), mX(x), mY(y), mVelX(velX), mVelY(velY), mLife(life), mImage(image) {}

void FloatingItem::SetText(const std::string& text, Font* font, const Color& color) {
  mText = text;
  mFont = font;
  mTextColor = color;
  mHasText = true;
}

// Restarts the age, because the path's progress is age divided by life; the fade then runs on the
// same duration.
void FloatingItem::SetMotion(int startX, int startY, int endX, int endY, int arc, int duration) {
  mPathStartX = startX;
  mPathStartY = startY;
  mPathEndX = endX;
  mPathEndY = endY;
  mPathArc = arc;
  mAge = 0;
  mLife = duration;
  mOnPath = true;
}

int FloatingItem::UpdateCount() const { return mContext && mContext->mApp ? mContext->mApp->UpdateCount() : 0; }

// --- Update ----------------------------------------------------------------------

void FloatingItem::Update() {
  // The delay holds back everything, age included, so an item's life starts only when the delay
  // has run out.
  if (mDelay > 0) {
    --mDelay;
    return;
  }
  if (mPulse) {
    if (++mAge >= kPulseTicks) mDead = true;
    return;
  }
  if (mOnPath) {
    StepPath();
  } else if (mRiseDrift) {
    StepRiseDrift();
  } else if (mFallDrift) {
    StepFallDrift();
  } else {
    StepLinear();
  }
  // Ageing follows the motion, so a path's first step is taken at age 0, exactly on its start
  // point, and the trail's first test sees age 1.
  Age();
  EmitTrail();
  StepFrame();
}

void FloatingItem::StepPath() {
  // A path without duration has nowhere to go: it ends where it was sent.
  if (mLife <= 0) {
    // Returning here also keeps the divisions by life below from dividing by zero.
    mX = static_cast<float>(mPathEndX);
    mY = static_cast<float>(mPathEndY);
    mDead = true;
    return;
  }
  const int a = mAge;
  const int l = mLife;
  mX = static_cast<float>(mPathStartX + (mPathEndX - mPathStartX) * a / l);
  // The sine is 0 at both ends and 1 halfway. As y grows downwards, a negative arc bows up: from y
  // 300 to y 300 with arc -40, the item is at 260 at half its life.
  mY = static_cast<float>(std::sin(a * kPi / l) * mPathArc + mPathStartY + (mPathEndY - mPathStartY) * a / l);
}

void FloatingItem::StepRiseDrift() {
  // Unlike mDelay, this wait stops only the motion: Update still ages and fades the item.
  if (mDriftWait > 0) {
    --mDriftWait;
    return;
  }
  // The sideways sway lasts until it settles; after that x stays put and the item only rises. This
  // fade-in adds to the one in Age.
  if (!mDriftSettled) {
    mAlpha = std::min(mAlpha + kRiseDriftFadeStep, 255);
    mDriftVelX += mDriftAccX;
    if ((mDriftMaxX > 0 && mDriftVelX > mDriftMaxX) || (mDriftMaxX < 0 && mDriftVelX < mDriftMaxX)) {
      mDriftAccX = -mDriftAccX;
      mDriftVelX = mDriftMaxX;
      mDriftTurned = true;
    }
    // Settled means that after a turn the velocity has crossed zero and follows the reversed
    // acceleration. From rest with limit 2 and acceleration 0.5, the fifth tick caps the velocity
    // at 2 and turns; it then falls through 0 and settles at -0.5.
    if (mDriftTurned && ((mDriftVelX > 0 && mDriftAccX > 0) || (mDriftVelX < 0 && mDriftAccX < 0))) {
      mDriftSettled = true;
    }
    mX += mDriftVelX;
    // At either edge the item is sent back inwards at full sideways speed, with the acceleration
    // set to brake it.
    if (mX < 0) {
      mX = 0;
      mDriftTurned = true;
      mDriftVelX = std::fabs(mDriftMaxX);
      mDriftAccX = -std::fabs(mDriftAccX);
    } else if (mX > kDriftRight) {
      mX = kDriftRight;
      mDriftTurned = true;
      mDriftVelX = -std::fabs(mDriftMaxX);
      mDriftAccX = std::fabs(mDriftAccX);
    }
  }
  // Rising is negative velocity, so mDriftMinVelY is the rising speed past which no more
  // acceleration is added.
  if (mDriftVelY > mDriftMinVelY) mDriftVelY += mDriftAccY;
  TurnAtLimit(mDriftVelY, mDriftMaxY, mDriftAccY);
  mY += mDriftVelY;
  if (mY < kRiseDriftTop) {
    mDead = true;
    mY = 1;
  }
}

// Sways like the rising drift but never settles, and a velocity past its limit is not cut back,
// only turned.
void FloatingItem::StepFallDrift() {
  if (mDriftWait > 0) {
    --mDriftWait;
    return;
  }
  mDriftVelX += mDriftAccX;
  mDriftVelY += mDriftAccY;
  TurnAtLimit(mDriftVelX, mDriftMaxX, mDriftAccX);
  TurnAtLimit(mDriftVelY, mDriftMaxY, mDriftAccY);
  mX += mDriftVelX;
  if (mX < 0) {
    mX = 0;
    mDriftVelX = std::fabs(mDriftMaxX);
    mDriftAccX = -std::fabs(mDriftAccX);
  } else if (mX > kDriftRight) {
    mX = kDriftRight;
    mDriftVelX = -std::fabs(mDriftMaxX);
    mDriftAccX = std::fabs(mDriftAccX);
  }
  mY += mDriftVelY;
  if (mY > kFallDriftBottom) mDead = true;
}

void FloatingItem::StepLinear() {
  mX += mVelX;
  if (mRiseLeft == -1) {
    mY += mVelY;
  } else if (mRiseLeft > 0) {
    mY += mVelY;
    // Upward speed is negative, so adding it uses up the distance: 40 at speed -1 lasts 40 ticks.
    // At 0 the item stops vertically but still moves sideways.
    mRiseLeft = static_cast<int>(static_cast<float>(mRiseLeft) + mVelY);
  }
}

void FloatingItem::Age() {
  ++mAge;
  if (mAge >= mLife) {
    mDead = true;
  } else if (mLife - mAge < kFadeOutTicks) {
    mAlpha = std::max(mAlpha - mFadeOutStep, 0);
  } else if (mAlpha < 255) {
    mAlpha = std::min(mAlpha + mFadeInStep, 255);
  }
}

void FloatingItem::EmitTrail() {
  // The period test comes first because the modulo needs a divisor other than zero.
  if (mTrailPeriod <= 0 || mTrailTemplate == nullptr || mContext == nullptr || mAge % mTrailPeriod != 0) return;
  mTrailTemplate->mParams.mImage = mTrailImage;
  ParticleEmitter* spawned = mContext->Particles().SpawnEmitter(
      *mTrailTemplate, mX + static_cast<float>(Width(mImage) / 2), mY + static_cast<float>(Height(mImage) / 2));
  if (spawned != nullptr) spawned->mAdditive = mTrailAdditive;
}

void FloatingItem::StepFrame() {
  if (mFramePeriod <= 0 || UpdateCount() % mFramePeriod != 0) return;
  const int cels = Cels(mImage);
  // Starting from -1, the whole picture, the first step lands on cel 0. The shared update count
  // makes items with equal periods change cels on the same tick.
  if (cels > 1) mFrame = (mFrame + 1) % cels;
}

// --- Drawing ---------------------------------------------------------------------

void FloatingItem::Draw(Graphics* g) {
  if (mPulse) {
    DrawPulse(g);
  } else if (mWobble) {
    DrawWobble(g);
  } else {
    DrawPlain(g);
  }
  // Switched off again so that this item's colour does not carry over to the next image drawn.
  g->SetColorizeImages(false);
}

// Three phases by age: shrinking from 1.5 times to full size while appearing, trembling, then
// fading out. Age 25 gives scale 1.25 and alpha 127; age 125 gives alpha 128.
void FloatingItem::DrawPulse(Graphics* g) {
  if (mImage == nullptr) return;
  const int a = mAge;
  if (a < kPulseGrowTicks) {
    g->SetColor(Color(255, 255, 255, a * 255 / kPulseGrowTicks));
    g->SetColorizeImages(true);
    Transform t;
    const float scale = 1.5f - static_cast<float>(a) * 0.5f / kPulseGrowTicks;
    t.Scale(scale, scale);
    // The transform is drawn around a centre point, so half the picture's size is added to the
    // top-left position.
    g->DrawImageTransformF(mImage, t, mX + static_cast<float>(Width(mImage) / 2),
                           mY + static_cast<float>(Height(mImage) / 2));
  } else if (a < kPulseShakeEnd) {
    const double t = UpdateCount() * kPi;
    g->DrawImageF(mImage, mX + static_cast<float>(std::sin(t / 5) * 0.5),
                  mY + static_cast<float>(std::sin(t / 7) * 0.5));
  } else {
    g->SetColor(Color(255, 255, 255, std::clamp((100 - a) * 255 / 50 + 255, 0, 255)));
    g->SetColorizeImages(true);
    g->DrawImage(mImage, static_cast<int>(mX), static_cast<int>(mY));
  }
}

void FloatingItem::DrawWobble(Graphics* g) {
  if (mImage == nullptr) return;
  // Swells to 1.2 times at half the life and returns to normal size at its end.
  const float scale = mLife > 0 ? 1.0f + static_cast<float>(std::sin(mAge * kPi / mLife) * 0.2) : 1.0f;
  Transform t;
  t.Scale(scale, scale);
  g->SetColor(Color(255, 255, 255, mAlpha));
  g->SetColorizeImages(true);
  g->DrawImageTransformF(mImage, t, mX, mY);
}

Rect FloatingItem::ShownBox() const {
  // Pulsing items are exempt from the alpha test because DrawPulse ignores mAlpha, which
  // ShowPulsePicture sets to 0.
  if (mDead || mDelay > 0 || (!mPulse && mAlpha <= 0)) return Rect();
  // An item shows a picture or a line of text.
  if (mImage != nullptr) {
    const Rect cel = mFrame == -1 ? Rect(0, 0, mImage->GetWidth(), mImage->GetHeight()) : mImage->GetCelRect(mFrame);
    // A wobbling picture is centred on its point; the others hang from it.
    const float left = mWobble ? mX - static_cast<float>(cel.mWidth / 2) : mX;
    const float top = mWobble ? mY - static_cast<float>(cel.mHeight / 2) : mY;
    return Rect(static_cast<int>(left), static_cast<int>(top), cel.mWidth, cel.mHeight);
  }
  if (!mHasText || mFont == nullptr) return Rect();
  const int width = mFont->StringWidth(mText);
  const int baseline = static_cast<int>(mY - static_cast<float>(mFont->GetHeight() / 2));
  // Mirrors the text placement in DrawPlain. With font height 20, ascent 15 and mY 100, the
  // baseline is 90 and the box runs from 75 to 95.
  return Rect(static_cast<int>(mX - static_cast<float>(width / 2)), baseline - mFont->GetAscent(), width,
              mFont->GetHeight());
}

void FloatingItem::DrawPlain(Graphics* g) {
  if (mAlpha <= 0 || mDelay > 0) return;
  if (mAlpha < 255) {
    // White keeps the picture's own colours and applies only the alpha.
    const Color base = mUseTint ? mTint : Color::White;
    g->SetColor(Color(base.mRed, base.mGreen, base.mBlue, mAlpha));
    g->SetColorizeImages(true);
  }
  if (mImage != nullptr) {
    const bool whole = mFrame == -1;
    const Rect cel = whole ? Rect(0, 0, mImage->GetWidth(), mImage->GetHeight()) : mImage->GetCelRect(mFrame);
    if (mMirrored == 1) {
      g->DrawImageMirror(mImage, static_cast<int>(mX), static_cast<int>(mY), cel);
    } else {
      g->DrawImageF(mImage, mX, mY, cel);
    }
  }
  if (mHasText && mFont != nullptr) {
    g->SetFont(mFont);
    g->SetColor(Color(mTextColor.mRed, mTextColor.mGreen, mTextColor.mBlue, mAlpha));
    g->DrawString(mText, static_cast<int>(mX - static_cast<float>(mFont->StringWidth(mText) / 2)),
                  static_cast<int>(mY - static_cast<float>(mFont->GetHeight() / 2)));
  }
}

void StepFloatingItems(FloatingItemList& items, const std::function<void(int kind, int life)>& arrived) {
  for (size_t i = 0; i < items.size();) {
    FloatingItem& item = *items[i];
    item.Update();
    if (!item.mDead) {
      ++i;
      continue;
    }
    // Kind and life are copied first because erasing destroys the item. The erase precedes the
    // call, since the callback may grow the list; the index stays, as the next item has moved into
    // this place.
    const int kind = item.mKind;
    const int life = item.mLife;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    arrived(kind, life);
  }
}

}  // namespace Kiln
