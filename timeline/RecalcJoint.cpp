/*
 * Re-interpolates the rotations of one joint subtree over a selected block of frames.
 * CanRecalcSelectedJoint records the block in the EditSession, RecalcScope reads that block to
 * bound the edit, and RecalcSelectedJoint rewrites the frames strictly between its ends. The first
 * call must therefore come before the other two.
 */
#include "timeline/RecalcJoint.h"

#include <algorithm>

#include "document/Actor.h"
#include "document/Skeleton.h"
#include "timeline/Easing.h"
#include "timeline/FrameCommands.h"
#include "editing/EditSession.h"

bool CanRecalcSelectedJoint(EditSession& state, const std::vector<int>& selectedLines,
                            int selectedNode) {
  SetSelectedBlock(state, selectedLines);
  if (state.FirstSelectedFrame < 0 || state.LastSelectedFrame < 0) return false;
  // The block needs a frame strictly between its ends: 4..6 passes, 4..5 does not.
  if (state.LastSelectedFrame - state.FirstSelectedFrame < 2) return false;
  return selectedNode >= 0;
}

EditScope RecalcScope(const EditSession& state) {
  // Without a valid block the scope is empty; otherwise 4..6 becomes Frames(4, 3).
  if (state.FirstSelectedFrame < 0 || state.LastSelectedFrame < state.FirstSelectedFrame)
    return EditScope::Frames(0, 0);
  return EditScope::Frames(state.FirstSelectedFrame,
                           state.LastSelectedFrame - state.FirstSelectedFrame + 1);
}

EditResult RecalcSelectedJoint(TGLActor& actor, EditSession& state, int selectedNode,
                               std::optional<int> speedingUp) {
  const int first = state.FirstSelectedFrame, last = state.LastSelectedFrame;
  TSkeletonFrameList& frames = actor.Skeleton.Frames;
  EditResult result;
  // The block is checked again, now also against the frame count. A stale or out-of-range block
  // therefore changes nothing and leaves the answer unstored.
  if (first < 0 || last - first < 2 || last >= frames.Count() || selectedNode < 0) return result;
  const long double k = SpeedingUpExponent(speedingUp);
  if (speedingUp) state.RecalcSpeedingUp = std::clamp(*speedingUp, kMinSpeedingUp, kMaxSpeedingUp);
  state.RecalcSpeedingUpExponent = k;

  const std::vector<int> levels = JointTreeLevels(actor.Skeleton);
  // Nodes selectedNode..end - 1 form the subtree, cut to the nodes that JointIds can map to a
  // bone.
  const int end =
      std::min(SubtreeEnd(levels, selectedNode), static_cast<int>(state.JointIds.size()));
  const TSkeletonFrame& from = frames[first];
  const TSkeletonFrame& to = frames[last];
  const int span = last - first;
  // The ends stay untouched: span = 4 rewrites frames first + 1..first + 3 with the fractions
  // 0.25, 0.5 and 0.75 before easing.
  for (int f = 1; f < span; ++f) {
    const long double e = EaseFraction(static_cast<long double>(f) / span, k);
    TSkeletonFrame& frame = frames[first + f];
    for (int node = selectedNode; node < end; ++node) {
      const int b = state.JointIds[node];
      // A bone index missing from any of the three frames leaves that joint as it was.
      if (b < 0 || static_cast<size_t>(b) >= frame.Rotation.size() ||
          static_cast<size_t>(b) >= from.Rotation.size() ||
          static_cast<size_t>(b) >= to.Rotation.size())
        continue;
      const TAffineVector& r0 = from.Rotation[b];
      const TAffineVector& r1 = to.Rotation[b];
      auto blend = [e](float a, float z) {
        const long double x = a;
        return static_cast<float>(x + e * (static_cast<long double>(z) - x));
      };
      frame.Rotation[b] = {blend(r0.X, r1.X), blend(r0.Y, r1.Y), blend(r0.Z, r1.Z)};
    }
    // Called once for each interior frame, even when all of its joints were skipped.
    frame.FlushLocalMatrices();
  }
  result.Done = true;
  return result;
}
