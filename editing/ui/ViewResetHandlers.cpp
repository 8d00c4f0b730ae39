// Putting the camera target on the root joint and the camera beside it.
#include "app/Unit1.h"
#include "scene/CameraNavigation.h"

void TForm1::ResetVewe2(bool useFrame, int frameIndex) {
  const ViewPlacement placement = ResetViewPlacement(Actor1.Skeleton.Frames, useFrame, frameIndex);
  GLScene1.Camera.Target = placement.Target;
  GLScene1.Camera.Position = placement.Camera;
  SyncTargetNode(GLScene1);
}
