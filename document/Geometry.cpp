/*
 * Implements the row-vector matrix math the document relies on. Axis rotations compose into a
 * bone's local matrix, affine matrices are inverted for bind data, and rotation parts decompose
 * back into X*Y*Z Euler angles. InterpolateRotation leaves the matrix form: it turns both Euler
 * triples into quaternions, slerps along the shorter arc, and comes back through a rotation matrix
 * and EulerFromMatrix. The functions share no state; trigonometry and inversion run in double and
 * are narrowed to single only at the end.
 */
#include "document/Geometry.h"

#include <cmath>
#include <cstring>

bool SameBits(const TAffineVector& a, const TAffineVector& b) {
  return std::memcmp(&a, &b, sizeof(TAffineVector)) == 0;
}

// The matrix starts zero-initialized, so only the diagonal needs setting.
TMatrix TMatrix::Identity() {
  TMatrix r;
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
  return r;
}

// Because points are row vectors, p*(a*b) applies a first and then b; LocalMatrix's X*Y*Z
// therefore turns a point about X first.
TMatrix operator*(const TMatrix& a, const TMatrix& b) {
  TMatrix r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      r.m[row][col] = a.m[row][0] * b.m[0][col] + a.m[row][1] * b.m[1][col] +
                      a.m[row][2] * b.m[2][col] + a.m[row][3] * b.m[3][col];
  return r;
}

namespace {

// Both values are computed in double from one angle and narrowed once.
struct SinCos {
  float s, c;
  explicit SinCos(float angle)
      : s(static_cast<float>(std::sin(double(angle)))),
        c(static_cast<float>(std::cos(double(angle)))) {}
};

}  // namespace

// With p*M, (0, 1, 0) maps to (0, c, s), so an angle of pi/2 takes +Y towards +Z.
TMatrix RotationX(float angle) {
  const SinCos a(angle);
  TMatrix r = TMatrix::Identity();
  r.m[1][1] = a.c;
  r.m[1][2] = a.s;
  r.m[2][1] = -a.s;
  r.m[2][2] = a.c;
  return r;
}

// (0, 0, 1) maps to (s, 0, c), so pi/2 takes +Z towards +X.
TMatrix RotationY(float angle) {
  const SinCos a(angle);
  TMatrix r = TMatrix::Identity();
  r.m[0][0] = a.c;
  r.m[0][2] = -a.s;
  r.m[2][0] = a.s;
  r.m[2][2] = a.c;
  return r;
}

// (1, 0, 0) maps to (c, s, 0), so pi/2 takes +X towards +Y.
TMatrix RotationZ(float angle) {
  const SinCos a(angle);
  TMatrix r = TMatrix::Identity();
  r.m[0][0] = a.c;
  r.m[0][1] = a.s;
  r.m[1][0] = -a.s;
  r.m[1][1] = a.c;
  return r;
}

TMatrix LocalMatrix(const TAffineVector& position, const TAffineVector& rotation) {
  // Skipping a zero angle saves a product and keeps those entries exactly 0 and 1 instead of float
  // sin and cos values.
  TMatrix m = rotation.X != 0 ? RotationX(rotation.X) : TMatrix::Identity();
  if (rotation.Y != 0) m = m * RotationY(rotation.Y);
  if (rotation.Z != 0) m = m * RotationZ(rotation.Z);
  // The rotations leave row 3 as (0, 0, 0, 1), so overwriting it only adds the translation.
  m.m[3] = {position.X, position.Y, position.Z, 1};
  return m;
}

float Length(const TAffineVector& v) { return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z); }

TAffineVector Normalized(const TAffineVector& v) {
  const float len = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
  // A zero vector comes back unchanged rather than being divided by zero.
  if (len == 0) return v;
  const float inv = 1 / len;
  return {v.X * inv, v.Y * inv, v.Z * inv};
}

// The 3x3 part is inverted as adjugate over determinant, with the determinant expanded along row
// 0. The fourth column of m is never read. For example, an identity rotation with translation (1,
// 2, 3) gives translation (-1, -2, -3).
TMatrix AffineInverse(const TMatrix& m) {
  // Cofactors in double: bind data is computed once per model and should lose nothing.
  const auto a = [&](int r, int c) { return double(m.m[r][c]); };
  const double c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
  const double c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
  const double c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
  const double det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
  if (det == 0 || !std::isfinite(det)) return TMatrix::Identity();
  const double inv[3][3] = {{c00 / det, (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) / det,
                             (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) / det},
                            {c01 / det, (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) / det,
                             (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) / det},
                            {c02 / det, (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) / det,
                             (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) / det}};
  TMatrix r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = static_cast<float>(inv[i][j]);
  // p*M = p*A + t inverts to (p - t)*A^-1, so the new fourth row is -t*A^-1.
  for (int j = 0; j < 3; ++j)
    r.m[3][j] =
        static_cast<float>(-(a(3, 0) * inv[0][j] + a(3, 1) * inv[1][j] + a(3, 2) * inv[2][j]));
  r.m[3][3] = 1;
  return r;
}

TMatrix WithoutTranslation(const TMatrix& m) {
  TMatrix r = m;
  r.m[3] = {0, 0, 0, 1};
  return r;
}

TAffineVector EulerFromMatrix(const TMatrix& m) {
  // m = X(rx)*Y(ry)*Z(rz): m[0][2] = -sin(ry), m[1][2] = sin(rx)cos(ry), m[2][2] = cos(rx)cos(ry),
  // m[0][1] = cos(ry)sin(rz), m[0][0] = cos(ry)cos(rz). atan2 keeps ry precise near +-pi/2,
  // where asin of an entry close to 1 would magnify its rounding.
  const double cy = std::hypot(double(m.m[1][2]), double(m.m[2][2]));
  const double ry = std::atan2(-double(m.m[0][2]), cy);
  double rx, rz;
  // A cy at or below 1e-7 means cos(ry) is about 0, so ry is near +-pi/2 and the row-1 and row-0
  // entries used for rx and rz are nearly zero.
  if (cy > 1e-7) {
    rx = std::atan2(double(m.m[1][2]), double(m.m[2][2]));
    rz = std::atan2(double(m.m[0][1]), double(m.m[0][0]));
  } else {
    // Gimbal lock: only a combination of rx and rz is defined; put it all in rx.
    rx = std::atan2(-double(m.m[2][1]), double(m.m[1][1]));
    rz = 0;
  }
  return {float(rx), float(ry), float(rz)};
}

namespace {

// Kept in double so the slerp and the conversion back lose nothing before the final narrowing.
struct Quaternion {
  double w, x, y, z;
};

Quaternion QuaternionFromEuler(const TAffineVector& r) {
  // Rotation matrices as the column-vector convention sees them: R = Rz*Ry*Rx.
  const double hx = r.X / 2.0, hy = r.Y / 2.0, hz = r.Z / 2.0;
  const Quaternion qx{std::cos(hx), std::sin(hx), 0, 0};
  const Quaternion qy{std::cos(hy), 0, std::sin(hy), 0};
  const Quaternion qz{std::cos(hz), 0, 0, std::sin(hz)};
  // The Hamilton product. mul(a, b) applies b first in the column-vector convention, so qz*qy*qx
  // applies X first.
  const auto mul = [](const Quaternion& a, const Quaternion& b) {
    return Quaternion{a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
                      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
  };
  return mul(mul(qz, qy), qx);
}

TMatrix MatrixFromQuaternion(const Quaternion& q) {
  // Column-vector rotation matrix, transposed into the row-vector convention.
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  const double col[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                            {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                            {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
  TMatrix r = TMatrix::Identity();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = static_cast<float>(col[j][i]);
  return r;
}

}  // namespace

TAffineVector InterpolateRotation(const TAffineVector& from, const TAffineVector& to, float t) {
  // Endpoints return the inputs unchanged, with no round trip through a matrix.
  if (t <= 0) return from;
  if (t >= 1) return to;
  Quaternion a = QuaternionFromEuler(from);
  const Quaternion b = QuaternionFromEuler(to);
  double dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  // q and -q give the same rotation. Flipping one makes the dot product non-negative, so the slerp
  // takes the shorter arc.
  if (dot < 0) {
    a = {-a.w, -a.x, -a.y, -a.z};
    dot = -dot;
  }
  double wa = 1 - t, wb = t;
  // Near 1, sin(theta) approaches 0 and the slerp weights would divide by almost nothing. Plain
  // linear weights are used instead, and the normalization below restores unit length.
  if (dot < 0.9995) {
    const double theta = std::acos(dot);
    const double s = std::sin(theta);
    wa = std::sin((1 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  Quaternion q{wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z};
  const double len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  q = {q.w / len, q.x / len, q.y / len, q.z / len};
  // Between the endpoints, the angles come out in atan2's ranges even when from and to lie outside
  // them.
  return EulerFromMatrix(MatrixFromQuaternion(q));
}
