/*
 * Edits the actor's skeleton frame list and keeps each animation's StartFrame/EndFrame range in
 * step with inserts and deletes. Each command clamps the line it is given to the existing frames
 * and returns an EditResult that the window applies. The matching Scope functions report which
 * frames a command may touch. Generated frame names draw on the session's shared FrameNameCounter,
 * so every new frame uses up one counter value. FrameMenuAvailability works out the context menu
 * from the selection and, in multiselect, stores the selected block in the session.
 */
#include "timeline/FrameCommands.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "document/Actor.h"
#include "document/Animations.h"
#include "document/Skeleton.h"
#include "editing/EditSession.h"

namespace {

// Maps -1 to 0 and anything past the end to the last index; every caller checks for a nonzero
// count first, because with no frames the range would be empty.
int LimitToFrames(int index, int count) { return std::clamp(index, 0, count - 1); }

}  // namespace

std::string NextFrameName(EditSession& state, const std::string& source,
                          const std::string& suffix) {
  // The counter is read and then incremented: with counter 7, "Walk 3" plus "d" gives "Walk 7d"
  // and leaves 8; "Idle" gives "Idle 7" with no suffix.
  const std::string counter = std::to_string(state.FrameNameCounter++);
  const size_t space = source.rfind(' ');
  if (space == std::string::npos) return source + " " + counter;
  return source.substr(0, space) + " " + counter + suffix;
}

void ShiftRangesAfterInsert(TActorAnimations& animations, int a) {
  for (int i = 0; i < animations.Count(); ++i) {
    TActorAnimation& animation = animations[i];
    // Example with a range of 2..5: inserting next to a = 5 gives 2..6, and inserting next to a =
    // 1 gives 3..6.
    if (animation.EndFrame() >= a) animation.SetEndFrame(animation.EndFrame() + 1);
    if (animation.StartFrame() > a) animation.SetStartFrame(animation.StartFrame() + 1);
  }
}

EditResult DuplicateFrame(TGLActor& actor, EditSession& state, int selectedLine) {
  EditResult result;
  TSkeletonFrameList& frames = actor.Skeleton.Frames;
  if (frames.Count() == 0) return result;
  const int s = LimitToFrames(selectedLine, frames.Count());
  auto copy = std::make_unique<TSkeletonFrame>();
  copy->Name = NextFrameName(state, frames[s].Name, "d");
  // A new frame should have no entries; if it has any, the message is queued and the copy still
  // goes ahead.
  if (!copy->Position.empty()) result.Messages.push_back(kDuplicateNotEmptyMessage);
  const TSkeletonFrame& source = frames[s];
  // Rotations are paired with positions by index; a position without a rotation gets a
  // default-constructed vector.
  for (size_t i = 0; i < source.Position.size(); ++i)
    copy->AddEntry(source.Position[i],
                   i < source.Rotation.size() ? source.Rotation[i] : TAffineVector{});
  // The copy goes at s + 1 so that it follows its source, which matches the shift computed with a
  // = s.
  frames.Insert(s + 1, std::move(copy));
  ShiftRangesAfterInsert(actor.Animations, s);
  actor.NotifyChanged();
  result.Done = true;
  result.Index = s;
  result.SelectLine = s;
  return result;
}

EditScope DuplicateFrameScope(const TGLActor& actor, int selectedLine) {
  return EditScope::AroundLine(actor, selectedLine);
}

EditResult AddMainFrame2(TGLActor& actor, EditSession& state, int index, bool notifyActor,
                                 bool before) {
  EditResult result;
  TSkeletonFrameList& frames = actor.Skeleton.Frames;
  if (frames.Count() == 0) return result;
  const int a = LimitToFrames(index, frames.Count());
  auto frame = std::make_unique<TSkeletonFrame>();
  // Named from line a as the list still shows it, before the new frame is in.
  frame->Name = NextFrameName(state, frames[a].Name, "k");
  if (!frame->Position.empty()) result.Messages.push_back(kMainFrameNotEmptyMessage);
  for (const TRestPoseEntry& entry : state.RestPose)
    frame->AddEntry(entry.Position, entry.Rotation);
  // With before the frame takes index a and pushes frame a down; the ranges are shifted with a
  // either way.
  frames.Insert(before ? a : a + 1, std::move(frame));
  ShiftRangesAfterInsert(actor.Animations, a);
  if (notifyActor) actor.NotifyChanged();
  result.Done = true;
  result.Index = a;
  result.SelectLine = a;
  return result;
}

EditScope AddMainFrameScope(const TGLActor& actor, int selectedLine) {
  return EditScope::AroundLine(actor, selectedLine);
}

EditResult AddMainFrame(TGLActor& actor, EditSession& state, int selectedLine) {
  return AddMainFrame2(actor, state, selectedLine, true, false);
}

int DeleteFrame2(TGLActor& actor, int index) {
  TSkeletonFrameList& frames = actor.Skeleton.Frames;
  if (frames.Count() == 0) return -1;
  const int a = LimitToFrames(index, frames.Count());
  TActorAnimations& animations = actor.Animations;
  // Only animation 0 shrinks at its end, and every later one moves back by one, whichever index a
  // is: deleting from 0..9 and 10..19 gives 0..8 and 9..18.
  if (animations.Count() > 0) animations[0].SetEndFrame(animations[0].EndFrame() - 1);
  frames.Delete(a);
  for (int i = 1; i < animations.Count(); ++i) {
    animations[i].SetEndFrame(animations[i].EndFrame() - 1);
    animations[i].SetStartFrame(animations[i].StartFrame() - 1);
  }
  return a;
}

EditScope DeleteFrameScope(const TGLActor& actor, int selectedLine) {
  return EditScope::AroundLine(actor, selectedLine);
}

EditResult DeleteFrame(TGLActor& actor, EditSession& state, int selectedLine) {
  EditResult result;
  // The last remaining frame is never deleted.
  if (actor.Skeleton.Frames.Count() < 2) return result;
  const int a = DeleteFrame2(actor, selectedLine);
  // The refill selects line a, or the new last line when a was the last; the click that follows
  // makes it current.
  const int line = LimitToFrames(a, actor.Skeleton.Frames.Count());
  state.CurrentFrame = line;
  actor.NotifyChanged();
  if (actor.AnimationMode != aamNone)
    actor.SelectAnimation(state.PlayingAnimation);
  else
    actor.SetCurrentFrame(state.CurrentFrame);
  state.PoseChanged = true;
  result.Done = true;
  result.Index = a;
  result.SelectLine = line;
  result.CurrentFrame = line;
  return result;
}

EditResult MoveFrame(TGLActor& actor, EditSession& state, int draggedLine, int dropLine) {
  EditResult result;
  TSkeletonFrameList& frames = actor.Skeleton.Frames;
  const int count = frames.Count();
  if (draggedLine < 0 || draggedLine >= count) return result;
  if (dropLine == draggedLine || dropLine < 0 || dropLine > count - 1) return result;
  // Extract and then insert: dragging 0 onto 2 in A B C D gives B C A D.
  frames.Insert(dropLine, frames.Extract(draggedLine));
  state.CurrentFrame = dropLine;
  state.PoseChanged = true;
  actor.NotifyChanged();
  actor.SetCurrentFrame(dropLine);
  result.Done = true;
  result.Index = dropLine;
  result.SelectLine = dropLine;
  result.CurrentFrame = dropLine;
  return result;
}

EditScope MoveFrameScope(int draggedLine, int dropLine) {
  // A negative line gives an empty scope at 0.
  if (draggedLine < 0 || dropLine < 0) return EditScope::Frames(0, 0);
  // Dragging 1 onto 4 covers frames 1 to 4, a count of 4.
  return EditScope::Frames(std::min(draggedLine, dropLine), std::abs(dropLine - draggedLine) + 1);
}

void SetSelectedBlock(EditSession& state, const std::vector<int>& selectedLines) {
  if (selectedLines.empty()) {
    state.FirstSelectedFrame = state.LastSelectedFrame = -1;
    return;
  }
  const auto [low, high] = std::minmax_element(selectedLines.begin(), selectedLines.end());
  state.FirstSelectedFrame = *low;
  state.LastSelectedFrame = *high;
}

FrameMenuState FrameMenuAvailability(EditSession& state, int count, int itemIndex, bool multiselect,
                                     const std::vector<int>& selectedLines) {
  FrameMenuState menu;
  if (!multiselect) {
    menu.Duplicate = {true, true};
    // Disabled on the last line and, with an empty list, when itemIndex is -1 and count - 1 is
    // also -1.
    menu.MiddleFrames = {true, itemIndex != count - 1};
    menu.MainFrame = {true, true};
    // No current row (-1) disables delete.
    menu.DeleteFrame = {true, 0 <= itemIndex && itemIndex <= count - 1};
    return menu;
  }
  SetSelectedBlock(state, selectedLines);
  const int first = state.FirstSelectedFrame, last = state.LastSelectedFrame;
  // The span must be at least three lines and have no gaps: {2, 3, 5} gives first 2 and last 5,
  // but 4 is missing, so the entry is disabled.
  bool whole = last - first >= 2;
  for (int line = first; whole && line <= last; ++line)
    whole = std::find(selectedLines.begin(), selectedLines.end(), line) != selectedLines.end();
  menu.RecalcJoint = {true, whole};
  return menu;
}
