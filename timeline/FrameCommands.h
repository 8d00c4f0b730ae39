#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editing/DocumentPatch.h"
#include "editing/EditResult.h"

class TGLActor;
class TActorAnimations;
struct EditSession;

// Consistency messages: a freshly created frame held entries. The window shows each text in a
// plain message box; the command has gone on regardless.
inline constexpr const char* kDuplicateNotEmptyMessage = "Error 1.1";
inline constexpr const char* kMainFrameNotEmptyMessage = "Error 1";

// The name of a generated frame made from the source line's text: the text before its last
// space, a space, FrameNameCounter and the suffix ("d", "k", "mid"); a text without a space
// keeps its whole self and gets no suffix. FrameNameCounter then grows by one.
std::string NextFrameName(EditSession& state, const std::string& source, const std::string& suffix);

// Ranges after one frame was inserted next to frame a (at a or a + 1): every animation, in
// order, grows its EndFrame when EndFrame >= a, then moves its StartFrame when StartFrame > a.
void ShiftRangesAfterInsert(TActorAnimations& animations, int a);

// What DuplicateFrame may change: the frame at selectedLine, after which the copy goes in.
EditScope DuplicateFrameScope(const TGLActor& actor, int selectedLine);

// Duplicates the frame at selectedLine (limited to the frames; -1 gives 0) into the index after
// it, named by NextFrameName with "d", and shifts the ranges. Selects the source line and leaves
// CurrentFrame alone. No frames: nothing happens.
EditResult DuplicateFrame(TGLActor& actor, EditSession& state, int selectedLine);

// Inserts a rest-pose frame (a copy of RestPose) before (before) or after the frame at index
// (limited to the frames), named by NextFrameName with "k", shifts the ranges and, with
// notifyActor, marks the actor changed. Index is the limited index. No frames: nothing happens.
EditResult AddMainFrame2(TGLActor& actor, EditSession& state, int index, bool notifyActor,
                                 bool before);

// What AddMainFrame may change: the frame at selectedLine, after which the new frame goes in.
EditScope AddMainFrameScope(const TGLActor& actor, int selectedLine);

// The "Add main frame" command: a rest-pose frame after the selected line, which stays selected;
// CurrentFrame is unchanged. No frames: nothing happens.
EditResult AddMainFrame(TGLActor& actor, EditSession& state, int selectedLine);

// Removes the frame at index (limited to the frames): animation 0 loses its last frame, every
// later animation moves one frame earlier. Returns the limited index, or -1 with no frames.
int DeleteFrame2(TGLActor& actor, int index);

// What DeleteFrame may change: the frame at selectedLine, which goes.
EditScope DeleteFrameScope(const TGLActor& actor, int selectedLine);

// The "Delete frame" command: removes the frame at selectedLine unless it is the last one left,
// makes the line now at that index (or the new last line) selected and current, and shows it:
// while playing by restarting PlayingAnimation, else by moving the actor there. Sets PoseChanged.
EditResult DeleteFrame(TGLActor& actor, EditSession& state, int selectedLine);

// Drag and drop: moves the frame at draggedLine so that it ends at dropLine, the frames between
// shifting towards draggedLine; ranges stay. The moved frame becomes selected and current, also
// for the actor while playing. A drop on the dragged line or on no line (outside the frames)
// changes nothing.
EditResult MoveFrame(TGLActor& actor, EditSession& state, int draggedLine, int dropLine);

// What MoveFrame may change: the frames from the dragged line to the drop line.
EditScope MoveFrameScope(int draggedLine, int dropLine);

// Sets FirstSelectedFrame and LastSelectedFrame to the lowest and highest selected line, each -1
// when nothing is selected.
void SetSelectedBlock(EditSession& state, const std::vector<int>& selectedLines);

// One context menu entry's state.
struct MenuEntryState {
  bool Visible = false;
  bool Enabled = false;
};

// The frame list's context menu as it opens.
struct FrameMenuState {
  MenuEntryState Duplicate, MiddleFrames, MainFrame, DeleteFrame, RecalcJoint;
};

// The menu for a list of count lines with itemIndex current: single selection offers the
// one-frame commands; multiselect sets the selected block (SetSelectedBlock) and offers only the
// joint recalculation, enabled for a fully selected block of at least three lines.
FrameMenuState FrameMenuAvailability(EditSession& state, int count, int itemIndex, bool multiselect,
                                     const std::vector<int>& selectedLines);
