#include "document/Actor.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

#include "document/ByteHash.h"
#include "document/TextBuffer.h"
#include "document/VectorFile.h"
#include "support/Errors.h"
#include "support/FileIO.h"

TGLActor::TGLActor() : Animations(this) {}

void TGLActor::Clear() {
  Animations.Clear();
  MeshObjects.clear();
  MissingImages.clear();
  Skeleton.Clear();
  // No frame is left to play: the range and the position start over.
  currentFrame_ = startFrame_ = endFrame_ = 0;
  frameDelta_ = 0;
  pendingAnimation_ = -1;
  NotifyChanged();
}

void TGLActor::SwapDocument(TGLActor& other) {
  Skeleton.Swap(other.Skeleton);
  MeshObjects.swap(other.MeshObjects);
  MissingImages.swap(other.MissingImages);
  Animations.Swap(other.Animations);
  std::swap(currentFrame_, other.currentFrame_);
  std::swap(startFrame_, other.startFrame_);
  std::swap(endFrame_, other.endFrame_);
  std::swap(frameDelta_, other.frameDelta_);
  std::swap(pendingAnimation_, other.pendingAnimation_);
  NotifyChanged();
  other.NotifyChanged();
}

void TGLActor::ReadFile(const std::string& fileName) {
  const TVectorFileFormat& format = VectorFileFormatFor(fileName);
  // A bare name is opened from the reading folder, when one is set, so reading never needs the
  // process's working folder (which a read on another thread must not change).
  const bool fromFolder = !Reading.Folder.empty() && !std::filesystem::path(fileName).is_absolute();
  const TFileBytes bytes = ReadFileBytes(
      fromFolder ? (std::filesystem::path(Reading.Folder) / fileName).string() : fileName,
      Reading.Cancel);
  std::unique_ptr<TVectorFile> reader = format.Create(*this, fileName);
  UseFileBytes(bytes, [&](std::string_view text) { reader->LoadFromBuffer(text); });
}

void TGLActor::ResetRangeAfterRead() {
  SetStartFrame(0);
  SetEndFrame(FrameCount() - 1);
  SetCurrentFrame(0);
  NotifyChanged();
}

void TGLActor::LoadFile(const std::string& fileName) {
  Clear();
  ReadFile(fileName);
  ResetRangeAfterRead();
}

void TGLActor::AddFile(const std::string& fileName) {
  ReadFile(fileName);
  ResetRangeAfterRead();
}

void TGLActor::SaveFile(const std::string& fileName) {
  const TVectorFileFormat& format = VectorFileFormatFor(fileName);
  std::unique_ptr<TVectorFile> writer = format.Create(*this, fileName);
  // Saving the same document again and again is the common case: the text's memory is kept for
  // the next save unless it is big.
  static thread_local TTextBuffer text;
  struct Keep {
    ~Keep() { text.ClearKeepingUpTo(kKeptTextBuffer); }  // also when the save fails
  } keep;
  text.Clear();
  writer->SaveToBuffer(text);
  WriteFileAtomically(fileName, text.View());
}

void TGLActor::SetCurrentFrame(int value) {
  if (value == currentFrame_) return;
  const int count = FrameCount();
  if (value > count - 1) value = count - 1;
  if (value < 0) value = 0;
  currentFrame_ = value;
  frameDelta_ = 0;
  if (AnimationMode == aamPlayOnce && currentFrame_ == endFrame_) {
    AnimationMode = aamNone;
  } else if (AnimationMode == aamBounceForward && currentFrame_ == endFrame_) {
    AnimationMode = aamBounceBackward;
  } else if (AnimationMode == aamBounceBackward && currentFrame_ == startFrame_) {
    AnimationMode = aamBounceForward;
  }
  NotifyChanged();
}

void TGLActor::SetStartFrame(int value) {
  if (value < 0 || value >= FrameCount()) return;
  startFrame_ = value;
  if (endFrame_ < startFrame_) endFrame_ = startFrame_;
  if (currentFrame_ < startFrame_) SetCurrentFrame(startFrame_);
}

void TGLActor::SetEndFrame(int value) {
  if (value < 0 || value >= FrameCount()) return;
  endFrame_ = value;
  if (currentFrame_ > endFrame_) SetCurrentFrame(endFrame_);
}

void TGLActor::ApplyAnimation(const TActorAnimation& animation) {
  Reference = animation.Reference();
  // Range first, then the frame: moving the start alone could land the current frame on the old
  // EndFrame and stop a play-once or turn a bounce before the new range is even in place.
  const int count = FrameCount();
  const int start = animation.StartFrame(), end = animation.EndFrame();
  if (start >= 0 && start < count) {
    startFrame_ = start;
    if (endFrame_ < startFrame_) endFrame_ = startFrame_;
  }
  if (end >= 0 && end < count) endFrame_ = end;
  SetCurrentFrame(startFrame_);
}

void TGLActor::SelectAnimation(int index, bool smooth) {
  if (index < 0 || index >= Animations.Count()) return;
  if (smooth) {
    pendingAnimation_ = index;
    return;
  }
  pendingAnimation_ = -1;
  ApplyAnimation(Animations[index]);
}

void TGLActor::SelectAnimation(const std::string& name, bool smooth) {
  SelectAnimation(Animations.IndexOfName(name), smooth);
}

std::string TGLActor::CurrentAnimationName() const {
  for (int i = 0; i < Animations.Count(); ++i) {
    const TActorAnimation& a = Animations[i];
    if (a.Reference() == Reference && a.StartFrame() <= currentFrame_ &&
        currentFrame_ <= a.EndFrame())
      return a.Name;
  }
  return {};
}

int TGLActor::NextFrame() const {
  if (pendingAnimation_ >= 0 && pendingAnimation_ < Animations.Count())
    return Animations[pendingAnimation_].StartFrame();
  int next = currentFrame_;
  switch (AnimationMode) {
    case aamNone:
    case aamPlayOnce:
      next = currentFrame_ + 1;
      if (next > endFrame_) next = endFrame_;
      break;
    case aamLoop:
    case aamBounceForward:
      next = currentFrame_ + 1;
      if (next > endFrame_) {
        next = startFrame_ + (currentFrame_ - endFrame_);
        if (next > endFrame_) next = endFrame_;
      }
      break;
    case aamBounceBackward:
    case aamLoopBackward:
      next = currentFrame_ - 1;
      if (next < startFrame_) {
        next = endFrame_ + (currentFrame_ - startFrame_);
        if (next < startFrame_) next = startFrame_;
      }
      break;
  }
  return next;
}

long long TGLActor::StepsWithinLastLap(double steps) const {
  // Within fewer steps than there are frames the frame is inside the range, and from there the
  // frame and the mode repeat every lap: one pass for the loops, there and back for the bounces.
  // Play-once ends within the frame count by itself. fmod is exact, so no lap is miscounted.
  const double transient = FrameCount();
  const double span = static_cast<double>(endFrame_) - startFrame_;
  double lap = 0;
  if (AnimationMode == aamLoop || AnimationMode == aamLoopBackward) lap = span + 1;
  if (AnimationMode == aamBounceForward || AnimationMode == aamBounceBackward) lap = 2 * span;
  if (lap <= 0) return static_cast<long long>(std::min(steps, transient + 1));
  // Each remainder separately: steps - transient may not be exact for a huge count.
  if (steps > transient + lap)
    steps = transient + std::fmod(std::fmod(steps, lap) - std::fmod(transient, lap) + lap, lap);
  return static_cast<long long>(steps);
}

void TGLActor::DoProgress(double elapsedSeconds) {
  if (AnimationMode == aamNone) frameDelta_ = 0;
  if (AnimationMode == aamNone || Interval < 1 || startFrame_ == endFrame_ || FrameCount() < 2)
    return;
  if (!std::isfinite(elapsedSeconds) || elapsedSeconds < 0) return;
  const double delta = frameDelta_ + elapsedSeconds * 1000.0 / Interval;
  if (!std::isfinite(delta)) return;
  if (delta <= 1) {
    frameDelta_ = static_cast<float>(delta);
    if (FrameInterpolation != afpNone) NotifyChanged();
    return;
  }
  double whole = std::floor(delta);
  const float fraction = static_cast<float>(delta - whole);
  if (pendingAnimation_ >= 0) {
    const int index = pendingAnimation_;
    pendingAnimation_ = -1;
    // Arriving at the new animation's first frame is this tick's first step.
    if (index < Animations.Count()) ApplyAnimation(Animations[index]);
    whole -= 1;
  }
  const long long steps = StepsWithinLastLap(whole);
  for (long long i = 0; i < steps && AnimationMode != aamNone; ++i) {
    SetCurrentFrame(NextFrame());
    if (currentFrame_ == endFrame_ && OnEndFrameReached) OnEndFrameReached();
    if (currentFrame_ == startFrame_ && OnStartFrameReached) OnStartFrameReached();
  }
  frameDelta_ = fraction;
  NotifyChanged();
}

TSkeletonFrame TGLActor::ShownFrame(int index) const {
  TSkeletonFrame shown;
  const TSkeletonFrame& frame = Skeleton.Frames[index];
  shown.Position = frame.Position;
  shown.Rotation = frame.Rotation;
  if (ShowFrameAs) ShowFrameAs(index, shown);
  return shown;
}

TSkeletonFrame TGLActor::DisplayedPose() const {
  TSkeletonFrame pose;
  const int count = FrameCount();
  if (count == 0) return pose;
  const int current = currentFrame_ < 0 ? 0 : (currentFrame_ >= count ? count - 1 : currentFrame_);
  pose = ShownFrame(current);
  pose.Name = Skeleton.Frames[current].Name;
  int nextIndex = NextFrame();
  const float delta = ShownFrameDelta();
  if (delta <= 0 || nextIndex < 0 || nextIndex >= count) return pose;
  // Without a hook the next frame is blended from where it stands, with no copy.
  const TSkeletonFrame shownNext = ShowFrameAs ? ShownFrame(nextIndex) : TSkeletonFrame();
  const TSkeletonFrame& b = ShowFrameAs ? shownNext : Skeleton.Frames[nextIndex];
  const float t = delta > 1 ? 1.0f : delta;
  const size_t n = std::min({pose.Position.size(), b.Position.size(), b.Rotation.size()});
  for (size_t i = 0; i < n; ++i) {
    const TAffineVector& p = b.Position[i];
    TAffineVector& q = pose.Position[i];
    q = {q.X + (p.X - q.X) * t, q.Y + (p.Y - q.Y) * t, q.Z + (p.Z - q.Z) * t};
    pose.Rotation[i] = InterpolateRotation(pose.Rotation[i], b.Rotation[i], t);
  }
  return pose;
}

std::vector<TMatrix> TGLActor::GlobalMatricesById() const {
  const std::vector<const TSkeletonBone*> byId = Skeleton.BonesById();
  std::vector<TMatrix> globals(byId.size(), TMatrix::Identity());
  for (size_t id = 0; id < byId.size(); ++id)
    if (byId[id]) globals[id] = byId[id]->GlobalMatrix;
  return globals;
}

std::uint64_t TGLActor::ShownFramesFingerprint() const {
  // The frame indices and the bytes of their entries.
  TByteHash hash;
  const int count = Skeleton.Frames.Count();
  const auto frame = [&](int index) {
    hash.Add(&index, sizeof index);
    if (index < 0 || index >= count) return;
    const TSkeletonFrame& f = Skeleton.Frames[index];
    hash.Add(f.Position.data(), f.Position.size() * sizeof(TAffineVector));
    hash.Add(f.Rotation.data(), f.Rotation.size() * sizeof(TAffineVector));
  };
  // The frame DisplayedPose starts from, and the one it blends towards.
  frame(currentFrame_ < 0 ? 0 : (currentFrame_ >= count ? count - 1 : currentFrame_));
  if (ShownFrameDelta() > 0) frame(NextFrame());
  return hash.Value();
}

void TGLActor::PrepareForDrawing() {
  if (!Changed()) return;
  changed_ = false;
  drawnFrameDelta_ = ShownFrameDelta();
  drawnFramesFingerprint_ = ShownFramesFingerprint();
  Skeleton.SetCurrentPose(DisplayedPose());
  Skeleton.ComputeGlobalMatrices(Skeleton.CurrentPose());
  const std::vector<TMatrix> globals = GlobalMatricesById();
  for (const auto& mesh : ShownMeshes())
    mesh->ApplyPose(globals, (Options & aoSkeletonNormalizeNormals) != 0);
}

TPlaybackPause::TPlaybackPause(TGLActor& actor, bool stayStoppedOnFailure)
    : actor_(actor),
      saved_(actor.AnimationMode),
      exceptionsBefore_(std::uncaught_exceptions()),
      stayStoppedOnFailure_(stayStoppedOnFailure) {
  actor.AnimationMode = aamNone;
}

TPlaybackPause::~TPlaybackPause() {
  if (stayStoppedOnFailure_ && std::uncaught_exceptions() > exceptionsBefore_) return;
  actor_.AnimationMode = saved_;
}
