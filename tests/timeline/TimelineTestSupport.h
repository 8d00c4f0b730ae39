#pragma once

#include <string>
#include <vector>

#include "document/Actor.h"
#include "document/Animations.h"
#include "document/Skeleton.h"
#include "editing/EditSession.h"

namespace timeline_test {

// Adds an animation over start..end of the actor's frames, as the reader makes them.
inline TActorAnimation& AddRange(TGLActor& actor, int start, int end) {
  TActorAnimation& animation = actor.Animations.Add();
  animation.SetReference(aarSkeleton);
  animation.SetEndFrame(end);
  animation.SetStartFrame(start);
  return animation;
}

// Bones with the given parents (-1 for the root; ids in order), and one frame per name: frame k
// puts bone b at (k, b, 0) turned (0.1k, 0.01b, 0), plus the pad entry. Animation 0 spans them.
inline void BuildActor(TGLActor& actor, const std::vector<int>& parents,
                       const std::vector<std::string>& names) {
  std::vector<TSkeletonBone*> bones;
  for (size_t b = 0; b < parents.size(); ++b) {
    TSkeletonBone& bone =
        parents[b] < 0 ? actor.Skeleton.RootBones.Add() : bones[parents[b]]->Add();
    bone.BoneId = static_cast<int>(b);
    bone.Name = "bone" + std::to_string(b);
    bones.push_back(&bone);
  }
  for (size_t k = 0; k < names.size(); ++k) {
    TSkeletonFrame& frame = actor.Skeleton.Frames.Add();
    frame.Name = names[k];
    for (size_t b = 0; b < parents.size(); ++b)
      frame.AddEntry({float(k), float(b), 0}, {0.1f * k, 0.01f * b, 0});
    frame.AddEntry({0, 0, 0}, {0, 0, 0});
  }
  actor.SetStartFrame(0);
  actor.SetEndFrame(static_cast<int>(names.size()) - 1);
  AddRange(actor, 0, static_cast<int>(names.size()) - 1);
}

// Frames named "f0", "f1", ... for tests that follow frames by name.
inline std::vector<std::string> FrameNames(int count) {
  std::vector<std::string> names;
  for (int k = 0; k < count; ++k) names.push_back("f" + std::to_string(k));
  return names;
}

inline std::vector<std::string> NamesOf(const TGLActor& actor) {
  std::vector<std::string> names;
  for (int k = 0; k < actor.Skeleton.Frames.Count(); ++k)
    names.push_back(actor.Skeleton.Frames[k].Name);
  return names;
}

inline std::vector<std::pair<int, int>> RangesOf(const TGLActor& actor) {
  std::vector<std::pair<int, int>> ranges;
  for (int i = 0; i < actor.Animations.Count(); ++i)
    ranges.emplace_back(actor.Animations[i].StartFrame(), actor.Animations[i].EndFrame());
  return ranges;
}

}  // namespace timeline_test
