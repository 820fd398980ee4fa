#pragma once
// The 3 x 3 float matrix of 2-D affine drawing and the vectors it transforms.
// A point (x, y) is the column vector (x, y, 1); the translation sits in m02 and
// m12. Translate, RotateRad and Scale multiply on the left, so a chain of calls
// applies to points in the order the calls were made.

namespace Kiln {

struct Vector2 {
  float x = 0;
  float y = 0;
  Vector2() = default;
  Vector2(float px, float py) : x(px), y(py) {}
};

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;
  Vector3() = default;
  Vector3(float px, float py, float pz) : x(px), y(py), z(pz) {}
};

class Matrix3 {
 public:
  Matrix3() { LoadIdentity(); }

  void LoadIdentity();
  // out = other x this (the other matrix on the left).
  void Multiply(const Matrix3& other, Matrix3& out) const;
  void Translate(float tx, float ty);
  // With y growing downward, a positive angle turns points counter-clockwise on
  // the screen (a point on the positive x axis moves up).
  void RotateRad(float angle);
  void Scale(float sx, float sy);

  Vector2 TransformPoint(const Vector2& p) const {
    return Vector2(m[0][0] * p.x + m[0][1] * p.y + m[0][2], m[1][0] * p.x + m[1][1] * p.y + m[1][2]);
  }
  Vector3 TransformVector(const Vector3& v) const {
    return Vector3(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                   m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
  }

  float m[3][3];

 private:
  void MultiplyLeft(const Matrix3& left);
};

}  // namespace Kiln
