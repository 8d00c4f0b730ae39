#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exchange/AddAnimation.h"
#include "sources/SequenceRuns.h"

class TGLActor;
struct EditSession;
struct QcSequence;

// The status text of a preview: "Animation Name : <name> Frames Count : <count>".
std::string PreviewStatusText(const std::string& name, int frameCount);

// Empties the preview: no bones, frames or animation, no borrowed meshes, playback stopped.
void StopPreview(TGLActor& preview);

// Plays folder/name in a loop in preview, an actor of its own beside document, which is never
// changed: preview gets a copy of document's bones, the file's frames (read onto them as an add
// onto document would read them, with document's reading settings, the frames kept names) as
// its one animation (its slide taken out when fix), document's playback settings, and borrows
// document's meshes (MeshLender) to show them. Returns the status text. A reader failure leaves
// preview stopped and empty, and its EDocumentError passes on.
std::string StartPreview(const TGLActor& document, TGLActor& preview, const std::string& folder,
                         const std::string& name, bool fix, const FramesKept& kept = {});

// The frames of the preview's frames that play the script's sequences: the whole preview for
// the sequence previewed (-1: none, or one beyond sequences), else SequenceRuns.
std::vector<SequenceRun> PreviewSequenceRuns(const TSkeletonFrameList& frames,
                                             const std::vector<QcSequence>& sequences,
                                             int previewed);

// "Add selected animation": when folder/name exists, the file is added to the document for good
// through AddAnim, asking nothing, fixing the slide exactly when fix, and staying on the current
// page; the playback mode is restored afterwards. No file there: nothing happens and the result
// is not Done. A reader failure leaves the document's frames and entries as they were and passes
// on. The caller then refreshes the frame list and starts the preview again.
EditResult AddPreviewedAnimation(TGLActor& actor, EditSession& state, const std::string& folder,
                                 const std::string& name, bool fix, const FramesKept& kept = {});
