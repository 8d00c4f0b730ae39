/*
 * Turns the camera's position, target, up vector and lens settings into view and projection
 * matrices for row vectors (p * View * Projection). ProjectionMatrix takes its frustum from
 * HalfExtents, which FrameAllPlacement also uses, so both agree on the field of view.
 */
#include "scene/SceneCamera.h"

#include <algorithm>
#include <cmath>

TMatrix SceneCamera::ViewMatrix() const {
  TAffineVector forward = Normalized(Sub(Target, Position));
  // A camera on its target has no forward direction.
  if (Length(forward) == 0) forward = {0, 0, -1};
  TAffineVector side = Cross(forward, Up);
  // The threshold grows with Up's length, since Up need not be unit length.
  if (Length(side) < 1e-6f * std::max(1.0f, Length(Up))) {
    // Looking along the up vector: any side direction keeps the matrix a rotation.
    side = Cross(forward,
                 std::abs(forward.X) < 0.9f ? TAffineVector{1, 0, 0} : TAffineVector{0, 0, 1});
  }
  side = Normalized(side);
  // Recomputed so the three axes are exactly perpendicular.
  const TAffineVector up = Cross(side, forward);
  // Eye space looks down -z; the columns hold the eye axes because points are row vectors.
  TMatrix view;
  const TAffineVector axes[3] = {side, up, {-forward.X, -forward.Y, -forward.Z}};
  for (int col = 0; col < 3; ++col) {
    view.m[0][col] = axes[col].X;
    view.m[1][col] = axes[col].Y;
    view.m[2][col] = axes[col].Z;
    // Moves the eye to the origin: each eye coordinate is the point's projection on that axis
    // minus the camera's.
    view.m[3][col] = -Dot(axes[col], Position);
  }
  view.m[3][3] = 1;
  return view;
}

void SceneCamera::HalfExtents(int width, int height, float& halfWidth, float& halfHeight) const {
  const float w = static_cast<float>(std::max(width, 1));
  const float h = static_cast<float>(std::max(height, 1));
  const float focal = FocalLength > 0 ? FocalLength : 1;
  // For height 480 and focal length 50: 480 / 960 = 0.5, and a width of 640 gives halfWidth 0.667.
  halfHeight = h / (2 * 9.6f * focal);
  halfWidth = halfHeight * w / h;
}

TMatrix SceneCamera::ProjectionMatrix(int width, int height) const {
  float halfWidth, halfHeight;
  HalfExtents(width, height, halfWidth, halfHeight);
  const float n = NearPlane;
  // The far plane must lie beyond the near one, or the depth terms divide by zero or flip sign.
  const float f = DepthOfView > n ? DepthOfView : n * 2;
  TMatrix projection;
  projection.m[0][0] = 1 / halfWidth;
  projection.m[1][1] = 1 / halfHeight;
  projection.m[2][2] = -(f + n) / (f - n);
  // With row vectors this puts -z_eye into clip w, giving perspective division; depth maps
  // NearPlane to -1 and the far plane to +1.
  projection.m[2][3] = -1;
  projection.m[3][2] = -2 * f * n / (f - n);
  return projection;
}
