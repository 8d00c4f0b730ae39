/*
 * Builds, saves and adds delta animations, which are frames stored as differences from the rest
 * pose. BuildDelta subtracts RestPose from a copy of every frame and puts the rest frame first.
 * SaveDelta writes that document, and ProposeDeltaName names its file. AddDelta reads a delta
 * file, adds its differences onto animation 0, then rolls the read back.
 */
#include "exchange/Delta.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "document/Actor.h"
#include "editing/EditSession.h"
#include "exchange/SaveAnimation.h"
#include "support/StrMan.h"
#include "timeline/FrameCommands.h"
#include "timeline/RecalcJoint.h"

namespace {

// Single minus single, as stored; a result beyond single range saturates instead of becoming
// infinity.
TAffineVector Minus(const TAffineVector& a, const TAffineVector& b) {
  // The arithmetic is done in double before saturating: 3e38 minus -3e38 gives 6e38, which is
  // beyond single range, so the result saturates rather than becoming infinity.
  return {SaturatedSingle(double(a.X) - b.X), SaturatedSingle(double(a.Y) - b.Y),
          SaturatedSingle(double(a.Z) - b.Z)};
}

TAffineVector Plus(const TAffineVector& a, const TAffineVector& b) {
  return {SaturatedSingle(double(a.X) + b.X), SaturatedSingle(double(a.Y) + b.Y),
          SaturatedSingle(double(a.Z) + b.Z)};
}

// Every occurrence of from in text, compared ignoring ASCII case, replaced by to.
std::string ReplaceAllIgnoringCase(const std::string& text, const std::string& from,
                                   const std::string& to) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    if (pos + from.size() <= text.size() &&
        SameTextIgnoringCase(std::string_view(text).substr(pos, from.size()), from)) {
      out += to;
      pos += from.size();
    } else {
      out += text[pos++];
    }
  }
  return out;
}

// The count is inclusive: an animation spanning frames 0..9 has 10.
int AnimationFrames(const TGLActor& actor, int index) {
  const TActorAnimation& animation = actor.Animations[index];
  return animation.EndFrame() - animation.StartFrame() + 1;
}

}  // namespace

std::string ProposeDeltaName(const std::string& lastName, int frameCount) {
  // Only the file name is looked at: a "." or "_delta" in a folder name stays as it is.
  const size_t slash = lastName.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : lastName.substr(0, slash + 1);
  const std::string name = lastName.substr(folder.size());
  const std::string count = std::to_string(frameCount);
  const size_t delta = name.find("_delta");
  // The count is whatever lies between "_delta" and the next "f". In "walk_delta8f.smd" that is
  // "8", which becomes "12" for 12 frames and gives "walk_delta12f.smd".
  const size_t f = delta == std::string::npos ? delta : name.find('f', delta + 6);
  std::string proposed;
  // No "f" after "_delta", or an "f" directly after it, means there is no count. The tag then goes
  // before the last dot, so "walk.smd" with 10 frames gives "walk_delta10f.smd".
  if (f == std::string::npos || f == delta + 6) {
    const size_t dot = name.rfind('.');
    proposed = dot == std::string::npos
                   ? name + "_delta" + count + "f."
                   : name.substr(0, dot) + "_delta" + count + "f." + name.substr(dot + 1);
  } else {
    const std::string m = name.substr(delta + 6, f - delta - 6);
    proposed = m == count ? name : ReplaceAllIgnoringCase(name, "_delta" + m + "f", "_delta" + count + "f");
  }
  // Only .smd files can be saved: a name without that extension gets it.
  const size_t dot = proposed.rfind('.');
  const bool smd = dot != std::string::npos && SameTextIgnoringCase(proposed.substr(dot), ".smd");
  // A name ending in "." loses that dot first. npos + 1 wraps to 0, so a name without any dot
  // simply gets ".smd": "walk_delta12f" becomes "walk_delta12f.smd".
  if (!smd) proposed = (dot + 1 == proposed.size() ? proposed.substr(0, dot) : proposed) + ".smd";
  return folder + proposed;
}

std::string ProposeDeltaName(const TGLActor& actor, const std::string& lastName) {
  return ProposeDeltaName(lastName, actor.Animations.Count() > 0 ? AnimationFrames(actor, 0) : 0);
}

std::unique_ptr<TGLActor> BuildDelta(const TGLActor& actor, EditSession& state) {
  const TSkeletonFrameList& frames = actor.Skeleton.Frames;
  if (frames.Count() == 0) return nullptr;
  auto delta = std::make_unique<TGLActor>();
  CopyBoneTree(actor.Skeleton.RootBones, delta->Skeleton.RootBones);
  for (int k = 0; k < frames.Count(); ++k) {
    const TSkeletonFrame& frame = frames[k];
    TSkeletonFrame& difference = delta->Skeleton.Frames.Add();
    difference.Name = frame.Name;
    difference.Position = frame.Position;
    difference.Rotation = frame.Rotation;
    // n is the shortest of the three sizes, so the loop never reads past the end of RestPose or of
    // either frame array.
    const size_t n =
        std::min({frame.Position.size(), frame.Rotation.size(), state.RestPose.size()});
    for (size_t j = 0; j < n; ++j) {
      difference.Position[j] = Minus(frame.Position[j], state.RestPose[j].Position);
      difference.Rotation[j] = Minus(frame.Rotation[j], state.RestPose[j].Rotation);
    }
  }
  // This runs after all differences are built and puts the rest frame first. Difference frame k
  // therefore sits at index k + 1, which is where AddDelta reads it.
  AddMainFrame2(*delta, state, 0, false, true);
  return delta;
}

void SaveDelta(const TGLActor& actor, EditSession& state, const std::string& fileName) {
  const std::unique_ptr<TGLActor> delta = BuildDelta(actor, state);
  if (!delta) return;
  // PoseChanged is set only when there are frames. It is set before the write, so it stays set
  // even if the write throws.
  state.PoseChanged = true;
  SaveAnimation(*delta, fileName, false);
}

std::string TooManyFramesMessage(int available, int toAdd) {
  return "Error. Too many frames !\r\n\r\nFrames available: " + std::to_string(available) +
         "\r\nFrames try to add: " + std::to_string(toAdd);
}

EditScope AddDeltaScope(const TGLActor& actor) {
  if (actor.Animations.Count() == 0) return EditScope::Frames(0, 0);
  return EditScope::Frames(0, actor.Animations[0].EndFrame() + 1);
}

EditResult AddDelta(TGLActor& actor, EditSession& state, const std::string& path,
                        int selectedNode, const AddAnimWindow& window) {
  const TPlaybackPause pause(actor);
  if (window.ShowEditPage) window.ShowEditPage();
  const DocumentMark mark = MarkDocument(actor);
  AddFileFromItsFolder(actor, path);
  EditResult result;
  state.PoseChanged = true;
  const TActorAnimations& animations = actor.Animations;
  // Exactly two entries are expected: the document's animation 0 and the one the delta file added.
  if (animations.Count() != 2) {
    result.Beep = true;
    RollBackTo(actor, mark);
    return result;
  }
  const int available = AnimationFrames(actor, 0);
  // toAdd is one less than the delta's frame count, because its first frame is the rest pose. A
  // delta spanning 40..52 gives toAdd 12, so an animation 0 of 10 frames gets the message.
  const int toAdd = animations[1].EndFrame() - animations[1].StartFrame();
  if (available < toAdd) {
    result.Messages.push_back(TooManyFramesMessage(available, toAdd));
    RollBackTo(actor, mark);
    return result;
  }
  const bool subtree = window.Ask && window.Ask(kDeltaSubtreeQuestion);
  std::vector<int> entries;  // the entries the delta is added to
  if (subtree) {
    const std::vector<int> levels = JointTreeLevels(actor.Skeleton);
    // Pre-order nodes from selectedNode up to SubtreeEnd are turned into bone ids through
    // JointIds. The end is clamped to the size of JointIds, and a negative node starts at 0.
    const int end =
        std::min(SubtreeEnd(levels, selectedNode), static_cast<int>(state.JointIds.size()));
    for (int node = std::max(selectedNode, 0); node < end; ++node)
      entries.push_back(state.JointIds[node]);
  }
  TSkeletonFrameList& frames = actor.Skeleton.Frames;
  const TActorAnimation& own = animations[0];
  const TActorAnimation& delta = animations[1];
  // With animation 0 at 0..19 and the delta at 20..25, k = 1 adds frame 21 onto frame 0, up to k =
  // 5, which adds frame 25 onto frame 4.
  for (int k = 1; k <= toAdd && own.StartFrame() + k - 1 <= own.EndFrame(); ++k) {
    TSkeletonFrame& target = frames[own.StartFrame() + k - 1];
    const TSkeletonFrame& source = frames[delta.StartFrame() + k];
    const int n = static_cast<int>(std::min(target.Position.size(), source.Position.size()));
    auto add = [&](int j) {
      if (j < 0 || j >= n) return;
      target.Position[j] = Plus(target.Position[j], source.Position[j]);
      target.Rotation[j] = Plus(target.Rotation[j], source.Rotation[j]);
    };
    if (subtree) {
      for (const int b : entries) add(b);
    } else {
      for (int j = 0; j < n; ++j) add(j);
    }
    target.FlushLocalMatrices();
  }
  // The rollback comes after the loop because the source frames live in the range the read
  // appended.
  RollBackTo(actor, mark);
  result.Done = true;
  return result;
}
