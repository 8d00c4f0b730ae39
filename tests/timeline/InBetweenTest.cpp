/*
 * Checks the easing maths and the in-between command. SpeedingUpExponent turns a prompt value into
 * an exponent, and EaseFraction raises a linear fraction to that exponent. AddMiddleFrames inserts
 * eased frames after a line and stores the accepted value in the EditSession. Each in-between test
 * builds an actor, then calls SetUpOpenedState so the session matches it, then runs the command.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "exchange/OpenedState.h"
#include "tests/document/FloatCompare.h"
#include "tests/timeline/TimelineTestSupport.h"
#include "timeline/Easing.h"
#include "timeline/InBetween.h"

namespace {

using doc_test::Near;
using timeline_test::AddRange;
using timeline_test::BuildActor;
using timeline_test::FrameNames;
using timeline_test::NamesOf;
using timeline_test::RangesOf;
using Names = std::vector<std::string>;

// The expected exponents follow 1 + v/10 for a positive v and its reciprocal for a negative one,
// held within 1/6..6: 10 gives 2, -30 gives 1/4, and 60 and -80 land on the bounds.
TEST(Easing, SpeedingUpGivesTheExponent) {
  struct Case {
    std::optional<int> value;
    long double expected;
  };
  const Case cases[] = {
      {0, 1.0L},       {10, 2.0L},   {5, 1.5L},  {50, 6.0L},      {-10, 0.5L},
      {-50, 1.0L / 6}, {-30, 0.25L}, {60, 6.0L}, {-80, 1.0L / 6}, {std::nullopt, 1.0L},
  };
  for (const Case& k : cases)
    EXPECT_NEAR(static_cast<double>(SpeedingUpExponent(k.value)), static_cast<double>(k.expected),
                1e-15)
        << (k.value ? std::to_string(*k.value) : "cancelled");
}

// Each fraction is (j/4) raised to the exponent: with 10 the exponent is 2, so j = 1 gives 1/16;
// with -10 it is 1/2, so j = 3 gives sqrt(0.75), about 0.866.
TEST(Easing, FractionsOfThreeInBetweens) {
  struct Case {
    int speedingUp;
    double expected[3];
  };
  const Case cases[] = {
      {0, {0.25, 0.5, 0.75}},
      {10, {1.0 / 16, 4.0 / 16, 9.0 / 16}},
      {-10, {0.5, 0.70710678118654752, 0.86602540378443865}},
  };
  for (const Case& k : cases)
    for (int j = 1; j <= 3; ++j)
      EXPECT_NEAR(static_cast<double>(EaseFraction(j / 4.0L, SpeedingUpExponent(k.speedingUp))),
                  k.expected[j - 1], 1e-15)
          << "speeding-up " << k.speedingUp << ", j " << j;
}

// Two frames of two bones: frame 0 at rest, frame 1 turned and moved; the names as read.
void TwoFrames(TGLActor& actor, EditSession& state) {
  BuildActor(actor, {-1, 0}, {"walk.smd time 3", "walk.smd time 4"});
  TSkeletonFrame& from = actor.Skeleton.Frames[0];
  TSkeletonFrame& to = actor.Skeleton.Frames[1];
  from.Rotation[0] = {0, 0, 3.0f};
  to.Rotation[0] = {1, 2, -3.0f};
  from.Rotation[1] = {0, 0, 0};
  to.Rotation[1] = {-4, 0.5f, 0};
  from.Position[0] = {0, 0, 0};
  to.Position[0] = {4, 8, -4};
  from.Position[1] = {0, 1, 0};
  to.Position[1] = {9, 9, 9};
  SetUpOpenedState(actor, state);
}

TEST(InBetween, ThreeEasedFramesBetweenTheNeighbours) {
  struct Case {
    std::optional<int> speedingUp;
    float e[3];  // the rotation fractions
  };
  const Case cases[] = {
      {0, {0.25f, 0.5f, 0.75f}},
      {std::nullopt, {0.25f, 0.5f, 0.75f}},
      {10, {0.0625f, 0.25f, 0.5625f}},
      {-10, {0.5f, 0.70710678f, 0.86602540f}},
  };
  for (const Case& k : cases) {
    TGLActor actor;
    EditSession state;
    TwoFrames(actor, state);
    const EditResult result = AddMiddleFrames(actor, state, 0, 3, k.speedingUp);
    ASSERT_TRUE(result.Done);
    ASSERT_EQ(actor.Skeleton.Frames.Count(), 5);
    for (int j = 1; j <= 3; ++j) {
      const TSkeletonFrame& frame = actor.Skeleton.Frames[j];
      const float e = k.e[j - 1];
      // Bone 0 goes from {0,0,3} to {1,2,-3}; the difference {1,2,-6} scaled by e and added gives
      // {e, 2e, 3 - 6e}.
      EXPECT_TRUE(Near(frame.Rotation[0], {e, 2 * e, 3.0f - 6 * e})) << j;
      EXPECT_TRUE(Near(frame.Rotation[1], {-4 * e, 0.5f * e, 0})) << j;
      // The root moves linearly whatever the easing; other positions stay those of frame 0.
      EXPECT_TRUE(Near(frame.Position[0], {float(j), 2.0f * j, -1.0f * j})) << j;
      // Bone 1 keeps frame 0's {0,1,0} although the target holds {9,9,9}.
      EXPECT_TRUE(Near(frame.Position[1], {0, 1, 0})) << j;
      EXPECT_TRUE(Near(frame.Position[2], {0, 0, 0})) << j;  // the pad entry, copied
    }
    EXPECT_TRUE(Near(actor.Skeleton.Frames[4].Rotation[0], {1, 2, -3.0f}));  // the target
  }
}

TEST(InBetween, OneFrameIsTheAverageAndAnglesAreNotWrapped) {
  TGLActor actor;
  EditSession state;
  TwoFrames(actor, state);
  AddMiddleFrames(actor, state, 0, 1, 0);
  const TSkeletonFrame& middle = actor.Skeleton.Frames[1];
  // 3.0 to -3.0 goes the long way, through 0, not across pi.
  EXPECT_EQ(middle.Rotation[0].Z, 0.0f);
  // A count of 1 with speeding-up 0 uses the fraction 1/2, so bone 0 gets half of {1,2,-6} added
  // to {0,0,3}.
  EXPECT_TRUE(Near(middle.Rotation[0], {0.5f, 1, 0}));
  EXPECT_TRUE(Near(middle.Rotation[1], {-2, 0.25f, 0}));
  EXPECT_TRUE(Near(middle.Position[0], {2, 4, -2}));
  EXPECT_TRUE(Near(middle.Position[1], {0, 1, 0}));
}

TEST(InBetween, NamesFollowTheSelectedLineInListOrder) {
  TGLActor actor;
  EditSession state;
  TwoFrames(actor, state);
  state.CurrentFrame = 1;
  actor.SetCurrentFrame(1);
  const EditResult result = AddMiddleFrames(actor, state, 0, 3, 10);
  // The new names keep the "walk.smd time " text, followed by the counter values 1000 to 1002 and
  // "mid"; the counter ends one past the last value used.
  EXPECT_EQ(NamesOf(actor),
            (Names{"walk.smd time 3", "walk.smd time 1000mid", "walk.smd time 1001mid",
                   "walk.smd time 1002mid", "walk.smd time 4"}));
  EXPECT_EQ(state.FrameNameCounter, 1003);
  EXPECT_EQ(result.SelectLine, 0);
  EXPECT_TRUE(result.Messages.empty());
  // The editor stays on its frame; a stopped actor is put back on it.
  EXPECT_EQ(state.CurrentFrame, 1);
  EXPECT_EQ(actor.CurrentFrame(), 1);
  EXPECT_EQ(state.MiddleSpeedingUp, 10);
  EXPECT_EQ(state.MiddleSpeedingUpExponent, 2.0L);
}

TEST(InBetween, AnimationZeroGrowsByTheCount) {
  struct Case {
    int count;
    int inserted;
  };
  // The inserted column shows the clamping: 0 and -3 give one frame, 500 gives 200.
  const Case cases[] = {{4, 4}, {50, 50}, {200, 200}, {0, 1}, {-3, 1}, {500, 200}};
  for (const Case& k : cases) {
    TGLActor actor;
    EditSession state;
    BuildActor(actor, {-1}, FrameNames(15));
    actor.Animations[0].SetEndFrame(9);
    AddRange(actor, 10, 14);
    SetUpOpenedState(actor, state);
    AddMiddleFrames(actor, state, 2, k.count, std::nullopt);
    EXPECT_EQ(actor.Skeleton.Frames.Count(), 15 + k.inserted) << k.count;
    EXPECT_EQ(actor.Skeleton.Frames[k.inserted + 3].Name, "f3") << k.count;
    // Only animation 0's end grows, from 9 to 9 + inserted; the second range keeps 10..14.
    EXPECT_EQ(RangesOf(actor), (std::vector<std::pair<int, int>>{{0, 9 + k.inserted}, {10, 14}}))
        << k.count;
  }
}

TEST(InBetween, NothingWithoutAFollowingFrame) {
  for (const int line : {-1, 2, 3, 9}) {
    TGLActor actor;
    EditSession state;
    BuildActor(actor, {-1}, FrameNames(3));
    SetUpOpenedState(actor, state);
    // The preset 7 shows that a refused command leaves the stored speeding-up as it was.
    state.MiddleSpeedingUp = 7;
    EXPECT_FALSE(CanAddMiddleFrames(actor, line)) << line;
    EXPECT_FALSE(AddMiddleFrames(actor, state, line, 3, 20).Done) << line;
    EXPECT_EQ(actor.Skeleton.Frames.Count(), 3);
    EXPECT_EQ(state.FrameNameCounter, 1000);
    EXPECT_EQ(state.MiddleSpeedingUp, 7);
  }
  // CanAddMiddleFrames takes only the actor, so no session is set up for these two checks.
  TGLActor actor;
  BuildActor(actor, {-1}, FrameNames(3));
  EXPECT_TRUE(CanAddMiddleFrames(actor, 0));
  EXPECT_TRUE(CanAddMiddleFrames(actor, 1));
}

TEST(InBetween, CancelledPromptKeepsTheLastSpeedingUp) {
  TGLActor actor;
  EditSession state;
  TwoFrames(actor, state);
  state.MiddleSpeedingUp = -20;
  // Cancelling keeps the stored -20, but this insertion runs linearly, with exponent 1.
  AddMiddleFrames(actor, state, 0, 1, std::nullopt);
  EXPECT_EQ(state.MiddleSpeedingUp, -20);
  EXPECT_EQ(state.MiddleSpeedingUpExponent, 1.0L);
}

TEST(InBetween, PlayingActorKeepsItsFrame) {
  TGLActor actor;
  EditSession state;
  BuildActor(actor, {-1}, FrameNames(6));
  SetUpOpenedState(actor, state);
  actor.AnimationMode = aamLoop;
  actor.DoProgress(0.45);  // frame 4
  ASSERT_EQ(actor.CurrentFrame(), 4);
  // The looping actor's frame index stays 4 even though two frames go in before it.
  AddMiddleFrames(actor, state, 0, 2, 0);
  EXPECT_EQ(actor.CurrentFrame(), 4);
  EXPECT_EQ(state.CurrentFrame, 0);
}

TEST(InBetween, CountLimits) {
  EXPECT_EQ(LimitMiddleFrameCount(0), 1);  // a fresh installation's custom prompt starts at 1
  EXPECT_EQ(LimitMiddleFrameCount(12), 12);
  EXPECT_EQ(LimitMiddleFrameCount(200), 200);
  EXPECT_EQ(LimitMiddleFrameCount(201), 200);
}

}  // namespace
