#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "document/Animations.h"
#include "document/Geometry.h"
#include "document/MeshObject.h"
#include "document/Skeleton.h"

class TGLActor;

// How much of the document a command may have to take back.
struct DocumentMark {
  int Frames = 0;
  int Animations = 0;
  int Meshes = 0;
};

// The document's frame, animation and mesh counts now.
DocumentMark MarkDocument(const TGLActor& actor);

// Cuts the document back to a mark taken earlier: frames, animation entries and meshes added
// since are removed, from the last one down; what existed at the mark is untouched.
void RollBackTo(TGLActor& actor, const DocumentMark& mark);

// The heap a block of bytes takes (none for 0): the bytes and room for the allocator's header and
// rounding, so that what the history counts is never less than the memory it holds.
constexpr std::size_t HeapBlockBytes(std::size_t bytes) { return bytes == 0 ? 0 : bytes + 32; }
// The heap a list's elements take.
template <class List>
std::size_t ListHeapBytes(const List& list) {
  return HeapBlockBytes(list.capacity() * sizeof(typename List::value_type));
}
// The heap a string takes beyond itself: none while its text fits inside it.
std::size_t StringHeapBytes(const std::string& text);

// One entry's values as a command found them, logged by the command itself as it changes them: a
// single pass over the frames instead of one to keep them and one to change them.
struct EntryLog {
  std::vector<int> Frames;
  std::vector<TAffineVector> Values;
};

// What a command may change of the document, said before it runs. Either a run of frames whose
// values may change (every other frame stays where it is relative to the run), or one entry of
// some frames changed in place. Only a reshaping run may also lose frames or get new ones among
// them, change the animation entries and append meshes; the history keeps those for every step
// all the same, but its scope check (EditHistory::SetScopeCheck) holds each command to its word.
struct EditScope {
  int First = 0;  // the run of frames: [First, First + Count)
  int Count = 0;
  bool Reshapes = false;
  int Entry = -1;                // >= 0: only this entry of EntryFrames changes
  std::vector<int> EntryFrames;  // ascending
  // The entry's rotations (or positions) alone change, and the command logs their old values.
  enum class Logged { None, Rotations, Positions } LoggedBy = Logged::None;

  // The values of frames [first, first + count) (clamped to the frames when the command runs).
  static EditScope Frames(int first, int count);
  // The frame at line (limited to the frames; -1 gives 0), where frames may be inserted or go,
  // the animation ranges moving with them.
  static EditScope AroundLine(const TGLActor& actor, int line);
  // Nothing of the frames before; frames, animation entries and meshes may be appended, and the
  // entries there may change.
  static EditScope Appended(const TGLActor& actor);
  // Position and rotation of one entry in the given frames.
  static EditScope EntryOf(std::vector<int> frames, int entry);
  // The rotations (or positions) of one entry, which the command logs in EditHistory::Log().
  static EditScope LoggedEntry(int entry, Logged values);
};

// One animation entry as a step keeps it.
struct AnimationEntry {
  std::string Name;
  int Start = 0;
  int End = 0;
  TActorAnimationReference Reference = aarMorph;
  bool operator==(const AnimationEntry&) const = default;
};

// The animation entries as the document holds them now.
std::vector<AnimationEntry> AnimationEntries(const TActorAnimations& animations);

// What one step changed, kept as the document held it on one side of the step. Applying it
// exchanges the kept state with the document's: applied to the document after the step it gives
// the document before it and keeps the after state, and applied again it gives the after state
// back, so undo and redo are the same exchange and nothing is recomputed.
class DocumentPatch {
 public:
  // Keeps what scope covers as the document holds it now.
  static DocumentPatch Capture(const TGLActor& actor, const EditScope& scope);
  // Once the command ran: how many frames now stand in place of the kept run, and which meshes
  // it appended. Returns whether the document differs from what was kept.
  bool Settle(const TGLActor& actor);
  // Once settled: whether the document differs from what the patch keeps (a merged step whose
  // later changes brought everything back does not).
  bool DiffersFrom(const TGLActor& actor) const;
  // Where the command logs the values it changes; none unless the scope asked for a log.
  EntryLog* Log() { return logged_ == EditScope::Logged::None ? nullptr : &log_; }
  // Exchanges the kept state with the document's and marks the actor changed.
  void Apply(TGLActor& actor);
  // The memory the patch holds: itself and every heap block it owns.
  std::size_t Bytes() const;

 private:
  int first_ = 0;
  int documentCount_ = 0;  // frames at first_ in the document in place of frames_
  int framesBefore_ = 0;   // the document's frame count when captured
  std::vector<std::unique_ptr<TSkeletonFrame>> frames_;
  int entry_ = -1;
  EditScope::Logged logged_ = EditScope::Logged::None;
  EntryLog log_;  // filled by the command, then taken as entryFrames_ and its values
  std::vector<int> entryFrames_;
  std::vector<TAffineVector> positions_, rotations_;  // an empty list: that channel is untouched
  std::vector<AnimationEntry> animations_;
  int meshMark_ = 0;  // meshes before the step; those after it are held or in the document
  std::vector<std::unique_ptr<TSkeletonMeshObject>> meshes_;
};
