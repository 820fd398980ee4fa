/*
 * Pins the order in which chained matrix and transform operations act by sending points through
 * the results. Matrix3 applies calls in the order made, and Multiply puts its argument on the
 * left. Transform keeps simple fields while they can express the operations, then turns on
 * mComplex and relies on a full matrix. Tests that write its fields directly work around its
 * methods, so they must respect the cached matrix.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/Matrix.h"
#include "graphics/Transform.h"

using Kiln::Matrix3;
using Kiln::Transform;
using Kiln::Vector2;

namespace {
constexpr float kPi = 3.14159265358979f;
}

TEST(MatrixTest, OperationsApplyInTheOrderCalled) {
  Matrix3 m;
  m.Translate(5, 0);
  m.RotateRad(kPi / 2);
  // The origin first moves to (5, 0) and then turns to (0, -5). Rotating first would leave it at
  // (5, 0).
  Vector2 p = m.TransformPoint(Vector2(0, 0));
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, -5, 1e-5);  // counter-clockwise on a y-down screen: the point moves up

  Matrix3 s;
  s.Scale(2, 3);
  s.Translate(1, 1);
  p = s.TransformPoint(Vector2(1, 1));
  EXPECT_FLOAT_EQ(p.x, 3);
  EXPECT_FLOAT_EQ(p.y, 4);
}

TEST(MatrixTest, MultiplyPutsTheOtherOnTheLeftAndVectorsUseAllRows) {
  Matrix3 a, b, out;
  a.Translate(1, 2);
  b.Scale(2, 2);
  a.Multiply(b, out);  // out = b x a: translate, then scale
  Vector2 p = out.TransformPoint(Vector2(0, 0));
  EXPECT_FLOAT_EQ(p.x, 2);
  EXPECT_FLOAT_EQ(p.y, 4);
  // With z = 0 the translation column contributes nothing, so only the scale shows: 2 x 1 = 2.
  Kiln::Vector3 v = out.TransformVector(Kiln::Vector3(1, 1, 0));
  EXPECT_FLOAT_EQ(v.x, 2);
  EXPECT_FLOAT_EQ(v.z, 0);
  a.Multiply(b, a);  // out may alias this
  EXPECT_FLOAT_EQ(a.m[0][2], 2);
}

TEST(TransformTest, SimpleFormHoldsOneMirrorAndSummedRotations) {
  Transform fresh;
  const Matrix3& identity = fresh.GetMatrix();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(identity.m[r][c], r == c ? 1.0f : 0.0f);

  Transform mirror;
  mirror.Scale(-1, 1);
  EXPECT_FALSE(mirror.mComplex);
  EXPECT_EQ(mirror.mScaleX, -1);
  mirror.Scale(-1, 1);
  EXPECT_TRUE(mirror.mComplex);
  EXPECT_FLOAT_EQ(mirror.GetMatrix().m[0][0], 1);  // the two mirrors cancel in the matrix

  Transform rot;
  rot.RotateRad(0.5f);
  rot.RotateRad(0.25f);
  EXPECT_FALSE(rot.mComplex);
  EXPECT_FLOAT_EQ(rot.mRot, 0.75f);
  EXPECT_NEAR(rot.GetMatrix().m[0][1], std::sin(0.75f), 1e-6);
}

TEST(TransformTest, CombinationsTheSimpleFormCannotHoldSwitchToTheMatrix) {
  Transform rotThenScale;
  rotThenScale.RotateRad(kPi / 2);
  rotThenScale.Scale(2, 2);
  EXPECT_TRUE(rotThenScale.mComplex);
  Vector2 p = rotThenScale.GetMatrix().TransformPoint(Vector2(1, 0));
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, -2, 1e-5);

  Transform flipY;
  flipY.Scale(1, -1);
  EXPECT_TRUE(flipY.mComplex);

  Transform translated;  // a first translation keeps scales out of the simple form
  translated.mTransX1 = 3;
  translated.Scale(2, 2);
  EXPECT_TRUE(translated.mComplex);
  EXPECT_FLOAT_EQ(translated.GetMatrix().TransformPoint(Vector2(0, 0)).x, 6);

  Transform both;  // T2 x S
  both.Scale(2, 3);
  both.mTransX2 = 10;
  // The translation is written straight into the field, so this flag makes GetMatrix rebuild.
  // Scaling comes first: x = 1 x 2 + 10 = 12, y = 1 x 3 = 3.
  both.mNeedCalcMatrix = true;
  p = both.GetMatrix().TransformPoint(Vector2(1, 1));
  EXPECT_FLOAT_EQ(p.x, 12);
  EXPECT_FLOAT_EQ(p.y, 3);
}
