// Putting the camera target on the root joint and the camera beside it.
#include <algorithm>

#include "app/Unit1.h"

void TForm1::ResetVewe2(bool useFrame, int frameIndex) {
  TAffineVector target{0, 0, 0};
  const TSkeletonFrameList& frames = Actor1.Skeleton.Frames;
  if (useFrame && frames.Count() > 0) {
    const int k = std::clamp(frameIndex, 0, frames.Count() - 1);
    if (!frames[k].Position.empty()) {
      const TAffineVector p = frames[k].Position[0];
      target = {p.Y, p.Z, p.X};
    }
  }
  GLScene1.DummyCube1.SetMatrix(LocalMatrix(target, {0, 0, 0}));
  GLScene1.Camera.Target = target;
  GLScene1.Camera.Position = {target.X + 100, target.Y + 40, target.Z + 10};
}
