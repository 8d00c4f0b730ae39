/*
 * Plays a file in a separate preview actor, and adds a previewed file to the document.
 * StartPreview empties the preview and gives it the document's bones, frame 0, an empty skeleton
 * mesh and reading flags. It then reads the file and removes that seeded frame and mesh, so the
 * file's frames alone form animation 0. Playback settings and lent meshes come only after a
 * successful read. AddPreviewedAnimation goes through AddAnim on the document instead.
 */
#include "exchange/Preview.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "document/Actor.h"
#include "editing/EditSession.h"
#include "sources/QcReader.h"

namespace fs = std::filesystem;

namespace {

// What an add onto document reads against: its bones, its frame 0 (the pose of the joints a file
// bound by name lacks) and a mesh standing for its model, so the file reads as an animation.
void PrepareToRead(const TGLActor& document, TGLActor& preview) {
  CopyBoneTree(document.Skeleton.RootBones, preview.Skeleton.RootBones);
  if (document.FrameCount() > 0) {
    const TSkeletonFrame& rest = document.Skeleton.Frames[0];
    TSkeletonFrame& copy = preview.Skeleton.Frames.Add();
    copy.Position = rest.Position;
    copy.Rotation = rest.Rotation;
  }
  preview.MeshObjects.push_back(std::make_unique<TSkeletonMeshObject>());
  preview.Reading.Tolerant = document.Reading.Tolerant;
  preview.Reading.BindByName = document.Reading.BindByName;
  preview.Reading.BindLackingAsZero = document.Reading.BindLackingAsZero;
}

// The frames read stay, as the preview's one animation; whatever stood for the document goes.
void KeepOnlyTheFileRead(const TGLActor& document, TGLActor& preview) {
  // before is 1 exactly when PrepareToRead added the document's frame 0, so only that seeded frame
  // is removed: 1 seeded frame plus 12 read leaves 12.
  const int before = document.FrameCount() > 0 ? 1 : 0;
  preview.Skeleton.Frames.ExtractRange(0, before);
  preview.MeshObjects.clear();
  // The last entry is the one the read added. Its span is reset to 0..FrameCount() - 1 for the
  // frames left, and the entries before it are deleted from the front.
  TActorAnimation& file = preview.Animations[preview.Animations.Count() - 1];
  file.SetStartFrame(0);
  file.SetEndFrame(preview.FrameCount() - 1);
  while (preview.Animations.Count() > 1) preview.Animations.Delete(0);
}

void TakePlaybackSettings(const TGLActor& document, TGLActor& preview) {
  preview.Interval = document.Interval;
  preview.FrameInterpolation = document.FrameInterpolation;
  preview.Reference = document.Reference;
  preview.OverlaySkeleton = document.OverlaySkeleton;
  preview.Options = document.Options;
}

}  // namespace

std::string PreviewStatusText(const std::string& name, int frameCount) {
  return "Animation Name : " + name + " Frames Count : " + std::to_string(frameCount);
}

void StopPreview(TGLActor& preview) {
  preview.AnimationMode = aamNone;
  preview.ShowFrameAs = nullptr;
  preview.MeshLender = nullptr;
  preview.Clear();
}

std::string StartPreview(const TGLActor& document, TGLActor& preview, const std::string& folder,
                         const std::string& name, bool fix, const FramesKept& kept) {
  StopPreview(preview);
  PrepareToRead(document, preview);
  try {
    AddFileFromItsFolder(preview, (fs::path(folder) / name).string(), kept);
  } catch (...) {
    StopPreview(preview);
    throw;
  }
  KeepOnlyTheFileRead(document, preview);
  TActorAnimation& file = preview.Animations[0];
  const std::string status = PreviewStatusText(name, file.EndFrame() - file.StartFrame() + 1);
  if (fix) file.FixSlide();
  TakePlaybackSettings(document, preview);
  // The meshes are lent only after the read has succeeded, so a failed read never leaves the
  // preview borrowing the document's meshes.
  preview.MeshLender = &document;
  preview.SelectAnimation(0);
  preview.AnimationMode = aamLoop;
  preview.NotifyChanged();
  return status;
}

std::vector<SequenceRun> PreviewSequenceRuns(const TSkeletonFrameList& frames,
                                             const std::vector<QcSequence>& sequences,
                                             int previewed) {
  // The preview plays the sequence clicked, also when another one shares its file.
  if (previewed >= 0 && previewed < static_cast<int>(sequences.size()) && frames.Count() > 0)
    return {{0, frames.Count() - 1, previewed}};
  // An index out of range, or an empty frame list, falls through to SequenceRuns. Otherwise one
  // run covers everything: 40 frames give {0, 39, previewed}.
  return SequenceRuns(frames, sequences);
}

EditResult AddPreviewedAnimation(TGLActor& actor, EditSession& state, const std::string& folder,
                                 const std::string& name, bool fix, const FramesKept& kept) {
  const fs::path path = fs::path(folder) / name;
  std::error_code ec;
  // The error_code overload turns a missing or unreadable path into a result that is not Done,
  // instead of an exception. A folder is not a regular file, so it is turned away too.
  if (!fs::is_regular_file(path, ec)) return {};
  return AddAnim(actor, state, path.string(), false, fix, false, {}, kept);
}
