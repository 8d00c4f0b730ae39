/*
 * Checks the camera moves. Orbit swings Position round Target at a fixed distance, with Up kept at
 * +y and pitch stopped short of straight up or down. MoveTarget slides Target in the plane facing
 * the camera. Zoom scales the distance by 1.1 for each 120 of wheel delta. ResetViewPlacement
 * places target and camera from bone 0 of a clamped frame, and SyncTargetNode moves DummyCube1
 * onto the target.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/Skeleton.h"
#include "scene/CameraNavigation.h"
#include "scene/Scene.h"
#include "tests/document/FloatCompare.h"

namespace {

using doc_test::Near;

SceneCamera CameraAt(const TAffineVector& position, const TAffineVector& target) {
  SceneCamera camera;
  camera.Position = position;
  camera.Target = target;
  return camera;
}

TEST(CameraNavigation, OrbitSwingsTheCameraKeepingItsDistance) {
  struct Case {
    std::string name;
    TAffineVector position, target;
    float pitch, turn;
    TAffineVector expected;
  };
  // A positive pitch lowers the camera: pitch 30 from 10 units along x gives (10 cos 30, -10 sin
  // 30) = (8.66, -5). A turn of 90 takes +x to -z. In the clamped cases, 0.249974 squared plus
  // 9.996875 squared is still about 100, so the distance stays 10.
  const Case cases[] = {
      {"no movement", {10, 0, 0}, {0, 0, 0}, 0, 0, {10, 0, 0}},
      {"turn left round the target", {10, 0, 0}, {0, 0, 0}, 0, 90, {0, 0, -10}},
      {"drag to the right swings the camera to the view's left",
       {10, 0, 0},
       {0, 0, 0},
       0,
       -90,
       {0, 0, 10}},
      {"drag up lowers the camera", {10, 0, 0}, {0, 0, 0}, 30, 0, {8.660254f, -5, 0}},
      {"drag far down stops short of the top view",
       {11, 2, 3},
       {1, 2, 3},
       -1000,
       0,
       {1.2499740f, 11.996875f, 3}},
      {"drag far up stops short of the bottom view",
       {10, 0, 0},
       {0, 0, 0},
       1000,
       0,
       {0.2499740f, -9.996875f, 0}},
      {"from straight above the side axis falls back to x",
       {0, 10, 0},
       {0, 0, 0},
       -10,
       0,
       {0, 9.996875f, 0.2499740f}},
      {"pitch then turn", {0, 0, 10}, {0, 0, 0}, -45, 90, {7.071068f, 7.071068f, 0}},
  };
  for (const Case& c : cases) {
    SceneCamera camera = CameraAt(c.position, c.target);
    Orbit(camera, c.pitch, c.turn);
    EXPECT_TRUE(Near(camera.Position, c.expected)) << c.name;
    EXPECT_TRUE(Near(camera.Target, c.target)) << c.name;
    EXPECT_TRUE(Near(camera.Up, {0, 1, 0})) << c.name;
  }
}

TEST(CameraNavigation, MoveTargetShiftsTheTargetInThePlaneFacingTheCamera) {
  struct Case {
    std::string name;
    TAffineVector position, target;
    float a, b;
    TAffineVector expected;
  };
  // Looking from +x toward the origin, the view's right is -z, so b = 4 gives z = -4. Looking from
  // +z, right is +x, so b = -2 moves x from 5 to 3.
  const Case cases[] = {
      {"level view: a up, b to the view's right", {10, 0, 0}, {0, 0, 0}, 3, 4, {0, 3, -4}},
      {"from above, up leans away from the camera",
       {0, 10, 10},
       {0, 0, 0},
       2,
       0,
       {0, 1.4142135f, -1.4142135f}},
      {"from above, right", {0, 10, 10}, {0, 0, 0}, 0, 5, {5, 0, 0}},
      {"offset target, negative steps", {5, 1, 10}, {5, 1, 0}, -1, -2, {3, 0, 0}},
  };
  for (const Case& c : cases) {
    SceneCamera camera = CameraAt(c.position, c.target);
    MoveTarget(camera, c.a, c.b);
    EXPECT_TRUE(Near(camera.Target, c.expected)) << c.name;
    EXPECT_TRUE(Near(camera.Position, c.position)) << c.name << ": the camera stays";
  }
}

TEST(CameraNavigation, ZoomScalesTheDistanceByTenPercentANotch) {
  struct Case {
    std::string name;
    int delta;
    TAffineVector expected;
  };
  // Camera 10 units from a target at (1, 2, 3), along z.
  const Case cases[] = {
      {"one notch forwards is 10 % further", 120, {1, 2, 14}},
      {"two notches", 240, {1, 2, 15.1f}},
      {"one notch back divides by 1.1", -120, {1, 2, 12.090909f}},
      {"half a notch", 60, {1, 2, 13.488088f}},
      {"no turn", 0, {1, 2, 13}},
  };
  for (const Case& c : cases) {
    SceneCamera camera = CameraAt({1, 2, 13}, {1, 2, 3});
    Zoom(camera, c.delta);
    EXPECT_TRUE(Near(camera.Position, c.expected)) << c.name;
    EXPECT_TRUE(Near(camera.Target, {1, 2, 3})) << c.name;
  }

  SceneCamera camera = CameraAt({30, 40, 0}, {0, 0, 0});
  // Three multiplications by 1.1 are undone by three divisions, so the camera returns to a
  // distance of 50.
  for (int i = 0; i < 3; ++i) Zoom(camera, 120);
  for (int i = 0; i < 3; ++i) Zoom(camera, -120);
  EXPECT_TRUE(Near(camera.Position, {30, 40, 0})) << "three notches out and back";
}

TEST(CameraNavigation, ResetViewPlacementFollowsBoneZeroOfTheClampedFrame) {
  TSkeletonFrameList frames;
  // Only the first entry of each frame, bone 0, is read. The second entry (7, 7, 7) must not
  // affect the result.
  frames.Add().AddEntry({1, 2, 30}, {0.5f, 0, 0});
  frames[0].AddEntry({7, 7, 7}, {0, 0, 0});
  frames.Add().AddEntry({-4, 5, 6}, {0, 0, 0});
  const TSkeletonFrameList none;
  struct Case {
    std::string name;
    const TSkeletonFrameList& frames;
    bool useFrame;
    int frame;
    TAffineVector target, camera;
  };
  // The target is bone 0's first vector taken as (Y, Z, X), for example (1, 2, 30) becomes (2, 30,
  // 1), and the camera is the target plus (100, 40, 10). Without a frame, both fall back to the
  // origin and (100, 40, 10).
  const Case cases[] = {
      {"bone 0 of frame 0", frames, true, 0, {2, 30, 1}, {102, 70, 11}},
      {"bone 0 of frame 1", frames, true, 1, {5, 6, -4}, {105, 46, 6}},
      {"index past the end takes the last frame", frames, true, 9, {5, 6, -4}, {105, 46, 6}},
      {"negative index takes frame 0", frames, true, -3, {2, 30, 1}, {102, 70, 11}},
      {"no frame wanted", frames, false, 0, {0, 0, 0}, {100, 40, 10}},
      {"no model", none, true, 0, {0, 0, 0}, {100, 40, 10}},
  };
  for (const Case& c : cases) {
    const ViewPlacement placement = ResetViewPlacement(c.frames, c.useFrame, c.frame);
    EXPECT_TRUE(Near(placement.Target, c.target)) << c.name;
    EXPECT_TRUE(Near(placement.Camera, c.camera)) << c.name;
  }
}

TEST(CameraNavigation, SyncTargetNodePutsTheTargetNodeOnTheCameraTarget) {
  Scene scene;
  scene.Camera.Target = {4, -5, 6};
  SyncTargetNode(scene);
  // DummyCube1's absolute position is compared, not a local field, so any parent offset would
  // count.
  EXPECT_TRUE(Near(scene.DummyCube1.AbsolutePosition(), {4, -5, 6}));
}

}  // namespace
