/*
 * Keeps one edit's state so that undo and redo are the same swap. Capture, called before the
 * command, copies the scoped run of frames, one entry's values in chosen frames (unless the
 * command logs them itself), every animation entry and the mesh count. Settle, called after the
 * command, takes any log and works out how many document frames now replace the run. Apply then
 * exchanges kept and live state in place, each call reversing the last. MarkDocument and
 * RollBackTo only trim what was added, and the byte helpers estimate held heap so a history can
 * bound its size.
 */
#include "editing/DocumentPatch.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "document/Actor.h"
#include "document/MeshObject.h"
#include "document/Skeleton.h"

namespace {

// Equal bit for bit, so a step that wrote -0 over 0 or a NaN counts as a change.
template <class List>
bool SameList(const List& a, const List& b) {
  // Sizes are checked first so memcmp reads only elements both lists hold; an empty pair skips
  // memcmp, since data() may then be null.
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
}

bool SameFrame(const TSkeletonFrame& a, const TSkeletonFrame& b) {
  return a.Name == b.Name && SameList(a.Position, b.Position) && SameList(a.Rotation, b.Rotation);
}

// A copy of the frame's values without its kept matrices.
std::unique_ptr<TSkeletonFrame> CopyValues(const TSkeletonFrame& frame) {
  // A fresh object is built rather than copying the frame, so any other member keeps its default.
  auto copy = std::make_unique<TSkeletonFrame>();
  copy->Name = frame.Name;
  copy->Position = frame.Position;
  copy->Rotation = frame.Rotation;
  return copy;
}

void SetEntries(TActorAnimations& animations, const std::vector<AnimationEntry>& entries) {
  // Rebuilds the list from scratch, so entries added since are dropped and removed ones come back
  // in the kept order.
  animations.Clear();
  for (const AnimationEntry& entry : entries) {
    TActorAnimation& a = animations.Add();
    a.Name = entry.Name;
    a.SetReference(entry.Reference);
    a.SetStartFrame(entry.Start);
    a.SetEndFrame(entry.End);
  }
}

// A kept frame holds no matrices: Capture copies the values alone and Apply releases them.
std::size_t FrameBytes(const TSkeletonFrame& frame) {
  // Counts the frame object's own block, each list's block, and the name only when it spills out
  // of the string.
  return HeapBlockBytes(sizeof frame) + StringHeapBytes(frame.Name) +
         ListHeapBytes(frame.Position) + ListHeapBytes(frame.Rotation);
}

std::size_t MeshBytes(const TSkeletonMeshObject& mesh) {
  std::size_t bytes = HeapBlockBytes(sizeof mesh) + ListHeapBytes(mesh.Vertices) +
                      ListHeapBytes(mesh.Normals) + ListHeapBytes(mesh.TexCoords) +
                      ListHeapBytes(mesh.VertexBones) + ListHeapBytes(mesh.BindVertices) +
                      ListHeapBytes(mesh.BindNormals) + ListHeapBytes(mesh.FaceGroups);
  // Each face group's lists and material name lie outside the FaceGroups block counted above, so
  // they are added group by group.
  for (const TFGVertexNormalTexIndexList& group : mesh.FaceGroups)
    bytes += StringHeapBytes(group.MaterialName) + ListHeapBytes(group.VertexIndices) +
             ListHeapBytes(group.NormalIndices) + ListHeapBytes(group.TexCoordIndices);
  return bytes;
}

}  // namespace

// Value copies, so a patch can compare them with == in DiffersFrom and restore them through
// SetEntries.
std::vector<AnimationEntry> AnimationEntries(const TActorAnimations& animations) {
  std::vector<AnimationEntry> entries;
  entries.reserve(animations.Count());
  for (int i = 0; i < animations.Count(); ++i) {
    const TActorAnimation& a = animations[i];
    entries.push_back({a.Name, a.StartFrame(), a.EndFrame(), a.Reference()});
  }
  return entries;
}

DocumentMark MarkDocument(const TGLActor& actor) {
  return {actor.Skeleton.Frames.Count(), actor.Animations.Count(),
          static_cast<int>(actor.MeshObjects.size())};
}

void RollBackTo(TGLActor& actor, const DocumentMark& mark) {
  // Deletes from the end so lower indices stay valid; the k >= 0 bound keeps a negative mark from
  // reaching below zero. Example: 7 frames and a mark of 5 delete index 6, then 5.
  for (int k = actor.Skeleton.Frames.Count() - 1; k >= mark.Frames && k >= 0; --k)
    actor.Skeleton.Frames.Delete(k);
  for (int i = actor.Animations.Count() - 1; i >= mark.Animations && i >= 0; --i)
    actor.Animations.Delete(i);
  // resize only shrinks here: a larger or negative mark leaves the meshes alone.
  if (static_cast<int>(actor.MeshObjects.size()) > mark.Meshes && mark.Meshes >= 0)
    actor.MeshObjects.resize(mark.Meshes);
  actor.NotifyChanged();
}

EditScope EditScope::Frames(int first, int count) {
  EditScope scope;
  scope.First = first;
  scope.Count = count;
  return scope;
}

EditScope EditScope::AroundLine(const TGLActor& actor, int line) {
  const int count = actor.FrameCount();
  EditScope scope = count == 0 ? Frames(0, 0) : Frames(std::clamp(line, 0, count - 1), 1);
  scope.Reshapes = true;
  return scope;
}

EditScope EditScope::Appended(const TGLActor& actor) {
  // The run starts just past the last frame with length 0, so Capture keeps no frames and anything
  // appended lands after first_.
  EditScope scope = Frames(actor.FrameCount(), 0);
  scope.Reshapes = true;
  return scope;
}

EditScope EditScope::LoggedEntry(int entry, Logged values) {
  EditScope scope;
  scope.Entry = entry;
  scope.LoggedBy = values;
  return scope;
}

EditScope EditScope::EntryOf(std::vector<int> frames, int entry) {
  EditScope scope;
  scope.Entry = entry;
  // Selections come sorted already; checking is cheaper than sorting again.
  if (!std::is_sorted(frames.begin(), frames.end())) std::sort(frames.begin(), frames.end());
  // unique needs the sorted order; dropping repeats means each frame's value is kept once, since a
  // frame listed twice would be swapped twice by Apply and end unchanged.
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  scope.EntryFrames = std::move(frames);
  return scope;
}

DocumentPatch DocumentPatch::Capture(const TGLActor& actor, const EditScope& scope) {
  DocumentPatch patch;
  const TSkeletonFrameList& frames = actor.Skeleton.Frames;
  patch.framesBefore_ = frames.Count();
  // Both bounds are clamped to the current frames: with 10 frames, First 8 and Count 5 keep frames
  // 8 and 9, while First 12 becomes 10 and keeps none.
  patch.first_ = std::clamp(scope.First, 0, frames.Count());
  const int count = std::clamp(scope.Count, 0, frames.Count() - patch.first_);
  patch.frames_.reserve(count);
  for (int k = patch.first_; k < patch.first_ + count; ++k)
    patch.frames_.push_back(CopyValues(frames[k]));
  // Until Settle runs, the document still holds exactly the kept run.
  patch.documentCount_ = count;
  // A logged scope keeps no values now; the command fills log_ as it goes and Settle moves it into
  // entryFrames_ and one channel.
  if (scope.Entry >= 0 && scope.LoggedBy != EditScope::Logged::None) {
    patch.entry_ = scope.Entry;
    patch.logged_ = scope.LoggedBy;
  } else if (scope.Entry >= 0) {
    patch.entry_ = scope.Entry;
    patch.entryFrames_.reserve(scope.EntryFrames.size());
    patch.positions_.reserve(scope.EntryFrames.size());
    patch.rotations_.reserve(scope.EntryFrames.size());
    for (const int k : scope.EntryFrames) {
      // Frames out of range, or lacking the entry in either list, are skipped, so later index
      // lookups read only what was kept.
      if (k < 0 || k >= frames.Count()) continue;
      const TSkeletonFrame& frame = frames[k];
      if (scope.Entry >= static_cast<int>(frame.Position.size()) ||
          scope.Entry >= static_cast<int>(frame.Rotation.size()))
        continue;
      patch.entryFrames_.push_back(k);
      patch.positions_.push_back(frame.Position[scope.Entry]);
      patch.rotations_.push_back(frame.Rotation[scope.Entry]);
    }
  }
  patch.animations_ = AnimationEntries(actor.Animations);
  patch.meshMark_ = static_cast<int>(actor.MeshObjects.size());
  return patch;
}

bool DocumentPatch::Settle(const TGLActor& actor) {
  const TSkeletonFrameList& frames = actor.Skeleton.Frames;
  if (logged_ != EditScope::Logged::None) {
    // The logged values become the one kept channel; the other stays empty, which Apply and
    // DiffersFrom read as untouched.
    entryFrames_ = std::move(log_.Frames);
    (logged_ == EditScope::Logged::Rotations ? rotations_ : positions_) = std::move(log_.Values);
    logged_ = EditScope::Logged::None;
  }
  // The frames now in the run's place are the kept count plus the net change in frame count.
  // Example: a run of 2 kept from 10 frames, with 13 frames now, gives 5.
  documentCount_ = static_cast<int>(frames_.size()) + frames.Count() - framesBefore_;
  // A command that cut the document below the kept run (it never should) cannot be taken back
  // frame by frame; keep the run within what is there.
  documentCount_ = std::clamp(documentCount_, 0, std::max(frames.Count() - first_, 0));
  return DiffersFrom(actor);
}

bool DocumentPatch::DiffersFrom(const TGLActor& actor) const {
  const TSkeletonFrameList& frames = actor.Skeleton.Frames;
  // Counts and animation entries are compared first; frame values are compared only while nothing
  // has been found to differ.
  bool changed = frames.Count() != framesBefore_ ||
                 documentCount_ != static_cast<int>(frames_.size()) ||
                 static_cast<int>(actor.MeshObjects.size()) != meshMark_ ||
                 AnimationEntries(actor.Animations) != animations_;
  for (int i = 0; !changed && i < documentCount_; ++i)
    changed = !SameFrame(frames[first_ + i], *frames_[i]);
  for (size_t i = 0; !changed && i < entryFrames_.size(); ++i) {
    const TSkeletonFrame& frame = frames[entryFrames_[i]];
    changed = (!positions_.empty() && !SameBits(frame.Position[entry_], positions_[i])) ||
              (!rotations_.empty() && !SameBits(frame.Rotation[entry_], rotations_[i]));
  }
  return changed;
}

void DocumentPatch::Apply(TGLActor& actor) {
  TSkeletonFrameList& frames = actor.Skeleton.Frames;
  // A scope names either entries or a run, so the entries' frame indices hold on both sides.
  for (size_t i = 0; i < entryFrames_.size(); ++i) {
    TSkeletonFrame& frame = frames[entryFrames_[i]];
    if (!positions_.empty()) std::swap(frame.Position[entry_], positions_[i]);
    if (!rotations_.empty()) std::swap(frame.Rotation[entry_], rotations_[i]);
    frame.FlushLocalMatrices();
  }
  // The document's documentCount_ frames are taken out and the kept ones go in at first_; the two
  // trade places, and documentCount_ becomes the inserted count so the next Apply takes exactly
  // those back.
  std::vector<std::unique_ptr<TSkeletonFrame>> taken = frames.ExtractRange(first_, documentCount_);
  // Taken frames drop their matrices so the patch holds values alone, as FrameBytes counts them.
  for (auto& frame : taken) frame->ReleaseLocalMatrices();
  documentCount_ = static_cast<int>(frames_.size());
  frames.InsertRange(first_, std::move(frames_));
  frames_ = std::move(taken);

  // The live entries are read before SetEntries overwrites them, and then become the kept side.
  std::vector<AnimationEntry> shown = AnimationEntries(actor.Animations);
  SetEntries(actor.Animations, animations_);
  animations_ = std::move(shown);

  // Clamped when meshes went below the mark. Meshes past meshMark_ move into meshes_ and the held
  // ones return, so one Apply removes appended meshes and the next brings them back.
  meshMark_ = std::min(meshMark_, static_cast<int>(actor.MeshObjects.size()));
  std::vector<std::unique_ptr<TSkeletonMeshObject>> appended(
      std::make_move_iterator(actor.MeshObjects.begin() + meshMark_),
      std::make_move_iterator(actor.MeshObjects.end()));
  actor.MeshObjects.resize(meshMark_);
  for (auto& mesh : meshes_) actor.MeshObjects.push_back(std::move(mesh));
  meshes_ = std::move(appended);

  // Playback may still be ranged over frames that went.
  if (actor.EndFrame() >= actor.FrameCount() && actor.Animations.Count() > 0)
    actor.SelectAnimation(0);
  actor.NotifyChanged();
}

std::size_t StringHeapBytes(const std::string& text) {
  // A default string's capacity is the room it holds inline; a larger capacity means a heap block,
  // counted with its terminating byte.
  static const std::size_t inside = std::string().capacity();
  return text.capacity() > inside ? HeapBlockBytes(text.capacity() + 1) : 0;
}

std::size_t DocumentPatch::Bytes() const {
  // Each list's own block first, then what its elements own beyond it: frames, entry names and
  // held meshes. log_ is counted too, since it holds values until Settle takes them.
  std::size_t bytes = sizeof *this + ListHeapBytes(frames_) + ListHeapBytes(entryFrames_) +
                      ListHeapBytes(positions_) + ListHeapBytes(rotations_) +
                      ListHeapBytes(animations_) + ListHeapBytes(meshes_) +
                      ListHeapBytes(log_.Frames) + ListHeapBytes(log_.Values);
  for (const auto& frame : frames_) bytes += FrameBytes(*frame);
  for (const AnimationEntry& entry : animations_) bytes += StringHeapBytes(entry.Name);
  for (const auto& mesh : meshes_) bytes += MeshBytes(*mesh);
  return bytes;
}
