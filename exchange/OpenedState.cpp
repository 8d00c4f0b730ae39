#include "exchange/OpenedState.h"

#include "document/Actor.h"
#include "view/EditorState.h"

void SetUpOpenedState(const TGLActor& actor, EditorState& state) {
  state.CurrentFrame = 0;
  state.CurrentJoint = 0;
  state.SelectedMarker = nullptr;
  state.RestPose.clear();
  if (actor.Skeleton.Frames.Count() > 0) {
    const TSkeletonFrame& first = actor.Skeleton.Frames[0];
    for (size_t i = 0; i < first.Position.size(); ++i)
      state.RestPose.push_back({first.Position[i], first.Rotation[i]});
  }
  state.JointLinks.clear();
  for (TSkeletonBone* bone : actor.Skeleton.BonesInPreOrder()) {
    const int k = static_cast<int>(state.JointLinks.size());
    state.JointLinks.push_back({nullptr, k, bone->BoneId});
  }
  state.JointLinkCount = static_cast<int>(state.JointLinks.size());
  state.PreviewAnimation = 1;
  state.PlayingAnimation = 0;
}
