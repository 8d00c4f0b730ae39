#include "scene/CameraNavigation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/Skeleton.h"
#include "scene/Scene.h"

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180;
// The camera's angle from straight above stays this far from both poles.
constexpr float kMinPolar = 0.025f;
constexpr float kMaxPolar = 3.1165926f;

// v rotated by angle radians about the unit axis, right-handed.
TAffineVector Rotated(const TAffineVector& v, const TAffineVector& axis, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return Add(Add(Scaled(v, c), Scaled(Cross(axis, v), s)), Scaled(axis, Dot(axis, v) * (1 - c)));
}

}  // namespace

void Orbit(SceneCamera& camera, float pitchDegrees, float turnDegrees) {
  const TAffineVector offset = Sub(camera.Position, camera.Target);
  const float distance = Length(offset);
  if (distance == 0) return;
  const TAffineVector n = Scaled(offset, 1 / distance);
  const TAffineVector up = Normalized(camera.Up);
  TAffineVector side = Cross(up, n);
  side = Length(side) < 0.001f ? TAffineVector{1, 0, 0} : Normalized(side);
  const float polar = std::acos(std::clamp(Dot(up, n), -1.0f, 1.0f)) + pitchDegrees * kDegrees;
  TAffineVector w = Rotated(up, side, std::clamp(polar, kMinPolar, kMaxPolar));
  w = Rotated(w, up, turnDegrees * kDegrees);
  camera.Position = Add(camera.Target, Scaled(w, distance));
}

void MoveTarget(SceneCamera& camera, float a, float b) {
  const TAffineVector towardsCamera = Normalized(Sub(camera.Position, camera.Target));
  const TAffineVector right = Normalized(Cross(towardsCamera, {0, 1, 0}));
  const TAffineVector viewUp = Cross(right, towardsCamera);
  const TAffineVector viewRight = Scaled(right, -1);
  camera.Target = Add(camera.Target, Add(Scaled(viewUp, a), Scaled(viewRight, b)));
}

void Zoom(SceneCamera& camera, int wheelDelta) {
  const float ratio = static_cast<float>(std::pow(1.1, wheelDelta / 120.0));
  camera.Position = Add(camera.Target, Scaled(Sub(camera.Position, camera.Target), ratio));
}

ViewPlacement ResetViewPlacement(const TSkeletonFrameList& frames, bool useFrame, int frameIndex) {
  TAffineVector target{0, 0, 0};
  if (useFrame && frames.Count() > 0) {
    const TSkeletonFrame& frame = frames[std::clamp(frameIndex, 0, frames.Count() - 1)];
    if (!frame.Position.empty()) {
      const TAffineVector& p = frame.Position[0];
      target = {p.Y, p.Z, p.X};
    }
  }
  return {target, Add(target, {100, 40, 10})};
}

void SyncTargetNode(Scene& scene) {
  scene.DummyCube1.SetMatrix(LocalMatrix(scene.Camera.Target, {0, 0, 0}));
}
