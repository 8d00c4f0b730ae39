/*
 * Resets the editor variables from a newly opened actor.
 */
#include "exchange/OpenedState.h"

#include "document/Actor.h"
#include "editing/EditSession.h"

void SetUpOpenedState(const TGLActor& actor, EditSession& state) {
  state.CurrentFrame = 0;
  state.CurrentJoint = 0;
  state.RestPose.clear();
  if (actor.Skeleton.Frames.Count() > 0) {
    const TSkeletonFrame& first = actor.Skeleton.Frames[0];
    for (size_t i = 0; i < first.Position.size(); ++i)
      state.RestPose.push_back({first.Position[i], first.Rotation[i]});
  }
  state.JointIds.clear();
  // JointIds[node] holds the bone id of each pre-order node, and AddDelta maps subtree nodes to
  // frame entries through it.
  for (const TSkeletonBone* bone : actor.Skeleton.BonesInPreOrder())
    state.JointIds.push_back(bone->BoneId);
  state.PreviewAnimation = 1;
  state.PlayingAnimation = 0;
}
