#include "exchange/AddAnimation.h"

#include <filesystem>
#include <system_error>

#include "document/Actor.h"
#include "document/WorkingFolder.h"
#include "editing/EditSession.h"
#include "support/Errors.h"

namespace fs = std::filesystem;

namespace {

// Drops the frames read from the file (from firstRead on) that kept leaves out; the file's entry
// spans the rest.
void KeepFrames(TGLActor& actor, int firstRead, const FramesKept& kept) {
  TSkeletonFrameList& frames = actor.Skeleton.Frames;
  const int count = frames.Count() - firstRead;
  const auto [first, last] = kept(count);
  if (first < 0 || last < first || last >= count) return;
  frames.ExtractRange(firstRead + last + 1, count - last - 1);
  frames.ExtractRange(firstRead, first);
  TActorAnimation& entry = actor.Animations[actor.Animations.Count() - 1];
  entry.SetStartFrame(firstRead);
  entry.SetEndFrame(frames.Count() - 1);
}

}  // namespace

void AddFileFromItsFolder(TGLActor& actor, const std::string& path, const FramesKept& kept) {
  const DocumentMark mark = MarkDocument(actor);
  const fs::path file = fs::absolute(path);
  WorkingFolderGuard folder;
  std::error_code ec;
  fs::current_path(file.parent_path(), ec);
  // Reading the bare name from any other folder could open another file of the same name.
  if (ec) throw EDocumentError("Cannot open file \"" + path + "\". " + ec.message());
  try {
    actor.AddFile(file.filename().string());
  } catch (...) {
    RollBackTo(actor, mark);
    throw;
  }
  // An empty skeleton block still gets an entry, clamped onto the document's own last frame;
  // taking that range as the file's would later edit or delete a frame the file never had.
  if (actor.Skeleton.Frames.Count() == mark.Frames) {
    RollBackTo(actor, mark);
    throw EDocumentError(NoFramesMessage(path));
  }
  if (kept) KeepFrames(actor, mark.Frames, kept);
}

std::string BindByNameQuestion(const std::string& fileName) {
  return fileName + " numbers its joints differently from the model. Bind them by name?";
}

std::string BindByNameOnlyQuestion(const std::string& fileName, const TJointNumbering& numbering,
                                   int modelJoints) {
  const TSmdNode& node = *numbering.Unfitting;
  return fileName + " has " + std::to_string(numbering.FileJoints) + " joints, the model " +
         std::to_string(modelJoints) + ": read by id, joint \"" + node.Name + "\" (id " +
         std::to_string(node.Id) + ") would fit nowhere. Bind the joints by name?";
}

std::string NoFramesMessage(const std::string& path) {
  return "The file \"" + path + "\" holds no frames: nothing was added.";
}

EditScope AddAnimationScope(const TGLActor& actor) { return EditScope::Appended(actor); }

EditResult AddAnim(TGLActor& actor, EditSession& state, const std::string& path, bool ask,
                      bool fix, bool showEditPage, const AddAnimWindow& window,
                      const FramesKept& kept) {
  const TPlaybackPause pause(actor);
  if (showEditPage && window.ShowEditPage) window.ShowEditPage();
  AddFileFromItsFolder(actor, path, kept);
  EditResult result;
  result.Done = true;
  result.SlideFixed = ask ? window.Ask && window.Ask(kFixSlideQuestion) : fix;
  TActorAnimations& animations = actor.Animations;
  if (result.SlideFixed) animations[animations.Count() - 1].FixSlide();
  TActorAnimation& own = animations[0];
  own.SetStartFrame(0);
  own.SetEndFrame(actor.FrameCount() - 1);
  if (animations.Count() > 1) animations.Delete(animations.Count() - 1);
  actor.NotifyChanged();
  result.SelectLine = state.CurrentFrame;
  state.PreviewAnimation = 1;
  return result;
}
