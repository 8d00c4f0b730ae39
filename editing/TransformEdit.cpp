/*
 * Applies the rotation and position editors' values to the skeleton's frames, fills those editors
 * from a frame, and reads numbers typed with the user's decimal separator. An edit takes the
 * difference between the entered value and the current frame's component and adds it to the same
 * entry in every selected frame. It logs each old value first when a log is given. The matching
 * scopes name that entry and its channel.
 */
#include "editing/TransformEdit.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr long double kTwoPi = 2 * kPi;

// d := entered - current for the tagged component, then added to that component in each selected
// frame's list entry, passed through finish.
template <class List, class Finish>
void ApplyDifference(TSkeletonFrameList& frames, const std::vector<int>& selectedFrames,
                     int currentFrame, int boneId, int tag, const TAffineVector& entered,
                     List list, Finish finish, EntryLog* log) {
  if (currentFrame < 0 || currentFrame >= frames.Count() || boneId < 0) return;
  const auto& currentList = list(frames[currentFrame]);
  if (boneId >= static_cast<int>(currentList.size())) return;
  TAffineVector current = currentList[boneId];
  TAffineVector target = entered;
  const float* from = TaggedComponent(current, tag);
  const float* to = TaggedComponent(target, tag);
  if (from == nullptr) return;
  // Single minus single, as stored.
  const float difference = *to - *from;
  // Frames and Values grow in pairs, one old value for each frame that is changed, recorded before
  // the change.
  if (log) {
    log->Frames.reserve(log->Frames.size() + selectedFrames.size());
    log->Values.reserve(log->Values.size() + selectedFrames.size());
  }
  for (const int i : selectedFrames) {
    // Frames out of range, or too short for the bone, are skipped and not logged. The current
    // frame need not be among the selected ones.
    if (i < 0 || i >= frames.Count()) continue;
    auto& values = list(frames[i]);
    if (boneId >= static_cast<int>(values.size())) continue;
    if (log) {
      log->Frames.push_back(i);
      log->Values.push_back(values[boneId]);
    }
    float* component = TaggedComponent(values[boneId], tag);
    *component = finish(static_cast<long double>(*component) + difference);
  }
}

}  // namespace

float* TaggedComponent(TAffineVector& v, int tag) {
  // Tags 1 to 3 choose X, Y and Z. Any other tag gives null, and ApplyDifference then changes
  // nothing.
  switch (tag) {
    case 1:
      return &v.X;
    case 2:
      return &v.Y;
    case 3:
      return &v.Z;
    default:
      return nullptr;
  }
}

float WrapAngle(long double angle) {
  // At most one turn is taken off on each side: 7.0 becomes about 0.717 and -7.0 about -0.717,
  // while anything within plus or minus two pi stays as it is.
  if (angle > kTwoPi) angle -= kTwoPi;
  if (angle < -kTwoPi) angle += kTwoPi;
  return SaturatedSingle(angle);
}

void ApplyRotationEdit(TSkeletonFrameList& frames, const std::vector<int>& selectedFrames,
                       int currentFrame, int boneId, int tag, const TAffineVector& entered,
                       EntryLog* log) {
  ApplyDifference(
      frames, selectedFrames, currentFrame, boneId, tag, entered,
      [](TSkeletonFrame& frame) -> TAffineVectorList& { return frame.Rotation; }, WrapAngle, log);
}

EditScope RotationEditScope(int boneId) {
  // Rotations are logged for boneId, so the scope check lets that entry change in any frame the
  // edit touches.
  return EditScope::LoggedEntry(boneId, EditScope::Logged::Rotations);
}

EditScope PositionEditScope() { return EditScope::LoggedEntry(0, EditScope::Logged::Positions); }

void ApplyPositionEdit(TSkeletonFrameList& frames, const std::vector<int>& selectedFrames,
                       int currentFrame, int tag, const TAffineVector& entered, EntryLog* log) {
  ApplyDifference(
      frames, selectedFrames, currentFrame, 0, tag, entered,
      [](TSkeletonFrame& frame) -> TAffineVectorList& { return frame.Position; },
      [](long double value) { return SaturatedSingle(value); }, log);
}

EditorValues ShownEditorValues(const TSkeletonFrame& frame, int boneId, bool radians) {
  EditorValues values;
  if (!frame.Position.empty()) {
    const TAffineVector& root = frame.Position[0];
    values.Position = {root.X, root.Y, root.Z};
  }
  // The position always comes from bone 0 when the frame has one. The rotation stays at its
  // default unless boneId has an entry in both channels.
  if (boneId < 0 || boneId >= static_cast<int>(frame.Position.size()) ||
      boneId >= static_cast<int>(frame.Rotation.size()))
    return values;
  const auto shown = [radians](float angle) {
    return radians ? static_cast<double>(angle) : RadiansToDegrees(angle);
  };
  const TAffineVector& r = frame.Rotation[boneId];
  values.Rotation = {shown(r.X), shown(r.Y), shown(r.Z)};
  return values;
}

std::optional<double> ParseLocaleNumber(const std::string& text, char decimalSeparator) {
  std::string plain;
  plain.reserve(text.size());
  size_t i = 0;
  // A leading '+' is dropped because std::from_chars does not accept one. A leading '-' is kept.
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    if (text[0] == '-') plain += '-';
    i = 1;
  }
  bool digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      plain += c;
      digits = true;
    } else if (c == decimalSeparator) {
      plain += '.';
    } else if (c == 'e' || c == 'E' || c == '+' || c == '-') {
      plain += c;
    } else {
      return std::nullopt;  // another separator, a letter, a space
    }
  }
  if (!digits) return std::nullopt;
  double value = 0;
  const char* end = plain.data() + plain.size();
  const auto [stop, error] = std::from_chars(plain.data(), end, value);
  // The whole text must be consumed and the value must be finite. "1e999" is out of range, so
  // from_chars reports an error and the result is none.
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}
