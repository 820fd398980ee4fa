#include "game/level/floating/FloatingLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "game/data/ResourceBindings.h"
#include "game/level/LevelContext.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelRun.h"
#include "game/level/stove/Stove.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "graphics/ParticleManager.h"

namespace Kiln {

namespace {

constexpr int kCascadeTextLife = 150;
constexpr int kCascadeTextDelay = 51;  // shown once the run has cleared
constexpr int kPulseLife = 200;
constexpr float kRisingSpeed = 0.2f;
constexpr int kRisingFadeIn = 10;

// The cry's line and the money line 25 pixels under it, each drawn with its
// base line half the font's height above its point.
constexpr int kCascadeLineGap = 25;
int CascadeFontHeight() { return FONT_BUTTON_SMALL != nullptr ? FONT_BUTTON_SMALL->GetHeight() : 0; }
int CascadeFontAscent() { return FONT_BUTTON_SMALL != nullptr ? FONT_BUTTON_SMALL->GetAscent() : 0; }
int CascadeTextWidth(const std::string& text) {
  return FONT_BUTTON_SMALL != nullptr ? FONT_BUTTON_SMALL->StringWidth(text) : 0;
}

}  // namespace

FloatingLayer::FloatingLayer(LevelContext& context, const LevelData& data, const StoveLive& stove, const LevelRun& run)
    : mContext(context), mData(data), mStove(stove), mRun(run) {}

FloatingLayer::CascadeBand FloatingLayer::CascadeWordsBand(int wordsWidth) const {
  const int height = CascadeFontHeight(), above = height / 2 + CascadeFontAscent();
  const int below = kCascadeLineGap + height - above;
  const int stoveRight = mStove.FieldX() + mStove.Columns() * mRun.mCellSize,
            stoveBottom = mData.mFieldY + mRun.mRows * mRun.mCellSize;
  CascadeBand band{mStove.FieldX() + wordsWidth / 2,
                   stoveRight - (wordsWidth + 1) / 2,
                   mData.mFieldY + above,
                   stoveBottom - below,
                   mData.mFieldY,
                   above};
  // A stove too small for the words keeps them on its middle.
  if (band.mLeft > band.mRight) band.mLeft = band.mRight = (mStove.FieldX() + stoveRight) / 2;
  if (band.mTop > band.mBottom) band.mTop = band.mBottom = (mData.mFieldY + stoveBottom) / 2;
  return band;
}

// A cascade pair rises from where it appears to where it rests, so a pair
// claims the whole stretch its words sweep, not just the spot it starts on: a
// new pair placed below one at rest would otherwise rise into it. Near the
// stove's top the words rise only as far as the stove reaches.
int FloatingLayer::CascadeRise(int y) const {
  const int room = y - CascadeWordsBand(0).mAbove - mData.mFieldY;
  return std::max(0, std::min({y - 60, 60, room}));
}

// A busy stove chains cascades faster than their words rise away: a new pair
// whose stretch comes near one still showing goes above it (below, near the
// top), as long as it stays on the stove; none when the stove's height there
// is taken. The badges of placed dishes pulse
// where they stand and are kept clear of too.
std::optional<int> FloatingLayer::FreeCascadeTextY(int x, int y) const {
  const std::string& combo = mContext.mApp->LevelText(55);
  const CascadeBand band = CascadeWordsBand(0);
  y = std::clamp(y, band.mTop, band.mBottom);
  const auto taken = [&](int atY) {
    const float top = static_cast<float>(atY - CascadeRise(atY)), bottom = static_cast<float>(atY);
    const float left = static_cast<float>(x - kCascadeTextWidth / 2);
    for (const auto& item : mFloatingItems) {
      if (item->mDead) continue;
      if (item->mText == combo) {
        if (std::abs(item->mX - static_cast<float>(x)) >= kCascadeTextWidth) continue;
        const float itemTop = item->mY - static_cast<float>(std::max(item->mRiseLeft, 0));
        if (itemTop - bottom < kCascadePairHeight && top - item->mY < kCascadePairHeight) return true;
      } else if (item->mPulse && item->mImage != nullptr) {
        const float w = static_cast<float>(item->mImage->GetWidth()), h = static_cast<float>(item->mImage->GetHeight());
        const bool across = item->mX < left + kCascadeTextWidth && left < item->mX + w;
        // The pair's words reach half a pair above its top and a pair below its bottom.
        const bool along = item->mY < bottom + kCascadePairHeight && top - kCascadePairHeight / 2 < item->mY + h;
        if (across && along) return true;
      }
    }
    return false;
  };
  // The nearest free spot on the stove, above before below at each distance.
  for (int distance = 0; distance <= band.mBottom - band.mTop; distance += kCascadeSearchStep) {
    for (int candidate : {y - distance, y + distance}) {
      if (candidate >= band.mTop && candidate <= band.mBottom && !taken(candidate)) return candidate;
    }
  }
  return std::nullopt;
}

void FloatingLayer::ShowCascadeTexts(int x, int requestedY, int extraRuns) {
  const std::string cry = mContext.mApp->LevelText(55), money = mContext.Money(extraRuns);
  const CascadeBand band = CascadeWordsBand(std::max(CascadeTextWidth(cry), CascadeTextWidth(money)));
  x = std::clamp(x, band.mLeft, band.mRight);
  // Where the run's column of the stove is full of words, the pair moves
  // aside, to the nearest column of words that has room. A stove full of words
  // everywhere shows no more of them until some have gone (the cascade still pays).
  std::optional<int> free = FreeCascadeTextY(x, requestedY);
  for (int away = kCascadeTextWidth; !free && away <= band.mRight - band.mLeft; away += kCascadeTextWidth) {
    for (int aside : {x - away, x + away}) {
      if (aside < band.mLeft || aside > band.mRight || free) continue;
      free = FreeCascadeTextY(aside, requestedY);
      if (free) x = aside;
    }
  }
  if (!free) return;
  const int y = *free;
  const auto text = [&](const std::string& line, int atY) {
    FloatingItem* item =
        AddFloatingItem(nullptr, static_cast<float>(x), static_cast<float>(atY), 0, -1, kCascadeTextLife);
    item->SetText(line, FONT_BUTTON_SMALL, Color(255, 255, 255, 255));
    item->mDelay = kCascadeTextDelay;
    item->mAlpha = 0;
    item->mInFront = true;
    item->mRiseLeft = CascadeRise(y);
  };
  text(cry, y);
  text(money, y + kCascadeLineGap);
}

void FloatingLayer::ShowTableLost(int x, int y) {
  FloatingItem* item = AddFloatingItem(nullptr, static_cast<float>(x), static_cast<float>(y), 0, -1, kCascadeTextLife);
  item->SetText(mContext.mApp->LevelTextByMarker("marker_table_lost"), FONT_BUTTON_SMALL, kLostTableRed);
  item->mAlpha = 0;
  item->mInFront = true;
  item->mRiseLeft = 40;
}

FloatingItem* FloatingLayer::ShowPulsePicture(Image* image, int x, int y) {
  FloatingItem* item = AddFloatingItem(image, static_cast<float>(x), static_cast<float>(y), 0, -1, kPulseLife);
  item->mPulse = true;
  item->mAlpha = 0;
  item->mRiseLeft = 0;
  return item;
}

void FloatingLayer::StepFloatingItems(const std::function<void(int kind, int life)>& arrived) {
  Kiln::StepFloatingItems(mFloatingItems, arrived);
}

FloatingItem* FloatingLayer::AddFloatingItem(Image* image, float x, float y, float velX, float velY, int life) {
  mFloatingItems.push_back(std::make_unique<FloatingItem>(&mContext, image, x, y, velX, velY, life));
  return mFloatingItems.back().get();
}

FloatingItem* FloatingLayer::AddRisingText(const std::string& text, Font* font, int x, int y, int life) {
  // A text rising from the stove's top row would end above the screen's edge:
  // it starts low enough for its letters to stay on the screen to the end.
  if (font != nullptr) {
    const int rise = static_cast<int>(std::ceil(kRisingSpeed * static_cast<float>(life)));
    y = std::max(y, rise + font->GetHeight() / 2 + font->GetAscent());
  }
  FloatingItem* item = AddFloatingItem(nullptr, static_cast<float>(x), static_cast<float>(y), 0, -kRisingSpeed, life);
  item->SetText(text, font, Color::White);
  item->mAlpha = 0;
  item->mFadeInStep = kRisingFadeIn;
  return item;
}

bool FloatingLayer::ItemOver(const Rect& area) const {
  return std::any_of(mFloatingItems.begin(), mFloatingItems.end(), [&](const auto& item) {
    const Rect both = item->ShownBox().Intersection(area);
    return both.mWidth > 0 && both.mHeight > 0;
  });
}

void FloatingLayer::DrawFloatingItems(Graphics* g) {
  DrawFloatingItems(g, false);
  DrawFloatingItems(g, true);
  mContext.Particles().Render(g);
}

void FloatingLayer::DrawFloatingItems(Graphics* g, bool inFront) {
  for (auto& item : mFloatingItems) {
    if (item->mInFront == inFront) item->Draw(g);
  }
}

}  // namespace Kiln
