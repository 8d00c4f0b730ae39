#pragma once

#include <memory>
#include <string>
#include <vector>

class TGLActor;
class TActorAnimations;

enum TActorAnimationReference { aarMorph, aarSkeleton, aarNone };

// A named range of frames. The setters clamp to the owner's frames and keep Start <= End.
class TActorAnimation {
 public:
  explicit TActorAnimation(TActorAnimations* owner) : owner_(owner) {}

  std::string Name;

  int StartFrame() const { return startFrame_; }
  int EndFrame() const { return endFrame_; }
  TActorAnimationReference Reference() const { return reference_; }
  // Clamped to 0..frame count - 1 (-1 without frames); pulls EndFrame up to it.
  void SetStartFrame(int value);
  // Clamped like SetStartFrame; pulls StartFrame down to it.
  void SetEndFrame(int value);
  // On a change, re-applies both setters to the current values.
  void SetReference(TActorAnimationReference value);
  // Removes the drift of entry 0 (the root position) across the range: the last frame's root
  // position comes back to the first's and every frame between shifts back in proportion.
  void FixSlide();

 private:
  friend class TActorAnimations;
  int FrameCount() const;
  int Clamp(int value) const;

  TActorAnimations* owner_;
  int startFrame_ = 0;
  int endFrame_ = 0;
  TActorAnimationReference reference_ = aarMorph;
};

// The actor's ordered animation collection.
class TActorAnimations {
 public:
  explicit TActorAnimations(TGLActor* owner) : owner_(owner) {}

  // Appends a new entry (aarMorph, empty name, range 0-0) and returns it.
  TActorAnimation& Add();
  int Count() const { return static_cast<int>(items_.size()); }
  // 0 <= index < Count(); callers keep to the range. A const list hands out const entries.
  const TActorAnimation& Items(int index) const { return *items_[index]; }
  TActorAnimation& Items(int index) { return *items_[index]; }
  const TActorAnimation& operator[](int index) const { return *items_[index]; }
  TActorAnimation& operator[](int index) { return *items_[index]; }
  // Removes the entry at 0 <= index < Count(); throws std::out_of_range for any other index,
  // changing nothing.
  void Delete(int index);
  void Clear() { items_.clear(); }
  // Exchanges the entries of the two collections; each entry then belongs to its new one.
  void Swap(TActorAnimations& other);
  // The first entry whose name equals name ignoring ASCII letter case, or nullptr.
  const TActorAnimation* FindName(const std::string& name) const;
  TActorAnimation* FindName(const std::string& name);
  // Index of the FindName result, or -1.
  int IndexOfName(const std::string& name) const;

  TGLActor* Owner() const { return owner_; }

 private:
  TGLActor* owner_;
  std::vector<std::unique_ptr<TActorAnimation>> items_;
};
