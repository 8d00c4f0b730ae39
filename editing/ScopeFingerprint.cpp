/*
 * Takes and compares a fingerprint of what an edit scope leaves out. Take hashes every frame
 * before and after the scope's run, skipping the entry the scope may change, and notes the frame,
 * bone and mesh counts and the animation entries. Differences hashes the document again after the
 * command and names in words what no longer matches. Both go through FrameHash and EntryMayChange,
 * so the same frames and channels are left out each time.
 */
#include "editing/ScopeFingerprint.h"

#include <algorithm>
#include <cstring>

#include "document/Actor.h"
#include "document/ByteHash.h"
#include "document/Skeleton.h"

namespace {

// Lengths go into the hash too, so bytes cannot shift between a name and the values after it and
// still give the same hash.
void AddSize(TByteHash& hash, std::size_t size) { hash.Add(&size, sizeof size); }

// A channel's values, leaving out entry skipped (-1: none).
void AddValues(TByteHash& hash, const TAffineVectorList& values, int skipped) {
  AddSize(hash, values.size());
  for (std::size_t e = 0; e < values.size(); ++e)
    if (static_cast<int>(e) != skipped) hash.Add(&values[e], sizeof values[e]);
}

// "frame 3", "frames 3, 4, 9", with at most a few named.
void NameFrames(std::string& text, const std::vector<int>& frames) {
  constexpr std::size_t kNamed = 6;
  if (frames.empty()) return;
  if (!text.empty()) text += ", ";
  text += frames.size() == 1 ? "frame " : "frames ";
  for (std::size_t i = 0; i < frames.size() && i < kNamed; ++i)
    text += (i > 0 ? ", " : "") + std::to_string(frames[i]);
  // Eight changed frames, 1 to 8, read "frames 1, 2, 3, 4, 5, 6 and 2 more".
  if (frames.size() > kNamed) text += " and " + std::to_string(frames.size() - kNamed) + " more";
}

void NameCount(std::string& text, const char* what, int before, int after) {
  if (before == after) return;
  if (!text.empty()) text += ", ";
  text += std::string(what) + " " + std::to_string(before) + " -> " + std::to_string(after);
}

}  // namespace

ScopeFingerprint ScopeFingerprint::Take(const TGLActor& actor, const EditScope& scope) {
  ScopeFingerprint print;
  const TSkeletonFrameList& frames = actor.Skeleton.Frames;
  print.frames_ = frames.Count();
  // Clamped so the head and tail loops stay inside the frames. With 10 frames, First 8 and Count 5
  // give first_ 8 and count_ 2, so tail_ is empty.
  print.first_ = std::clamp(scope.First, 0, print.frames_);
  print.count_ = std::clamp(scope.Count, 0, print.frames_ - print.first_);
  print.reshapes_ = scope.Reshapes;
  print.entry_ = scope.Entry;
  if (scope.Entry >= 0) {
    // A logged entry may change in any frame. An unlogged one may change only in EntryFrames,
    // which EntryMayChange searches by binary search, so that list must be sorted.
    print.allFrames_ = scope.LoggedBy != EditScope::Logged::None;
    print.entryFrames_ = scope.EntryFrames;
    // Logged rotations keep positions in the hash, and logged positions keep rotations. Any other
    // setting lets both channels of the entry change.
    print.positions_ = scope.LoggedBy != EditScope::Logged::Rotations;
    print.rotations_ = scope.LoggedBy != EditScope::Logged::Positions;
  }
  print.bones_ = actor.Skeleton.RootBones.BoneCount();
  print.meshes_ = static_cast<int>(actor.MeshObjects.size());
  print.animations_ = AnimationEntries(actor.Animations);
  for (int k = 0; k < print.first_; ++k) print.head_.push_back(print.FrameHash(frames[k], k));
  for (int k = print.first_ + print.count_; k < print.frames_; ++k)
    print.tail_.push_back(print.FrameHash(frames[k], k));
  return print;
}

bool ScopeFingerprint::EntryMayChange(int index) const {
  return entry_ >= 0 &&
         (allFrames_ || std::binary_search(entryFrames_.begin(), entryFrames_.end(), index));
}

std::uint64_t ScopeFingerprint::FrameHash(const TSkeletonFrame& frame, int index) const {
  const bool entry = EntryMayChange(index);
  TByteHash hash;
  AddSize(hash, frame.Name.size());
  hash.Add(frame.Name.data(), frame.Name.size());
  AddValues(hash, frame.Position, entry && positions_ ? entry_ : -1);
  AddValues(hash, frame.Rotation, entry && rotations_ ? entry_ : -1);
  return hash.Value();
}

std::string ScopeFingerprint::Differences(const TGLActor& actor) const {
  const TSkeletonFrameList& frames = actor.Skeleton.Frames;
  std::string text;
  if (!reshapes_) NameCount(text, "frames", frames_, frames.Count());
  NameCount(text, "bones", bones_, actor.Skeleton.RootBones.BoneCount());
  if (!reshapes_) {
    NameCount(text, "meshes", meshes_, static_cast<int>(actor.MeshObjects.size()));
    if (AnimationEntries(actor.Animations) != animations_) {
      if (!text.empty()) text += ", ";
      text += "the animation entries";
    }
  }
  // The frames after the run are found from the end: a reshaping run may have grown or shrunk.
  const int tailStart = frames.Count() - static_cast<int>(tail_.size());
  // When there are now fewer frames than head and tail together, the frames after the run can no
  // longer be lined up. Only the frame count is given then, named here even when a reshaping run
  // skipped it above.
  if (tailStart < first_) {
    if (text.empty()) NameCount(text, "frames", frames_, frames.Count());
    return text;
  }
  std::vector<int> changed;  // numbered as the frames were before the command
  for (int k = 0; k < first_; ++k)
    if (FrameHash(frames[k], k) != head_[k]) changed.push_back(k);
  for (std::size_t i = 0; i < tail_.size(); ++i) {
    // Tail frames are hashed under their old index. If run [2,5) in a 10-frame document grows to
    // five frames, tailStart is 7, and frame 7 is compared as old frame 5.
    const int before = first_ + count_ + static_cast<int>(i);
    if (FrameHash(frames[tailStart + static_cast<int>(i)], before) != tail_[i])
      changed.push_back(before);
  }
  NameFrames(text, changed);
  return text;
}
