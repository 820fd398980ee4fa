#pragma once
// The cheap form of a sprite's transform. While it holds only a rotation or only
// a scale (plus translations) it keeps the numbers apart, so that the drawing
// context can pick a plain, mirrored, stretched or rotated blit; the first
// operation the simple form cannot hold switches it to a matrix for good.
#include "graphics/Matrix.h"

namespace Kiln {

class Transform {
 public:
  Transform() = default;

  void RotateRad(float angle);
  void Scale(float sx, float sy);
  void MakeComplex();
  void CalcMatrix() const;
  const Matrix3& GetMatrix() const {
    CalcMatrix();
    return mMatrix;
  }

  // The matrix is a cache of the simple fields until the transform turns complex.
  mutable Matrix3 mMatrix;
  mutable bool mNeedCalcMatrix = true;
  bool mComplex = false;
  bool mHaveRot = false;
  bool mHaveScale = false;
  float mTransX1 = 0, mTransY1 = 0;  // applied before the rotation or scale
  float mTransX2 = 0, mTransY2 = 0;  // applied after
  float mScaleX = 1, mScaleY = 1;
  float mRot = 0;
};

}  // namespace Kiln
