#pragma once

#include <functional>
#include <string>
#include <utility>

#include "document/JointBinding.h"
#include "editing/DocumentPatch.h"
#include "editing/EditResult.h"

class TGLActor;
struct EditSession;

// The question Add animation asks before taking the root's drift out of the added frames.
inline constexpr const char* kFixSlideQuestion = "Fix \"slide\" ?";

// The question asked before adding the animation file fileName (a bare name) whose joint ids
// name other joints than the model's (see document/JointBinding.h), e.g. "walk1.smd numbers its
// joints differently from the model. Bind them by name?"; Yes reads it with
// TReadSettings::BindByName.
std::string BindByNameQuestion(const std::string& fileName);

// The question asked instead when reading by id cannot work, so "No" is no answer: e.g. "walk1.smd
// has 32 joints, the model 24: read by id, joint "gun" (id 30) would fit nowhere. Bind the
// joints by name?". numbering.Unfitting must be set.
std::string BindByNameOnlyQuestion(const std::string& fileName, const TJointNumbering& numbering,
                                   int modelJoints);

// A Yes/No confirmation box: true for Yes.
using AskYesNo = std::function<bool(const std::string& question)>;

// Which of the count frames a file holds an add keeps: first..last. Unset: every frame.
using FramesKept = std::function<std::pair<int, int>(int count)>;

// Reads the file at path into the document as AddFile does (frames appended, one animation entry
// added), with the file's folder as the working folder and its bare name as the resource name, so
// frames carry the bare name and textures are found beside the file. The working folder is
// restored afterwards. On any failure the document is rolled back to its frames, entries and
// meshes from before the call and the exception (the reader's EDocumentError) passes on. A file
// with no frames adds nothing: EDocumentError(NoFramesMessage(path)). With kept, only the frames
// it names stay (the file's entry spanning them), e.g. the part a script's "frame A B" plays.
void AddFileFromItsFolder(TGLActor& actor, const std::string& path, const FramesKept& kept = {});

// "The file "<path>" holds no frames: nothing was added."
std::string NoFramesMessage(const std::string& path);

// The window's parts of AddAnim.
struct AddAnimWindow {
  AskYesNo Ask;                        // asks kFixSlideQuestion; no callback answers No
  std::function<void()> ShowEditPage;  // switches to the "Edit" page (ending any preview)
};

// What AddAnim (and adding a previewed animation through it) may change: frames, entries and
// meshes appended after the document's, and the animation entries.
EditScope AddAnimationScope(const TGLActor& actor);

// AddAnim(path, ask, fix, show edit page): stops playback, switches to the "Edit" page (when
// showEditPage), appends the file's frames (those kept names) through AddFileFromItsFolder, takes
// the slide out of them when the question is answered Yes (ask) or when fix is set (without ask),
// widens animation 0 over all frames, drops the file's own entry, marks the actor changed, sets
// PreviewAnimation to 1 and restores the playback mode. The window then refreshes the frame list
// and enables "Animate". A reader failure leaves the document's frames, entries and meshes, the
// playback mode and the working folder as they were, and its EDocumentError passes on.
EditResult AddAnim(TGLActor& actor, EditSession& state, const std::string& path, bool ask,
                      bool fix, bool showEditPage, const AddAnimWindow& window = {},
                      const FramesKept& kept = {});
