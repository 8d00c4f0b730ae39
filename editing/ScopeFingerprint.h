#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editing/DocumentPatch.h"

// What a step's scope leaves out, as the document held it before the command ran: every frame
// outside the scope's run (by its place before or after the run) with the scope's entry taken
// out, the bone count, and unless the run reshapes, the frame count, the animation entries and
// the mesh count. Compared after the command, it names what the command changed without saying
// so, which its undo step would not give back.
class ScopeFingerprint {
 public:
  static ScopeFingerprint Take(const TGLActor& actor, const EditScope& scope);
  // What differs now outside the scope, in words ("frame 3, the animation entries"); empty when
  // nothing does.
  std::string Differences(const TGLActor& actor) const;

 private:
  // Frame index's values as a number, without what the scope lets change in that frame.
  std::uint64_t FrameHash(const TSkeletonFrame& frame, int index) const;
  bool EntryMayChange(int index) const;

  int first_ = 0;  // the run, clamped to the frames
  int count_ = 0;
  bool reshapes_ = false;
  int entry_ = -1;
  bool allFrames_ = false;  // the entry may change in every frame (the command logs which)
  std::vector<int> entryFrames_;
  bool positions_ = false, rotations_ = false;  // the entry's channels that may change
  int frames_ = 0;
  int bones_ = 0;
  int meshes_ = 0;
  std::vector<AnimationEntry> animations_;
  std::vector<std::uint64_t> head_;  // frames [0, first_)
  std::vector<std::uint64_t> tail_;  // frames [first_ + count_, frames_)
};
