#pragma once
// A short-lived picture or text line over the level, the map or the title:
// coins flying to a counter, goal banners, placement praise, "+1" texts over
// burners. Each item carries one motion rule (pulse, path, rising drift, falling
// drift or linear, tested in that order), fades in and out, may step through the
// cels of its picture, may leave a particle trail and has an effect on arrival.
// The owner updates it once per tick, draws it once per frame and deletes it
// once it is dead.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/PropagateConst.h"
#include "graphics/Color.h"
#include "graphics/Rect.h"

namespace Kiln {

class Font;
class Graphics;
class Image;
class LevelContext;
class ParticleEmitter;

// What happens when an item ends (FloatingItem::mKind).
enum FloatingKind : int {
  FLOATING_PLAIN = 0,
  FLOATING_INLAY_COIN = 2,   // an Inlay dish's coin: booked when it arrives
  FLOATING_NEW_RECIPE = 3,   // the map's new-recipe show
  FLOATING_RECIPE_SEEN = 5,  // the map's menu-book entries stop being new
};

class FloatingItem {
 public:
  // Ticks a pulsing item lives, whatever its life says.
  static constexpr int kPulseTicks = 150;
  // The last ticks of life in which the item fades out.
  static constexpr int kFadeOutTicks = 50;
  // The drifts bounce between these x positions.
  static constexpr float kDriftRight = 730.0f;

  // context gives the update count and the particle layer for the trail.
  FloatingItem(LevelContext* context, Image* image, float x, float y, float velX, float velY, int life);
  FloatingItem(const FloatingItem&) = delete;
  FloatingItem& operator=(const FloatingItem&) = delete;

  void SetText(const std::string& text, Font* font, const Color& color);
  // A path from start to end with a sine arc added to y; the item lives exactly
  // `duration` ticks, so it dies, and its effect fires, on arrival.
  void SetMotion(int startX, int startY, int endX, int endY, int arc, int duration);

  void Update();
  void Draw(Graphics* g);
  // Where the item shows on the screen now, its picture and its letters; an
  // empty box while it waits, has faded out or has died.
  Rect ShownBox() const;

  // Motion steps of Update, exposed for the owner's tests.
  void StepPath();
  void EmitTrail();

  bool mDead = false;
  bool mRiseDrift = false;
  bool mDriftSettled = false;
  bool mDriftTurned = false;
  PropagateConst<LevelContext*> mContext;  // not owned
  int mFramePeriod = 15;
  int mDriftWait = 0;
  float mX, mY;  // top-left of the picture; centre of the text
  float mVelX, mVelY;
  int mPathStartX = 0, mPathStartY = 0;
  int mPathEndX = 0, mPathEndY = 0;
  int mPathArc = 0;
  int mAlpha = 255;
  int mFadeInStep = 5;
  int mFadeOutStep = 5;
  std::string mText;
  int mDelay = 0;  // ticks before the item updates and draws
  bool mInFront = false;
  int mRiseLeft = -1;  // linear mode: vertical distance left, -1 unlimited
  float mDriftVelX = 0, mDriftVelY = 0;
  float mDriftAccX = 0, mDriftAccY = 0;
  float mDriftMaxX = 0, mDriftMaxY = 0;
  float mDriftMinVelY = 0;
  int mKind = FLOATING_PLAIN;
  int mMirrored = 0;
  bool mPulse = false;
  bool mWobble = false;
  int mAge = 0;
  int mLife;
  int mFrame = -1;  // cel of the picture, -1 = the whole picture
  Image* mImage;    // not owned; may be null
  bool mFallDrift = false;
  bool mOnPath = false;
  bool mHasText = false;
  Font* mFont = nullptr;  // not owned
  Color mTextColor{0, 0, 0, 255};
  Color mTint{0, 0, 0, 255};
  bool mUseTint = false;
  PropagateConst<ParticleEmitter*> mTrailTemplate;  // not owned
  Image* mTrailImage = nullptr;
  int mTrailPeriod = -1;  // ticks between trail spawns, -1 none
  bool mTrailAdditive = false;

 private:
  int UpdateCount() const;
  void StepRiseDrift();
  void StepFallDrift();
  void StepLinear();
  void Age();
  void StepFrame();
  void DrawPulse(Graphics* g);
  void DrawWobble(Graphics* g);
  void DrawPlain(Graphics* g);
};

// One tick of a list of items, in list order: a dead item leaves the list and
// `arrived` hears its kind and life. Arrival effects may append new items, so
// the walk is by index.
using FloatingItemList = std::vector<std::unique_ptr<FloatingItem>>;
void StepFloatingItems(FloatingItemList& items, const std::function<void(int kind, int life)>& arrived);

}  // namespace Kiln
