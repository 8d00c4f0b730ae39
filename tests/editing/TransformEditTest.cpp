// The edit arithmetic: the row-to-component mapping, the difference applied to selected frames,
// the 2π wrap and the number texts the editors accept.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "document/Skeleton.h"
#include "editing/TransformEdit.h"
#include "tests/document/FloatCompare.h"

namespace {

using doc_test::Near;

// frameCount frames of two bones (and the pad entry), every rotation and position set to fill.
void MakeFrames(TSkeletonFrameList& frames, int frameCount, TAffineVector fill) {
  for (int f = 0; f < frameCount; ++f) {
    TSkeletonFrame& frame = frames.Add();
    frame.Rotation.assign(3, fill);
    frame.Position.assign(3, fill);
  }
}

TEST(TaggedComponent, TagsOneToThreeNameXYZAndOthersNothing) {
  TAffineVector v{1, 2, 3};
  EXPECT_EQ(*TaggedComponent(v, 1), 1);
  EXPECT_EQ(*TaggedComponent(v, 2), 2);
  EXPECT_EQ(*TaggedComponent(v, 3), 3);
  EXPECT_EQ(TaggedComponent(v, 0), nullptr);
  EXPECT_EQ(TaggedComponent(v, 4), nullptr);
}

TEST(WrapAngle, OneCorrectionEachWay) {
  struct Case {
    long double sum;
    float expected;
  };
  const Case cases[] = {
      {6.29L, 0.0068147f},   // past 2π by a step
      {-6.29L, -0.0068147f},  // below -2π
      {6.28L, 6.28f},        // inside stays
      {-6.28L, -6.28f},
      {13.0L, 6.7168145f},   // beyond 4π: only one 2π comes off
      {-13.0L, -6.7168145f},
  };
  for (const Case& c : cases) EXPECT_TRUE(Near(WrapAngle(c.sum), c.expected)) << double(c.sum);
}

// Edits on frames holding huge values saturate at the largest single: nothing infinite or NaN
// enters the document, whatever the other frames of the selection hold.
TEST(HugeValues, EditsStayFinite) {
  TSkeletonFrameList frames;
  MakeFrames(frames, 2, {0, 0, 0});
  frames[1].Position[0] = {3.0e38f, -3.0e38f, 0};
  frames[1].Rotation[1] = {3.0e38f, 0, 0};
  ApplyPositionEdit(frames, {0, 1}, 0, 1, {1.0e38f, 0, 0});
  ApplyPositionEdit(frames, {0, 1}, 0, 2, {0, -1.0e38f, 0});
  ApplyRotationEdit(frames, {0, 1}, 0, 1, 1, {3.0e38f, 0, 0});
  EXPECT_EQ(frames[1].Position[0].X, FLT_MAX);
  EXPECT_EQ(frames[1].Position[0].Y, -FLT_MAX);
  EXPECT_EQ(frames[1].Rotation[1].X, FLT_MAX);
  EXPECT_EQ(WrapAngle(std::numeric_limits<long double>::quiet_NaN()), 0.0f);
}

TEST(DegreesToRadians, NinetyDegreesIsTheSingleNearestToHalfPi) {
  EXPECT_EQ(DegreesToRadians(90), 1.5707964f);
  EXPECT_EQ(DegreesToRadians(-180), -3.1415927f);
  EXPECT_NEAR(RadiansToDegrees(0.5f), 28.647889756541161, 1e-9);
}

// The rotation editors' two units: an angle typed in degrees is stored as a single, the editors
// show that single in degrees again, and "Radians" converts the shown value there and back in
// double. Each expected value is the exact product rounded once.
TEST(DegreeConversion, TypedStoredShownAndSwitchedValuesRoundTrip) {
  struct Case {
    double typed;        // degrees, as an editor holds them
    float stored;        // what an edit stores
    double storedShown;  // the stored single in degrees
    double switched;     // the typed value in radians, as "Radians" shows it
  };
  const Case cases[] = {
      {90, 1.5707964f, 90.000002504478161, std::numbers::pi / 2},
      {-180, -3.1415927f, -180.00000500895632, -std::numbers::pi},
      // 0.2 and 0.5 radians as the editors show them: degrees that are not exact.
      {11.459156, 0.2f, 11.459156073371194, 0.20000000169966334},
      {28.64789, 0.5f, 28.647889756541161, 0.50000000424915836},
      // π/6, where a product in double comes out one unit in the last place low.
      {30, 0.5235988f, 30.000000834826054, 0.52359877559829893},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(DegreesToRadians(c.typed), c.stored);
    EXPECT_EQ(RadiansToDegrees(c.stored), c.storedShown);
    EXPECT_EQ(DegreesToRadians(std::round(c.storedShown * 1e6) / 1e6), c.stored)
        << "typing back the shown six decimals stores the same single";
    EXPECT_EQ(DegreesToRadians<double>(c.typed), c.switched);
    EXPECT_DOUBLE_EQ(RadiansToDegrees(c.switched), c.typed)
        << "switching back shows the typed value";
  }
}

TEST(ApplyRotationEdit, SelectedFramesMoveByTheCurrentFramesDifference) {
  TSkeletonFrameList frames;
  MakeFrames(frames, 8, {0.2f, 0.1f, 0.3f});
  frames[2].Rotation[1].X = 0.4f;
  // Frames 2, 5 and 7 selected, frame 5 current: x of bone 1 from 0.2 to 0.5.
  ApplyRotationEdit(frames, {2, 5, 7}, 5, 1, 1, {0.5f, 0.1f, 0.3f});
  EXPECT_TRUE(Near(frames[5].Rotation[1], {0.5f, 0.1f, 0.3f}));
  EXPECT_TRUE(Near(frames[2].Rotation[1], {0.7f, 0.1f, 0.3f}));
  EXPECT_TRUE(Near(frames[7].Rotation[1], {0.5f, 0.1f, 0.3f}));
  for (int f : {0, 1, 3, 4, 6}) EXPECT_EQ(frames[f].Rotation[1], (TAffineVector{0.2f, 0.1f, 0.3f}));
  for (int f = 0; f < 8; ++f) {
    EXPECT_EQ(frames[f].Rotation[0], (TAffineVector{0.2f, 0.1f, 0.3f})) << "other joints stay";
    EXPECT_EQ(frames[f].Position[1], (TAffineVector{0.2f, 0.1f, 0.3f}));
  }
}

TEST(ApplyRotationEdit, OnlyTheTaggedComponentChanges) {
  struct Case {
    int tag;
    TAffineVector expected;
  };
  // The entered vector differs in all three; the tag decides which one is taken.
  const Case cases[] = {{1, {1, 0, 0}}, {2, {0, 2, 0}}, {3, {0, 0, 3}}, {7, {0, 0, 0}}};
  for (const Case& c : cases) {
    TSkeletonFrameList frames;
    MakeFrames(frames, 1, {0, 0, 0});
    ApplyRotationEdit(frames, {0}, 0, 1, c.tag, {1, 2, 3});
    EXPECT_EQ(frames[0].Rotation[1], c.expected) << "tag " << c.tag;
  }
}

TEST(ApplyRotationEdit, CurrentFrameOutsideTheSelectionStaysWhileTheOthersMove) {
  TSkeletonFrameList frames;
  MakeFrames(frames, 3, {0, 0, 0});
  ApplyRotationEdit(frames, {0, 2}, 1, 0, 2, {0, 0.25f, 0});
  EXPECT_EQ(frames[1].Rotation[0].Y, 0);
  EXPECT_EQ(frames[0].Rotation[0].Y, 0.25f);
  EXPECT_EQ(frames[2].Rotation[0].Y, 0.25f);
  ApplyRotationEdit(frames, {}, 1, 0, 2, {0, 1, 0});
  EXPECT_EQ(frames[0].Rotation[0].Y, 0.25f) << "no frame selected, no frame changes";
}

TEST(ApplyRotationEdit, StepsPastTwoPiWrapOnce) {
  TSkeletonFrameList frames;
  MakeFrames(frames, 2, {6.28f, -6.28f, 0});
  frames[1].Rotation[0].X = 12.0f;
  ApplyRotationEdit(frames, {0, 1}, 0, 0, 1, {6.29f, 0, 0});
  EXPECT_TRUE(Near(frames[0].Rotation[0].X, 0.0068150f));
  EXPECT_TRUE(Near(frames[1].Rotation[0].X, 5.7268147f)) << "12.01 - 2π, once";
  ApplyRotationEdit(frames, {0}, 0, 0, 2, {0, -6.29f, 0});
  EXPECT_TRUE(Near(frames[0].Rotation[0].Y, -0.0068150f));
}

TEST(ApplyRotationEdit, OutOfRangeFramesAndBonesChangeNothing) {
  TSkeletonFrameList frames;
  MakeFrames(frames, 2, {0, 0, 0});
  ApplyRotationEdit(frames, {0, 1}, 5, 0, 1, {1, 1, 1});
  ApplyRotationEdit(frames, {0, 1}, 0, 9, 1, {1, 1, 1});
  ApplyRotationEdit(frames, {0, 1}, 0, -1, 1, {1, 1, 1});
  ApplyRotationEdit(frames, {-3, 0, 4}, 0, 0, 1, {1, 1, 1});
  EXPECT_EQ(frames[0].Rotation[0], (TAffineVector{1, 0, 0})) << "only the listed valid frame moved";
  EXPECT_EQ(frames[1].Rotation[0], (TAffineVector{0, 0, 0}));
}

TEST(ApplyPositionEdit, MovesBoneZeroWithoutWrapping) {
  TSkeletonFrameList frames;
  MakeFrames(frames, 3, {1, 2, 3});
  frames[2].Position[0] = {10, 20, 30};
  ApplyPositionEdit(frames, {0, 2}, 0, 1, {8.5f, 2, 3});
  EXPECT_EQ(frames[0].Position[0], (TAffineVector{8.5f, 2, 3}));
  EXPECT_EQ(frames[2].Position[0], (TAffineVector{17.5f, 20, 30}));
  EXPECT_EQ(frames[1].Position[0], (TAffineVector{1, 2, 3}));
  EXPECT_EQ(frames[0].Position[1], (TAffineVector{1, 2, 3})) << "only bone 0";
  EXPECT_EQ(frames[0].Rotation[0], (TAffineVector{1, 2, 3}));
}

TEST(ParseLocaleNumber, ReadsWithTheGivenSeparatorOnly) {
  struct Case {
    const char* text;
    char separator;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"1.5", '.', 1.5},      {"-0.25", '.', -0.25},   {"+2", '.', 2.0},
      {"1e3", '.', 1000.0},   {"0,1", ',', 0.1},       {"-12,5", ',', -12.5},
      {"0.1", ',', {}},       {"1,5", '.', {}},        {"", '.', {}},
      {"-", '.', {}},         {".", '.', {}},          {"1.2.3", '.', {}},
      {"abc", '.', {}},       {"1 ", '.', {}},         {"inf", '.', {}},
      {"nan", '.', {}},       {"1e999", '.', {}},      {"--1", '.', {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseLocaleNumber(c.text, c.separator), c.expected)
        << '"' << c.text << "\" with '" << c.separator << "'";
}

TEST(ShownEditorValues, TheRootPositionAndTheJointsRotationAsTheEditorsShowThem) {
  TSkeletonFrame frame;
  frame.AddEntry({1.5f, -2, 3}, {0.5f, -0.25f, 0});
  frame.AddEntry({7, 8, 9}, {std::numbers::pi_v<float> / 2, 0, -1});
  using Values = std::optional<std::array<double, 3>>;
  const Values root = std::array<double, 3>{1.5, -2, 3};
  const struct {
    const char* name;
    int boneId;
    bool radians;
    Values position, rotation;
  } cases[] = {
      {"radians", 1, true, root, std::array<double, 3>{std::numbers::pi_v<float> / 2, 0, -1}},
      {"degrees", 0, false, root,
       std::array<double, 3>{RadiansToDegrees(0.5f), RadiansToDegrees(-0.25f), 0}},
      {"a joint the frame lacks", 2, true, root, std::nullopt},
      {"no joint", -1, false, root, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EditorValues values = ShownEditorValues(frame, c.boneId, c.radians);
    EXPECT_EQ(values.Position, c.position);
    EXPECT_EQ(values.Rotation, c.rotation);
  }
  const EditorValues empty = ShownEditorValues(TSkeletonFrame{}, 0, true);
  EXPECT_FALSE(empty.Position);
  EXPECT_FALSE(empty.Rotation);
}

}  // namespace
