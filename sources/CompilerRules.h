#pragma once

#include <string>
#include <vector>

#include "document/Geometry.h"
#include "sources/QcReader.h"

class TSkeleton;
class TSkeletonFrame;
class TSkeletonFrameList;

// What the model compiler does to a sequence's frames, applied without compiling: its speed, the
// loop's last frame, and the root's straight-line movement taken out (LX, LY, LZ).

// The compiler's speed when a sequence names none.
inline constexpr double kDefaultSequenceFps = 30;

// A loop "jumps" when its last frame differs from its first by more than this on any joint: a
// position component (on an axis not extracted) by more than kLoopPositionTolerance units, or a
// rotation by more than kLoopRotationToleranceDegrees (the angle between the two rotations, so
// Euler triples naming the same rotation do not differ).
inline constexpr double kLoopPositionTolerance = 0.01;
inline constexpr double kLoopRotationToleranceDegrees = 0.1;

// The axes a sequence's motion flags take the root's movement out of: LX, LY, LZ (in any case).
// They are the compiled model's axes: the compiler turns every animation about Z first, by 90
// degrees plus the sequence's "rotate", else the script's "$rotate" (so a walk along the file's -Y
// moves along X), and Turn
// says by how much. Loop matching and motion work on positions turned into those axes.
struct MotionAxes {
  bool X = false, Y = false, Z = false;
  double Turn = 0;  // degrees about Z from the file's axes to the compiled model's
  bool Any() const { return X || Y || Z; }
  friend bool operator==(const MotionAxes&, const MotionAxes&) = default;
};

// A sequence's options as the compiler applies them.
struct CompiledSequence {
  std::string Name;
  double Fps = kDefaultSequenceFps;
  bool Loop = false;
  MotionAxes Extract;
};
MotionAxes ExtractedAxes(const QcSequence& sequence);
CompiledSequence CompiledOf(const QcSequence& sequence);

// value with decimals places ("48.00", never "-0.00"); "out of range" for a value that is not
// finite, so no report ever prints "nan" or "inf".
std::string DecimalText(double value, int decimals);

// A sequence's speed as the editor writes it: "30 fps", "12.5 fps" ("out of range fps" for a
// speed that is not finite).
std::string FpsText(double fps);

// The status bar's text for a sequence: "NAME  30 fps  loop  LX" (two blanks between the parts;
// "loop" only for a loop, the motion flags as written in the script, in order).
std::string SequenceStatusText(const QcSequence& sequence);

// The joints the root's movement is measured on and taken from: every joint without a parent,
// as entry indices (bone ids), in node order. The movement is measured on the first of them.
std::vector<int> RootEntries(const TSkeleton& skeleton);

// The root's straight-line movement from first to last, in the compiled model's axes: the first
// root entry's position in last minus in first, turned by extract.Turn, on the extracted axes
// only (0 on the others). Worked out in double and always finite: a movement beyond the float
// range is the largest float of its sign.
TAffineVector LinearMotion(const TSkeletonFrame& first, const TSkeletonFrame& last,
                           const std::vector<int>& roots, MotionAxes extract);

// The loop's last frame as the compiler writes it: every joint's rotation is first's, and every
// joint's position is first's on the compiled model's axes not extracted (extracted axes keep
// last's values), kept finite as LinearMotion is.
// Entries only one of the frames has are left as they are.
void MatchLoopEnd(TSkeletonFrame& last, const TSkeletonFrame& first, MotionAxes extract);

// The pose of frame k of a sequence whose frames are frames[first..last], as the compiler makes
// it: for a loop, the last frame matched to the first (MatchLoopEnd); with extracted axes, every
// root entry moved back by LinearMotion * (k - first) / (last - first), turned back into the
// file's axes. pose holds frame k's values on entry and the compiled ones on return, in the
// file's axes as the editor shows them. A range of one frame, or k outside it, leaves pose alone.
void ShowAsCompiled(TSkeletonFrame& pose, int k, const TSkeletonFrameList& frames, int first,
                    int last, const CompiledSequence& sequence, const std::vector<int>& roots);

// How far a loop's last frame is from its first, over every joint, as MatchLoopEnd would
// change it: the largest position component difference on the compiled model's axes not
// extracted (in double, so always finite), and the largest angle between rotations in degrees,
// with the bone ids where they were found (-1: none).
struct LoopGap {
  double Position = 0;
  int PositionJoint = -1;
  double Degrees = 0;
  int RotationJoint = -1;
  // Beyond the tolerances above.
  bool Jumps() const;
};
LoopGap MeasureLoopGap(const TSkeletonFrame& first, const TSkeletonFrame& last,
                       MotionAxes extract);

// "moves 47.99 units in X", or for several axes "moves 47.99 units in X, 2.50 in Y" (two
// decimals, extracted axes only, in X Y Z order); empty when no axis is extracted.
std::string MotionText(const TAffineVector& motion, MotionAxes extract);
