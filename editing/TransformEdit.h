#pragma once

#include <array>
#include <concepts>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "document/Geometry.h"
#include "document/Skeleton.h"
#include "editing/DocumentPatch.h"

// The one component of v an editor's tag names: 1 is x, 2 is y, 3 is z; any other tag names
// none (nullptr).
float* TaggedComponent(TAffineVector& v, int tag);

// An angle brought back into range with one correction each way: above 2π it loses 2π, then
// below -2π it gains 2π (2π in extended precision). A sum beyond 4π keeps the excess.
float WrapAngle(long double angle);

// Degrees to radians: multiplied by π/180 in extended precision and rounded once to Result,
// single precision for a rotation to store, double for an editor to show.
template <std::floating_point Result = float>
Result DegreesToRadians(long double degrees) {
  return static_cast<Result>(degrees * (std::numbers::pi_v<long double> / 180));
}
// Radians to degrees: multiplied by 180/π in extended precision and rounded once to Result.
template <std::floating_point Result = double>
Result RadiansToDegrees(long double radians) {
  return static_cast<Result>(radians * (180 / std::numbers::pi_v<long double>));
}

// Sets component tag of bone boneId's rotation to the entered rotation's in the current frame and
// moves it by the same difference in every selected frame, wrapping the result. The difference
// is taken against the current frame even when that frame is not selected; the other two
// components are written back unchanged. Frames and bone ids out of range are skipped; a tag
// that names no component changes nothing. With a log, each changed frame and its rotation from
// before are appended to it.
void ApplyRotationEdit(TSkeletonFrameList& frames, const std::vector<int>& selectedFrames,
                       int currentFrame, int boneId, int tag, const TAffineVector& entered,
                       EntryLog* log = nullptr);

// What a rotation editor's change may alter: bone boneId's rotation in the frames it logs.
EditScope RotationEditScope(int boneId);

// As ApplyRotationEdit for the position of bone 0, without wrapping.
void ApplyPositionEdit(TSkeletonFrameList& frames, const std::vector<int>& selectedFrames,
                       int currentFrame, int tag, const TAffineVector& entered,
                       EntryLog* log = nullptr);

// What a "Pos. 0" editor's change may alter: bone 0's position in the frames it logs.
EditScope PositionEditScope();

// The values the transform editors show for joint boneId of frame: bone 0's position for the
// "Pos. 0" editors (none when the frame has no entries) and the joint's rotation for the rotation
// editors, in degrees or, with radians, in radians (none when the frame lacks the joint).
struct EditorValues {
  std::optional<std::array<double, 3>> Position;
  std::optional<std::array<double, 3>> Rotation;
};
EditorValues ShownEditorValues(const TSkeletonFrame& frame, int boneId, bool radians);

// A number as the user typed it, with the user's decimal separator: optional sign, digits,
// optional fraction, optional exponent. Empty text, a lone sign, other separators, infinities
// and NaN are no number.
std::optional<double> ParseLocaleNumber(const std::string& text, char decimalSeparator);
