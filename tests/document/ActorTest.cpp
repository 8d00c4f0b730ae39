/*
 * Tests for the actor's animation list and its playback. Helpers build an actor whose skeleton
 * frames encode their own index. The cases set a range and a current frame, advance time with
 * DoProgress, and check the frame, the mode, the range events and the Changed mark. Time becomes
 * frames through Interval, in milliseconds per frame, so at the default 100 a DoProgress of 0.05 s
 * is half a frame. PrepareForDrawing clears the Changed mark and poses any skinned mesh, so tests
 * call it just before the step whose marking they check. The skinned cases bind a three-vertex
 * mesh at frame 0 and compare the posed vertices with transforms built by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/Actor.h"
#include "document/Animations.h"
#include "document/Geometry.h"
#include "document/MeshObject.h"
#include "document/Skeleton.h"
#include "tests/document/FloatCompare.h"

namespace {

using doc_test::Near;

// A quarter turn in radians. Adding it to an Euler Z angle turns a mesh a quarter about Z.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// One root bone (id 0) and `frames` frames, the range spanning them all as after opening a file.
// Frame k puts the bone at (k, 2k, 0), turned 0.1k about Z, and carries the trailing entry.
void FillFrames(TGLActor& actor, int frames) {
  actor.Skeleton.RootBones.Add().Name = "root";
  for (int k = 0; k < frames; ++k) {
    TSkeletonFrame& frame = actor.Skeleton.Frames.Add();
    frame.Name = "frame " + std::to_string(k);
    // Entry 0 holds the root's pose, so frame 3 sits at (3, 6, 0) turned 0.3 about Z. The blend
    // tests read the frame number back from these values.
    frame.AddEntry({float(k), float(2 * k), 0}, {0, 0, 0.1f * k});
    // This entry belongs to no bone. The pose tests expect it to stay zero after blending.
    frame.AddEntry({0, 0, 0}, {0, 0, 0});
  }
  // With zero frames, the end asked for below is -1, a value the range setters ignore. The range
  // then stays at 0..0, which the empty-actor cases rely on.
  actor.SetStartFrame(0);
  actor.SetEndFrame(frames - 1);
}

// Sets the playing range and the current frame with no mode transitions, then the mode.
void Place(TGLActor& actor, int start, int end, int current, TActorAnimationMode mode) {
  // The mode is set to none first, so landing on EndFrame or StartFrame during setup cannot stop
  // play-once or flip a bounce.
  actor.AnimationMode = aamNone;
  // End is set before start. The range setters pull the other values, and the ASSERTs below catch
  // any pull that left a value other than the one asked for. Because they sit in a helper, a
  // failing ASSERT ends only this function, not the calling test.
  actor.SetEndFrame(end);
  actor.SetStartFrame(start);
  actor.SetCurrentFrame(current);
  actor.AnimationMode = mode;
  ASSERT_EQ(actor.StartFrame(), start);
  ASSERT_EQ(actor.EndFrame(), end);
  ASSERT_EQ(actor.CurrentFrame(), current);
}

// An animation over start..end of the actor's skeleton frames.
TActorAnimation& AddAnimation(TGLActor& actor, const std::string& name, int start, int end) {
  TActorAnimation& animation = actor.Animations.Add();
  animation.Name = name;
  // A new animation is aarMorph. Switching it to aarSkeleton makes the setters below clamp to the
  // skeleton frames.
  animation.SetReference(aarSkeleton);
  // The range starts at 0..0, and an end at or above start pulls nothing. For example, 3..4 goes
  // 0..0, then 0..4, then 3..4, so the range comes out exactly as asked.
  animation.SetEndFrame(end);
  animation.SetStartFrame(start);
  return animation;
}

// Euler triples that differ can describe the same turn. Rotations are therefore compared as the
// matrices they build, with no translation.
TMatrix RotationOf(const TAffineVector& euler) { return LocalMatrix({}, euler); }

// ---------------------------------------------------------------------------------------------
// Animations

TEST(ActorAnimations, AddAppendsAMorphEntryWithEmptyNameAndRangeZero) {
  TGLActor actor;
  FillFrames(actor, 5);
  TActorAnimation& first = actor.Animations.Add();
  TActorAnimation& second = actor.Animations.Add();
  ASSERT_EQ(actor.Animations.Count(), 2);
  // The reference from the first Add must still point at element 0 after the second Add. Both
  // indexers must return the stored element.
  EXPECT_EQ(&actor.Animations[0], &first);
  EXPECT_EQ(&actor.Animations.Items(1), &second);
  // A fresh animation is a morph reference with an empty name and a 0..0 range, even though five
  // skeleton frames exist.
  EXPECT_EQ(second.Reference(), aarMorph);
  EXPECT_EQ(second.Name, "");
  EXPECT_EQ(second.StartFrame(), 0);
  EXPECT_EQ(second.EndFrame(), 0);
}

TEST(ActorAnimation, FrameSettersClampToTheFramesAndKeepStartNotAfterEnd) {
  struct Case {
    const char* what;
    int start, end;  // range before the call
    bool setStart;   // SetStartFrame, otherwise SetEndFrame
    int value;
    int expectedStart, expectedEnd;
  };
  // Five frames: 0..4.
  const Case cases[] = {
      {"start beyond the last frame becomes it and pulls end up", 0, 0, true, 9, 4, 4},
      {"start at the frame count becomes the last frame", 1, 2, true, 5, 4, 4},
      {"start after end pulls end up", 1, 2, true, 3, 3, 3},
      {"start before end leaves end", 0, 4, true, 2, 2, 4},
      {"negative start becomes 0", 2, 3, true, -5, 0, 3},
      {"end before start pulls start down", 3, 4, false, 1, 1, 1},
      {"end beyond the last frame becomes it", 1, 2, false, 7, 1, 4},
      {"end after start leaves start", 1, 2, false, 3, 1, 3},
      {"negative end becomes 0 and pulls start down", 2, 3, false, -1, 0, 0},
  };
  // Each case starts from a fresh five-frame actor. For example, "start after end" begins at 1..2;
  // SetStartFrame(3) stays inside 0..4 and lifts end to 3, giving 3..3.
  for (const Case& k : cases) {
    TGLActor actor;
    FillFrames(actor, 5);
    TActorAnimation& animation = AddAnimation(actor, "walk", k.start, k.end);
    // These ASSERTs confirm that AddAnimation built the starting range before the setter under
    // test runs.
    ASSERT_EQ(animation.StartFrame(), k.start) << k.what;
    ASSERT_EQ(animation.EndFrame(), k.end) << k.what;
    if (k.setStart)
      animation.SetStartFrame(k.value);
    else
      animation.SetEndFrame(k.value);
    EXPECT_EQ(animation.StartFrame(), k.expectedStart) << k.what;
    EXPECT_EQ(animation.EndFrame(), k.expectedEnd) << k.what;
  }
}

TEST(ActorAnimation, WithoutFramesTheClampYieldsMinusOne) {
  TGLActor actor;
  TActorAnimation& animation = actor.Animations.Add();
  animation.SetReference(aarSkeleton);
  // With no frames, the upper bound of frame count minus one is -1, and it wins over the lower
  // bound of 0. Any later value, in range or not, also gives -1.
  EXPECT_EQ(animation.StartFrame(), -1);
  EXPECT_EQ(animation.EndFrame(), -1);
  animation.SetStartFrame(3);
  EXPECT_EQ(animation.StartFrame(), -1);
  animation.SetEndFrame(0);
  EXPECT_EQ(animation.EndFrame(), -1);
}

TEST(ActorAnimation, SetReferenceReappliesTheSettersOnlyOnAChange) {
  // Without frames, the change to aarSkeleton re-applies the clamps: both ends become -1.
  TGLActor actor;
  TActorAnimation& animation = actor.Animations.Add();
  // Add gave aarMorph, so this is a change, and the clamps are applied again.
  animation.SetReference(aarSkeleton);
  ASSERT_EQ(animation.StartFrame(), -1);
  ASSERT_EQ(animation.EndFrame(), -1);
  // Frames arrive; setting the same reference again must not re-clamp -1 up to 0.
  FillFrames(actor, 3);
  // The reference asked for is the same one, so nothing is clamped. The -1 ends survive even
  // though frames 0..2 now exist.
  animation.SetReference(aarSkeleton);
  EXPECT_EQ(animation.Reference(), aarSkeleton);
  EXPECT_EQ(animation.StartFrame(), -1);
  EXPECT_EQ(animation.EndFrame(), -1);

  // A range that lost its frames stays as it is until the reference changes.
  TGLActor other;
  FillFrames(other, 5);
  TActorAnimation& range = AddAnimation(other, "tail", 3, 4);
  // Deleting from the back leaves only frames 0 and 1, so the range 3..4 now names frames that are
  // gone.
  other.Skeleton.Frames.Delete(4);
  other.Skeleton.Frames.Delete(3);
  other.Skeleton.Frames.Delete(2);
  // aarSkeleton is already the reference, so the stale range is kept rather than clamped.
  range.SetReference(aarSkeleton);
  EXPECT_EQ(range.StartFrame(), 3);
  EXPECT_EQ(range.EndFrame(), 4);
}

TEST(ActorAnimations, FindNameIgnoresLetterCaseAndReturnsTheFirst) {
  TGLActor actor;
  FillFrames(actor, 5);
  TActorAnimation& walk = AddAnimation(actor, "Walk", 0, 1);
  TActorAnimation& run = AddAnimation(actor, "run", 2, 3);
  AddAnimation(actor, "RUN", 3, 4);
  struct Case {
    std::string name;
    const TActorAnimation* expected;
    int expectedIndex;
  };
  // Matches ignore letter case but not length, so "run " with a trailing space and the prefix
  // "Wal" both fail. "run" and "RUN" both exist, so every spelling of run finds the first, at
  // index 1.
  const Case cases[] = {
      {"Walk", &walk, 0},    {"wALK", &walk, 0},    {"RUN", &run, 1},  {"Run", &run, 1},
      {"run ", nullptr, -1}, {"jump", nullptr, -1}, {"", nullptr, -1}, {"Wal", nullptr, -1},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(actor.Animations.FindName(k.name), k.expected) << '"' << k.name << '"';
    EXPECT_EQ(actor.Animations.IndexOfName(k.name), k.expectedIndex) << '"' << k.name << '"';
  }
  // Deleting index 1 moves "RUN" (range 3..4) down to index 1. "run" now finds it, as its
  // StartFrame of 3 shows.
  actor.Animations.Delete(1);
  const TActorAnimation* remaining = actor.Animations.FindName("run");
  ASSERT_NE(remaining, nullptr);
  EXPECT_EQ(remaining->StartFrame(), 3);
  actor.Animations.Clear();
  EXPECT_EQ(actor.Animations.Count(), 0);
  EXPECT_EQ(actor.Animations.FindName("walk"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Actor: current frame and range

TEST(Actor, StartsEmptyWithDefaultPlaybackSettings) {
  TGLActor actor;
  EXPECT_EQ(actor.FrameCount(), 0);
  EXPECT_EQ(actor.CurrentFrame(), 0);
  EXPECT_EQ(actor.StartFrame(), 0);
  EXPECT_EQ(actor.EndFrame(), 0);
  EXPECT_EQ(actor.AnimationMode, aamNone);
  EXPECT_EQ(actor.FrameInterpolation, afpLinear);
  // Interval is in milliseconds per frame, as the playback arithmetic below shows: 100 means ten
  // frames a second.
  EXPECT_EQ(actor.Interval, 100);
  EXPECT_EQ(actor.CurrentFrameDelta(), 0);
  // Normalizing normals is on by default. The last skinning test turns it off.
  EXPECT_NE(actor.Options & aoSkeletonNormalizeNormals, 0u);
  EXPECT_EQ(actor.Animations.Count(), 0);
  EXPECT_TRUE(actor.MeshObjects.empty());
}

TEST(Actor, SettingTheCurrentFrameToItsValueChangesAndMarksNothing) {
  TGLActor actor;
  FillFrames(actor, 10);
  Place(actor, 0, 9, 4, aamLoop);
  // 0.05 s at 100 ms a frame is half a frame, so the frame stays 4 and the delta becomes 0.5.
  actor.DoProgress(0.05);  // half way to the next frame
  ASSERT_TRUE(Near(actor.CurrentFrameDelta(), 0.5f));
  // The mark is cleared so that the Changed check below reflects only SetCurrentFrame.
  actor.PrepareForDrawing();
  ASSERT_FALSE(actor.Changed());

  // Asking for the frame already current does nothing. A real change would reset the 0.5 delta and
  // mark the actor.
  actor.SetCurrentFrame(4);
  EXPECT_EQ(actor.CurrentFrame(), 4);
  EXPECT_TRUE(Near(actor.CurrentFrameDelta(), 0.5f));
  EXPECT_EQ(actor.AnimationMode, aamLoop);
  EXPECT_FALSE(actor.Changed());

  // Sitting on EndFrame in play-once mode: setting it again does not stop playback.
  Place(actor, 0, 9, 9, aamPlayOnce);
  actor.PrepareForDrawing();
  // A real arrival on EndFrame in play-once would stop playback. Setting the frame that is already
  // current does not.
  actor.SetCurrentFrame(9);
  EXPECT_EQ(actor.AnimationMode, aamPlayOnce);
  EXPECT_FALSE(actor.Changed());
}

TEST(Actor, SetCurrentFrameClampsToTheFramesAndMarksTheActor) {
  struct Case {
    int frames;
    int from;
    int value;
    int expected;
  };
  // Each case gives the frame count, the starting frame, the frame asked for and the frame
  // expected. Asking 5 of five frames while on 4 clamps back to 4 yet still marks. So the value
  // asked for, not the clamped one, decides whether anything happened.
  const Case cases[] = {
      {5, 0, 2, 2}, {5, 0, 4, 4}, {5, 0, 10, 4}, {5, 2, -3, 0},
      {5, 4, 5, 4}, {1, 0, 3, 0}, {0, 0, 5, 0},  {0, 0, -2, 0},
  };
  for (const Case& k : cases) {
    TGLActor actor;
    FillFrames(actor, k.frames);
    actor.SetCurrentFrame(k.from);
    ASSERT_EQ(actor.CurrentFrame(), k.from);
    // The mark is cleared here so that Changed below reflects only the call under test.
    actor.PrepareForDrawing();
    actor.SetCurrentFrame(k.value);
    EXPECT_EQ(actor.CurrentFrame(), k.expected)
        << k.frames << " frames, from " << k.from << " to " << k.value;
    EXPECT_TRUE(actor.Changed()) << k.frames << " frames, from " << k.from << " to " << k.value;
  }
}

TEST(Actor, SetCurrentFrameResetsTheFrameDelta) {
  TGLActor actor;
  FillFrames(actor, 10);
  Place(actor, 0, 9, 1, aamLoop);
  actor.DoProgress(0.07);
  ASSERT_TRUE(Near(actor.CurrentFrameDelta(), 0.7f));
  actor.SetCurrentFrame(6);
  EXPECT_EQ(actor.CurrentFrameDelta(), 0);
  EXPECT_EQ(actor.CurrentFrame(), 6);
}

TEST(Actor, SetCurrentFrameSwitchesPlayOnceAndBounceModesAtTheRangeEnds) {
  struct Case {
    const char* what;
    TActorAnimationMode mode;
    int from, to;
    TActorAnimationMode expectedMode;
    int expectedFrame;
  };
  // Ten frames, range 2..6.
  const Case cases[] = {
      {"play once reaching EndFrame stops", aamPlayOnce, 3, 6, aamNone, 6},
      {"play once clamped beyond EndFrame is not on it", aamPlayOnce, 3, 50, aamPlayOnce, 9},
      {"play once elsewhere keeps playing", aamPlayOnce, 3, 5, aamPlayOnce, 5},
      {"play once reaching StartFrame keeps playing", aamPlayOnce, 3, 2, aamPlayOnce, 2},
      {"bounce forward reaching EndFrame turns back", aamBounceForward, 3, 6, aamBounceBackward, 6},
      {"bounce forward reaching StartFrame stays", aamBounceForward, 4, 2, aamBounceForward, 2},
      {"bounce backward reaching StartFrame turns forward", aamBounceBackward, 4, 2,
       aamBounceForward, 2},
      {"bounce backward reaching EndFrame stays", aamBounceBackward, 4, 6, aamBounceBackward, 6},
      {"loop reaching EndFrame stays", aamLoop, 3, 6, aamLoop, 6},
      {"loop backward reaching StartFrame stays", aamLoopBackward, 3, 2, aamLoopBackward, 2},
      {"none reaching EndFrame stays", aamNone, 3, 6, aamNone, 6},
  };
  // Mode switches look at the frame after clamping. In play-once, 50 clamps to 9, which is not
  // EndFrame 6, so playback continues; the next test has EndFrame 9, where the same clamp stops
  // it. A bounce turns only at the end it is heading for.
  for (const Case& k : cases) {
    TGLActor actor;
    FillFrames(actor, 10);
    Place(actor, 2, 6, k.from, k.mode);
    actor.SetCurrentFrame(k.to);
    EXPECT_EQ(actor.CurrentFrame(), k.expectedFrame) << k.what;
    EXPECT_EQ(actor.AnimationMode, k.expectedMode) << k.what;
  }
}

TEST(Actor, PlayOnceClampedOntoEndFrameStops) {
  TGLActor actor;
  FillFrames(actor, 10);
  Place(actor, 2, 9, 3, aamPlayOnce);
  // 50 clamps to 9, which is EndFrame here, so play-once stops.
  actor.SetCurrentFrame(50);
  EXPECT_EQ(actor.CurrentFrame(), 9);
  EXPECT_EQ(actor.AnimationMode, aamNone);
}

TEST(Actor, RangeSettersTakeOnlyFramesThatExistAndPullTheOtherValues) {
  struct Case {
    const char* what;
    int start, end, current;  // before the call
    bool setStart;            // SetStartFrame, otherwise SetEndFrame
    int value;
    int expectedStart, expectedEnd, expectedCurrent;
  };
  // Ten frames: 0..9.
  const Case cases[] = {
      {"negative start is ignored", 2, 8, 5, true, -1, 2, 8, 5},
      {"start at the frame count is ignored", 2, 8, 5, true, 10, 2, 8, 5},
      {"start below the current frame", 2, 8, 5, true, 3, 3, 8, 5},
      {"start lowered", 2, 8, 5, true, 0, 0, 8, 5},
      {"start above the current frame raises it", 2, 8, 5, true, 7, 7, 8, 7},
      {"start above EndFrame raises both", 2, 4, 3, true, 6, 6, 6, 6},
      {"start on the last frame", 0, 9, 0, true, 9, 9, 9, 9},
      {"negative end is ignored", 2, 8, 5, false, -1, 2, 8, 5},
      {"end at the frame count is ignored", 2, 8, 5, false, 10, 2, 8, 5},
      {"end above the current frame", 2, 8, 5, false, 7, 2, 7, 5},
      {"end raised", 2, 8, 5, false, 9, 2, 9, 5},
      {"end below the current frame lowers it", 2, 8, 5, false, 3, 2, 3, 3},
  };
  // Unlike the animation setters, these ignore values outside the frames rather than clamp them. A
  // new start above CurrentFrame raises it, and one above EndFrame raises both: 2..4 at 3 with
  // start 6 gives 6..6 at 6.
  for (const Case& k : cases) {
    TGLActor actor;
    FillFrames(actor, 10);
    Place(actor, k.start, k.end, k.current, aamNone);
    if (k.setStart)
      actor.SetStartFrame(k.value);
    else
      actor.SetEndFrame(k.value);
    EXPECT_EQ(actor.StartFrame(), k.expectedStart) << k.what;
    EXPECT_EQ(actor.EndFrame(), k.expectedEnd) << k.what;
    EXPECT_EQ(actor.CurrentFrame(), k.expectedCurrent) << k.what;
  }

  TGLActor empty;
  // On an actor without frames, asking for 0 leaves both ends at the 0 they started with.
  empty.SetStartFrame(0);
  empty.SetEndFrame(0);
  EXPECT_EQ(empty.StartFrame(), 0);
  EXPECT_EQ(empty.EndFrame(), 0);
}

TEST(Actor, NextFrameFollowsTheAnimationMode) {
  struct Case {
    TActorAnimationMode mode;
    int start, end, current;
    int expected;
  };
  // Ten frames.
  const Case cases[] = {
      {aamNone, 2, 5, 3, 4},           {aamNone, 2, 5, 5, 5},  // held at EndFrame
      {aamNone, 2, 5, 7, 5},           {aamNone, 2, 5, 0, 1},
      {aamPlayOnce, 2, 5, 4, 5},       {aamPlayOnce, 2, 5, 5, 5},
      {aamPlayOnce, 2, 5, 8, 5},       {aamLoop, 2, 5, 3, 4},
      {aamLoop, 2, 5, 5, 2},  // wraps to StartFrame
      {aamLoop, 2, 5, 7, 4},  // StartFrame + (7 - EndFrame)
      {aamLoop, 2, 3, 9, 3},  // 2 + 6 is still beyond EndFrame: held there
      {aamLoop, 2, 5, 0, 1},           {aamBounceForward, 2, 5, 4, 5},
      {aamBounceForward, 2, 5, 5, 2},  {aamBounceForward, 2, 5, 6, 3},
      {aamBounceForward, 2, 3, 9, 3},  {aamBounceBackward, 2, 5, 4, 3},
      {aamBounceBackward, 2, 5, 2, 5},  // wraps to EndFrame
      {aamBounceBackward, 2, 5, 1, 4},  // EndFrame + (1 - StartFrame)
      {aamBounceBackward, 6, 7, 0, 6},  // 7 - 6 is still before StartFrame: held there
      {aamBounceBackward, 2, 5, 9, 8}, {aamLoopBackward, 2, 5, 3, 2},
      {aamLoopBackward, 2, 5, 2, 5},   {aamLoopBackward, 2, 5, 0, 3},
      {aamLoopBackward, 6, 7, 1, 6},   {aamLoopBackward, 0, 9, 0, 9},
  };
  // Past the range, looping adds the overshoot to the other end: loop 2..5 at 7 gives 2 + (7 - 5)
  // = 4. When that is still outside, as 2 + (9 - 3) = 8 for 2..3, the frame is held at the end.
  // Backward modes mirror this: bounce backward 2..5 at 1 gives 5 + (1 - 2) = 4. Before StartFrame
  // the forward modes add one; after EndFrame bounce backward subtracts one (9 gives 8). Bounce
  // forward at EndFrame wraps to StartFrame just as loop does.
  for (const Case& k : cases) {
    TGLActor actor;
    FillFrames(actor, 10);
    Place(actor, k.start, k.end, k.current, k.mode);
    EXPECT_EQ(actor.NextFrame(), k.expected)
        << "mode " << k.mode << ", range " << k.start << ".." << k.end << ", current " << k.current;
  }
}

// ---------------------------------------------------------------------------------------------
// Actor: animations

TEST(Actor, SelectAnimationTakesTheRangeOfAKnownAnimation) {
  struct Case {
    const char* what;
    int index;  // used when name is nullptr
    const char* name;
    bool taken;
    int expectedStart, expectedEnd;
  };
  const Case cases[] = {
      {"index 1", 1, nullptr, true, 3, 6},
      {"index 0", 0, nullptr, true, 0, 9},
      {"name", 0, "Run", true, 3, 6},
      {"name in another case", 0, "rUN", true, 3, 6},
      {"index at the count", 3, nullptr, false, 0, 0},
      {"negative index", -1, nullptr, false, 0, 0},
      {"unknown name", 0, "jump", false, 0, 0},
      {"empty name", 0, "", false, 0, 0},
  };
  for (const Case& k : cases) {
    TGLActor actor;
    FillFrames(actor, 10);
    AddAnimation(actor, "Walk", 0, 9);
    AddAnimation(actor, "Run", 3, 6);
    AddAnimation(actor, "Tail", 8, 9);
    Place(actor, 1, 8, 7, aamNone);
    // The reference is set to aarMorph and the mark is cleared first. A taken selection then shows
    // up as a switch to aarSkeleton plus a mark, while a refused one leaves the placed 1..8 at 7
    // untouched.
    actor.Reference = aarMorph;
    actor.PrepareForDrawing();
    // A valid index, or a name matched without regard to case, takes that animation's range and
    // puts CurrentFrame on its start.
    if (k.name)
      actor.SelectAnimation(k.name);
    else
      actor.SelectAnimation(k.index);
    if (k.taken) {
      EXPECT_EQ(actor.StartFrame(), k.expectedStart) << k.what;
      EXPECT_EQ(actor.EndFrame(), k.expectedEnd) << k.what;
      EXPECT_EQ(actor.CurrentFrame(), k.expectedStart) << k.what;
      EXPECT_EQ(actor.Reference, aarSkeleton) << k.what;
      EXPECT_TRUE(actor.Changed()) << k.what;
    } else {
      EXPECT_EQ(actor.StartFrame(), 1) << k.what;
      EXPECT_EQ(actor.EndFrame(), 8) << k.what;
      EXPECT_EQ(actor.CurrentFrame(), 7) << k.what;
      EXPECT_EQ(actor.Reference, aarMorph) << k.what;
      EXPECT_FALSE(actor.Changed()) << k.what;
    }
  }
}

TEST(Actor, SelectAnimationMovesBetweenDisjointRanges) {
  TGLActor actor;
  FillFrames(actor, 10);
  AddAnimation(actor, "low", 0, 1);
  AddAnimation(actor, "high", 7, 9);
  AddAnimation(actor, "middle", 4, 5);
  const struct {
    int index;
    int start, end;
  } steps[] = {{1, 7, 9}, {0, 0, 1}, {2, 4, 5}, {1, 7, 9}, {2, 4, 5}, {0, 0, 1}};
  // The steps jump above, below and between the previous range, so every move crosses the old
  // bounds. Each step must still land exactly on the animation's range, with CurrentFrame at its
  // start.
  for (const auto& step : steps) {
    actor.SelectAnimation(step.index);
    EXPECT_EQ(actor.StartFrame(), step.start) << "animation " << step.index;
    EXPECT_EQ(actor.EndFrame(), step.end) << "animation " << step.index;
    EXPECT_EQ(actor.CurrentFrame(), step.start) << "animation " << step.index;
  }
}

TEST(Actor, SmoothSelectionWaitsForTheNextFrameStep) {
  TGLActor actor;
  FillFrames(actor, 10);
  AddAnimation(actor, "Walk", 0, 9);
  AddAnimation(actor, "Run", 3, 6);
  Place(actor, 0, 9, 0, aamLoop);

  // A smooth selection keeps the old range and frame. The switch waits for the next whole-frame
  // step.
  actor.SelectAnimation("run", true);
  EXPECT_EQ(actor.StartFrame(), 0);
  EXPECT_EQ(actor.EndFrame(), 9);
  EXPECT_EQ(actor.CurrentFrame(), 0);
  EXPECT_EQ(actor.NextFrame(), 3);  // playback now heads for the waiting animation

  actor.DoProgress(0.05);
  actor.DoProgress(0.05);  // the delta reaches 1 but does not exceed it: no step yet
  EXPECT_EQ(actor.StartFrame(), 0);
  EXPECT_EQ(actor.CurrentFrame(), 0);

  // 0.01 s adds 0.1, making the delta 1.1. The step now happens, takes the range 3..6 and keeps
  // 0.1 as the delta.
  actor.DoProgress(0.01);
  EXPECT_EQ(actor.StartFrame(), 3);
  EXPECT_EQ(actor.EndFrame(), 6);
  // The step lands on the frame it was blending towards: the new StartFrame.
  EXPECT_EQ(actor.CurrentFrame(), 3);
  EXPECT_TRUE(Near(actor.CurrentFrameDelta(), 0.1f));
  EXPECT_EQ(actor.NextFrame(), 4);

  // A smooth selection of an unknown name leaves nothing waiting.
  actor.SelectAnimation("jump", true);
  EXPECT_EQ(actor.NextFrame(), 4);
  actor.SelectAnimation(7, true);
  EXPECT_EQ(actor.NextFrame(), 4);
}

TEST(Actor, CurrentAnimationNameIsTheFirstOfTheActorsReferenceHoldingTheFrame) {
  TGLActor actor;
  FillFrames(actor, 10);
  EXPECT_EQ(actor.CurrentAnimationName(), "");
  // It keeps the default aarMorph reference and range 0..0, so only the aarMorph cases can report
  // it.
  actor.Animations.Add().Name = "Morph";  // aarMorph, range 0-0
  AddAnimation(actor, "Intro", 0, 2);
  AddAnimation(actor, "Walk", 2, 5);
  AddAnimation(actor, "Idle", 7, 9);
  struct Case {
    TActorAnimationReference reference;
    int frame;
    const char* expected;
  };
  // Intro 0..2 and Walk 2..5 share frame 2, which reports the first, Intro. Frame 6 lies in no
  // range. With aarNone nothing matches, not even the morph entry.
  const Case cases[] = {
      {aarSkeleton, 0, "Intro"}, {aarSkeleton, 2, "Intro"}, {aarSkeleton, 3, "Walk"},
      {aarSkeleton, 5, "Walk"},  {aarSkeleton, 6, ""},      {aarSkeleton, 9, "Idle"},
      {aarMorph, 0, "Morph"},    {aarMorph, 3, ""},         {aarNone, 0, ""},
  };
  for (const Case& k : cases) {
    actor.Reference = k.reference;
    actor.SetCurrentFrame(k.frame);
    EXPECT_EQ(actor.CurrentAnimationName(), k.expected)
        << "reference " << k.reference << ", frame " << k.frame;
  }
}

// ---------------------------------------------------------------------------------------------
// Actor: playback

TEST(Actor, DoProgressDoesNothingWhenPlaybackCannotRun) {
  struct Case {
    const char* what;
    std::function<void(TGLActor&)> arrange;
  };
  // Each case blocks playback a different way: no mode, a non-positive interval, a one-frame
  // range, or a single frame left while the range still says 0..9.
  const Case cases[] = {
      {"mode none", [](TGLActor& a) { a.AnimationMode = aamNone; }},
      {"interval 0", [](TGLActor& a) { a.Interval = 0; }},
      {"negative interval", [](TGLActor& a) { a.Interval = -100; }},
      {"StartFrame equals EndFrame", [](TGLActor& a) { Place(a, 4, 4, 4, aamLoop); }},
      {"one frame left",
       [](TGLActor& a) {
         while (a.Skeleton.Frames.Count() > 1) a.Skeleton.Frames.Delete(1);
       }},
  };
  for (const Case& k : cases) {
    TGLActor actor;
    FillFrames(actor, 10);
    Place(actor, 0, 9, 0, aamLoop);
    k.arrange(actor);
    const int frame = actor.CurrentFrame();
    const TActorAnimationMode mode = actor.AnimationMode;
    // The mark is cleared so that any marking by the ticks would show.
    actor.PrepareForDrawing();
    // 0.35 s plus 0.05 s would be four frames at the default interval. Here nothing may move: the
    // frame, the delta, the mode and the mark all stay as they were.
    actor.DoProgress(0.35);
    actor.DoProgress(0.05);
    EXPECT_EQ(actor.CurrentFrame(), frame) << k.what;
    EXPECT_EQ(actor.CurrentFrameDelta(), 0) << k.what;
    EXPECT_EQ(actor.AnimationMode, mode) << k.what;
    EXPECT_FALSE(actor.Changed()) << k.what;
  }
}

TEST(Actor, DoProgressStepsWholeFramesAndKeepsTheFraction) {
  TGLActor actor;
  FillFrames(actor, 10);
  Place(actor, 0, 9, 0, aamLoop);
  actor.PrepareForDrawing();
  // At 100 ms a frame, 0.35 s is 3.5 frames: three whole steps from 0, with 0.5 kept.
  actor.DoProgress(0.35);
  EXPECT_EQ(actor.CurrentFrame(), 3);
  EXPECT_TRUE(Near(actor.CurrentFrameDelta(), 0.5f));
  EXPECT_TRUE(actor.Changed());

  // Fractions add up across ticks: 0.5 + 0.6 steps once more and keeps 0.1.
  actor.DoProgress(0.06);
  EXPECT_EQ(actor.CurrentFrame(), 4);
  EXPECT_TRUE(Near(actor.CurrentFrameDelta(), 0.1f));

  // The interval scales the step: 0.35 s at 50 ms a frame is 7 frames.
  actor.Interval = 50;
  // Together with the kept 0.1 this is 7.1 frames: seven steps from 4, with 0.1 left over.
  actor.DoProgress(0.35);
  EXPECT_EQ(actor.CurrentFrame(), 1);  // 4 + 7 = 11 wraps past 9 to 1
  EXPECT_TRUE(Near(actor.CurrentFrameDelta(), 0.1f));
}

TEST(Actor, DoProgressBelowOneFrameMarksChangedOnlyWithInterpolation) {
  for (const TActorFrameInterpolation interpolation : {afpLinear, afpNone}) {
    TGLActor actor;
    FillFrames(actor, 10);
    Place(actor, 0, 9, 2, aamLoop);
    actor.FrameInterpolation = interpolation;
    actor.PrepareForDrawing();
    // 0.04 s is 0.4 of a frame, so there is no step. Only linear interpolation shows the fraction
    // on screen, so only it marks the actor.
    actor.DoProgress(0.04);
    EXPECT_EQ(actor.CurrentFrame(), 2);
    EXPECT_TRUE(Near(actor.CurrentFrameDelta(), 0.4f));
    EXPECT_EQ(actor.Changed(), interpolation == afpLinear) << "interpolation " << interpolation;
  }
}

TEST(Actor, DoProgressRaisesTheRangeEventsAndSwitchesModes) {
  struct Case {
    const char* what;
    TActorAnimationMode mode;
    int start, end, from;
    double seconds;
    int expectedFrame;
    TActorAnimationMode expectedMode;
    const char* expectedEvents;
  };
  // Ten frames, Interval 100: the seconds are 10 frames a second plus a half.
  const Case cases[] = {
      {"loop wraps", aamLoop, 0, 3, 0, 0.45, 0, aamLoop, "end@3 start@0 "},
      {"loop from EndFrame", aamLoop, 2, 5, 5, 0.15, 2, aamLoop, "start@2 "},
      {"loop inside the range", aamLoop, 2, 7, 3, 0.25, 5, aamLoop, ""},
      {"loop backward wraps", aamLoopBackward, 0, 3, 3, 0.45, 3, aamLoopBackward, "start@0 end@3 "},
      {"play once short of EndFrame", aamPlayOnce, 0, 3, 0, 0.25, 2, aamPlayOnce, ""},
      {"play once onto EndFrame stops", aamPlayOnce, 0, 3, 0, 0.35, 3, aamNone, "end@3 "},
      {"bounce there and back", aamBounceForward, 0, 3, 0, 0.65, 0, aamBounceForward,
       "end@3 start@0 "},
      {"bounce backward onto StartFrame", aamBounceBackward, 1, 4, 4, 0.35, 1, aamBounceForward,
       "start@1 "},
  };
  // Trace of "loop wraps": 0.45 s is 4.5 frames, going 0, 1, 2, 3 (raising end@3) and on to 0
  // (raising start@0), with 0.5 left. Trace of "bounce there and back": 0.65 s goes 0 to 3 (end@3,
  // turning backward) and then 3 to 0 (start@0, turning forward). Every case ends on a half frame.
  for (const Case& k : cases) {
    TGLActor actor;
    FillFrames(actor, 10);
    Place(actor, k.start, k.end, k.from, k.mode);
    std::string events;
    // The handlers read CurrentFrame, so the recorded numbers show that each event fires after the
    // frame has moved onto the bound.
    actor.OnEndFrameReached = [&] {
      events += "end@" + std::to_string(actor.CurrentFrame()) + " ";
    };
    actor.OnStartFrameReached = [&] {
      events += "start@" + std::to_string(actor.CurrentFrame()) + " ";
    };
    actor.DoProgress(k.seconds);
    EXPECT_EQ(actor.CurrentFrame(), k.expectedFrame) << k.what;
    EXPECT_EQ(actor.AnimationMode, k.expectedMode) << k.what;
    EXPECT_EQ(events, k.expectedEvents) << k.what;
    EXPECT_TRUE(Near(actor.CurrentFrameDelta(), 0.5f)) << k.what;
  }
}

TEST(Actor, PlayOnceHoldsEndFrameWhenTheTickIsLonger) {
  TGLActor actor;
  FillFrames(actor, 10);
  Place(actor, 0, 3, 0, aamPlayOnce);
  int endEvents = 0;
  actor.OnEndFrameReached = [&] { ++endEvents; };
  // 0.55 s is 5.5 frames against a 0..3 range, so play-once stops on 3 and holds there for the
  // rest of the tick. The end count is only bounded below, so repeated events after the stop are
  // allowed.
  actor.DoProgress(0.55);
  EXPECT_EQ(actor.CurrentFrame(), 3);
  EXPECT_EQ(actor.AnimationMode, aamNone);
  EXPECT_GE(endEvents, 1);
}

// ---------------------------------------------------------------------------------------------
// Actor: displayed pose

TEST(Actor, DisplayedPoseAtDeltaZeroIsAnExactCopyOfTheCurrentFrame) {
  TGLActor actor;
  FillFrames(actor, 10);
  // Values such as negative zero and 1e-7 would change under arithmetic. They make a blend at
  // delta 0 distinguishable from a plain copy.
  actor.Skeleton.Frames[4].Rotation[0] = {0.123f, -0.456f, 0.789f};
  actor.Skeleton.Frames[4].Position[1] = {-0.0f, 1e-7f, 3.3f};
  Place(actor, 0, 9, 4, aamLoop);
  ASSERT_EQ(actor.CurrentFrameDelta(), 0);
  const TSkeletonFrame pose = actor.DisplayedPose();
  const TSkeletonFrame& frame = actor.Skeleton.Frames[4];
  ASSERT_EQ(pose.Position.size(), frame.Position.size());
  ASSERT_EQ(pose.Rotation.size(), frame.Rotation.size());
  for (size_t i = 0; i < frame.Position.size(); ++i) {
    EXPECT_TRUE(SameBits(pose.Position[i], frame.Position[i])) << "entry " << i;
    EXPECT_TRUE(SameBits(pose.Rotation[i], frame.Rotation[i])) << "entry " << i;
  }
}

TEST(Actor, DisplayedPoseBlendsTowardsTheNextFrame) {
  struct Case {
    const char* what;
    int start, end, current;
    int next;  // the frame blended towards
  };
  const Case cases[] = {
      {"inside the range", 0, 9, 2, 3},
      {"from EndFrame towards StartFrame", 0, 3, 3, 0},
  };
  // From EndFrame 3 in a 0..3 loop, the next frame is StartFrame 0. The half-way pose therefore
  // sits at frame 1.5: position (1.5, 3, 0), turned 0.15 about Z.
  for (const Case& k : cases) {
    TGLActor actor;
    FillFrames(actor, 10);
    Place(actor, k.start, k.end, k.current, aamLoop);
    actor.DoProgress(0.05);
    ASSERT_EQ(actor.CurrentFrame(), k.current) << k.what;
    ASSERT_TRUE(Near(actor.CurrentFrameDelta(), 0.5f)) << k.what;
    const TSkeletonFrame pose = actor.DisplayedPose();
    ASSERT_EQ(pose.Position.size(), 2u) << k.what;
    ASSERT_EQ(pose.Rotation.size(), 2u) << k.what;
    // Frame k encodes (k, 2k, 0) and a turn of 0.1k, so the expected blend follows from the
    // midpoint alone.
    const float mid = (k.current + k.next) / 2.0f;
    EXPECT_TRUE(Near(pose.Position[0], {mid, 2 * mid, 0})) << k.what;
    EXPECT_TRUE(Near(RotationOf(pose.Rotation[0]), RotationOf({0, 0, 0.1f * mid}))) << k.what;
    // The trailing entry is zero in every frame and must stay zero after blending.
    EXPECT_TRUE(Near(pose.Position[1], {0, 0, 0})) << k.what;
    EXPECT_TRUE(Near(RotationOf(pose.Rotation[1]), TMatrix::Identity())) << k.what;
  }
}

TEST(Actor, DisplayedPoseWithoutInterpolationIsTheCurrentFrame) {
  TGLActor actor;
  FillFrames(actor, 10);
  Place(actor, 0, 9, 2, aamLoop);
  // With afpNone the 0.5 delta is kept but ignored, so the pose equals frame 2 exactly.
  actor.FrameInterpolation = afpNone;
  actor.DoProgress(0.05);
  ASSERT_TRUE(Near(actor.CurrentFrameDelta(), 0.5f));
  const TSkeletonFrame pose = actor.DisplayedPose();
  EXPECT_EQ(pose.Position, actor.Skeleton.Frames[2].Position);
  EXPECT_EQ(pose.Rotation, actor.Skeleton.Frames[2].Rotation);
}

TEST(Actor, ShowFrameAsChangesBothBlendedFramesButNeverTheFrames) {
  TGLActor actor;
  FillFrames(actor, 10);
  Place(actor, 0, 9, 2, aamLoop);
  actor.DoProgress(0.05);  // halfway from frame 2 to frame 3
  std::vector<int> asked;
  // The callback edits the copies it is handed: frame 2 moves 200 along x and frame 3 moves 300.
  // The blend is then (2.5 + 250, 5, 0), while the stored frames keep (2, 4, 0) and (3, 6, 0).
  actor.ShowFrameAs = [&asked](int frame, TSkeletonFrame& pose) {
    asked.push_back(frame);
    pose.Position[0].X += 100 * static_cast<float>(frame);
  };
  const TSkeletonFrame pose = actor.DisplayedPose();
  // It is asked once for each blended frame, the current one first and then the next.
  EXPECT_EQ(asked, (std::vector<int>{2, 3}));
  EXPECT_TRUE(Near(pose.Position[0], {2.5f + 250, 5, 0}));
  EXPECT_TRUE(Near(actor.Skeleton.Frames[2].Position[0], {2, 4, 0}));
  EXPECT_TRUE(Near(actor.Skeleton.Frames[3].Position[0], {3, 6, 0}));
}

// ---------------------------------------------------------------------------------------------
// Actor: posing the mesh

// A root bone (id 0) at the origin and a child bone (id 1); a mesh of three vertices, one on the
// root and two on the child, bound to frame 0.
struct SkinnedDocument {
  TGLActor actor;
  TSkeletonMeshObject* mesh = nullptr;
  // Entry 0's rotation is not trivial, so the child's offset is carried along turned axes.
  const TAffineVector rootRotation{0.3f, -0.2f, 0.4f};
  const TAffineVectorList vertices{{1, 2, 3}, {0, 5, 1}, {2, 4, -1}};
  // Expectations go through Normalized, so (0, 3, 4) must come out as (0, 0.6, 0.8).
  const TAffineVectorList normals{{0, 0, 1}, {1, 0, 0}, {0, 3, 4}};  // the last is not unit

  SkinnedDocument() {
    TSkeletonBone& root = actor.Skeleton.RootBones.Add();
    root.Name = "root";
    TSkeletonBone& arm = root.Add();
    arm.BoneId = 1;
    arm.Name = "arm";
    // Two identical frames, each with three entries: entry 0 for the root, entry 1 for the arm at
    // (0, 4, 0) from the root, and a trailing zero entry. Tests alter one of them to see its
    // effect.
    for (int k = 0; k < 2; ++k) {
      TSkeletonFrame& frame = actor.Skeleton.Frames.Add();
      frame.AddEntry({0, 0, 0}, rootRotation);
      frame.AddEntry({0, 4, 0}, {0.2f, 0.1f, 0});
      frame.AddEntry({0, 0, 0}, {0, 0, 0});
    }
    // A range of 0..1, so that either frame can be made current.
    actor.SetEndFrame(1);

    auto object = std::make_unique<TSkeletonMeshObject>();
    // AppendSkinVertex takes the bone first and returns the new vertex's index.
    EXPECT_EQ(object->AppendSkinVertex(0, vertices[0], normals[0]), 0);
    EXPECT_EQ(object->AppendSkinVertex(1, vertices[1], normals[1]), 1);
    EXPECT_EQ(object->AppendSkinVertex(1, vertices[2], normals[2]), 2);
    // The global matrices of frame 0 are computed first and handed to BindMesh by bone id. This
    // makes frame 0 the pose in which the given positions hold.
    actor.Skeleton.ComputeGlobalMatrices(actor.Skeleton.Frames[0]);
    object->BindMesh(actor.GlobalMatricesById());
    // The raw pointer is taken before ownership moves into MeshObjects.
    mesh = object.get();
    actor.MeshObjects.push_back(std::move(object));
  }
  void Redraw() {
    // NotifyChanged makes the following PrepareForDrawing pose the mesh again even when nothing
    // was marked.
    actor.NotifyChanged();
    actor.PrepareForDrawing();
  }
};

TEST(Actor, AppendSkinVertexRecordsTheBoneWithWeightOne) {
  SkinnedDocument doc;
  ASSERT_EQ(doc.mesh->VertexBones.size(), 3u);
  EXPECT_EQ(doc.mesh->VertexBones[0].BoneID, 0);
  EXPECT_EQ(doc.mesh->VertexBones[1].BoneID, 1);
  EXPECT_EQ(doc.mesh->VertexBones[2].BoneID, 1);
  // Each vertex is bound wholly to one bone, hence a weight of 1.
  for (const TVertexBoneWeight& w : doc.mesh->VertexBones) EXPECT_EQ(w.Weight, 1.0f);
  // Before any drawing, the mesh holds the positions and normals as given, with normals not yet
  // normalized.
  EXPECT_EQ(doc.mesh->Vertices, doc.vertices);
  EXPECT_EQ(doc.mesh->Normals, doc.normals);
}

TEST(Actor, PrepareForDrawingWithFrameZeroUnchangedGivesBackTheBoundMesh) {
  SkinnedDocument doc;
  // Drawing the bind frame gives the bound positions back. Only the normals change, made unit
  // length by the default option.
  doc.Redraw();
  EXPECT_FALSE(doc.actor.Changed());
  ASSERT_EQ(doc.mesh->Vertices.size(), 3u);
  ASSERT_EQ(doc.mesh->Normals.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_TRUE(Near(doc.mesh->Vertices[k], doc.vertices[k])) << "vertex " << k;
    EXPECT_TRUE(Near(doc.mesh->Normals[k], Normalized(doc.normals[k]))) << "vertex " << k;
  }
}

TEST(Actor, PrepareForDrawingPosesTheMeshOnTheChangedFrame) {
  struct Case {
    const char* what;
    std::function<void(TSkeletonFrame&, const SkinnedDocument&)> change;
    // Where vertex k (bound at p with normal n) must end up.
    std::function<TAffineVector(size_t k, TAffineVector p)> vertex;
    std::function<TAffineVector(size_t k, TAffineVector n)> normal;
  };
  // A quarter turn about Z maps (x, y, z) to (-y, x, z). The first case expects the added Z angle
  // to act after the existing root rotation, about the world axes.
  const auto quarterTurnAboutZ = [](size_t, TAffineVector v) {
    return TAffineVector{-v.Y, v.X, v.Z};
  };
  const Case cases[] = {
      {"root turned a further quarter about Z turns the whole mesh",
       [](TSkeletonFrame& f, const SkinnedDocument& d) {
         f.Rotation[0] = {d.rootRotation.X, d.rootRotation.Y, d.rootRotation.Z + kHalfPi};
       },
       quarterTurnAboutZ, quarterTurnAboutZ},
      {"root moved moves the whole mesh",
       [](TSkeletonFrame& f, const SkinnedDocument&) {
         f.Position[0] = {5, -1, 2};
       },
       [](size_t, TAffineVector p) {
         return TAffineVector{p.X + 5, p.Y - 1, p.Z + 2};
       },
       [](size_t, TAffineVector n) { return n; }},
      {"child moved moves only its vertices, along the root's axes",
       [](TSkeletonFrame& f, const SkinnedDocument&) {
         // The arm's offset grows by (1, 0, 0) in the root's frame. Vertices on the arm therefore
         // shift by that vector turned by the root's rotation, while vertex 0, on the root, stays
         // put.
         f.Position[1] = {1, 4, 0};
       },
       [](size_t k, TAffineVector p) {
         if (k == 0) return p;
         const TAffineVector shift =
             TransformVector({1, 0, 0}, LocalMatrix({}, {0.3f, -0.2f, 0.4f}));
         return TAffineVector{p.X + shift.X, p.Y + shift.Y, p.Z + shift.Z};
       },
       [](size_t, TAffineVector n) { return n; }},
  };
  for (const Case& k : cases) {
    SkinnedDocument doc;
    doc.Redraw();
    TSkeletonFrame& frame0 = doc.actor.Skeleton.Frames[0];
    k.change(frame0, doc);
    frame0.FlushLocalMatrices();
    // Frame 0 is the current frame, so this redraw poses the mesh from the edited entries.
    doc.Redraw();
    ASSERT_EQ(doc.mesh->Vertices.size(), 3u) << k.what;
    ASSERT_EQ(doc.mesh->Normals.size(), 3u) << k.what;
    for (size_t v = 0; v < 3; ++v) {
      EXPECT_TRUE(Near(doc.mesh->Vertices[v], k.vertex(v, doc.vertices[v])))
          << k.what << ", vertex " << v;
      const TAffineVector n = doc.mesh->Normals[v];
      EXPECT_TRUE(Near(n, Normalized(k.normal(v, doc.normals[v])))) << k.what << ", vertex " << v;
      // Besides pointing the right way, each posed normal must be unit length.
      EXPECT_TRUE(Near(std::sqrt(n.X * n.X + n.Y * n.Y + n.Z * n.Z), 1.0f))
          << k.what << ", vertex " << v;
    }
    // The bones follow the displayed pose too.
    EXPECT_EQ(doc.actor.Skeleton.RootBones[0].GlobalMatrix,
              LocalMatrix(frame0.Position[0], frame0.Rotation[0]));
  }
}

TEST(Actor, FrameDataChangedWithoutNotifyingIsStillDrawn) {
  SkinnedDocument doc;
  doc.actor.PrepareForDrawing();
  ASSERT_FALSE(doc.actor.Changed());
  doc.actor.Skeleton.Frames[1].Rotation[0].Z += kHalfPi;
  EXPECT_FALSE(doc.actor.Changed()) << "frame 1 is not shown";
  doc.actor.Skeleton.Frames[0].Rotation[0].Z += kHalfPi;  // as a recalculation does: no marking
  ASSERT_TRUE(doc.actor.Changed());
  // Posing clears the mark. The mesh now shows the extra quarter turn, so each bound point p lands
  // at (-y, x, z).
  doc.actor.PrepareForDrawing();
  EXPECT_FALSE(doc.actor.Changed());
  for (size_t k = 0; k < 3; ++k) {
    const TAffineVector p = doc.vertices[k];
    EXPECT_TRUE(Near(doc.mesh->Vertices[k], {-p.Y, p.X, p.Z})) << "vertex " << k;
  }
}

TEST(Actor, PrepareForDrawingPosesTheCurrentFrame) {
  SkinnedDocument doc;
  TSkeletonFrame& frame1 = doc.actor.Skeleton.Frames[1];
  frame1.Rotation[0].Z += kHalfPi;  // frame 1 turns the whole mesh a quarter about Z
  // Switching to frame 1 marks the actor, and the pose then comes from frame 1 rather than from
  // the bind frame.
  doc.actor.SetCurrentFrame(1);
  ASSERT_TRUE(doc.actor.Changed());
  doc.actor.PrepareForDrawing();
  for (size_t k = 0; k < 3; ++k) {
    const TAffineVector p = doc.vertices[k];
    EXPECT_TRUE(Near(doc.mesh->Vertices[k], {-p.Y, p.X, p.Z})) << "vertex " << k;
  }
  // Back on frame 0, the bind frame, the bound positions return.
  doc.actor.SetCurrentFrame(0);
  doc.actor.PrepareForDrawing();
  for (size_t k = 0; k < 3; ++k)
    EXPECT_TRUE(Near(doc.mesh->Vertices[k], doc.vertices[k])) << "vertex " << k;
}

TEST(Actor, PrepareForDrawingLeavesNormalsUnscaledWithoutTheOption) {
  SkinnedDocument doc;
  // Clearing every option bit turns off normalizing, so the bound normal (0, 3, 4) keeps its
  // length of 5.
  doc.actor.Options = 0;
  doc.Redraw();
  EXPECT_TRUE(Near(doc.mesh->Normals[2], doc.normals[2]));
}

}  // namespace

// Playback stops for the pause and its mode comes back after it, also after a failure unless the
// failure is to leave playback stopped.
TEST(PlaybackPause, StopsPlaybackAndPutsTheModeBack) {
  const struct {
    bool stayStoppedOnFailure, fails;
    TActorAnimationMode after;
  } cases[] = {
      {false, false, aamLoop}, {false, true, aamLoop}, {true, false, aamLoop}, {true, true, aamNone}};
  // Each case gives whether a failure should leave playback stopped, whether the guarded block
  // throws, and the mode expected afterwards. Only when both are true does aamNone remain.
  for (const auto& c : cases) {
    TGLActor actor;
    actor.AnimationMode = aamLoop;
    try {
      // Building the pause stops playback at once. Its destructor runs both on a normal exit and
      // while the exception unwinds.
      const TPlaybackPause pause(actor, c.stayStoppedOnFailure);
      EXPECT_EQ(actor.AnimationMode, aamNone);
      // The throw leaves the block while the pause is still alive. The restored mode then depends
      // on stayStoppedOnFailure.
      if (c.fails) throw std::runtime_error("read failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(actor.AnimationMode, c.after) << c.stayStoppedOnFailure << c.fails;
  }
}
