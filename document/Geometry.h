#pragma once

#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

#include "support/BigAllocator.h"

// A single-precision (x, y, z) vector: positions, Euler rotations in radians, normals and
// (u, v, 0) texture coordinates.
struct TAffineVector {
  float X = 0, Y = 0, Z = 0;
  friend bool operator==(const TAffineVector&, const TAffineVector&) = default;
};
using TAffineVectorList = std::vector<TAffineVector, TBigAllocator<TAffineVector>>;

// A value computed wider stored as a single that is always finite: beyond single range it keeps
// its sign at the largest single, and a NaN is 0. Sums of huge coordinates never make infinity.
inline float SaturatedSingle(long double value) {
  if (std::isnan(value)) return 0;
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

// True when all three components are equal bit for bit (so 0 and -0 differ, NaN equals itself).
bool SameBits(const TAffineVector& a, const TAffineVector& b);

// A 4x4 single-precision matrix stored by rows. Points are row vectors and transform as p*M,
// so the translation sits in the fourth row.
struct TMatrix {
  std::array<std::array<float, 4>, 4> m{};
  static TMatrix Identity();
  friend bool operator==(const TMatrix&, const TMatrix&) = default;
};

// The ordinary matrix product, (a*b)[r][k] = sum over j of a[r][j]*b[j][k].
TMatrix operator*(const TMatrix& a, const TMatrix& b);

// Rotation about one axis by an angle in radians, in the row-vector convention.
TMatrix RotationX(float angle);
TMatrix RotationY(float angle);
TMatrix RotationZ(float angle);

// A bone's local matrix: X(rx)*Y(ry)*Z(rz) (a zero angle skipped), position in the fourth row.
TMatrix LocalMatrix(const TAffineVector& position, const TAffineVector& rotation);

// p*M for a point (w = 1). Inline, so per-vertex loops run without calls.
inline TAffineVector TransformPoint(const TAffineVector& p, const TMatrix& m) {
  return {p.X * m.m[0][0] + p.Y * m.m[1][0] + p.Z * m.m[2][0] + m.m[3][0],
          p.X * m.m[0][1] + p.Y * m.m[1][1] + p.Z * m.m[2][1] + m.m[3][1],
          p.X * m.m[0][2] + p.Y * m.m[1][2] + p.Z * m.m[2][2] + m.m[3][2]};
}
// n*M for a direction (w = 0): the fourth row plays no part.
inline TAffineVector TransformVector(const TAffineVector& n, const TMatrix& m) {
  return {n.X * m.m[0][0] + n.Y * m.m[1][0] + n.Z * m.m[2][0],
          n.X * m.m[0][1] + n.Y * m.m[1][1] + n.Z * m.m[2][1],
          n.X * m.m[0][2] + n.Y * m.m[1][2] + n.Z * m.m[2][2]};
}

// Component-wise sum, difference and scaling.
inline TAffineVector Add(const TAffineVector& a, const TAffineVector& b) {
  return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
inline TAffineVector Sub(const TAffineVector& a, const TAffineVector& b) {
  return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
inline TAffineVector Scaled(const TAffineVector& v, float s) { return {v.X * s, v.Y * s, v.Z * s}; }
inline float Dot(const TAffineVector& a, const TAffineVector& b) {
  return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
inline TAffineVector Cross(const TAffineVector& a, const TAffineVector& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
// Euclidean length.
float Length(const TAffineVector& v);
// The first three components of a matrix row; row 3 is the translation (a frame's origin).
inline TAffineVector Row(const TMatrix& m, int row) {
  return {m.m[row][0], m.m[row][1], m.m[row][2]};
}
// The vector scaled to unit length; a zero vector stays zero.
TAffineVector Normalized(const TAffineVector& v);

// Inverse of an affine matrix (last column (0, 0, 0, 1)); a singular 3x3 part gives identity.
TMatrix AffineInverse(const TMatrix& m);
// The matrix with its fourth row replaced by (0, 0, 0, 1).
TMatrix WithoutTranslation(const TMatrix& m);

// Euler angles (rx, ry, rz) with X(rx)*Y(ry)*Z(rz) equal to the rotation part of m.
TAffineVector EulerFromMatrix(const TMatrix& m);

// The rotation between two Euler rotations at fraction t, turning along the shorter arc.
TAffineVector InterpolateRotation(const TAffineVector& from, const TAffineVector& to, float t);
