/*
 * Links the compiler rules to the editor's frames: finds the run playing a frame and applies its
 * compiled sequence to the shown pose, tells whether the compiled view must be redrawn, and
 * applies the loop-end match as an edit. A sequence index outside compiled counts as having no
 * compiled options.
 */
#include "sources/CompiledView.h"

#include "document/Actor.h"
#include "document/Skeleton.h"
#include "editing/EditSession.h"

void ShowFrameAsCompiled(TSkeletonFrame& pose, int frame, const TSkeletonFrameList& frames,
                         const std::vector<SequenceRun>& runs,
                         const std::vector<CompiledSequence>& compiled,
                         const std::vector<int>& roots) {
  const SequenceRun* run = RunAt(runs, frame);
  // A frame no run plays, or a run naming no script sequence, leaves pose with the frame's own
  // values.
  if (run == nullptr || run->Sequence < 0 || run->Sequence >= static_cast<int>(compiled.size()))
    return;
  ShowAsCompiled(pose, frame, frames, run->First, run->Last, compiled[run->Sequence], roots);
}

bool CompiledViewChanged(bool wasShowing, bool showing, const std::vector<SequenceRun>& before,
                         const std::vector<SequenceRun>& now) {
  // Runs are compared only while showing, so changed runs in a hidden view ask for no redraw.
  return wasShowing != showing || (showing && before != now);
}

MotionAxes LoopExtract(const SequenceRun& run, const std::vector<CompiledSequence>& compiled) {
  if (run.Sequence < 0 || run.Sequence >= static_cast<int>(compiled.size())) return {};
  return compiled[run.Sequence].Extract;
}

EditScope LoopEndScope(const SequenceRun& run) { return EditScope::Frames(run.Last, 1); }

EditResult MakeLoopEndMatchStart(TGLActor& actor, EditSession& state, const SequenceRun& run,
                                 MotionAxes extract) {
  TSkeletonFrameList& frames = actor.Skeleton.Frames;
  // Needs two or more frames inside the list: First 3 with Last 3 returns an empty result and
  // changes nothing.
  if (run.First < 0 || run.Last <= run.First || run.Last >= frames.Count()) return {};
  MatchLoopEnd(frames[run.Last], frames[run.First], extract);
  frames[run.Last].FlushLocalMatrices();
  actor.NotifyChanged();
  state.PoseChanged = true;
  EditResult result = EditResult::Changed();
  result.Index = run.Last;
  return result;
}
