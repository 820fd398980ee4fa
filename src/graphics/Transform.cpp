#include "graphics/Transform.h"

namespace Kiln {

void Transform::RotateRad(float angle) {
  if (!mComplex && !mHaveScale) {
    mRot += angle;
    mHaveRot = true;
    mNeedCalcMatrix = true;
    return;
  }
  MakeComplex();
  mMatrix.RotateRad(angle);
}

void Transform::Scale(float sx, float sy) {
  // One horizontal mirror of an unmirrored scale stays simple (the mirrored
  // blit draws it); a second one, or a vertical flip, needs the matrix.
  if (!mComplex && !mHaveRot && mTransX1 == 0 && mTransY1 == 0 && sy >= 0 && (sx >= 0 || sx * mScaleX == -1)) {
    mScaleX *= sx;
    mScaleY *= sy;
    mHaveScale = true;
    mNeedCalcMatrix = true;
    return;
  }
  MakeComplex();
  mMatrix.Scale(sx, sy);
}

void Transform::MakeComplex() {
  if (mComplex) return;
  mComplex = true;
  CalcMatrix();
}

void Transform::CalcMatrix() const {
  if (!mNeedCalcMatrix) return;
  mNeedCalcMatrix = false;
  mMatrix.LoadIdentity();
  mMatrix.m[0][2] = mTransX1;
  mMatrix.m[1][2] = mTransY1;
  if (mHaveScale) {
    mMatrix.m[0][0] = mScaleX;
    mMatrix.m[1][1] = mScaleY;
  } else if (mHaveRot) {
    mMatrix.RotateRad(mRot);
  }
  if (mTransX2 != 0 || mTransY2 != 0) mMatrix.Translate(mTransX2, mTransY2);
}

}  // namespace Kiln
