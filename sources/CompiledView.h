#pragma once

#include <vector>

#include "editing/DocumentPatch.h"
#include "editing/EditResult.h"
#include "sources/CompilerRules.h"
#include "sources/SequenceRuns.h"

class TGLActor;
class TSkeletonFrame;
class TSkeletonFrameList;
struct EditSession;

// The compiler's view of the document's frames: which runs it shows as compiled, the pose it
// shows for a frame, and "Make loop end match start".

// pose (frame's values) as the compiler makes it when one of runs plays frame (ShowAsCompiled
// with the run's compiled sequence); left alone otherwise. compiled is indexed like the
// sequences the runs name.
void ShowFrameAsCompiled(TSkeletonFrame& pose, int frame, const TSkeletonFrameList& frames,
                         const std::vector<SequenceRun>& runs,
                         const std::vector<CompiledSequence>& compiled,
                         const std::vector<int>& roots);

// Whether what the model shows as compiled changed: showing was turned on or off, or the runs
// it shows are others.
bool CompiledViewChanged(bool wasShowing, bool showing, const std::vector<SequenceRun>& before,
                         const std::vector<SequenceRun>& now);

// The axes a loop's end keeps its own positions on: its sequence's extracted axes; none for a
// run no script names, which the compiler loops as a sequence without motion flags.
MotionAxes LoopExtract(const SequenceRun& run, const std::vector<CompiledSequence>& compiled);

// What MakeLoopEndMatchStart may change: the run's last frame.
EditScope LoopEndScope(const SequenceRun& run);

// "Make loop end match start": the run's last frame takes the first's values as the compiler
// loops them (MatchLoopEnd on the extract axes), the actor and the pose are marked changed, and
// the result is Done with Index the last frame. A run of one frame or outside the frames
// changes nothing.
EditResult MakeLoopEndMatchStart(TGLActor& actor, EditSession& state, const SequenceRun& run,
                                 MotionAxes extract);
