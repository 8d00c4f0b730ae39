/*
 * Checks the camera's view and projection matrices and the bone cylinder placement from
 * MarkerGeometry. Matrices use row vectors with the translation in row 3. Placed builds such a
 * matrix, Project multiplies a point by it and divides by w, and Orthonormal checks that rows 0 to
 * 2 are unit length and perpendicular. The geometry tests trace midpoints, bone directions and
 * distances from the joint and parent origins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scene/MarkerGeometry.h"
#include "scene/SceneCamera.h"
#include "tests/document/FloatCompare.h"

namespace {

using doc_test::Near;

TMatrix Placed(const TMatrix& rotation, const TAffineVector& origin) {
  TMatrix m = rotation;
  m.m[3] = {origin.X, origin.Y, origin.Z, 1};
  return m;
}

// p * M followed by the division by w.
TAffineVector Project(const TAffineVector& p, const TMatrix& m) {
  float out[4];
  for (int c = 0; c < 4; ++c)
    out[c] = p.X * m.m[0][c] + p.Y * m.m[1][c] + p.Z * m.m[2][c] + m.m[3][c];
  // Dividing by w, which column 3 gives, turns clip coordinates into normalised device
  // coordinates.
  return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

// Returning an AssertionResult lets a failure print the rows and the whole matrix.
testing::AssertionResult Orthonormal(const TMatrix& m) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!Near(Dot(Row(m, i), Row(m, j)), i == j ? 1.0f : 0.0f))
        return testing::AssertionFailure()
               << "rows " << i << " and " << j << " of " << testing::PrintToString(m);
  return testing::AssertionSuccess();
}

TEST(SceneCamera, ViewMatrixPutsEyeAtOriginAndTargetDownNegativeZ) {
  struct Case {
    std::string name;
    TAffineVector position, target, up;
  };
  const Case cases[] = {
      {"start camera", {50, 20, 5}, {0, 0, 0}, {0, 1, 0}},
      {"off-centre target", {-3, 4, 12}, {1, -2, 0.5f}, {0, 1, 0}},
      {"tilted up", {0, 0, 10}, {0, 0, 0}, {1, 1, 0}},
      {"looking straight down", {0, 30, 0}, {0, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SceneCamera camera;
    camera.Position = c.position;
    camera.Target = c.target;
    camera.Up = c.up;
    const TMatrix view = camera.ViewMatrix();
    EXPECT_TRUE(Orthonormal(view)) << c.name;
    // The eye maps to the origin and the target to -z at its distance from the eye.
    EXPECT_TRUE(Near(TransformPoint(c.position, view), {0, 0, 0})) << c.name;
    EXPECT_TRUE(Near(TransformPoint(c.target, view), {0, 0, -Length(Sub(c.target, c.position))}))
        << c.name;
    // Up lies in the eye's y-z plane and leans to +y (unless it is the view direction).
    const TAffineVector upInEye = TransformVector(c.up, view);
    EXPECT_TRUE(Near(upInEye.X, 0)) << c.name;
    // Looking straight down, up is parallel to the view direction, so its eye-space Y cannot be
    // required to be positive.
    if (c.name != "looking straight down") {
      EXPECT_GT(upInEye.Y, 0) << c.name;
    }
  }
}

TEST(SceneCamera, ViewMatrixKeepsTheEyeRightHandedAtTheStart) {
  const SceneCamera camera;
  const TMatrix view = camera.ViewMatrix();
  // Seen from (50, 20, 5) towards the origin, the scene's -z side lies to the right.
  EXPECT_GT(TransformPoint({0, 0, -10}, view).X, 0);
  EXPECT_GT(TransformPoint({0, 10, 0}, view).Y, 0);
}

TEST(SceneCamera, ProjectionFollowsFocalLengthAndWindowSize) {
  struct Case {
    int width, height;
    float focal, expectedHalfWidth, expectedHalfHeight;
  };
  // Each half-extent is the window size over 960 at focal length 50, and over 480 at 25, so
  // halving the focal length doubles the view. A 0x0 window gives 1/960, as a 1x1 window would.
  const Case cases[] = {
      {320, 240, 50, 320 / 960.0f, 240 / 960.0f},
      {240, 320, 50, 240 / 960.0f, 320 / 960.0f},
      {800, 600, 25, 800 / 480.0f, 600 / 480.0f},
      {0, 0, 50, 1 / 960.0f, 1 / 960.0f},
  };
  for (const Case& c : cases) {
    SceneCamera camera;
    camera.FocalLength = c.focal;
    const TMatrix projection = camera.ProjectionMatrix(c.width, c.height);
    // Any distance works: a point that is the half-extent times d off-axis at depth d lands on
    // clip coordinate 1 or -1.
    const float d = 7;
    // Points on the edges of the view at distance d land on the edges of clip space.
    EXPECT_TRUE(Near(Project({c.expectedHalfWidth * d, 0, -d}, projection).X, 1))
        << c.width << "x" << c.height;
    EXPECT_TRUE(Near(Project({0, -c.expectedHalfHeight * d, -d}, projection).Y, -1))
        << c.width << "x" << c.height;
  }
  SceneCamera camera;
  const TMatrix projection = camera.ProjectionMatrix(320, 240);
  // The near plane maps to depth -1 and DepthOfView to +1, and depth grows with distance in
  // between.
  EXPECT_TRUE(Near(Project({0, 0, -camera.NearPlane}, projection).Z, -1));
  EXPECT_TRUE(Near(Project({0, 0, -camera.DepthOfView}, projection).Z, 1));
  EXPECT_LT(Project({0, 0, -10}, projection).Z, Project({0, 0, -20}, projection).Z);
}

TEST(MarkerGeometry, CylinderSpansTheBoneFromItsMidpoint) {
  struct Case {
    std::string name;
    TMatrix joint, parent;
  };
  const TAffineVector up{0, 1, 0};
  // The last two bones run parallel and antiparallel to up, where aiming against up has no cross
  // product to work with.
  const Case cases[] = {
      {"level bone", Placed(TMatrix::Identity(), {4, 0, 0}),
       Placed(TMatrix::Identity(), {0, 0, 0})},
      {"slanted bone, turned markers", Placed(RotationX(0.4f) * RotationZ(1.2f), {1, 2, 3}),
       Placed(RotationY(-0.9f), {-2, 5, 1})},
      {"bone along up", Placed(RotationY(0.5f), {0, 7, 0}), Placed(RotationZ(0.3f), {0, 2, 0})},
      {"bone against up", Placed(RotationX(2.0f), {3, -4, 1}),
       Placed(TMatrix::Identity(), {3, 6, 1})},
  };
  for (const Case& c : cases) {
    const TMatrix local = BoneCylinderMatrix(c.joint, c.parent, up);
    // BoneCylinderMatrix gives a placement relative to the joint, so it is multiplied by the joint
    // to get world space.
    const TMatrix absolute = local * c.joint;
    const TAffineVector joint = Row(c.joint, 3);
    const TAffineVector parent = Row(c.parent, 3);
    const TAffineVector bone = Sub(joint, parent);
    const float length = Length(bone);

    EXPECT_TRUE(Orthonormal(absolute)) << c.name;
    EXPECT_TRUE(Near(Row(absolute, 3), {(joint.X + parent.X) / 2, (joint.Y + parent.Y) / 2,
                                        (joint.Z + parent.Z) / 2}))
        << c.name;
    // Row 1 of the cylinder lies along the bone in either direction: its dot with the bone equals
    // the bone's length.
    EXPECT_TRUE(Near(std::abs(Dot(Row(absolute, 1), bone)) / length, 1)) << c.name;
    // Aimed with up as reference: the cylinder's x axis stays square to up.
    EXPECT_TRUE(Near(Dot(Row(absolute, 0), up), 0)) << c.name;
    EXPECT_TRUE(Near(DistanceBetweenOrigins(c.joint, c.parent), length)) << c.name;
  }
}

TEST(MarkerGeometry, ZeroLengthBoneKeepsTheMarkersAxes) {
  const TMatrix joint = Placed(RotationX(0.4f) * RotationY(1.0f), {2, -1, 3});
  const TMatrix parent = Placed(RotationZ(0.8f), {2, -1, 3});
  // With both origins equal, the local placement is the identity, so the cylinder takes the
  // joint's own axes. This call uses the default up.
  EXPECT_TRUE(Near(BoneCylinderMatrix(joint, parent) * joint, joint));
  EXPECT_EQ(DistanceBetweenOrigins(joint, parent), 0);
}

}  // namespace
