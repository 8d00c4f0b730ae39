#include "document/Actor.h"

#include <cmath>

#include "document/Errors.h"
#include "document/FileIO.h"
#include "document/TextBuffer.h"
#include "document/VectorFile.h"

TGLActor::TGLActor() : Animations(this) {}

void TGLActor::Clear() {
  Animations.Clear();
  MeshObjects.clear();
  Skeleton.Clear();
  // No frame is left to play: the range and the position start over.
  currentFrame_ = startFrame_ = endFrame_ = 0;
  frameDelta_ = 0;
  pendingAnimation_ = -1;
  NotifyChanged();
}

void TGLActor::ReadFile(const std::string& fileName) {
  const TVectorFileFormat& format = VectorFileFormatFor(fileName);
  const TFileBytes bytes = ReadFileBytes(fileName);
  std::unique_ptr<TVectorFile> reader = format.Create(*this, fileName);
  reader->LoadFromBuffer(bytes.View());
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
  SetStartFrame(animation.StartFrame());
  SetEndFrame(animation.EndFrame());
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

void TGLActor::DoProgress(double elapsedSeconds) {
  if (AnimationMode == aamNone || Interval < 1 || startFrame_ == endFrame_ || FrameCount() < 2)
    return;
  double delta = frameDelta_ + elapsedSeconds * 1000.0 / Interval;
  if (delta <= 1) {
    frameDelta_ = static_cast<float>(delta);
    if (FrameInterpolation != afpNone) NotifyChanged();
    return;
  }
  long long steps = static_cast<long long>(std::floor(delta));
  const float fraction = static_cast<float>(delta - static_cast<double>(steps));
  if (pendingAnimation_ >= 0) {
    const int index = pendingAnimation_;
    pendingAnimation_ = -1;
    // Arriving at the new animation's first frame is this tick's first step.
    if (index < Animations.Count()) ApplyAnimation(Animations[index]);
    --steps;
  }
  for (long long i = 0; i < steps && AnimationMode != aamNone; ++i) {
    SetCurrentFrame(NextFrame());
    if (currentFrame_ == endFrame_ && OnEndFrameReached) OnEndFrameReached();
    if (currentFrame_ == startFrame_ && OnStartFrameReached) OnStartFrameReached();
  }
  frameDelta_ = fraction;
  NotifyChanged();
}

TSkeletonFrame TGLActor::DisplayedPose() const {
  TSkeletonFrame pose;
  const int count = FrameCount();
  if (count == 0) return pose;
  const int current = currentFrame_ < 0 ? 0 : (currentFrame_ >= count ? count - 1 : currentFrame_);
  const TSkeletonFrame& a = Skeleton.Frames[current];
  pose.Name = a.Name;
  pose.Position = a.Position;
  pose.Rotation = a.Rotation;
  int nextIndex = NextFrame();
  if (FrameInterpolation == afpNone || frameDelta_ <= 0 || nextIndex < 0 || nextIndex >= count)
    return pose;
  const TSkeletonFrame& b = Skeleton.Frames[nextIndex];
  const float t = frameDelta_ > 1 ? 1.0f : frameDelta_;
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
  const std::vector<TSkeletonBone*> byId = Skeleton.BonesById();
  std::vector<TMatrix> globals(byId.size(), TMatrix::Identity());
  for (size_t id = 0; id < byId.size(); ++id)
    if (byId[id]) globals[id] = byId[id]->GlobalMatrix;
  return globals;
}

void TGLActor::PrepareForDrawing() {
  if (!changed_) return;
  changed_ = false;
  Skeleton.SetCurrentPose(DisplayedPose());
  Skeleton.ComputeGlobalMatrices(Skeleton.CurrentPose());
  const std::vector<TMatrix> globals = GlobalMatricesById();
  for (const auto& mesh : MeshObjects)
    mesh->ApplyPose(globals, (Options & aoSkeletonNormalizeNormals) != 0);
}
