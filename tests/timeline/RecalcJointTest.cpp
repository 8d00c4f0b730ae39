/*
 * Checks recalculating a joint over a selected block of frames. CanRecalcSelectedJoint records the
 * block's first and last lines in the session and reports whether a block of at least three frames
 * and a joint are given. RecalcSelectedJoint then blends the inner frames' rotations between the
 * block's ends, for the chosen node and its subtree only. JointTreeLevels lays bones out in
 * pre-order so each subtree is a run of consecutive nodes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "exchange/OpenedState.h"
#include "tests/document/FloatCompare.h"
#include "tests/timeline/TimelineTestSupport.h"
#include "timeline/RecalcJoint.h"

namespace {

using doc_test::Near;
using timeline_test::BuildActor;
using timeline_test::FrameNames;

// Bone ids 0..4: 0 the root, 1 and 2 its children, 3 and 4 children of 1. Tree (pre-order)
// nodes: 0 (bone 0), 1 (bone 1), 2 (bone 3), 3 (bone 4), 4 (bone 2).
const std::vector<int> kParents = {-1, 0, 0, 1, 1};

TEST(RecalcJoint, SubtreesAreRunsOfConsecutiveNodes) {
  TGLActor actor;
  BuildActor(actor, kParents, FrameNames(1));
  const std::vector<int> levels = JointTreeLevels(actor.Skeleton);
  // SubtreeEnd returns the first node after the run of deeper levels: node 1 at level 1 ends at 4,
  // where level 1 comes again, and a leaf ends at the next node.
  EXPECT_EQ(levels, (std::vector<int>{0, 1, 2, 2, 1}));
  struct Case {
    int node, end;
  };
  // Node 5, one past the last, ends at itself, and -1 gives -1.
  const Case cases[] = {{0, 5}, {1, 4}, {2, 3}, {3, 4}, {4, 5}, {5, 5}, {-1, -1}};
  for (const Case& k : cases) EXPECT_EQ(SubtreeEnd(levels, k.node), k.end) << "node " << k.node;
}

TEST(RecalcJoint, NeedsABlockOfThreeFramesAndAJoint) {
  struct Case {
    std::vector<int> selected;
    int node;
    bool can;
    int first, last;
  };
  // First and last are the block's end lines, recorded even when the answer is no. {2, 3} covers
  // only two frames and fails, while {2, 4} and {2, 6} span enough with gaps allowed. An empty
  // selection records -1 for both.
  const Case cases[] = {
      {{2, 3, 4, 5, 6}, 0, true, 2, 6},
      {{2, 3}, 0, false, 2, 3},
      {{2, 4}, 0, true, 2, 4},
      {{2, 6}, 0, true, 2, 6},
      {{}, 0, false, -1, -1},
      {{2, 3, 4}, -1, false, 2, 4},
      {{4}, 1, false, 4, 4},
  };
  for (const Case& k : cases) {
    EditSession state;
    EXPECT_EQ(CanRecalcSelectedJoint(state, k.selected, k.node), k.can)
        << testing::PrintToString(k.selected) << " node " << k.node;
    EXPECT_EQ(state.FirstSelectedFrame, k.first);
    EXPECT_EQ(state.LastSelectedFrame, k.last);
  }
}

// Seven frames; frames 2 and 6 hold the ends of the blend for every bone.
void BlockActor(TGLActor& actor, EditSession& state) {
  BuildActor(actor, kParents, FrameNames(7));
  for (int b = 0; b < 5; ++b) {
    actor.Skeleton.Frames[2].Rotation[b] = {0, 1, -2};
    actor.Skeleton.Frames[6].Rotation[b] = {4, -3, 2};
  }
  SetUpOpenedState(actor, state);
}

TEST(RecalcJoint, BlendsTheWholeSkeletonFromTheRoot) {
  struct Case {
    std::optional<int> speedingUp;
    float e[3];
  };
  const Case cases[] = {
      {0, {0.25f, 0.5f, 0.75f}},
      {std::nullopt, {0.25f, 0.5f, 0.75f}},
      {10, {0.0625f, 0.25f, 0.5625f}},
  };
  for (const Case& k : cases) {
    TGLActor actor;
    EditSession state;
    BlockActor(actor, state);
    ASSERT_TRUE(CanRecalcSelectedJoint(state, {2, 3, 4, 5, 6}, 0));
    actor.PrepareForDrawing();
    // Frame 2 + f takes frame 2's rotation plus e times the difference {4,-4,4}, the same for
    // every bone.
    ASSERT_TRUE(RecalcSelectedJoint(actor, state, 0, k.speedingUp).Done);
    for (int f = 1; f <= 3; ++f) {
      const float e = k.e[f - 1];
      for (int b = 0; b < 5; ++b)
        EXPECT_TRUE(Near(actor.Skeleton.Frames[2 + f].Rotation[b], {4 * e, 1 - 4 * e, -2 + 4 * e}))
            << "frame " << 2 + f << " bone " << b;
      // The pad entry is no joint.
      EXPECT_TRUE(Near(actor.Skeleton.Frames[2 + f].Rotation[5], {0, 0, 0}));
    }
    // The ends, the frames outside and every position stay.
    EXPECT_TRUE(Near(actor.Skeleton.Frames[2].Rotation[0], {0, 1, -2}));
    EXPECT_TRUE(Near(actor.Skeleton.Frames[6].Rotation[0], {4, -3, 2}));
    // Frames outside the block keep their built rotation {0.1·f, 0.01·b, 0}.
    for (const int f : {0, 1})
      EXPECT_TRUE(Near(actor.Skeleton.Frames[f].Rotation[3], {0.1f * f, 0.03f, 0}));
    for (int f = 0; f < 7; ++f)
      for (int b = 0; b < 5; ++b)
        EXPECT_TRUE(Near(actor.Skeleton.Frames[f].Position[b], {float(f), float(b), 0}));
    // The display is left alone until a frame is made current.
    EXPECT_FALSE(actor.Changed());
    EXPECT_FALSE(state.PoseChanged);
  }
}

TEST(RecalcJoint, OnlyTheSelectedJointAndItsSubtreeChange) {
  struct Case {
    const char* what;
    int node;
    std::vector<int> changedBones;
  };
  // By the pre-order above, node 1 is bone 1 with bones 3 and 4 under it, node 2 is bone 3 and
  // node 4 is bone 2.
  const Case cases[] = {
      {"a joint with two child chains", 1, {1, 3, 4}},
      {"a leaf", 2, {3}},
      {"the last leaf", 4, {2}},
  };
  for (const Case& k : cases) {
    TGLActor actor;
    EditSession state;
    BlockActor(actor, state);
    // Lines 3 to 5 unselected: the block still spans them.
    ASSERT_TRUE(CanRecalcSelectedJoint(state, {2, 6}, k.node));
    RecalcSelectedJoint(actor, state, k.node, std::nullopt);
    for (int b = 0; b < 5; ++b) {
      const bool changed =
          std::find(k.changedBones.begin(), k.changedBones.end(), b) != k.changedBones.end();
      const TAffineVector expected =
          changed ? TAffineVector{2, -1, 0} : TAffineVector{0.4f, 0.01f * b, 0};
      EXPECT_TRUE(Near(actor.Skeleton.Frames[4].Rotation[b], expected)) << k.what << ", bone " << b;
    }
  }
}

TEST(RecalcJoint, KeepsTheAcceptedSpeedingUp) {
  TGLActor actor;
  EditSession state;
  BlockActor(actor, state);
  CanRecalcSelectedJoint(state, {2, 3, 4, 5, 6}, 0);
  // -10 gives exponent 0.5, stored apart from MiddleSpeedingUp, which stays 0.
  RecalcSelectedJoint(actor, state, 0, -10);
  EXPECT_EQ(state.RecalcSpeedingUp, -10);
  EXPECT_EQ(state.RecalcSpeedingUpExponent, 0.5L);
  EXPECT_EQ(state.MiddleSpeedingUp, 0);
  // A cancelled prompt keeps -10 stored, but this run uses exponent 1.
  RecalcSelectedJoint(actor, state, 0, std::nullopt);
  EXPECT_EQ(state.RecalcSpeedingUp, -10);
  EXPECT_EQ(state.RecalcSpeedingUpExponent, 1.0L);
}

TEST(RecalcJoint, ABlockOutsideTheFramesChangesNothing) {
  TGLActor actor;
  EditSession state;
  BlockActor(actor, state);
  CanRecalcSelectedJoint(state, {4, 5, 6, 7}, 0);
  EXPECT_FALSE(RecalcSelectedJoint(actor, state, 0, 0).Done);
  EXPECT_TRUE(Near(actor.Skeleton.Frames[5].Rotation[0], {0.5f, 0, 0}));
  CanRecalcSelectedJoint(state, {2, 3}, 0);
  EXPECT_FALSE(RecalcSelectedJoint(actor, state, 0, 0).Done);
  CanRecalcSelectedJoint(state, {2, 6}, -1);
  EXPECT_FALSE(RecalcSelectedJoint(actor, state, -1, 0).Done);
  EXPECT_TRUE(Near(actor.Skeleton.Frames[4].Rotation[0], {0.4f, 0, 0}));
}

}  // namespace
