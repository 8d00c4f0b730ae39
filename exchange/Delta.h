#pragma once

#include <functional>
#include <memory>
#include <string>

#include "exchange/AddAnimation.h"

class TGLActor;
struct EditSession;

// The question Add delta asks before adding: Yes limits the delta to the selected joint's subtree.
inline constexpr const char* kDeltaSubtreeQuestion = "Add only for selected joint and below ?";

// The file name Save delta proposes from the dialog's last name for frameCount frames, looking
// at the file name only (its folder is kept as it is): an existing "_delta<m>f" (the first
// "_delta", then the first "f" after it) is renumbered to frameCount wherever it occurs
// (ignoring case); a name without one gets "_delta<frameCount>f" before its last "." (at its
// end when it has none). A name that then does not end in ".smd" gets it, so it can be saved.
std::string ProposeDeltaName(const std::string& lastName, int frameCount);

// ProposeDeltaName for the frame count of animation 0 (no animation: 0 frames).
std::string ProposeDeltaName(const TGLActor& actor, const std::string& lastName);

// The document Save delta writes, built beside actor, which stays as it is: a copy of its bones,
// RestPose as frame 0 (named from FrameNameCounter as a rest frame added at line 0 would be),
// then every frame's difference from RestPose, entry by entry (entries beyond RestPose as they
// are). Without frames: none.
std::unique_ptr<TGLActor> BuildDelta(const TGLActor& actor, EditSession& state);

// Save delta's document part: writes BuildDelta's document to fileName (without triangles, in one
// piece through a temporary file) and sets PoseChanged. The document is never changed, whether
// the write succeeds or not; the write's EDocumentError passes on and the old file stays intact.
// Does nothing without frames.
void SaveDelta(const TGLActor& actor, EditSession& state, const std::string& fileName);

// "Error. Too many frames !" with the frames animation 0 offers and the delta's difference frames.
std::string TooManyFramesMessage(int available, int toAdd);

// What AddDelta may change: the frames of animation 0.
EditScope AddDeltaScope(const TGLActor& actor);

// Add delta's document part: stops playback, switches to the "Edit" page (window.ShowEditPage),
// reads the delta file through AddFileFromItsFolder, and when animation 0 has at least as many
// frames as the delta has difference frames asks kDeltaSubtreeQuestion (window.Ask; none
// answers No) and adds difference frame k onto frame k - 1 of animation 0, component by
// component: for every entry (No) or only for the joints of selectedNode's subtree in the joint
// tree, through JointIds (Yes; a node outside the tree adds nothing). The delta's frames and
// entry are removed again in every outcome, so the document keeps its frames and animation
// entries; PoseChanged is set and the playback mode restored. With too many frames the message
// is returned (Messages) and nothing is added; with more than two animation entries after the read the
// beep is asked for and nothing is added. A reader failure leaves the document as it was and
// its EDocumentError passes on. Done tells whether the differences were added.
EditResult AddDelta(TGLActor& actor, EditSession& state, const std::string& path, int selectedNode,
                    const AddAnimWindow& window = {});
