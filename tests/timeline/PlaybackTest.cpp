/*
 * Checks TGLActor playback and the frame and animation lists. DoProgress turns elapsed seconds
 * into whole frames, moving by the animation mode within the current range. The fraction left over
 * is carried in CurrentFrameDelta, and PrepareForDrawing builds the pose shown. Further tests
 * cover stopping, switching ranges while playing, and the index errors of Delete, Extract and
 * Insert.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/document/FloatCompare.h"
#include "tests/timeline/TimelineTestSupport.h"

namespace {

using doc_test::Near;
using timeline_test::AddRange;
using timeline_test::BuildActor;
using timeline_test::FrameNames;
using timeline_test::NamesOf;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// At ten frames a second, 0.9 s then 0.101 s is 10.01 frames, which wraps in 0..9 to frame 0 with
// 0.01 left over. Likewise, 1e9 + 0.35 s is 1e10 + 3.5 frames; whole laps of ten drop out, leaving
// frame 3 and a half.
TEST(Playback, StepsFromTheElapsedTimeAndCarriesTheFraction) {
  struct Case {
    const char* what;
    TActorAnimationMode mode;
    int end;  // range 0..end, starting at frame 0
    double seconds[2];
    int expectedFrame;
    float expectedDelta;
    TActorAnimationMode expectedMode;
  };
  // Interval 100 ms: ten frames a second.
  const Case cases[] = {
      {"0.35 s", aamLoop, 9, {0.35, 0}, 3, 0.5f, aamLoop},
      {"0.35 s and 0.06 s", aamLoop, 9, {0.35, 0.06}, 4, 0.1f, aamLoop},
      {"0.9 s then 0.101 s wraps", aamLoop, 9, {0.9, 0.101}, 0, 0.01f, aamLoop},
      {"below one frame", aamLoop, 9, {0.04, 0}, 0, 0.4f, aamLoop},
      {"a million laps and a bit", aamLoop, 9, {1e9 + 0.35, 0}, 3, 0.5f, aamLoop},
      {"ten thousand years", aamLoop, 9, {3.2e11, 0}, 0, 0.0f, aamLoop},
      {"far beyond a long long", aamLoop, 9, {1e300, 0}, 0, 0.0f, aamLoop},
      {"bouncing for a long time", aamBounceForward, 3, {1e9 + 0.35, 0}, 1, 0.5f, aamBounceForward},
      {"looping backward for a long time",
       aamLoopBackward,
       3,
       {1e9 + 0.15, 0},
       3,
       0.5f,
       aamLoopBackward},
      {"playing once for a long time", aamPlayOnce, 3, {1e9, 0}, 3, 0.0f, aamNone},
      {"infinite", aamLoop, 9, {kInf, 0.35}, 3, 0.5f, aamLoop},
      {"not a number", aamLoop, 9, {kNaN, 0.35}, 3, 0.5f, aamLoop},
      {"negative", aamLoop, 9, {-0.5, 0.35}, 3, 0.5f, aamLoop},
      {"too long to count", aamLoop, 9, {1e308, 0.35}, 3, 0.5f, aamLoop},
  };
  // In the infinite, NaN, negative and 1e308 cases, the first step is expected to leave no trace.
  // The 0.35 s that follows then gives frame 3 and a half.
  for (const Case& k : cases) {
    TGLActor actor;
    BuildActor(actor, {-1}, FrameNames(10));
    actor.SetEndFrame(k.end);
    actor.AnimationMode = k.mode;
    for (const double s : k.seconds) actor.DoProgress(s);
    EXPECT_EQ(actor.CurrentFrame(), k.expectedFrame) << k.what;
    EXPECT_TRUE(Near(actor.CurrentFrameDelta(), k.expectedDelta)) << k.what;
    EXPECT_EQ(actor.AnimationMode, k.expectedMode) << k.what;
  }
}

TEST(Playback, StoppedActorShowsItsFrameExactly) {
  TGLActor actor;
  BuildActor(actor, {-1}, FrameNames(10));
  actor.AnimationMode = aamLoop;
  actor.DoProgress(0.35);  // frame 3 and half way to 4
  // The drawn pose blends by the carried half, so the root X reads 3.5.
  actor.PrepareForDrawing();
  ASSERT_TRUE(Near(actor.Skeleton.CurrentPose().Position[0], {3.5f, 0, 0}));

  actor.AnimationMode = aamNone;  // stopping touches nothing but the mode
  // Changing only the mode still marks the actor changed. Drawing then shows frame 3 without the
  // half and clears the flag.
  EXPECT_TRUE(actor.Changed());
  actor.PrepareForDrawing();
  EXPECT_EQ(actor.Skeleton.CurrentPose().Position[0].X, 3.0f);
  EXPECT_EQ(actor.DisplayedPose().Rotation[0].X, actor.Skeleton.Frames[3].Rotation[0].X);
  EXPECT_FALSE(actor.Changed());

  // The half frame is dropped, not resumed, when playback starts again.
  actor.DoProgress(0.01);
  actor.AnimationMode = aamLoop;
  EXPECT_EQ(actor.CurrentFrameDelta(), 0);
  EXPECT_FALSE(actor.Changed());
}

// Range 1 is 0..3. Switching to range 2 puts the current frame on its start and keeps a play-once
// or bounce mode, whether that start is the old end 3 or past it.
TEST(Playback, SelectingALaterRangeDoesNotEndPlayback) {
  struct Case {
    const char* what;
    TActorAnimationMode mode;
    int start, end;
  };
  const Case cases[] = {
      {"play once onto a range starting at the old end", aamPlayOnce, 3, 6},
      {"play once onto a range beyond the old end", aamPlayOnce, 5, 8},
      {"bounce onto a range starting at the old end", aamBounceForward, 3, 6},
      {"bounce onto a range beyond the old end", aamBounceForward, 5, 8},
  };
  for (const Case& k : cases) {
    TGLActor actor;
    BuildActor(actor, {-1}, FrameNames(10));
    AddRange(actor, 0, 3);
    AddRange(actor, k.start, k.end);
    actor.SelectAnimation(1);
    actor.AnimationMode = k.mode;
    actor.SelectAnimation(2);
    EXPECT_EQ(actor.StartFrame(), k.start) << k.what;
    EXPECT_EQ(actor.EndFrame(), k.end) << k.what;
    EXPECT_EQ(actor.CurrentFrame(), k.start) << k.what;
    EXPECT_EQ(actor.AnimationMode, k.mode) << k.what;
  }
  // Landing on a one-frame range in play-once mode still reaches its end.
  TGLActor actor;
  BuildActor(actor, {-1}, FrameNames(10));
  AddRange(actor, 7, 7);
  actor.AnimationMode = aamPlayOnce;
  actor.SelectAnimation(1);
  EXPECT_EQ(actor.CurrentFrame(), 7);
  // On a 7..7 range the start is also the end, so play-once ends on selection and the mode falls
  // to aamNone.
  EXPECT_EQ(actor.AnimationMode, aamNone);
}

// Valid indexes are 0..Count-1 for Delete and Extract, and 0..Count for Insert, which may append.
// A null frame gives invalid_argument. The checks below show that failed calls leave both lists as
// they were.
TEST(DocumentLists, IndexesOutsideTheListFailClearly) {
  TGLActor actor;
  BuildActor(actor, {-1}, FrameNames(3));
  TSkeletonFrameList& frames = actor.Skeleton.Frames;
  EXPECT_THROW(frames.Delete(3), std::out_of_range);
  EXPECT_THROW(frames.Delete(-1), std::out_of_range);
  EXPECT_THROW(frames.Extract(3), std::out_of_range);
  EXPECT_THROW(frames.Extract(-1), std::out_of_range);
  EXPECT_THROW(frames.Insert(4, std::make_unique<TSkeletonFrame>()), std::out_of_range);
  EXPECT_THROW(frames.Insert(-1, std::make_unique<TSkeletonFrame>()), std::out_of_range);
  EXPECT_THROW(frames.Insert(0, nullptr), std::invalid_argument);
  EXPECT_THROW(actor.Animations.Delete(1), std::out_of_range);
  EXPECT_THROW(actor.Animations.Delete(-1), std::out_of_range);
  EXPECT_EQ(NamesOf(actor), (std::vector<std::string>{"f0", "f1", "f2"}));
  EXPECT_EQ(actor.Animations.Count(), 1);
  try {
    frames.Delete(5);
  } catch (const std::out_of_range& e) {
    // The message names the method, the index given and the valid span.
    EXPECT_STREQ(e.what(), "TSkeletonFrameList::Delete: frame index 5 outside 0..2");
  }

  // The ends of the ranges are fine.
  frames.Insert(3, std::make_unique<TSkeletonFrame>());
  // Extract hands back the appended blank frame, which Insert puts first; deleting index 3 then
  // removes f2.
  frames.Insert(0, frames.Extract(3));
  frames.Delete(3);
  // Deleting the only animation is allowed and leaves the list empty.
  actor.Animations.Delete(0);
  EXPECT_EQ(NamesOf(actor), (std::vector<std::string>{"", "f0", "f1"}));
  EXPECT_EQ(actor.Animations.Count(), 0);
}

}  // namespace
