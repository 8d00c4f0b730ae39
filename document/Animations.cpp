/*
 * Keeps each animation's frame range inside the skeleton frames of the actor that owns its list,
 * and manages that ordered list of animations. The setters clamp through FrameCount, which reaches
 * the frames through the list's owner, so an entry whose list has no owner sees zero frames.
 * FixSlide rewrites root positions across a range in place.
 */
#include "document/Animations.h"

#include <stdexcept>
#include <utility>
#include <string>

#include "document/Actor.h"
#include "support/StrMan.h"

int TActorAnimation::FrameCount() const {
  // Only skeletal animation exists here: a morph or unset reference has no frames.
  if (reference_ != aarSkeleton || !owner_ || !owner_->Owner()) return 0;
  return owner_->Owner()->Skeleton.Frames.Count();
}

int TActorAnimation::Clamp(int value) const {
  if (value < 0) value = 0;
  const int count = FrameCount();
  // With no frames the count is 0, so any value becomes -1. For example, 5 with 3 frames becomes
  // 2.
  if (value >= count) value = count - 1;
  return value;
}

void TActorAnimation::SetStartFrame(int value) {
  startFrame_ = Clamp(value);
  if (endFrame_ < startFrame_) endFrame_ = startFrame_;
}

void TActorAnimation::SetEndFrame(int value) {
  endFrame_ = Clamp(value);
  if (endFrame_ < startFrame_) startFrame_ = endFrame_;
}

void TActorAnimation::SetReference(TActorAnimationReference value) {
  if (value == reference_) return;
  reference_ = value;
  // Re-running both setters re-clamps the old range to the new reference's frame count. Start goes
  // first, so the end clamp may then pull start down.
  SetStartFrame(startFrame_);
  SetEndFrame(endFrame_);
}

void TActorAnimations::Swap(TActorAnimations& other) {
  items_.swap(other.items_);
  // Entries keep a back pointer to their list; without resetting it they would reach the other
  // actor's frames.
  for (auto& item : items_) item->owner_ = this;
  for (auto& item : other.items_) item->owner_ = &other;
}

void TActorAnimations::Delete(int index) {
  if (index < 0 || index >= Count())
    throw std::out_of_range("TActorAnimations::Delete: animation index " + std::to_string(index) +
                            " outside 0.." + std::to_string(Count() - 1));
  // Erasing destroys the entry through its unique_ptr, so any reference to it from Add or Items
  // dangles afterwards.
  items_.erase(items_.begin() + index);
}

TActorAnimation& TActorAnimations::Add() {
  items_.push_back(std::make_unique<TActorAnimation>(this));
  return *items_.back();
}

const TActorAnimation* TActorAnimations::FindName(const std::string& name) const {
  const int index = IndexOfName(name);
  return index < 0 ? nullptr : items_[index].get();
}

TActorAnimation* TActorAnimations::FindName(const std::string& name) {
  const int index = IndexOfName(name);
  return index < 0 ? nullptr : items_[index].get();
}

int TActorAnimations::IndexOfName(const std::string& name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (SameTextIgnoringCase(items_[i]->Name, name)) return static_cast<int>(i);
  return -1;
}

void TActorAnimation::FixSlide() {
  const int s = startFrame_, e = endFrame_;
  if (s >= e || !owner_ || !owner_->Owner()) return;
  TSkeletonFrameList& frames = owner_->Owner()->Skeleton.Frames;
  if (s < 0 || e >= frames.Count() || frames[s].Position.empty() || frames[e].Position.empty())
    return;
  const TAffineVector first = frames[s].Position[0];
  const TAffineVector last = frames[e].Position[0];
  const TAffineVector d{last.X - first.X, last.Y - first.Y, last.Z - first.Z};
  // Frame k moves by (k-s)*f times the drift. With s=0 and e=4, frame 2 gets -0.5 and moves back
  // half of d, while frame e lands exactly on first.
  const float f = -1.0f / static_cast<float>(e - s);
  // Huge coordinates saturate at the largest single instead of becoming infinity or NaN: only
  // a sum that overflows single range is worked again wider.
  const auto shifted = [](float value, float factor, float delta, float a, float b) {
    const float plain = value + factor * delta;
    if (std::isfinite(plain)) return plain;
    // The delta is recomputed in long double from the endpoints, because d itself may already be
    // infinite.
    return SaturatedSingle(value + factor * (static_cast<long double>(b) - a));
  };
  for (int k = s; k <= e; ++k) {
    TSkeletonFrame& frame = frames[k];
    if (frame.Position.empty()) continue;
    const float factor = static_cast<float>(k - s) * f;
    TAffineVector& p = frame.Position[0];
    p = {shifted(p.X, factor, d.X, first.X, last.X), shifted(p.Y, factor, d.Y, first.Y, last.Y),
         shifted(p.Z, factor, d.Z, first.Z, last.Z)};
    frame.FlushLocalMatrices();
  }
}
