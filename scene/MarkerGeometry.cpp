#include "scene/MarkerGeometry.h"

#include <cmath>

namespace {

void SetRow(TMatrix& m, int row, const TAffineVector& v, float w) { m.m[row] = {v.X, v.Y, v.Z, w}; }

}  // namespace

TMatrix BoneCylinderMatrix(const TMatrix& jointAbsolute, const TMatrix& parentAbsolute,
                           const TAffineVector& sceneUp) {
  const TAffineVector joint = Row(jointAbsolute, 3);
  const TAffineVector parent = Row(parentAbsolute, 3);
  const TAffineVector middle{(joint.X + parent.X) / 2, (joint.Y + parent.Y) / 2,
                             (joint.Z + parent.Z) / 2};
  const TAffineVector bone = Sub(joint, parent);
  const float length = Length(bone);
  if (length == 0 || !std::isfinite(length)) {
    // Nothing to aim at: the cylinder sits on the marker with the marker's own axes.
    return TMatrix::Identity();
  }
  // Aim: z towards the joint, x square to up and z, y completing the frame.
  const TAffineVector z{bone.X / length, bone.Y / length, bone.Z / length};
  TAffineVector x = Cross(sceneUp, z);
  if (Length(x) < 1e-6f) {
    // The bone runs along up: any direction square to it serves as x.
    x = Cross(std::abs(z.X) < 0.9f ? TAffineVector{1, 0, 0} : TAffineVector{0, 0, 1}, z);
  }
  x = Normalized(x);
  const TAffineVector y = Cross(z, x);
  // Pitching by 90 degrees about x turns y onto z and z onto -y, laying the cylinder's length
  // along the bone.
  TMatrix absolute;
  SetRow(absolute, 0, x, 0);
  SetRow(absolute, 1, z, 0);
  SetRow(absolute, 2, {-y.X, -y.Y, -y.Z}, 0);
  SetRow(absolute, 3, middle, 1);
  return absolute * AffineInverse(jointAbsolute);
}

float DistanceBetweenOrigins(const TMatrix& a, const TMatrix& b) {
  return Length(Sub(Row(a, 3), Row(b, 3)));
}
