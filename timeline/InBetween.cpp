/*
 * Inserts eased in-between frames after a chosen frame. Copies of that frame go in first, then
 * each copy's rotations are blended towards the frame that originally followed, while its root
 * position steps evenly. Blend and Step do the per-component arithmetic in long double and round
 * once to float. The speeding-up answer and its exponent are written into the EditSession so the
 * next prompt can start from them.
 */
#include "timeline/InBetween.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "document/Actor.h"
#include "document/Animations.h"
#include "document/Skeleton.h"
#include "editing/EditSession.h"
#include "timeline/Easing.h"

namespace {

// a + f * (b - a) per component, in extended precision, stored as single.
TAffineVector Blend(const TAffineVector& a, const TAffineVector& b, long double f) {
  // Example: x = 0, y = 10, f = 0.25 gives 2.5; f is not limited, so a value outside 0..1
  // extrapolates.
  auto one = [f](float x, float y) {
    return static_cast<float>(static_cast<long double>(x) +
                              f * (static_cast<long double>(y) - static_cast<long double>(x)));
  };
  return {one(a.X, b.X), one(a.Y, b.Y), one(a.Z, b.Z)};
}

// a + j * (b - a) / parts per component, in extended precision, stored as single.
TAffineVector Step(const TAffineVector& a, const TAffineVector& b, int j, int parts) {
  auto one = [j, parts](float x, float y) {
    const long double from = x;
    // Multiplies by j before dividing by parts: x = 0, y = 3, j = 2, parts = 3 gives 6 / 3 = 2.
    return static_cast<float>(from + j * (static_cast<long double>(y) - from) / parts);
  };
  return {one(a.X, b.X), one(a.Y, b.Y), one(a.Z, b.Z)};
}

}  // namespace

int LimitMiddleFrameCount(int count) { return std::clamp(count, 1, kMaxMiddleFrames); }

EditScope InBetweenScope(const TGLActor& actor, int selectedLine) {
  return EditScope::AroundLine(actor, selectedLine);
}

bool CanAddMiddleFrames(const TGLActor& actor, int selectedLine) {
  return selectedLine >= 0 && selectedLine <= actor.Skeleton.Frames.Count() - 2;
}

EditResult AddMiddleFrames(TGLActor& actor, EditSession& state, int selectedLine, int count,
                                   std::optional<int> speedingUp) {
  EditResult result;
  if (!CanAddMiddleFrames(actor, selectedLine)) return result;
  const int s = selectedLine;
  const long double k = SpeedingUpExponent(speedingUp);
  // Only a given answer is stored, but the exponent is stored even for the linear case.
  if (speedingUp) state.MiddleSpeedingUp = std::clamp(*speedingUp, kMinSpeedingUp, kMaxSpeedingUp);
  state.MiddleSpeedingUpExponent = k;
  const int n = LimitMiddleFrameCount(count);

  TSkeletonFrameList& frames = actor.Skeleton.Frames;
  for (int i = 1; i <= n; ++i) {
    auto frame = std::make_unique<TSkeletonFrame>();
    frame->Name = NextFrameName(state, frames[s].Name, "mid");
    frame->Position = frames[s].Position;
    frame->Rotation = frames[s].Rotation;
    // Each copy goes in at s + i, so the copies sit at s + 1..s + n in order and the old following
    // frame ends up at s + n + 1.
    frames.Insert(s + i, std::move(frame));
  }
  // Both references are taken after the insertions; taken earlier, index s + 1 would now name the
  // first copy instead of the target.
  const TSkeletonFrame& from = frames[s];
  const TSkeletonFrame& target = frames[s + n + 1];
  // Entries the target lacks keep the copies of frame s.
  const size_t entries = std::min(
      {from.Position.size(), from.Rotation.size(), target.Position.size(), target.Rotation.size()});
  for (int j = 1; j <= n; ++j) {
    TSkeletonFrame& frame = frames[s + j];
    // With n = 3 this gives t = 0.25, 0.5 and 0.75, evenly spaced between the two end frames.
    const long double t = static_cast<long double>(j) / (n + 1);
    const long double e = EaseFraction(t, k);
    for (size_t b = 0; b < entries; ++b)
      frame.Rotation[b] = Blend(from.Rotation[b], target.Rotation[b], e);
    // The root travels at an even pace whatever the easing.
    if (entries > 0) frame.Position[0] = Step(from.Position[0], target.Position[0], j, n + 1);
  }

  // Animation 0's end frame grows by n; with no animations this step is skipped.
  if (actor.Animations.Count() > 0)
    actor.Animations[0].SetEndFrame(actor.Animations[0].EndFrame() + n);
  actor.NotifyChanged();
  if (actor.AnimationMode == aamNone) actor.SetCurrentFrame(state.CurrentFrame);
  result.Done = true;
  result.Index = s;
  result.SelectLine = s;
  return result;
}
