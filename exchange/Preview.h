#pragma once

#include <optional>
#include <string>

#include "exchange/AddAnimation.h"

class TGLActor;
struct EditSession;

// The status text of a preview: "Animation Name : <name> Frames Count : <count>".
std::string PreviewStatusText(const std::string& name, int frameCount);

// Takes the preview out of the document: when the actor has exactly PreviewAnimation + 1
// animation entries, the last entry's frames go, from its end frame down to its start frame,
// but only frames the preview added (from state.PreviewFirstFrame on); then every entry from the
// last down to PreviewAnimation. The document's frames and entry 0 stay, and the playing range
// is put back inside the frames left.
void RemovePreviewAnimation(TGLActor& actor, EditSession& state);

// Plays folder/name in a loop after the document's frames: playback stops, the previous preview
// goes, the file is read (the frames kept names) as animation PreviewAnimation (its slide taken out
// when fix), becomes PlayingAnimation and loops from its first frame. Returns the status text. A
// reader failure leaves the document's frames, entries and meshes as they were with playback
// stopped, and its EDocumentError passes on. Meshes of a file that gained a triangle section since
// the folder scan are dropped: a preview never adds to the model.
std::string StartPreview(TGLActor& actor, EditSession& state, const std::string& folder,
                         const std::string& name, bool fix, const FramesKept& kept = {});

// "Add selected animation": when folder/name exists, the preview goes and the file is added to
// the document for good through AddAnim, asking nothing, fixing the slide exactly when fix, and
// staying on the current page; the playback mode is restored afterwards. No file there: nothing
// happens and the result is not Done. A reader failure leaves the document's own frames and entries
// as they were, without the preview and with playback stopped, and passes on. The caller then refreshes the
// frame list and starts the preview again.
EditResult AddPreviewedAnimation(TGLActor& actor, EditSession& state, const std::string& folder,
                                 const std::string& name, bool fix, const FramesKept& kept = {});
