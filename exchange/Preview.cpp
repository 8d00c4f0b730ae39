#include "exchange/Preview.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "document/Actor.h"
#include "editing/EditSession.h"

namespace fs = std::filesystem;

std::string PreviewStatusText(const std::string& name, int frameCount) {
  return "Animation Name : " + name + " Frames Count : " + std::to_string(frameCount);
}

void RemovePreviewAnimation(TGLActor& actor, EditSession& state) {
  TActorAnimations& animations = actor.Animations;
  const int preview = state.PreviewAnimation;
  if (preview >= 0 && animations.Count() == preview + 1 && state.PreviewFirstFrame >= 0) {
    const TActorAnimation& last = animations[preview];
    const int first = std::max(last.StartFrame(), state.PreviewFirstFrame);
    for (int k = last.EndFrame(); k >= first; --k)
      if (k < actor.Skeleton.Frames.Count()) actor.Skeleton.Frames.Delete(k);
  }
  state.PreviewFirstFrame = -1;
  for (int i = animations.Count() - 1; i >= preview && i >= 0; --i) animations.Delete(i);
  // Playback may still be ranged over the frames just removed.
  if (actor.EndFrame() >= actor.FrameCount() && animations.Count() > 0) actor.SelectAnimation(0);
  actor.NotifyChanged();
}

std::string StartPreview(TGLActor& actor, EditSession& state, const std::string& folder,
                         const std::string& name, bool fix, const FramesKept& kept) {
  actor.AnimationMode = aamNone;
  RemovePreviewAnimation(actor, state);
  const DocumentMark mark = MarkDocument(actor);
  AddFileFromItsFolder(actor, (fs::path(folder) / name).string(), kept);
  state.PreviewFirstFrame = mark.Frames;
  if (static_cast<int>(actor.MeshObjects.size()) > mark.Meshes)
    actor.MeshObjects.resize(mark.Meshes);
  TActorAnimation& added = actor.Animations[actor.Animations.Count() - 1];
  const std::string status = PreviewStatusText(name, added.EndFrame() - added.StartFrame() + 1);
  if (fix) added.FixSlide();
  state.PlayingAnimation = state.PreviewAnimation;
  actor.SelectAnimation(state.PreviewAnimation);
  actor.AnimationMode = aamLoop;
  return status;
}

EditResult AddPreviewedAnimation(TGLActor& actor, EditSession& state, const std::string& folder,
                                 const std::string& name, bool fix, const FramesKept& kept) {
  const fs::path path = fs::path(folder) / name;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {};
  // A failure leaves playback stopped: the preview that played is gone.
  const TPlaybackPause pause(actor, true);
  RemovePreviewAnimation(actor, state);
  return AddAnim(actor, state, path.string(), false, fix, false, {}, kept);
}
