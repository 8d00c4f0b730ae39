#pragma once

#include "document/Geometry.h"
#include "scene/SceneCamera.h"

class Scene;
class TSkeletonFrameList;

// Swings the camera round its target, keeping its distance: the angle from straight above
// changes by pitchDegrees (kept within 0.025 rad and pi - 0.025 rad of the up vector, so the
// camera never flips over the top), then the camera turns turnDegrees about the up vector
// (right-handed). Only Position changes.
void Orbit(SceneCamera& camera, float pitchDegrees, float turnDegrees);

// Moves the target a units along the view's upward direction and b units along its rightward
// direction, in the plane through the target that faces the camera; the camera stays put. A
// camera looking straight along (0, 1, 0) has no such plane and the target stays.
void MoveTarget(SceneCamera& camera, float a, float b);

// Multiplies the camera's distance to its target by 1.1 to the power wheelDelta / 120 (one
// notch forwards is 10 % further), moving along the line to the target, with no limit.
void Zoom(SceneCamera& camera, int wheelDelta);

// Where a view reset puts the target and the camera.
struct ViewPlacement {
  TAffineVector Target;
  TAffineVector Camera;
};

// With useFrame and at least one frame: the target on bone 0's position (p.y, p.z, p.x) in the
// frame frameIndex clamped to the frames; otherwise the origin. The camera stands at the target
// plus (100, 40, 10).
ViewPlacement ResetViewPlacement(const TSkeletonFrameList& frames, bool useFrame, int frameIndex);

// The box around what the scene shows of its actor, in scene coordinates: the posed mesh's
// vertices while the actor is visible, and every joint of the pose last prepared for drawing.
// False when there is no actor or it has neither.
bool ShownActorBounds(const Scene& scene, TAffineVector& boxMin, TAffineVector& boxMax);

// Where "Frame all" puts the camera: looking at the middle of the box boxMin..boxMax from the
// camera's present direction (from ResetViewPlacement's when the camera stands on its target),
// from the distance at which the box's bounding sphere fills nine tenths of the narrower side of
// a width x height viewport. Far is the far clipping distance that keeps the whole box in view:
// the camera's own unless the box reaches beyond it.
struct FramedView {
  TAffineVector Target;
  TAffineVector Camera;
  float Far = 0;
};
FramedView FrameAllPlacement(const SceneCamera& camera, const TAffineVector& boxMin,
                             const TAffineVector& boxMax, int width, int height);

// Puts the target node DummyCube1 at the camera's target, so both hold the same point.
void SyncTargetNode(Scene& scene);
