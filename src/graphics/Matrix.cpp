/*
 * Composes 2-D transforms in place: the translate, rotate and scale steps each start from an
 * identity matrix, set two or four terms and multiply the result onto the current matrix.
 */
#include "graphics/Matrix.h"

#include <cmath>

namespace Kiln {

void Matrix3::LoadIdentity() {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

void Matrix3::Multiply(const Matrix3& other, Matrix3& out) const {
  Matrix3 result;  // out may be this or other
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      float sum = other.m[r][0] * m[0][c];
      sum += other.m[r][1] * m[1][c];
      sum += other.m[r][2] * m[2][c];
      result.m[r][c] = sum;
    }
  out = result;
}

// Output and right operand are the same object here, which works because Multiply fills a
// temporary first.
void Matrix3::MultiplyLeft(const Matrix3& left) { Multiply(left, *this); }

void Matrix3::Translate(float tx, float ty) {
  Matrix3 t;
  t.m[0][2] = tx;
  t.m[1][2] = ty;
  MultiplyLeft(t);
}

void Matrix3::RotateRad(float angle) {
  Matrix3 r;
  float c = std::cos(angle);
  float s = std::sin(angle);
  // A quarter turn (c = 0, s = 1) takes (1, 0) to (0, -1).
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  MultiplyLeft(r);
}

void Matrix3::Scale(float sx, float sy) {
  Matrix3 s;
  s.m[0][0] = sx;
  s.m[1][1] = sy;
  MultiplyLeft(s);
}

}  // namespace Kiln
