#pragma once
// One cell of the playing field: a product (or a special item) standing on a
// burner. It moves in straight lines when swapped, falls under gravity into its
// row when cells below it go, and counts down while it is being cleared.
#include <memory>

#include "base/PropagateConst.h"
#include "graphics/ParticleEmitter.h"

namespace Kiln {

// The effect an electrified cell shows; the level checks its file at the start.
inline constexpr const char* kElectrifiedEffect = "effects/lighting.psi";

class Graphics;
class Stove;

struct FieldCell {
  explicit FieldCell(Stove* stove) : mStove(stove) {}
  FieldCell(const FieldCell&) = delete;
  FieldCell& operator=(const FieldCell&) = delete;

  // One tick: countdown, straight move, fall, rest, effect.
  void Update();
  // For a cell that neither dies nor moves straight: the fall and rest of up to
  // maxTicks ticks of Update, without the effect. The ticks until it rests (at
  // least 1), or maxTicks. Once at rest it stays so, however many ticks follow.
  int FallToRest(int maxTicks);
  // Whether (x, y) lies in the cell's 50 x 50 box; never while dying or moving.
  bool HitTest(int x, int y);
  void PlaceAt(float x, float y);
  void MoveTo(int steps, float fromX, float fromY, float toX, float toY);
  // The cell's picture with its highlight, effect and selection frame;
  // activeHint is the tutorial hint on screen, -1 for none.
  void Draw(Graphics* g, int activeHint);
  // The two swinging arrows of a suggested move.
  void DrawHintArrows(Graphics* g);

  // The chance (per thousand, the level's) that a new product carries lightning.
  void TryElectrify();
  void TurnIntoBonusCoin();
  void TurnIntoBomb();

  bool IsMoving() const { return mMoveSteps > 0; }
  // Battery charges, repair items and bombs never take part in a line.
  bool IsInert() const { return mCharge || mRepair || mBomb > 0; }

  float mTargetX = 0, mTargetY = 0;
  float mMoveX = 0, mMoveY = 0;
  int mMoveSteps = 0;
  int mMoveDelay = 0;
  PropagateConst<Stove*> mStove;  // the stove the cell stands on
  float mX = 0, mY = 0;
  bool mInRun = false;
  bool mDying = false;
  int mDyingTicks = 0;
  int mProduct = 0;  // -1 for a special item
  int mRow = 0, mColumn = 0;
  int mRestY = 0;
  bool mAtRest = false;
  bool mElectrified = false;
  int mBomb = 0;
  bool mRepair = false;
  bool mCharge = false;
  bool mBonusCoin = false;
  int mHintDX = 0, mHintDY = 0;
  int mRunLength = 0;
  float mGravity = 0.12f;
  int mLightningDir = 0;
  int mCoinTicks = 0;
  int mCoinPhase = 25;
  bool mHovered = false;
  float mFallSpeed = 0;
  PropagateConst<std::unique_ptr<ParticleEmitter>> mEffect;  // follows the cell

 private:
  // The fall and rest of one tick of Update.
  void StepFall();
  // No longer a product, a lightning carrier nor any other special item.
  void BecomeSpecial();
};

}  // namespace Kiln
