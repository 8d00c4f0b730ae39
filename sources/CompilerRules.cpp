#include "sources/CompilerRules.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <utility>

#include "document/Skeleton.h"
#include "sources/FileNames.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool Has(const TAffineVectorList& list, int entry) {
  return entry >= 0 && static_cast<size_t>(entry) < list.size();
}

// Positions are worked on in double: differences and turns of floats near the float range's ends
// would overflow to infinities (and then to NaN) in float.
struct Exact {
  double X = 0, Y = 0, Z = 0;
};

Exact Widened(const TAffineVector& v) { return {v.X, v.Y, v.Z}; }

Exact Minus(const Exact& a, const Exact& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }

// A float as near value as floats go: beyond their range, their largest of value's sign (values
// worked out from finite floats are finite in double, but a float is what the document keeps).
float Narrowed(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<float>(std::clamp(value, double(-FLT_MAX), double(FLT_MAX)));
}

TAffineVector Narrowed(const Exact& v) { return {Narrowed(v.X), Narrowed(v.Y), Narrowed(v.Z)}; }

// The component of v on axis 0, 1 or 2.
double& Component(Exact& v, int axis) { return axis == 0 ? v.X : axis == 1 ? v.Y : v.Z; }
double Component(const Exact& v, int axis) { return axis == 0 ? v.X : axis == 1 ? v.Y : v.Z; }
float Component(const TAffineVector& v, int axis) {
  return axis == 0 ? v.X : axis == 1 ? v.Y : v.Z;
}

bool Extracted(MotionAxes extract, int axis) {
  return axis == 0 ? extract.X : axis == 1 ? extract.Y : extract.Z;
}

// Cosine and sine of a turn, exact at quarter turns (the compiler's usual 90 degrees).
std::pair<double, double> CosSin(double degrees) {
  const double quarters = degrees / 90;
  if (quarters == std::round(quarters)) {
    const int q = ((static_cast<int>(std::fmod(quarters, 4)) % 4) + 4) % 4;
    const double cs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    return {cs[q][0], cs[q][1]};
  }
  const double radians = degrees * kPi / 180;
  return {std::cos(radians), std::sin(radians)};
}

// v in the compiled model's axes: turned about Z by degrees (or back, by -degrees).
Exact Turned(const Exact& v, double degrees) {
  if (degrees == 0) return v;
  const auto [c, s] = CosSin(degrees);
  return {c * v.X - s * v.Y, s * v.X + c * v.Y, v.Z};
}

// The root's movement from first to last on the extracted axes of the compiled model (0 on the
// others).
Exact Motion(const TSkeletonFrame& first, const TSkeletonFrame& last, const std::vector<int>& roots,
             MotionAxes extract) {
  Exact motion;
  if (roots.empty() || !Has(first.Position, roots.front()) || !Has(last.Position, roots.front()))
    return motion;
  const int root = roots.front();
  const Exact delta =
      Turned(Minus(Widened(last.Position[root]), Widened(first.Position[root])), extract.Turn);
  for (int axis = 0; axis < 3; ++axis)
    if (Extracted(extract, axis)) Component(motion, axis) = Component(delta, axis);
  return motion;
}

// The angle in degrees of the rotation taking a to b. Worked out from the two matrices'
// relative rotation with atan2, which stays exact for the small angles a loop's tolerance is
// about (acos of the trace loses them).
double AngleBetweenDegrees(const TAffineVector& a, const TAffineVector& b) {
  if (a == b) return 0;
  const TMatrix ma = LocalMatrix({}, a);
  const TMatrix mb = LocalMatrix({}, b);
  double r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += double(ma.m[i][k]) * double(mb.m[j][k]);  // A * B^T
      r[i][j] = sum;
    }
  const double trace = r[0][0] + r[1][1] + r[2][2];
  const double x = r[2][1] - r[1][2], y = r[0][2] - r[2][0], z = r[1][0] - r[0][1];
  return std::atan2(std::sqrt(x * x + y * y + z * z), trace - 1) * 180 / kPi;
}

}  // namespace

MotionAxes ExtractedAxes(const QcSequence& sequence) {
  MotionAxes axes;
  for (const std::string& flag : sequence.Motion) {
    const std::string lower = LowerAscii(flag);
    if (lower == "lx") axes.X = true;
    if (lower == "ly") axes.Y = true;
    if (lower == "lz") axes.Z = true;
  }
  // A sequence's own "rotate" replaces the script's $rotate.
  axes.Turn = 90 + sequence.Rotate.value_or(sequence.ScriptRotate.value_or(0));
  return axes;
}

CompiledSequence CompiledOf(const QcSequence& sequence) {
  CompiledSequence compiled;
  compiled.Name = sequence.Name;
  compiled.Fps = sequence.Fps.value_or(kDefaultSequenceFps);
  compiled.Loop = sequence.Loop;
  compiled.Extract = ExtractedAxes(sequence);
  return compiled;
}

std::string DecimalText(double value, int decimals) {
  if (!std::isfinite(value)) return "out of range";
  if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;  // no "-0.00"
  char text[400];  // the largest double has 309 digits
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string FpsText(double fps) {
  if (!std::isfinite(fps)) return "out of range fps";  // scripts give finite speeds only
  char text[40];
  std::snprintf(text, sizeof text, "%g fps", fps);
  return text;
}

std::string SequenceStatusText(const QcSequence& sequence) {
  std::string text =
      sequence.Name + "  " + FpsText(sequence.Fps.value_or(kDefaultSequenceFps));
  if (sequence.Loop) text += "  loop";
  for (const std::string& flag : sequence.Motion) text += "  " + flag;
  return text;
}

std::vector<int> RootEntries(const TSkeleton& skeleton) {
  std::vector<int> roots;
  for (int i = 0; i < skeleton.RootBones.Count(); ++i)
    roots.push_back(skeleton.RootBones[i].BoneId);
  return roots;
}

TAffineVector LinearMotion(const TSkeletonFrame& first, const TSkeletonFrame& last,
                           const std::vector<int>& roots, MotionAxes extract) {
  return Narrowed(Motion(first, last, roots, extract));
}

void MatchLoopEnd(TSkeletonFrame& last, const TSkeletonFrame& first, MotionAxes extract) {
  const size_t rotations = std::min(last.Rotation.size(), first.Rotation.size());
  for (size_t i = 0; i < rotations; ++i) last.Rotation[i] = first.Rotation[i];
  const size_t positions = std::min(last.Position.size(), first.Position.size());
  for (size_t i = 0; i < positions; ++i) {
    if (!extract.Any()) {
      last.Position[i] = first.Position[i];
      continue;
    }
    Exact kept = Turned(Widened(last.Position[i]), extract.Turn);
    const Exact start = Turned(Widened(first.Position[i]), extract.Turn);
    for (int axis = 0; axis < 3; ++axis)
      if (!Extracted(extract, axis)) Component(kept, axis) = Component(start, axis);
    last.Position[i] = Narrowed(Turned(kept, -extract.Turn));
  }
  last.FlushLocalMatrices();
}

void ShowAsCompiled(TSkeletonFrame& pose, int k, const TSkeletonFrameList& frames, int first,
                    int last, const CompiledSequence& sequence, const std::vector<int>& roots) {
  if (first < 0 || last >= frames.Count() || first >= last || k < first || k > last) return;
  if (sequence.Loop && k == last) MatchLoopEnd(pose, frames[first], sequence.Extract);
  if (sequence.Extract.Any()) {
    // Loop matching keeps the extracted axes, so the movement is the same measured either way.
    const Exact back = Turned(Motion(frames[first], frames[last], roots, sequence.Extract),
                              -sequence.Extract.Turn);
    const double fraction = double(k - first) / double(last - first);
    const Exact step = {back.X * fraction, back.Y * fraction, back.Z * fraction};
    for (const int root : roots)
      if (Has(pose.Position, root))
        pose.Position[root] = Narrowed(Minus(Widened(pose.Position[root]), step));
  }
  pose.FlushLocalMatrices();
}

bool LoopGap::Jumps() const {
  return Position > kLoopPositionTolerance || Degrees > kLoopRotationToleranceDegrees;
}

LoopGap MeasureLoopGap(const TSkeletonFrame& first, const TSkeletonFrame& last,
                       MotionAxes extract) {
  LoopGap gap;
  const size_t positions = std::min(last.Position.size(), first.Position.size());
  for (size_t i = 0; i < positions; ++i) {
    const Exact end = Turned(Widened(last.Position[i]), extract.Turn);
    const Exact start = Turned(Widened(first.Position[i]), extract.Turn);
    for (int axis = 0; axis < 3; ++axis) {
      if (Extracted(extract, axis)) continue;
      const double difference = std::fabs(Component(end, axis) - Component(start, axis));
      if (difference > gap.Position) {
        gap.Position = difference;
        gap.PositionJoint = static_cast<int>(i);
      }
    }
  }
  const size_t rotations = std::min(last.Rotation.size(), first.Rotation.size());
  for (size_t i = 0; i < rotations; ++i) {
    const double degrees = AngleBetweenDegrees(first.Rotation[i], last.Rotation[i]);
    if (degrees > gap.Degrees) {
      gap.Degrees = degrees;
      gap.RotationJoint = static_cast<int>(i);
    }
  }
  return gap;
}

std::string MotionText(const TAffineVector& motion, MotionAxes extract) {
  std::string text;
  const char* const names[] = {"X", "Y", "Z"};
  for (int axis = 0; axis < 3; ++axis) {
    if (!Extracted(extract, axis)) continue;
    const std::string amount = DecimalText(Component(motion, axis), 2);
    text += text.empty() ? "moves " + amount + " units in " + names[axis]
                         : ", " + amount + " in " + names[axis];
  }
  return text;
}
