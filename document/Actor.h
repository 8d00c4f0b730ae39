#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/Animations.h"
#include "document/MaterialLibrary.h"
#include "document/MeshObject.h"
#include "document/ReadSettings.h"
#include "document/Skeleton.h"

enum TActorAnimationMode {
  aamNone,
  aamPlayOnce,
  aamLoop,
  aamBounceForward,
  aamBounceBackward,
  aamLoopBackward
};
enum TActorFrameInterpolation { afpNone, afpLinear };
enum TGLActorOption : unsigned { aoSkeletonNormalizeNormals = 1u };

// The edited document: a skeleton with its frames, named animations (frame ranges), the skinned
// reference mesh (with those of a model's other body parts, see
// TSkeletonMeshObject::ExtraBodyPart), and the playback state that decides which pose is displayed.
class TGLActor {
 public:
  TGLActor();
  TGLActor(const TGLActor&) = delete;
  TGLActor& operator=(const TGLActor&) = delete;

  TSkeleton Skeleton;
  std::vector<std::unique_ptr<TSkeletonMeshObject>> MeshObjects;
  TActorAnimations Animations;
  // The actor whose meshes this one draws and poses instead of its own (none: its own), so a
  // preview plays its frames on the document's model without a copy of it. Not owned: whoever
  // sets it keeps the lender alive meanwhile and calls NotifyChanged on this actor, and on the
  // lender before the lender is shown again.
  const TGLActor* MeshLender = nullptr;
  // The meshes drawn and posed: the lender's, or the actor's own.
  const std::vector<std::unique_ptr<TSkeletonMeshObject>>& ShownMeshes() const {
    return MeshLender ? MeshLender->MeshObjects : MeshObjects;
  }
  // Receives the materials the reader creates; none means textures are not opened.
  TGLMaterialLibrary* MaterialLibrary = nullptr;
  // How the next reads open files, find textures and which forms of SMD they accept.
  TReadSettings Reading;
  // The materials a tolerant read found no image for (drawn plain), in the order met. Part of
  // the document: cleared by Clear, exchanged by SwapDocument.
  std::vector<std::string> MissingImages;

  TActorAnimationMode AnimationMode = aamNone;
  TActorFrameInterpolation FrameInterpolation = afpLinear;
  int Interval = 100;  // milliseconds per frame while playing
  TActorAnimationReference Reference = aarSkeleton;
  bool OverlaySkeleton = false;
  unsigned Options = aoSkeletonNormalizeNormals;
  // Changes the values a frame is shown with (never the frame itself): called with the frame's
  // index and a copy of its values for each frame the displayed pose is built from. Whoever
  // sets or changes it calls NotifyChanged.
  std::function<void(int frame, TSkeletonFrame& pose)> ShowFrameAs;
  // Called when playback steps onto EndFrame or StartFrame.
  std::function<void()> OnEndFrameReached;
  std::function<void()> OnStartFrameReached;

  // Empties the document, then reads the file with the format registered for its extension;
  // name is the resource name exactly as passed. Throws EDocumentError on any failure, leaving
  // what was read before it.
  void LoadFile(const std::string& fileName);
  // Reads the file into the existing document (frames appended, one animation added).
  void AddFile(const std::string& fileName);
  // Writes the whole document; the old file is replaced only once the new one is complete.
  void SaveFile(const std::string& fileName);
  // Empties animations, meshes and skeleton, and puts the playing range back at frame 0.
  void Clear();
  // Exchanges the document (skeleton, frames, meshes, animations) and the playing range and
  // position with other, so a file read into a fresh actor replaces this one's only once it
  // has been read completely. Playback settings stay with each actor.
  void SwapDocument(TGLActor& other);

  int CurrentFrame() const { return currentFrame_; }
  // Unchanged value: nothing happens. Otherwise clamps to the frames, zeroes the frame delta,
  // applies the play-once and bounce transitions and marks the actor changed.
  void SetCurrentFrame(int value);
  int StartFrame() const { return startFrame_; }
  int EndFrame() const { return endFrame_; }
  // Taken only when 0 <= value < frame count; raises EndFrame and the current frame to it.
  void SetStartFrame(int value);
  // Taken only when 0 <= value < frame count; lowers the current frame to it.
  void SetEndFrame(int value);
  int FrameCount() const { return Skeleton.Frames.Count(); }
  // Fraction (0 to 1) of the way from the current frame to NextFrame() reached by playback. The
  // displayed pose blends by it only while playing: a stopped actor shows its frame exactly.
  float CurrentFrameDelta() const { return frameDelta_; }

  // Makes an animation the playing range; an unknown index or name does nothing. The whole range
  // is taken before the current frame moves to its start, so only landing on the new range can
  // trip a play-once or bounce transition. With smooth the switch waits for the next frame step
  // of playback.
  void SelectAnimation(int index, bool smooth = false);
  void SelectAnimation(const std::string& name, bool smooth = false);
  // Name of the first animation of the actor's reference whose range holds the current frame.
  std::string CurrentAnimationName() const;
  // The frame playback goes to next.
  int NextFrame() const;
  // One progress tick of playback, elapsed seconds since the last one: the frame delta grows by
  // elapsed * 1000 / Interval and every whole frame past 1 is one step. A negative or non-finite
  // time, or one too long to count in frames, is no tick. A tick of many laps steps only as far
  // as the last lap needs, so it ends on the frame and mode full stepping would reach, with the
  // range events of that last lap only. While stopped the kept delta is dropped.
  void DoProgress(double elapsedSeconds);

  // Marks the displayed pose and the posed mesh for rebuilding before the next drawing.
  void NotifyChanged() { changed_ = true; }
  // Marked, or the blend to show differs from the one last drawn (as after stopping playback), or
  // the frames the shown pose is built from hold other values than when it was last prepared
  // (a command changed them without marking), so the model is never drawn from stale data.
  bool Changed() const {
    return changed_ || drawnFrameDelta_ != ShownFrameDelta() ||
           drawnFramesFingerprint_ != ShownFramesFingerprint();
  }
  // Rebuilds the displayed pose, the bones' global matrices and the posed ShownMeshes() when
  // changed.
  void PrepareForDrawing();
  // The values frame 0 <= index < FrameCount() is shown with: its own, changed by ShowFrameAs
  // when set (the frame itself never changes). Unnamed.
  TSkeletonFrame ShownFrame(int index) const;
  // Builds the pose shown for the current frame and frame delta (a blend while playing).
  TSkeletonFrame DisplayedPose() const;
  // Global matrix of every bone id of the displayed pose (identity for ids no bone has).
  std::vector<TMatrix> GlobalMatricesById() const;

 private:
  void ReadFile(const std::string& fileName);
  void ResetRangeAfterRead();
  void ApplyAnimation(const TActorAnimation& animation);
  long long StepsWithinLastLap(double steps) const;
  // The blend towards NextFrame() the display uses: none while stopped or not interpolating.
  float ShownFrameDelta() const {
    return AnimationMode == aamNone || FrameInterpolation == afpNone ? 0.0f : frameDelta_;
  }
  // A hash of which frames the shown pose is built from and of their positions and rotations:
  // a few hundred bytes, cheap enough to take before every drawing.
  std::uint64_t ShownFramesFingerprint() const;

  int currentFrame_ = 0;
  int startFrame_ = 0;
  int endFrame_ = 0;
  float frameDelta_ = 0;
  float drawnFrameDelta_ = 0;
  std::uint64_t drawnFramesFingerprint_ = 0;
  int pendingAnimation_ = -1;
  bool changed_ = true;
};

// Stops playback for as long as it lives and then puts the playback mode back. With
// stayStoppedOnFailure, leaving through an exception keeps playback stopped instead: for a
// command whose failure took away what was playing.
class TPlaybackPause {
 public:
  explicit TPlaybackPause(TGLActor& actor, bool stayStoppedOnFailure = false);
  ~TPlaybackPause();
  TPlaybackPause(const TPlaybackPause&) = delete;
  TPlaybackPause& operator=(const TPlaybackPause&) = delete;

 private:
  TGLActor& actor_;
  TActorAnimationMode saved_;
  int exceptionsBefore_;  // std::uncaught_exceptions() when the pause began
  bool stayStoppedOnFailure_;
};
