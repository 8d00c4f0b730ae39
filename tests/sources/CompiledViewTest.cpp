// The compiler's view of the document's frames: when the model is drawn again, the pose shown for
// a frame, and "Make loop end match start" as one step of the edit history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Actor.h"
#include "editing/EditHistory.h"
#include "editing/EditSession.h"
#include "sources/CompiledView.h"
#include "tests/sources/QcTestSupport.h"
#include "tests/timeline/TimelineTestSupport.h"

namespace {

using timeline_test::BuildActor;

// Two bones; frames 1..3 read from walk.smd, 4..5 from run.smd, frame 0 from the model.
void BuildWalkAndRun(TGLActor& actor) {
  // Parents {-1, 0} make entry 0 the root and entry 1 its child; each of the six frame names
  // carries the file and time that frame came from.
  BuildActor(actor, {-1, 0},
             {"reference.smd time 0", "walk.smd time 0", "walk.smd time 1", "walk.smd time 2",
              "run.smd time 0", "run.smd time 1"});
}

const std::vector<QcSequence> kSequences = {Sequence("walk", "walk.smd"),
                                            Sequence("run", "run.smd"),
                                            Sequence("walk_fast", "walk.smd")};

TEST(CompiledView, TheModelIsDrawnAgainOnlyWhenWhatItShowsChanged) {
  // SequenceRun reads {First, Last, compiled index}; these two runs differ only in their last
  // frame, so they stand for an unchanged and a changed span.
  const std::vector<SequenceRun> one = {{1, 3, 0}}, other = {{1, 4, 0}};
  // Hidden before and after never redraws, even when the runs differ; turning the view on or off
  // redraws; while it is shown, only a change in the runs does.
  const struct {
    bool wasShowing, showing;
    const std::vector<SequenceRun>& before;
    const std::vector<SequenceRun>& now;
    bool changed;
  } cases[] = {
      {false, false, one, other, false}, {false, true, one, one, true},
      {true, false, one, one, true},     {true, true, one, one, false},
      {true, true, one, other, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompiledViewChanged(c.wasShowing, c.showing, c.before, c.now), c.changed)
        << c.wasShowing << c.showing << (&c.before == &c.now);
}

TEST(CompiledView, AFrameOfALoopShowsAsCompiledAndOthersAsTheyAre) {
  TGLActor actor;
  BuildWalkAndRun(actor);
  const TSkeletonFrameList& frames = actor.Skeleton.Frames;
  // Only sequence 0 is marked as a loop, so run 1..3 closes and run 4..5, on sequence 1, does not.
  std::vector<CompiledSequence> compiled(2);
  compiled[0].Loop = true;
  const std::vector<SequenceRun> runs = {{1, 3, 0}, {4, 5, 1}};
  TSkeletonFrame pose = frames[3];
  ShowFrameAsCompiled(pose, 3, frames, runs, compiled, {0});
  EXPECT_EQ(pose.Rotation, frames[1].Rotation) << "a loop's last frame is its first";
  // Frame 0 lies in no run, 2 is inside the loop but not its end, and 5 ends run 4..5 whose
  // sequence is no loop, so all three show as read.
  for (const int k : {0, 2, 5}) {
    SCOPED_TRACE(k);
    TSkeletonFrame shown = frames[k];
    ShowFrameAsCompiled(shown, k, frames, runs, compiled, {0});
    EXPECT_EQ(shown.Rotation, frames[k].Rotation);
    EXPECT_EQ(shown.Position, frames[k].Position);
  }
}

TEST(CompiledView, ALoopEndKeepsItsOwnPositionsOnTheExtractedAxesOnly) {
  std::vector<CompiledSequence> compiled(1);
  compiled[0].Extract = {true, false, false};
  EXPECT_EQ(LoopExtract({1, 3, 0}, compiled).X, true);
  // Index -1, and index 4 past the single compiled entry, both give no axes.
  const MotionAxes none = LoopExtract({1, 3, -1}, compiled);
  EXPECT_FALSE(none.Any()) << "a run no script names";
  EXPECT_FALSE(LoopExtract({1, 3, 4}, compiled).Any());
}

TEST(CompiledView, MatchingALoopEndIsOneStepUndoTakesBack) {
  // A one-frame run has no separate end to match, and run 4..9 reaches past the six frames, so
  // neither edits.
  const struct {
    const char* name;
    SequenceRun run;
    bool done;
  } cases[] = {
      {"a run", {1, 3, 0}, true},
      {"one frame", {2, 2, 0}, false},
      {"past the frames", {4, 9, 1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TGLActor actor;
    BuildWalkAndRun(actor);
    EditSession state;
    // Last is clamped to 5 so the 4..9 case reads a frame that exists.
    const TSkeletonFrame before = actor.Skeleton.Frames[c.run.Last < 6 ? c.run.Last : 5];
    EditHistory history;
    // Begin records the frames before the edit; the test expects Commit to record a step only when
    // the edit changed something.
    history.Begin(actor, LoopEndScope(c.run), {});
    const EditResult result = MakeLoopEndMatchStart(actor, state, c.run, {});
    EXPECT_EQ(history.Commit(actor, "Make loop end match start", {}, {}), c.done);
    EXPECT_EQ(result.Done, c.done);
    EXPECT_EQ(state.PoseChanged, c.done);
    if (!c.done) continue;
    const TSkeletonFrame& last = actor.Skeleton.Frames[c.run.Last];
    EXPECT_EQ(result.Index, c.run.Last);
    EXPECT_EQ(last.Rotation, actor.Skeleton.Frames[c.run.First].Rotation);
    EXPECT_EQ(last.Position, actor.Skeleton.Frames[c.run.First].Position);
    // Undo must put the last frame back as it was captured in before.
    history.Undo(actor);
    EXPECT_EQ(actor.Skeleton.Frames[c.run.Last].Position, before.Position);
    EXPECT_EQ(actor.Skeleton.Frames[c.run.Last].Rotation, before.Rotation);
  }
}

}  // namespace
