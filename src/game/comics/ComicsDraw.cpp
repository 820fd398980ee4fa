// Drawing a scene from the state the tick left: each node at its interpolated
// place, opacity, tint, scale and rotation, moved by the scene's global shift.
#include <algorithm>

#include "game/comics/Comics.h"
#include "graphics/Color.h"
#include "graphics/Coordinate.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/ParticleManager.h"
#include "graphics/Transform.h"
#include "widgets/Widget.h"

namespace Kiln {

namespace {

int Channel(int value) { return std::clamp(value, 0, 255); }

Color Tint(int r, int g, int b, int a) { return Color(Channel(r), Channel(g), Channel(b), Channel(a)); }

// Integer step from the committed value toward the target: the product first,
// the division truncating toward zero.
int StepInt(int from, int to, int tick, int length) {
  if (length <= 0) return from;
  return from - static_cast<int>(static_cast<long long>(from - to) * tick / length);
}

// Single-precision fraction of a part; 0 for a part without length.
float Fraction(int tick, int length) {
  return length > 0 ? static_cast<float>(tick) / static_cast<float>(length) : 0.0f;
}

// One line of text in its own font and colour at (x, y), aligned -1 left at x,
// 0 centred on x, 1 right-aligned at x; any other alignment draws nothing.
void DrawAlignedText(Graphics* g, const std::string& text, int x, int y, Font* font, const Color& color, int align) {
  if (!font || align < -1 || align > 1) return;
  g->PushState();
  g->SetFont(font);
  g->SetColor(color);
  const int width = font->StringWidth(text);
  g->DrawString(text, align == -1 ? x : align == 0 ? x - width / 2 : x - width, y);
  g->PopState();
}

// Word-wrapped text goes through a widget's wrapping, as screens draw theirs.
Widget& WrapWidget() {
  static Widget widget;
  return widget;
}

template <class Part>
const Part* CurrentPart(const std::vector<Part>& parts, int index) {
  return index >= 0 && index < static_cast<int>(parts.size()) ? &parts[index] : nullptr;
}

}  // namespace

void Comics::Draw(Graphics* g) {
  for (size_t i = 0; i < mImages.size(); ++i) mImages[i]->Draw(g);
}

std::optional<uint64_t> Comics::StillFingerprint() const {
  uint64_t hash = 14695981039346656037ull;
  auto mix = [&hash](const auto& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(value); ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  mix(mShiftX);
  mix(mShiftY);
  for (const auto& owned : mImages) {
    const ComicsImage& n = *owned;
    const bool busy = std::any_of(std::begin(n.mTrackActive), std::end(n.mTrackActive), [](int t) { return t != 0; });
    if (busy || n.mPerson || n.mIsParticle || n.mFireRequest || n.mSoundId != -1 || !n.mPixelObjects.empty() ||
        n.mProcedural || !n.mProceduralName.empty() || !n.mProcedureParam.empty()) {
      return std::nullopt;
    }
    for (const auto& value : {n.mX, n.mY, n.mScale, n.mAngle, n.mPivotX, n.mPivotY}) mix(value);
    for (const int value : {n.mAlpha, n.mRed, n.mGreen, n.mBlue, n.mWidth, n.mHeight, n.mJustify, n.mLineSpacing})
      mix(value);
    for (const bool value : {n.mVisible, n.mClock < n.mTime, n.mIsText, n.mIsWrappedText, n.mRectangle}) mix(value);
    mix(n.mImage);
    mix(n.mFont);
    for (const char c : n.mText) mix(c);
  }
  return hash;
}

void ComicsImage::Draw(Graphics* g) {
  if (!mProcedureParam.empty()) return;
  ComicsHost* app = mOwner->mApp;
  if (!mPixelObjects.empty() && app) app->DrawPixelObjects(g, this);
  if (mPerson) mImage = mPerson->GetFrameImage();
  g->SetColor(Tint(mRed, mGreen, mBlue, mAlpha));
  g->SetColorizeImages(true);
  if (mClock < mTime || !mVisible || mProcedural) {
    DrawProcedural(g, mProceduralName);
    g->SetColorizeImages(false);
    return;
  }
  const float sx = static_cast<float>(mOwner->mShiftX);
  const float sy = static_cast<float>(mOwner->mShiftY);

  // Position.
  double x = mX, y = mY;
  if (mTrackActive[kTrackMove] == kMarkMove) {
    if (const ComicsMovePart* p = CurrentPart(mMoveParts, mPartIndex[kTrackMove])) {
      const float t = Fraction(mPartTicks[kTickMove], p->mMoveTime);
      x = t * p->mX + (1 - t) * mX;
      y = t * p->mY + (1 - t) * mY;
    }
  }
  if (mIsParticle && EmitterAlive()) {
    mEmitter->MoveTo(static_cast<float>(x + sx), static_cast<float>(y + sy));
  }

  // Opacity and tint.
  int a = mAlpha, r = mRed, gr = mGreen, b = mBlue;
  const bool fading = mTrackActive[kTrackAlpha] == kMarkAlpha;
  const bool tinting = mTrackActive[kTrackRGB] == kMarkRGB;
  if (fading) {
    if (const auto* p = CurrentPart(mTransparencyParts, mPartIndex[kTrackAlpha])) {
      a = StepInt(mAlpha, p->mAlpha, mPartTicks[kTickAlpha], p->mMoveTime);
    }
  }
  if (tinting) {
    if (const auto* p = CurrentPart(mRGBParts, mPartIndex[kTrackRGB])) {
      r = StepInt(mRed, p->mRed, mPartTicks[kTickRGB], p->mMoveTime);
      gr = StepInt(mGreen, p->mGreen, mPartTicks[kTickRGB], p->mMoveTime);
      b = StepInt(mBlue, p->mBlue, mPartTicks[kTickRGB], p->mMoveTime);
    }
  }
  const Color color = Tint(r, gr, b, a);
  if (fading || tinting) g->SetColor(color);

  // Scale and rotation.
  const bool scaling = mTrackActive[kTrackScale] == kMarkScale;
  const bool turning = mTrackActive[kTrackDegree] == kMarkDegree;
  const bool mirrored = mPerson && mPerson->mMirrored;
  Transform transform;
  if (scaling) {
    double s = mScale;
    if (const auto* p = CurrentPart(mScaleParts, mPartIndex[kTrackScale])) {
      s = mScale - (mScale - p->mScale) * Fraction(mPartTicks[kTickScale], p->mMoveTime);
    }
    transform.Scale(static_cast<float>(mirrored ? -s : s), static_cast<float>(s));
  } else if (mirrored) {
    transform.Scale(static_cast<float>(-mScale), static_cast<float>(mScale));
  }
  double angle = mAngle;
  double pivotX = mPivotX, pivotY = mPivotY;
  if (turning) {
    if (const auto* p = CurrentPart(mDegreeParts, mPartIndex[kTrackDegree])) {
      angle = mAngle - (mAngle - p->mAngle) * Fraction(mPartTicks[kTickDegree], p->mMoveTime);
      pivotX = p->mPivotX;
      pivotY = p->mPivotY;
    }
    transform.RotateRad(static_cast<float>(angle));
  }

  // Sound: the node's own plays at its first visible draw, each part's at the
  // draw after its time.
  if (mTrackActive[kTrackSound] == kMarkSound || mSoundId != -1) {
    if (mSoundId != -1 && app) app->PlaySample(mSoundId);
    mSoundId = -1;
  }

  const float px = static_cast<float>(x) + sx;
  const float py = static_cast<float>(y) + sy;
  // Scripts may place a node anywhere a float reaches; whole-pixel drawing is held
  // to a range that cannot overflow.
  const int ix = CoordinateToInt(px), iy = CoordinateToInt(py);
  if (mIsText) {
    DrawAlignedText(g, mText, ix, iy, mFont, g->GetColor(), mJustify);
  } else if (mIsWrappedText) {
    if (mFont) {
      g->SetFont(mFont);
      WrapWidget().DrawWrappedText(g, Rect(ix, iy, mWidth, mHeight), mText, mLineSpacing, mJustify);
    }
  } else if (mIsParticle) {
    if (mFireRequest && mParticleManager && mParticleTemplate) {
      mEmitter = mParticleManager->SpawnEmitter(*mParticleTemplate, px, py);
      if (mEmitter && mAdditive) mEmitter->mAdditive = true;
    }
    mFireRequest = false;
    if (mParticleManager) mParticleManager->Render(g);
  } else if (mRectangle) {
    g->SetColor(color);
    g->SetColorizeImages(true);
    g->FillRect(ix, iy, mWidth, mHeight);
  } else if (mImage && a > 0) {
    if (scaling) {
      if (mirrored) {
        g->DrawImageTransformF(mImage, transform, px, py);
      } else {
        // The unscaled picture's top-left corner is at the position; it scales
        // about its centre.
        g->DrawImageTransformF(mImage, transform, px + mImage->GetWidth() / 2, py + mImage->GetHeight() / 2);
      }
    } else if (mirrored) {
      g->DrawImageTransformF(mImage, transform, px, py);
    } else if (turning) {
      g->DrawImageRotatedF(mImage, px, py, angle, static_cast<float>(pivotX), static_cast<float>(pivotY));
    } else {
      g->DrawImageF(mImage, px, py);
    }
  }
  g->SetColorizeImages(false);
}

void ComicsImage::DrawProcedural(Graphics* g, const std::string& name) {
  if (name.empty() || !mOwner->mApp) return;
  g->SetColor(Color::White);
  mOwner->mApp->DrawProcedural(g, name);
}

}  // namespace Kiln
