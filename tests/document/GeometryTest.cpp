/*
 * Pins down the conventions of the geometry helpers. Points are row vectors multiplied on the left
 * of a matrix, translation sits in the fourth row, and LocalMatrix composes turns about X, then Y,
 * then Z. Rotations are compared as matrices built by RotationOf rather than as Euler triples,
 * because different triples can name the same rotation. Float comparisons go through Near, which
 * allows 1e-5 times max(1, |expected|) per entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

#include "document/Geometry.h"
#include "tests/document/FloatCompare.h"

namespace {

using doc_test::Near;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi / 2;

// Converts degrees to radians, so Degrees(180) is kPi.
float Degrees(float degrees) { return degrees * kPi / 180; }

// Rows are written as they read on the page, with row 3 being the translation row.
TMatrix Rows(const std::array<std::array<float, 4>, 4>& rows) {
  TMatrix m;
  m.m = rows;
  return m;
}

// The rotation part only, as a matrix, so that Euler triples that name the same rotation compare
// equal.
TMatrix RotationOf(const TAffineVector& euler) { return LocalMatrix({}, euler); }

TEST(MatrixProduct, MultipliesRowsOfTheLeftByColumnsOfTheRight) {
  const TMatrix a = Rows({{{1, 2, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
  const TMatrix b = Rows({{{1, 0, 0, 0}, {3, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
  // Row 0 of a, (1,2,0,0), times column 0 of b, (1,3,0,0), gives 7; in b * a the 7 moves to row 1,
  // showing the product does not commute.
  EXPECT_EQ(a * b, Rows({{{7, 2, 0, 0}, {3, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}));
  EXPECT_EQ(b * a, Rows({{{1, 2, 0, 0}, {3, 7, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}));
  EXPECT_EQ(a * TMatrix::Identity(), a);
}

TEST(AxisRotations, MatchTheRowVectorTables) {
  const float a = 0.7f;
  const float s = std::sin(a), c = std::cos(a);
  struct Case {
    const char* axis;
    TMatrix actual;
    TMatrix expected;
  };
  // With row vectors, the positive sine sits above the diagonal for X and Z and below it for Y.
  const Case cases[] = {
      {"X", RotationX(a), Rows({{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}})},
      {"Y", RotationY(a), Rows({{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}})},
      {"Z", RotationZ(a), Rows({{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}})},
  };
  for (const Case& k : cases) EXPECT_TRUE(Near(k.actual, k.expected)) << k.axis;
}

TEST(LocalMatrix, AllAnglesZeroIsIdentityWithPositionInFourthRow) {
  TMatrix expected = TMatrix::Identity();
  expected.m[3] = {1.5f, -2, 30, 1};
  EXPECT_EQ(LocalMatrix({1.5f, -2, 30}, {0, 0, 0}), expected);
  // Zero angles give sine 0 and cosine 1 exactly, so exact equality is checked here without a
  // tolerance.
  EXPECT_EQ(LocalMatrix({}, {}), TMatrix::Identity());
}

TEST(LocalMatrix, QuarterTurnAboutOneAxisMovesPointsOntoTheNextAxis) {
  struct Case {
    const char* what;
    TAffineVector rotation;
    TAffineVector position;
    TAffineVector point;
    TAffineVector expected;
  };
  // Example for ry: (0,0,2) turns onto (2,0,0), then the position (-1,0,2) moves it to (1,0,2), so
  // translation applies after rotation.
  const Case cases[] = {
      {"rx turns +Y onto +Z", {kHalfPi, 0, 0}, {}, {0, 1, 0}, {0, 0, 1}},
      {"ry turns +Z onto +X", {0, kHalfPi, 0}, {}, {0, 0, 1}, {1, 0, 0}},
      {"rz turns +X onto +Y", {0, 0, kHalfPi}, {}, {1, 0, 0}, {0, 1, 0}},
      {"rx leaves +X alone", {kHalfPi, 0, 0}, {}, {1, 0, 0}, {1, 0, 0}},
      {"rz turns +Y onto -X", {0, 0, kHalfPi}, {}, {0, 1, 0}, {-1, 0, 0}},
      {"position added after rx", {kHalfPi, 0, 0}, {10, 20, 30}, {0, 1, 0}, {10, 20, 31}},
      {"position added after ry", {0, kHalfPi, 0}, {-1, 0, 2}, {0, 0, 2}, {1, 0, 2}},
      {"position added after rz", {0, 0, kHalfPi}, {0, 0, 5}, {3, 0, 0}, {0, 3, 5}},
  };
  for (const Case& k : cases) {
    EXPECT_TRUE(Near(TransformPoint(k.point, LocalMatrix(k.position, k.rotation)), k.expected))
        << k.what;
  }
}

TEST(LocalMatrix, RotatesAboutXThenYThenZ) {
  const TAffineVector position{1, -2, 3};
  const TAffineVector rotations[] = {
      {0.3f, -0.5f, 1.1f}, {0, 0.4f, 0.9f}, {0.3f, 0, 0.9f}, {0.3f, 0.4f, 0}, {-2.5f, 1.2f, 3.0f},
  };
  for (const TAffineVector& r : rotations) {
    // The rotations leave the fourth row as (0,0,0,1), so writing the position over it gives the
    // full expected local matrix.
    TMatrix expected = RotationX(r.X) * RotationY(r.Y) * RotationZ(r.Z);
    expected.m[3] = {position.X, position.Y, position.Z, 1};
    EXPECT_TRUE(Near(LocalMatrix(position, r), expected)) << testing::PrintToString(r);

    // A point goes through X first: applying the three turns one after another agrees.
    const TAffineVector p{0.5f, -1, 2};
    // The innermost call applies the X turn, so agreement shows X acts on a point first.
    const TAffineVector stepwise = TransformPoint(
        TransformPoint(TransformPoint(p, RotationX(r.X)), RotationY(r.Y)), RotationZ(r.Z));
    const TAffineVector moved{stepwise.X + position.X, stepwise.Y + position.Y,
                              stepwise.Z + position.Z};
    EXPECT_TRUE(Near(TransformPoint(p, LocalMatrix(position, r)), moved))
        << testing::PrintToString(r);
  }
  // The angles above are discriminating: the reverse order gives another matrix.
  const TAffineVector r = rotations[0];
  // The reversed product differs beyond tolerance for these angles, so the order check above
  // cannot pass by accident.
  EXPECT_FALSE(Near(RotationOf(r), RotationZ(r.Z) * RotationY(r.Y) * RotationX(r.X)));
}

TEST(TransformVector, IgnoresTheFourthRow) {
  const TMatrix m = LocalMatrix({100, 200, 300}, {0, 0, kHalfPi});
  // As a direction, +X turned a quarter about Z becomes +Y and takes nothing from the fourth row;
  // as a point it also gains (100,200,300).
  EXPECT_TRUE(Near(TransformVector({1, 0, 0}, m), {0, 1, 0}));
  EXPECT_TRUE(Near(TransformPoint({1, 0, 0}, m), {100, 201, 300}));
}

TEST(Normalized, ScalesToUnitLengthAndLeavesZeroAlone) {
  // (0,3,4) has length 5, so it scales to (0,0.6,0.8).
  EXPECT_TRUE(Near(Normalized({0, 3, 4}), {0, 0.6f, 0.8f}));
  EXPECT_TRUE(Near(Normalized({-2, 0, 0}), {-1, 0, 0}));
  // A zero vector comes back as exact zeros rather than NaN.
  EXPECT_EQ(Normalized({0, 0, 0}), (TAffineVector{0, 0, 0}));
}

TEST(AffineInverse, UndoesTheMatrixOnEitherSide) {
  struct Case {
    const char* what;
    TMatrix m;
  };
  // Cases include ry = pi/2 and a scale-and-shear matrix whose 3x3 part is not orthogonal, so its
  // inverse is not a transpose.
  const Case cases[] = {
      {"identity", TMatrix::Identity()},
      {"translation only", LocalMatrix({4, -5, 6}, {})},
      {"rotation and translation", LocalMatrix({1, 2, 3}, {0.3f, -0.5f, 1.1f})},
      {"gimbal rotation", LocalMatrix({-7, 0.5f, 2}, {1, kHalfPi, -0.4f})},
      {"composed bones",
       LocalMatrix({0, 4, 0}, {0.2f, 0.1f, 0}) * LocalMatrix({1, 2, 3}, {0.3f, -0.2f, 0.4f})},
      {"scale and shear", Rows({{{2, 0, 0, 0}, {0.5f, 1, 0, 0}, {0, 0.25f, 4, 0}, {3, -1, 2, 1}}})},
  };
  for (const Case& k : cases) {
    const TMatrix inverse = AffineInverse(k.m);
    // Both products must come out as identity within tolerance.
    EXPECT_TRUE(Near(inverse * k.m, TMatrix::Identity())) << k.what;
    EXPECT_TRUE(Near(k.m * inverse, TMatrix::Identity())) << k.what;
  }
}

TEST(AffineInverse, SingularMatrixGivesIdentity) {
  // Row 2 is all zeros, so the 3x3 part has determinant zero; the result is exactly identity.
  const TMatrix flat = Rows({{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {5, 6, 7, 1}}});
  EXPECT_EQ(AffineInverse(flat), TMatrix::Identity());
}

TEST(WithoutTranslation, ReplacesOnlyTheFourthRow) {
  const TMatrix m = LocalMatrix({1, 2, 3}, {0.3f, -0.5f, 1.1f});
  TMatrix expected = m;
  // Rows 0 to 2 must stay bit for bit; only the translation row becomes (0,0,0,1).
  expected.m[3] = {0, 0, 0, 1};
  EXPECT_EQ(WithoutTranslation(m), expected);
}

TEST(EulerFromMatrix, AnglesRebuildTheSameRotation) {
  // Angles include turns past a half turn, exact poles at ry = +-pi/2, and values just off the
  // poles.
  const TAffineVector rotations[] = {
      {0, 0, 0},
      {0.3f, -0.5f, 1.1f},
      {-2.5f, 1.2f, 3.0f},
      {3.1f, -1.5f, -3.1f},
      {4.0f, 0.2f, -5.0f},  // beyond one half turn
      {0, 0, kPi},
      {kPi, 0, 0},
      {1.0f, kHalfPi, 0.5f},   // gimbal: only rx - rz is defined
      {1.0f, -kHalfPi, 0.5f},  // gimbal: only rx + rz is defined
      {-0.7f, kHalfPi, 2.0f},
      {0, -kHalfPi, -2.0f},
      {0.4f, kHalfPi - 1e-6f, -0.3f},
      {0.4f, -kHalfPi + 1e-6f, -0.3f},
      {0.4f, kHalfPi - 0.01f, -0.3f},
      {0.4f, kHalfPi + 0.01f, -0.3f},
  };
  for (const TAffineVector& r : rotations) {
    // The position must not leak into the angles.
    const TAffineVector angles = EulerFromMatrix(LocalMatrix({9, -8, 7}, r));
    // Comparing rebuilt matrices rather than triples accepts any triple naming the same rotation,
    // such as one with rx and rz shifted together at a pole.
    EXPECT_TRUE(Near(RotationOf(angles), RotationOf(r)))
        << testing::PrintToString(r) << " came back as " << testing::PrintToString(angles);
  }
}

// Close to ry = +-pi/2 a single entry near 1 holds ry; the angles must still rebuild the rotation.
TEST(EulerFromMatrix, NearGimbalAnglesRebuildTheRotationAsPreciselyAsElsewhere) {
  // At 2e-4 from pi/2, sin ry differs from 1 by about 2e-8, below float resolution near 1, so that
  // entry alone cannot tell these angles from pi/2.
  const TAffineVector rotations[] = {
      {0.4f, kHalfPi - 1e-3f, -0.3f},
      {0.4f, -kHalfPi + 1e-3f, -0.3f},
      {0.4f, kHalfPi - 2e-4f, -0.3f},
      {0.4f, -kHalfPi + 2e-4f, -0.3f},
  };
  for (const TAffineVector& r : rotations) {
    const TAffineVector angles = EulerFromMatrix(RotationOf(r));
    EXPECT_TRUE(Near(RotationOf(angles), RotationOf(r)))
        << testing::PrintToString(r) << " came back as " << testing::PrintToString(angles);
  }
}

TEST(InterpolateRotation, EndpointsAreTheGivenRotations) {
  const TAffineVector from{0.3f, -0.2f, 0.5f};
  const TAffineVector to{1.0f, 0.4f, -0.6f};
  // t = 0 and t = 1 must give the endpoints, compared as rebuilt matrices.
  EXPECT_TRUE(Near(RotationOf(InterpolateRotation(from, to, 0)), RotationOf(from)));
  EXPECT_TRUE(Near(RotationOf(InterpolateRotation(from, to, 1)), RotationOf(to)));
  EXPECT_TRUE(Near(RotationOf(InterpolateRotation(to, to, 0.5f)), RotationOf(to)));
}

TEST(InterpolateRotation, AboutOneAxisTurnsThatFractionOfTheAngle) {
  struct Case {
    const char* what;
    TAffineVector to;
    float t;
    TAffineVector expected;
  };
  // From zero about a single axis, the result is t times the angle; for example, a quarter of Z
  // 2.0 is Z 0.5, and the tiny turn checks that small angles still scale.
  const Case cases[] = {
      {"half of X 1.2", {1.2f, 0, 0}, 0.5f, {0.6f, 0, 0}},
      {"half of Y 1.0", {0, 1.0f, 0}, 0.5f, {0, 0.5f, 0}},
      {"half of Z -2.0", {0, 0, -2.0f}, 0.5f, {0, 0, -1.0f}},
      {"quarter of Z 2.0", {0, 0, 2.0f}, 0.25f, {0, 0, 0.5f}},
      {"tenth of X 3.0", {3.0f, 0, 0}, 0.1f, {0.3f, 0, 0}},
      {"half of a tiny Z turn", {0, 0, 0.001f}, 0.5f, {0, 0, 0.0005f}},
  };
  for (const Case& k : cases) {
    EXPECT_TRUE(Near(RotationOf(InterpolateRotation({}, k.to, k.t)), RotationOf(k.expected)))
        << k.what;
  }
}

TEST(InterpolateRotation, TakesTheShorterArc) {
  struct Case {
    const char* what;
    TAffineVector from;
    TAffineVector to;
    float t;
    TAffineVector expected;
  };
  // Z 170 and -170 degrees lie 20 degrees apart across 180, so halfway is 180 and a quarter of the
  // way is 175, not the 0 and 85 that the long way round would give; 10 to 350 likewise passes 0.
  const Case cases[] = {
      {"Z 170 to -170 passes 180",
       {0, 0, Degrees(170)},
       {0, 0, Degrees(-170)},
       0.5f,
       {0, 0, Degrees(180)}},
      {"Z 170 to -170 quarter way",
       {0, 0, Degrees(170)},
       {0, 0, Degrees(-170)},
       0.25f,
       {0, 0, Degrees(175)}},
      {"X -170 to 170 passes 180",
       {Degrees(-170), 0, 0},
       {Degrees(170), 0, 0},
       0.5f,
       {Degrees(180), 0, 0}},
      {"Z 10 to 350 passes 0", {0, 0, Degrees(10)}, {0, 0, Degrees(350)}, 0.5f, {0, 0, 0}},
  };
  for (const Case& k : cases) {
    EXPECT_TRUE(Near(RotationOf(InterpolateRotation(k.from, k.to, k.t)), RotationOf(k.expected)))
        << k.what;
  }
}

}  // namespace
