/*
 * Camera navigation maths for the viewport. Orbit, MoveTarget and Zoom rewrite a SceneCamera's
 * Position or Target in place. ResetViewPlacement and FrameAllPlacement only compute where the
 * camera and target should go, and the caller applies the result. ShownActorBounds gathers the box
 * that FrameAllPlacement fits into the view. SyncTargetNode copies the camera's target onto the
 * hidden DummyCube1 node, so that node follows whatever the other functions changed.
 */
#include "scene/CameraNavigation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/Actor.h"
#include "document/Skeleton.h"
#include "scene/Scene.h"

namespace {

// Multiplies degrees into radians, e.g. 90 * kDegrees is about 1.5708.
constexpr float kDegrees = std::numbers::pi_v<float> / 180;
// The camera's angle from straight above stays this far from both poles.
constexpr float kMinPolar = 0.025f;
// Equals pi minus kMinPolar (3.1415926 - 0.025).
constexpr float kMaxPolar = 3.1165926f;

// v rotated by angle radians about the unit axis, right-handed.
TAffineVector Rotated(const TAffineVector& v, const TAffineVector& axis, float angle) {
  // Rodrigues' rotation: v cos + (axis x v) sin + axis (axis . v)(1 - cos), which assumes axis has
  // unit length.
  const float c = std::cos(angle), s = std::sin(angle);
  return Add(Add(Scaled(v, c), Scaled(Cross(axis, v), s)), Scaled(axis, Dot(axis, v) * (1 - c)));
}

}  // namespace

void Orbit(SceneCamera& camera, float pitchDegrees, float turnDegrees) {
  const TAffineVector offset = Sub(camera.Position, camera.Target);
  const float distance = Length(offset);
  // A camera on its target has no direction to swing, and dividing by the zero distance would give
  // non-finite values.
  if (distance == 0) return;
  const TAffineVector n = Scaled(offset, 1 / distance);
  const TAffineVector up = Normalized(camera.Up);
  TAffineVector side = Cross(up, n);
  // When the offset lies along up, the cross product vanishes and the x axis serves as the pitch
  // axis instead.
  side = Length(side) < 0.001f ? TAffineVector{1, 0, 0} : Normalized(side);
  // The current angle from up plus the requested pitch. The clamp keeps rounding from pushing the
  // dot product outside acos's domain; e.g. a level offset gives acos(0) = pi/2, and 10 degrees
  // more gives about 1.745.
  const float polar = std::acos(std::clamp(Dot(up, n), -1.0f, 1.0f)) + pitchDegrees * kDegrees;
  // Rotating up towards the offset by the clamped angle rebuilds the direction from scratch, so a
  // large pitch stops at the pole instead of passing over it.
  TAffineVector w = Rotated(up, side, std::clamp(polar, kMinPolar, kMaxPolar));
  w = Rotated(w, up, turnDegrees * kDegrees);
  // w is a rotated unit vector, so the camera keeps its distance.
  camera.Position = Add(camera.Target, Scaled(w, distance));
}

void MoveTarget(SceneCamera& camera, float a, float b) {
  const TAffineVector towardsCamera = Normalized(Sub(camera.Position, camera.Target));
  const TAffineVector right = Normalized(Cross(towardsCamera, {0, 1, 0}));
  const TAffineVector viewUp = Cross(right, towardsCamera);
  // Negated because towardsCamera x (0, 1, 0) points to screen left: a camera on +z gives (0, 0,
  // 1) x (0, 1, 0) = (-1, 0, 0).
  const TAffineVector viewRight = Scaled(right, -1);
  camera.Target = Add(camera.Target, Add(Scaled(viewUp, a), Scaled(viewRight, b)));
}

void Zoom(SceneCamera& camera, int wheelDelta) {
  // One notch is 120 units. A delta of 240 gives 1.1^2 = 1.21, and -120 gives about 0.909. The
  // ratio stays positive, so the camera never crosses its target.
  const float ratio = static_cast<float>(std::pow(1.1, wheelDelta / 120.0));
  camera.Position = Add(camera.Target, Scaled(Sub(camera.Position, camera.Target), ratio));
}

ViewPlacement ResetViewPlacement(const TSkeletonFrameList& frames, bool useFrame, int frameIndex) {
  TAffineVector target{0, 0, 0};
  if (useFrame && frames.Count() > 0) {
    // Out-of-range indices snap to the ends, e.g. -3 becomes 0.
    const TSkeletonFrame& frame = frames[std::clamp(frameIndex, 0, frames.Count() - 1)];
    if (!frame.Position.empty()) {
      const TAffineVector& p = frame.Position[0];
      // Scene x takes the bone's y, scene y its z, and scene z its x.
      target = {p.Y, p.Z, p.X};
    }
  }
  // The camera offset is the same fixed vector FrameAllPlacement falls back to.
  return {target, Add(target, {100, 40, 10})};
}

bool ShownActorBounds(const Scene& scene, TAffineVector& boxMin, TAffineVector& boxMax) {
  // Without an actor the boxes are left untouched.
  if (!scene.Actor) return false;
  bool any = false;
  // Each point is taken into scene coordinates by ActorMatrix; the first one seeds both corners.
  const auto take = [&](const TAffineVector& point) {
    const TAffineVector p = TransformPoint(point, scene.ActorMatrix);
    if (!any) {
      boxMin = boxMax = p;
      any = true;
      return;
    }
    boxMin = {std::min(boxMin.X, p.X), std::min(boxMin.Y, p.Y), std::min(boxMin.Z, p.Z)};
    boxMax = {std::max(boxMax.X, p.X), std::max(boxMax.Y, p.Y), std::max(boxMax.Z, p.Z)};
  };
  if (scene.ActorVisible)
    for (const auto& mesh : scene.Actor->ShownMeshes())
      for (const TAffineVector& vertex : mesh->Vertices) take(vertex);
  // Joints count even while the actor is hidden; row 3 of a bone's global matrix is its origin.
  ForEachBonePreOrder(scene.Actor->Skeleton.RootBones,
                      [&](const TSkeletonBone& bone) { take(Row(bone.GlobalMatrix, 3)); });
  return any;
}

FramedView FrameAllPlacement(const SceneCamera& camera, const TAffineVector& boxMin,
                             const TAffineVector& boxMax, int width, int height) {
  const TAffineVector middle = Scaled(Add(boxMin, boxMax), 0.5f);
  // A single point still gets a view of a unit around it.
  const float radius = std::max(Length(Sub(boxMax, boxMin)) / 2, 0.5f);
  float halfWidth, halfHeight;
  camera.HalfExtents(width, height, halfWidth, halfHeight);
  const float half = std::min(halfWidth, halfHeight) * 0.9f;
  // The sphere touches the cone of half-angle atan(half): its centre lies r / sin of it away.
  const float distance = radius * std::sqrt(1 + half * half) / half;
  TAffineVector direction = Sub(camera.Position, camera.Target);
  if (Length(direction) < 1e-6f) direction = {100, 40, 10};
  const TAffineVector eye = Add(middle, Scaled(Normalized(direction), distance));
  // The sphere's far side lies at distance + radius; the extra radius leaves room beyond it.
  return {middle, eye, std::max(camera.DepthOfView, distance + 2 * radius)};
}

void SyncTargetNode(Scene& scene) {
  // DummyCube1 has no parent, so its local matrix is its absolute one.
  scene.DummyCube1.SetMatrix(LocalMatrix(scene.Camera.Target, {0, 0, 0}));
}
