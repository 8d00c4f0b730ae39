#include "tools/ExampleModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

#include "document/Geometry.h"
#include "document/SmdWriter.h"

namespace rigmora_examples {
namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- vectors --------------------------------------------------------------------------------

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
Vec3 Unit(Vec3 a) { return a * (1.0 / Length(a)); }

TAffineVector ToAffine(Vec3 v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
Vec3 FromAffine(const TAffineVector& v) { return {v.X, v.Y, v.Z}; }
Vec3 Translation(const TMatrix& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

// v turned by pitch about +y as a row vector times RotationY(pitch): a positive pitch lowers
// whatever lies ahead (+x), so on a foot it lifts the heel.
Vec3 Pitched(Vec3 v, double pitch) {
  const double c = std::cos(pitch), s = std::sin(pitch);
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

double Lerp(double a, double b, double t) { return a + (b - a) * t; }
double Smooth(double t) { return t * t * (3 - 2 * t); }

// ---- skeleton -------------------------------------------------------------------------------

enum Bone : int {
  kPelvis,
  kSpine,
  kSpine1,
  kSpine2,
  kNeck,
  kHead,
  kLClavicle,
  kLUpperArm,
  kLForearm,
  kLHand,
  kRClavicle,
  kRUpperArm,
  kRForearm,
  kRHand,
  kLThigh,
  kLCalf,
  kLFoot,
  kLToe,
  kRThigh,
  kRCalf,
  kRFoot,
  kRToe,
  kBoneCount
};

struct BoneDef {
  const char* name;
  int parent;
  Vec3 offset;  // bind-pose position in the parent's space
};

// Every bind rotation is zero, so each bone's axes are the model's: x forward, y left, z up.
// The arms hang slightly away from the body so that they clear the hips.
const std::array<BoneDef, kBoneCount> kBones = {{
    {"Bip01 Pelvis", -1, {0, 0, 38}},
    {"Bip01 Spine", kPelvis, {0, 0, 4}},
    {"Bip01 Spine1", kSpine, {0, 0, 6}},
    {"Bip01 Spine2", kSpine1, {0, 0, 6}},
    {"Bip01 Neck", kSpine2, {0, 0, 6.5}},
    {"Bip01 Head", kNeck, {0, 0, 2.5}},
    {"Bip01 L Clavicle", kSpine2, {0, 1.5, 4.5}},
    {"Bip01 L UpperArm", kLClavicle, {0, 6.5, 0}},
    {"Bip01 L Forearm", kLUpperArm, {0, 1.2, -11.9}},
    {"Bip01 L Hand", kLForearm, {0, 0.8, -10.9}},
    {"Bip01 R Clavicle", kSpine2, {0, -1.5, 4.5}},
    {"Bip01 R UpperArm", kRClavicle, {0, -6.5, 0}},
    {"Bip01 R Forearm", kRUpperArm, {0, -1.2, -11.9}},
    {"Bip01 R Hand", kRForearm, {0, -0.8, -10.9}},
    {"Bip01 L Thigh", kPelvis, {0, 4, -2}},
    {"Bip01 L Calf", kLThigh, {0, 0, -16.5}},
    {"Bip01 L Foot", kLCalf, {0, 0, -16}},
    {"Bip01 L Toe0", kLFoot, {5, 0, -2.5}},
    {"Bip01 R Thigh", kPelvis, {0, -4, -2}},
    {"Bip01 R Calf", kRThigh, {0, 0, -16.5}},
    {"Bip01 R Foot", kRCalf, {0, 0, -16}},
    {"Bip01 R Toe0", kRFoot, {5, 0, -2.5}},
}};

// Local positions and Euler rotations (radians) of every bone, as one SMD skeleton frame.
struct Pose {
  std::array<TAffineVector, kBoneCount> position;
  std::array<TAffineVector, kBoneCount> rotation;
};

Pose BindPose() {
  Pose pose;
  for (int b = 0; b < kBoneCount; ++b) pose.position[b] = ToAffine(kBones[b].offset);
  return pose;
}

// Model-space matrices as the reader builds them: local * parent's global.
std::array<TMatrix, kBoneCount> Globals(const Pose& pose) {
  std::array<TMatrix, kBoneCount> globals;
  for (int b = 0; b < kBoneCount; ++b) {
    const TMatrix local = LocalMatrix(pose.position[b], pose.rotation[b]);
    globals[b] = kBones[b].parent < 0 ? local : local * globals[kBones[b].parent];
  }
  return globals;
}

// The rotation (row-vector convention) that turns unit vector from onto unit vector to.
TMatrix RotationOnto(Vec3 from, Vec3 to) {
  const Vec3 v = Cross(from, to);
  const double k = 1.0 / (1.0 + Dot(from, to));
  // Column-vector Rodrigues matrix I + [v]x + [v]x^2 / (1 + cos), stored transposed.
  const double r[3][3] = {
      {1 - k * (v.y * v.y + v.z * v.z), -v.z + k * v.x * v.y, v.y + k * v.x * v.z},
      {v.z + k * v.x * v.y, 1 - k * (v.x * v.x + v.z * v.z), -v.x + k * v.y * v.z},
      {-v.y + k * v.x * v.z, v.x + k * v.y * v.z, 1 - k * (v.x * v.x + v.y * v.y)}};
  TMatrix m = TMatrix::Identity();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.m[i][j] = static_cast<float>(r[j][i]);
  return m;
}

// Gives bone the model-space orientation rotation under a parent whose global matrix is given.
void SetGlobalRotation(Pose& pose, int bone, const TMatrix& rotation, const TMatrix& parent) {
  const TMatrix local = rotation * AffineInverse(WithoutTranslation(parent));
  pose.rotation[bone] = EulerFromMatrix(local);
}

// ---- legs -----------------------------------------------------------------------------------

struct Leg {
  int thigh, calf, foot, toe;
  double side;  // +1 left (+y), -1 right
};
constexpr Leg kLeftLeg{kLThigh, kLCalf, kLFoot, kLToe, 1};
constexpr Leg kRightLeg{kRThigh, kRCalf, kRFoot, kRToe, -1};

// Where a foot is: its ankle in model space, its pitch, and the toe's own pitch in model space.
struct FootPlacement {
  Vec3 ankle;
  double pitch = 0;
  double toePitch = 0;
};

// The bind ankle height and the points a foot rolls over, seen from the ankle.
constexpr double kAnkleHeight = 3.5;
const Vec3 kHeelEdge{-2, 0, -kAnkleHeight};  // back edge of the sole
const Vec3 kToeJoint{5, 0, -2.5};

// Turns thigh, calf, foot and toe so the ankle reaches foot.ankle with the knee bending
// forwards; an ankle out of reach is approached along the same line.
void SolveLeg(Pose& pose, const Leg& leg, const FootPlacement& foot) {
  std::array<TMatrix, kBoneCount> globals = Globals(pose);
  const Vec3 hip = Translation(globals[leg.thigh]);
  const double upper = Length(FromAffine(pose.position[leg.calf]));
  const double lower = Length(FromAffine(pose.position[leg.foot]));
  const Vec3 toAnkle = foot.ankle - hip;
  const double reach =
      std::clamp(Length(toAnkle), std::fabs(upper - lower) + 1e-3, (upper + lower) * 0.9999);
  const Vec3 along = Unit(toAnkle);
  const Vec3 forward = Unit(Vec3{1, 0, 0} - along * along.x);
  const double cosHip = (upper * upper + reach * reach - lower * lower) / (2 * upper * reach);
  const Vec3 knee = hip + (along * cosHip + forward * std::sqrt(1 - cosHip * cosHip)) * upper;
  const Vec3 ankle = hip + along * reach;
  const Vec3 down{0, 0, -1};  // where thigh and calf point in the bind pose

  SetGlobalRotation(pose, leg.thigh, RotationOnto(down, Unit(knee - hip)), globals[kPelvis]);
  globals = Globals(pose);
  SetGlobalRotation(pose, leg.calf, RotationOnto(down, Unit(ankle - knee)), globals[leg.thigh]);
  globals = Globals(pose);
  SetGlobalRotation(pose, leg.foot, RotationY(static_cast<float>(foot.pitch)), globals[leg.calf]);
  globals = Globals(pose);
  SetGlobalRotation(pose, leg.toe, RotationY(static_cast<float>(foot.toePitch)), globals[leg.foot]);
}

// ---- walk cycle -----------------------------------------------------------------------------

constexpr int kWalkFrames = 30;
constexpr double kStride = 40;  // forward distance of one cycle (two steps)
// Phases of one foot's cycle: heel strike at 0, flat from kFootFlat, heel off from kHeelOff,
// toe off at kToeOff, then the swing.
constexpr double kFootFlat = 0.1, kHeelOff = 0.38, kToeOff = 0.6;
constexpr double kStrikePitch = -0.25, kToeOffPitch = 0.5, kSwingLift = 2.5;
// The phase at which the hip is straight above the flat foot.
constexpr double kMidStance = 0.24;

FootPlacement HeelStrike(double plantX, double y, double pitch) {
  const Vec3 heel{plantX + kHeelEdge.x, y, 0};
  return {heel + Pitched(Vec3{} - kHeelEdge, pitch), pitch, pitch};
}

FootPlacement ToeOff(double plantX, double y, double pitch) {
  const Vec3 toe{plantX + kToeJoint.x, y, kAnkleHeight + kToeJoint.z};
  return {toe + Pitched(Vec3{} - kToeJoint, pitch), pitch, 0};
}

// One foot at phase s of its own cycle, planted at plantX for this step.
FootPlacement WalkFoot(double s, double plantX, double y) {
  if (s < kFootFlat) return HeelStrike(plantX, y, kStrikePitch * (1 - Smooth(s / kFootFlat)));
  if (s < kHeelOff) return {{plantX, y, kAnkleHeight}, 0, 0};
  if (s < kToeOff)
    return ToeOff(plantX, y, kToeOffPitch * Smooth((s - kHeelOff) / (kToeOff - kHeelOff)));
  const double q = (s - kToeOff) / (1 - kToeOff);
  const FootPlacement from = ToeOff(plantX, y, kToeOffPitch);
  const FootPlacement to = HeelStrike(plantX + kStride, y, kStrikePitch);
  const double t = Smooth(q);
  FootPlacement foot;
  foot.ankle = {Lerp(from.ankle.x, to.ankle.x, t), y,
                Lerp(from.ankle.z, to.ankle.z, q) + kSwingLift * std::sin(kPi * q)};
  foot.pitch = Lerp(from.pitch, to.pitch, t);
  foot.toePitch = Lerp(from.toePitch, to.toePitch, t);
  return foot;
}

void SetRotation(Pose& pose, int bone, double rx, double ry, double rz) {
  pose.rotation[bone] = ToAffine({rx, ry, rz});
}

Pose WalkPose(int frame) {
  const double p = static_cast<double>(frame) / kWalkFrames;
  const double swing = std::cos(2 * kPi * p);  // +1 when the left leg is ahead
  const double roll = 0.045 * std::sin(2 * kPi * p);
  Pose pose = BindPose();
  // Lowest just after each heel strike, highest over the flat foot.
  const double height = 37.3 - 1.1 * (1 + std::cos(4 * kPi * (p - 0.05))) / 2;
  pose.position[kPelvis] = ToAffine({kStride * p, 0.5 * std::sin(2 * kPi * (p - 0.05)), height});
  SetRotation(pose, kPelvis, roll, 0.05, -0.09 * swing);
  // The chest turns against the hips and the head keeps looking ahead.
  SetRotation(pose, kSpine, -0.5 * roll, 0, 0.035 * swing);
  SetRotation(pose, kSpine1, -0.4 * roll, 0, 0.045 * swing);
  SetRotation(pose, kSpine2, 0, -0.02, 0.05 * swing);
  SetRotation(pose, kNeck, -0.1 * roll, 0, -0.02 * swing);
  SetRotation(pose, kHead, 0, -0.03, -0.02 * swing);
  // Each arm swings against the leg of its side; the elbow bends more in front.
  SetRotation(pose, kLUpperArm, 0, 0.32 * swing, 0);
  SetRotation(pose, kRUpperArm, 0, -0.32 * swing, 0);
  SetRotation(pose, kLForearm, 0, -0.25 + 0.15 * swing, 0);
  SetRotation(pose, kRForearm, 0, -0.25 - 0.15 * swing, 0);
  SetRotation(pose, kLHand, 0, -0.1, 0);
  SetRotation(pose, kRHand, 0, -0.1, 0);

  const double left = p, right = std::fmod(p + 0.5, 1.0);
  SolveLeg(pose, kLeftLeg, WalkFoot(left, kStride * (p - left + kMidStance), 4));
  SolveLeg(pose, kRightLeg, WalkFoot(right, kStride * (p - right + kMidStance), -4));
  return pose;
}

// ---- idle -----------------------------------------------------------------------------------

constexpr int kIdleFrames = 20;

Pose IdlePose(int frame) {
  const double phase = 2 * kPi * frame / kIdleFrames;
  const double breath = std::sin(phase);
  const double roll = 0.03 * std::sin(phase + 0.8);
  Pose pose = BindPose();
  pose.position[kPelvis] = ToAffine({0, 0, 37.6});  // knees a little soft, in place
  SetRotation(pose, kPelvis, roll, 0, 0.02 * std::sin(phase + 0.8));
  SetRotation(pose, kSpine, -0.6 * roll, 0, 0);
  SetRotation(pose, kSpine1, -0.3 * roll, 0.01 * breath, 0);
  SetRotation(pose, kSpine2, 0, -0.02 * breath, 0);
  SetRotation(pose, kNeck, 0, 0.01 * breath, 0);
  SetRotation(pose, kHead, -0.1 * roll, 0, 0.06 * std::sin(phase + 1.5));
  // Shoulders rise with each breath.
  SetRotation(pose, kLClavicle, 0.02 * (1 + breath), 0, 0);
  SetRotation(pose, kRClavicle, -0.02 * (1 + breath), 0, 0);
  SetRotation(pose, kLUpperArm, 0.03, 0.03 * std::sin(phase + 0.4), 0);
  SetRotation(pose, kRUpperArm, -0.03, 0.03 * std::sin(phase + 0.4), 0);
  SetRotation(pose, kLForearm, 0, -0.12, 0);
  SetRotation(pose, kRForearm, 0, -0.12, 0);
  // The feet stay where the bind pose puts them.
  for (const Leg& leg : {kLeftLeg, kRightLeg})
    SolveLeg(pose, leg, {{0, 4 * leg.side, kAnkleHeight}, 0, 0});
  return pose;
}

// ---- mesh -----------------------------------------------------------------------------------

enum Material { kClothes, kSkin };
const char* const kMaterialNames[] = {"clothes.bmp", "skin.bmp"};

struct Corner {
  Vec3 p, n;
  double u = 0, v = 0;
};

struct Triangle {
  int bone;
  Material material;
  std::array<Corner, 3> corners;
};

// A texture area, in texture coordinates with v = 0 at the bottom of the image.
struct UvRect {
  double u0, v0, u1, v1;
};

// One cross-section of a tube: s is the fraction along it, ra the radius towards the front
// and rb the radius sideways.
struct Ring {
  double s, ra, rb;
};

// A closed tube from bottom to top, skinned to bone: smooth sides wrapped once around side
// (u from the back, past the right side, the front at the middle, then the left side; v up the
// tube) and flat end caps mapped onto their own areas.
void AddTube(std::vector<Triangle>& mesh, int bone, Material material, Vec3 bottom, Vec3 top,
             const std::vector<Ring>& rings, int sides, UvRect side, UvRect bottomCap,
             UvRect topCap) {
  const double length = Length(top - bottom);
  const Vec3 c = Unit(top - bottom);
  const Vec3 a = Unit(Vec3{1, 0, 0} - c * c.x);
  const Vec3 b = Cross(c, a);
  const int count = static_cast<int>(rings.size());
  const auto angle = [&](int k) { return kPi + 2 * kPi * k / sides; };
  const auto point = [&](int j, int k) {
    const Ring& r = rings[j];
    return bottom + c * (r.s * length) + a * (r.ra * std::cos(angle(k))) +
           b * (r.rb * std::sin(angle(k)));
  };
  const auto sideCorner = [&](int j, int k) {
    const int before = std::max(j - 1, 0), after = std::min(j + 1, count - 1);
    const double span = (rings[after].s - rings[before].s) * length;
    const double dra = (rings[after].ra - rings[before].ra) / span;
    const double drb = (rings[after].rb - rings[before].rb) / span;
    const double cs = std::cos(angle(k)), sn = std::sin(angle(k));
    const Vec3 around = a * (-rings[j].ra * sn) + b * (rings[j].rb * cs);
    const Vec3 up = c + a * (dra * cs) + b * (drb * sn);
    return Corner{point(j, k), Unit(Cross(around, up)),
                  Lerp(side.u0, side.u1, static_cast<double>(k) / sides),
                  Lerp(side.v0, side.v1, rings[j].s)};
  };
  for (int j = 0; j + 1 < count; ++j) {
    for (int k = 0; k < sides; ++k) {
      const Corner q[4] = {sideCorner(j, k), sideCorner(j, k + 1), sideCorner(j + 1, k + 1),
                           sideCorner(j + 1, k)};
      mesh.push_back({bone, material, {q[0], q[1], q[2]}});
      mesh.push_back({bone, material, {q[0], q[2], q[3]}});
    }
  }
  const auto cap = [&](int j, Vec3 normal, UvRect area, bool reversed) {
    const auto capCorner = [&](int k) {
      return Corner{point(j, k), normal, Lerp(area.u0, area.u1, 0.5 + 0.5 * std::cos(angle(k))),
                    Lerp(area.v0, area.v1, 0.5 + 0.5 * std::sin(angle(k)))};
    };
    for (int k = 1; k + 1 < sides; ++k) {
      if (reversed) {
        mesh.push_back({bone, material, {capCorner(0), capCorner(k + 1), capCorner(k)}});
      } else {
        mesh.push_back({bone, material, {capCorner(0), capCorner(k), capCorner(k + 1)}});
      }
    }
  };
  cap(0, c * -1, bottomCap, true);
  cap(count - 1, c, topCap, false);
}

// A flat-shaded block: the convex outline (x, z) swept from y0 to y1. Upward faces are mapped
// onto topArea; the others onto area, with v rising from z = 0 to z = height.
void AddPrism(std::vector<Triangle>& mesh, int bone, Material material,
              const std::vector<std::array<double, 2>>& outline, double y0, double y1,
              double height, UvRect area, UvRect topArea) {
  double xMin = outline[0][0], xMax = xMin;
  Vec3 centre{0, (y0 + y1) / 2, 0};
  for (const auto& [x, z] : outline) {
    xMin = std::min(xMin, x);
    xMax = std::max(xMax, x);
    centre = centre + Vec3{x, 0, z} * (1.0 / outline.size());
  }
  const auto face = [&](std::vector<Vec3> points) {
    Vec3 normal = Unit(Cross(points[1] - points[0], points[2] - points[0]));
    Vec3 middle;
    for (const Vec3& p : points) middle = middle + p * (1.0 / points.size());
    if (Dot(normal, middle - centre) < 0) {
      std::reverse(points.begin(), points.end());
      normal = normal * -1;
    }
    const auto corner = [&](Vec3 p) {
      const double fx = (p.x - xMin) / (xMax - xMin), fy = (p.y - y0) / (y1 - y0);
      const double fz = p.z / height;
      Corner out{p, normal};
      if (std::fabs(normal.z) > 0.7) {
        out.u = Lerp(topArea.u0, topArea.u1, fy);
        out.v = Lerp(topArea.v0, topArea.v1, fx);
      } else {
        out.u = Lerp(area.u0, area.u1, std::fabs(normal.y) > 0.7 ? fx : fy);
        out.v = Lerp(area.v0, area.v1, fz);
      }
      return out;
    };
    for (size_t k = 1; k + 1 < points.size(); ++k)
      mesh.push_back(
          {bone, material, {corner(points[0]), corner(points[k]), corner(points[k + 1])}});
  };
  const size_t n = outline.size();
  for (size_t i = 0; i < n; ++i) {
    const auto& p = outline[i];
    const auto& q = outline[(i + 1) % n];
    face({{p[0], y0, p[1]}, {q[0], y0, q[1]}, {q[0], y1, q[1]}, {p[0], y1, p[1]}});
  }
  for (const double y : {y0, y1}) {
    std::vector<Vec3> points;
    for (const auto& [x, z] : outline) points.push_back({x, y, z});
    face(points);
  }
}

// Texture areas, inset half a texel or so from the borders between them.
constexpr UvRect kShirt{0.004, 0.504, 0.746, 0.996};
constexpr UvRect kSleeve{0.754, 0.504, 0.996, 0.996};
constexpr UvRect kTrousers{0.004, 0.004, 0.746, 0.496};
constexpr UvRect kShoe{0.754, 0.004, 0.996, 0.496};
constexpr UvRect kShoeTop{0.76, 0.14, 0.99, 0.49};
constexpr UvRect kFace{0.0, 0.25, 1.0, 0.996};
constexpr UvRect kBareSkin{0.0, 0.02, 1.0, 0.2};
constexpr UvRect kHairPatch{0.04, 0.9, 0.2, 0.98};
constexpr UvRect kShirtPatch{0.1, 0.52, 0.3, 0.6};
constexpr UvRect kTrouserPatch{0.1, 0.26, 0.3, 0.32};

// The part of area from fraction v0 to v1 of its height.
UvRect Band(UvRect area, double v0, double v1) {
  return {area.u0, Lerp(area.v0, area.v1, v0), area.u1, Lerp(area.v0, area.v1, v1)};
}

Vec3 BindPosition(int bone) { return Translation(Globals(BindPose())[bone]); }

std::vector<Triangle> HumanoidMesh() {
  std::vector<Triangle> mesh;
  constexpr int kSides = 8;
  // The shirt runs from the belt (z = 41.5) to the collar (z = 60.5).
  const auto shirt = [](double z0, double z1) {
    return Band(kShirt, (z0 - 41.5) / 19, (z1 - 41.5) / 19);
  };
  AddTube(mesh, kPelvis, kClothes, {0, 0, 32.5}, {0, 0, 41.5},
          {{0, 3.8, 6.6}, {0.45, 4.3, 7.4}, {1, 3.7, 6.1}}, kSides, Band(kTrousers, 0.72, 1),
          kTrouserPatch, kShirtPatch);
  AddTube(mesh, kSpine, kClothes, {0, 0, 41.5}, {0, 0, 47}, {{0, 3.7, 6.1}, {1, 3.5, 5.6}}, kSides,
          shirt(41.5, 47), kShirtPatch, kShirtPatch);
  AddTube(mesh, kSpine1, kClothes, {0, 0, 47}, {0, 0, 53}, {{0, 3.5, 5.6}, {1, 3.9, 6.0}}, kSides,
          shirt(47, 53), kShirtPatch, kShirtPatch);
  AddTube(mesh, kSpine2, kClothes, {0, 0, 53}, {0, 0, 60.5},
          {{0, 3.9, 6.0}, {0.55, 4.1, 7.0}, {1, 3.2, 5.2}}, kSides, shirt(53, 60.5), kShirtPatch,
          kShirtPatch);
  AddTube(mesh, kNeck, kSkin, {0, 0, 59.5}, {0, 0, 63.5}, {{0, 1.6, 1.5}, {1, 1.5, 1.4}}, kSides,
          kBareSkin, kBareSkin, kBareSkin);
  AddTube(mesh, kHead, kSkin, {0.3, 0, 62.5}, {0.3, 0, 72},
          {{0, 2.3, 2.1},
           {0.14, 3.2, 2.9},
           {0.37, 3.8, 3.2},
           {0.63, 3.9, 3.3},
           {0.85, 3.4, 2.9},
           {1, 2.0, 1.8}},
          10, kFace, kBareSkin, kHairPatch);

  for (const double side : {1.0, -1.0}) {
    const bool left = side > 0;
    const Vec3 shoulder = BindPosition(left ? kLUpperArm : kRUpperArm);
    const Vec3 elbow = BindPosition(left ? kLForearm : kRForearm);
    const Vec3 wrist = BindPosition(left ? kLHand : kRHand);
    const Vec3 upperDir = Unit(shoulder - elbow), lowerDir = Unit(elbow - wrist);
    AddTube(mesh, left ? kLUpperArm : kRUpperArm, kClothes, elbow, shoulder + upperDir * 2.2,
            {{0, 1.55, 1.5}, {0.45, 1.9, 1.8}, {0.82, 2.0, 2.0}, {1, 1.2, 1.2}}, kSides,
            Band(kSleeve, 0.5, 1), kShirtPatch, kShirtPatch);
    AddTube(mesh, left ? kLForearm : kRForearm, kClothes, wrist, elbow + lowerDir * 0.6,
            {{0, 1.1, 1.0}, {0.6, 1.55, 1.45}, {1, 1.5, 1.45}}, kSides, Band(kSleeve, 0, 0.5),
            kShirtPatch, kShirtPatch);
    AddTube(mesh, left ? kLHand : kRHand, kSkin, wrist - lowerDir * 6, wrist + lowerDir * 0.5,
            {{0, 1.0, 0.5}, {0.5, 1.7, 0.8}, {1, 1.1, 0.95}}, kSides, kBareSkin, kBareSkin,
            kBareSkin);

    const Vec3 hip = BindPosition(left ? kLThigh : kRThigh);
    AddTube(mesh, left ? kLThigh : kRThigh, kClothes, {0, hip.y, 19}, {0, hip.y, 37.5},
            {{0, 2.4, 2.3}, {0.55, 3.1, 3.0}, {1, 3.5, 3.3}}, kSides, Band(kTrousers, 0.36, 0.72),
            kTrouserPatch, kTrouserPatch);
    AddTube(mesh, left ? kLCalf : kRCalf, kClothes, {0, hip.y, 3}, {0, hip.y, 20},
            {{0, 1.5, 1.4}, {0.65, 2.5, 2.3}, {1, 2.4, 2.3}}, kSides, Band(kTrousers, 0, 0.36),
            kTrouserPatch, kTrouserPatch);
    AddPrism(mesh, left ? kLFoot : kRFoot, kClothes, {{-2, 0}, {5, 0}, {5, 2.4}, {-2, 3.8}},
             hip.y - 1.7, hip.y + 1.7, 3.8, Band(kShoe, 0, 0.65), kShoeTop);
    AddPrism(mesh, left ? kLToe : kRToe, kClothes, {{5, 0}, {8.5, 0}, {8.5, 1.4}, {5, 2.4}},
             hip.y - 1.7, hip.y + 1.7, 3.8, Band(kShoe, 0, 0.65), kShoeTop);
  }
  // One face group per material in the file.
  std::stable_sort(mesh.begin(), mesh.end(),
                   [](const Triangle& a, const Triangle& b) { return a.material < b.material; });
  return mesh;
}

// ---- SMD text -------------------------------------------------------------------------------

void AppendNumber(std::string& out, double value) {
  float f = static_cast<float>(value);
  if (std::fabs(f) < 5e-7f) f = 0;  // no "-0.000000"
  char buffer[64];
  out += ' ';
  out.append(buffer, FormatFixed(buffer, f, 6));
}

void AppendId(std::string& out, int id) {
  char buffer[16];
  out.append(buffer, FormatInt3(buffer, id));
}

void AppendHeaderAndNodes(std::string& out) {
  out += "version 1\nnodes\n";
  for (int b = 0; b < kBoneCount; ++b) {
    AppendId(out, b);
    out += " \"";
    out += kBones[b].name;
    out += "\" " + std::to_string(kBones[b].parent) + "\n";
  }
  out += "end\n";
}

void AppendSkeleton(std::string& out, const std::vector<Pose>& frames) {
  out += "skeleton\n";
  for (size_t f = 0; f < frames.size(); ++f) {
    out += "time " + std::to_string(f) + "\n";
    for (int b = 0; b < kBoneCount; ++b) {
      AppendId(out, b);
      for (const TAffineVector& v : {frames[f].position[b], frames[f].rotation[b]}) {
        AppendNumber(out, v.X);
        AppendNumber(out, v.Y);
        AppendNumber(out, v.Z);
      }
      out += '\n';
    }
  }
  out += "end\n";
}

std::string HumanoidSmd() {
  std::string out;
  AppendHeaderAndNodes(out);
  AppendSkeleton(out, {BindPose()});
  out += "triangles\n";
  for (const Triangle& t : HumanoidMesh()) {
    out += kMaterialNames[t.material];
    out += '\n';
    for (const Corner& c : t.corners) {
      AppendId(out, t.bone);
      for (const double value : {c.p.x, c.p.y, c.p.z, c.n.x, c.n.y, c.n.z, c.u, c.v})
        AppendNumber(out, value);
      out += '\n';
    }
  }
  out += "end\n";
  return out;
}

template <class MakePose>
std::string AnimationSmd(int frameCount, MakePose makePose) {
  std::vector<Pose> frames;
  for (int f = 0; f < frameCount; ++f) frames.push_back(makePose(f));
  std::string out;
  AppendHeaderAndNodes(out);
  AppendSkeleton(out, frames);
  return out;
}

// ---- textures -------------------------------------------------------------------------------

struct Rgb {
  uint8_t r, g, b;
};

// An RGB picture with row 0 at the top, written as an uncompressed 24-bit BMP.
class Image {
 public:
  Image(int width, int height, Rgb fill)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

  // Fills columns x0..x1-1 of rows y0..y1-1, clipped to the picture.
  void Fill(int x0, int y0, int x1, int y1, Rgb colour) {
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) At(x, y) = colour;
  }

  // Fills the pixels whose centres lie inside the ellipse.
  void Ellipse(double cx, double cy, double rx, double ry, Rgb colour) {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        if (dx * dx + dy * dy <= 1) At(x, y) = colour;
      }
    }
  }

  // Draws a glyph given as rows of '#' and '.', each cell scale pixels wide, from (x, y).
  void Glyph(const std::vector<const char*>& rows, int x, int y, int scale, Rgb colour) {
    for (size_t r = 0; r < rows.size(); ++r)
      for (int c = 0; rows[r][c]; ++c)
        if (rows[r][c] == '#')
          Fill(x + c * scale, y + static_cast<int>(r) * scale, x + (c + 1) * scale,
               y + (static_cast<int>(r) + 1) * scale, colour);
  }

  std::string Bmp() const {
    const int rowBytes = (width_ * 3 + 3) / 4 * 4;
    const uint32_t pixelBytes = static_cast<uint32_t>(rowBytes) * height_;
    std::string out;
    const auto u16 = [&](uint32_t v) {
      out += static_cast<char>(v & 0xFF);
      out += static_cast<char>((v >> 8) & 0xFF);
    };
    const auto u32 = [&](uint32_t v) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    };
    out += "BM";
    u32(54 + pixelBytes);
    u32(0);
    u32(54);
    u32(40);
    u32(width_);
    u32(height_);  // positive: rows stored bottom first
    u16(1);
    u16(24);
    u32(0);
    u32(pixelBytes);
    u32(2835);  // 72 dpi
    u32(2835);
    u32(0);
    u32(0);
    for (int y = height_ - 1; y >= 0; --y) {
      for (int x = 0; x < width_; ++x) {
        const Rgb& p = pixels_[static_cast<size_t>(y) * width_ + x];
        out += static_cast<char>(p.b);
        out += static_cast<char>(p.g);
        out += static_cast<char>(p.r);
      }
      out.append(rowBytes - width_ * 3, '\0');
    }
    return out;
  }

 private:
  Rgb& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  int width_, height_;
  std::vector<Rgb> pixels_;
};

constexpr int kTextureSize = 128;

// The head wraps once around the top three quarters (back at the left and right borders, the
// face in the middle, hair on top); the bottom quarter is bare skin for the neck and hands.
std::string SkinBmp() {
  const Rgb skin{224, 172, 138}, shade{196, 138, 106}, hair{84, 50, 26}, white{246, 246, 240},
      iris{60, 110, 170}, pupil{20, 20, 30}, lips{176, 64, 60};
  Image image(kTextureSize, kTextureSize, skin);
  image.Fill(0, 0, 128, 22, hair);
  image.Fill(0, 0, 26, 62, hair);
  image.Fill(102, 0, 128, 62, hair);
  image.Ellipse(64, 22, 26, 5, hair);  // fringe
  image.Ellipse(32, 50, 3, 6, shade);  // right ear
  image.Ellipse(96, 50, 3, 6, shade);  // left ear
  for (const double x : {57.0, 71.0}) {
    image.Fill(static_cast<int>(x) - 4, 37, static_cast<int>(x) + 5, 39, hair);  // brows
    image.Ellipse(x + 0.5, 44, 3.5, 2.2, white);
    image.Ellipse(x + 0.5, 44, 1.7, 1.7, iris);
    image.Fill(static_cast<int>(x), 43, static_cast<int>(x) + 1, 45, pupil);
  }
  image.Fill(63, 46, 66, 56, shade);  // nose
  image.Fill(61, 56, 68, 58, shade);
  image.Fill(58, 66, 71, 68, lips);  // smile
  image.Fill(56, 64, 58, 66, lips);
  image.Fill(71, 64, 73, 66, lips);
  return image.Bmp();
}

// Shirt (top left, an "R" on the chest), sleeves (top right), trousers (bottom left, belt on
// top) and shoes (bottom right, sole at the bottom): every part shows which way is up.
std::string ClothesBmp() {
  const Rgb shirt{52, 92, 168}, navy{24, 38, 88}, white{236, 236, 236}, yellow{244, 204, 40},
      khaki{158, 138, 96}, darkKhaki{112, 96, 62}, belt{62, 40, 24}, brass{220, 186, 64},
      shoe{72, 46, 30}, sole{200, 200, 194};
  Image image(kTextureSize, kTextureSize, shirt);
  image.Fill(0, 0, 96, 6, navy);  // collar
  image.Fill(0, 40, 96, 43, white);
  image.Fill(0, 58, 96, 64, navy);  // hem
  image.Glyph({"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}, 41, 10, 3, yellow);
  image.Fill(96, 0, 128, 4, navy);  // shoulder
  image.Fill(96, 28, 128, 31, white);
  image.Fill(96, 56, 128, 64, white);  // cuffs
  image.Fill(0, 64, 96, 128, khaki);
  image.Fill(0, 64, 96, 70, belt);
  image.Fill(44, 64, 53, 70, brass);
  image.Fill(47, 72, 49, 122, darkKhaki);  // crease down the front
  image.Fill(0, 122, 96, 128, darkKhaki);  // turn-ups
  image.Fill(96, 64, 128, 128, shoe);
  image.Fill(96, 120, 128, 128, sole);
  return image.Bmp();
}

}  // namespace

std::vector<ExampleFile> ExampleFiles() {
  return {{"humanoid.smd", HumanoidSmd()},
          {"walk.smd", AnimationSmd(kWalkFrames, WalkPose)},
          {"idle.smd", AnimationSmd(kIdleFrames, IdlePose)},
          {"skin.bmp", SkinBmp()},
          {"clothes.bmp", ClothesBmp()}};
}

void WriteExamples(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const ExampleFile& file : ExampleFiles()) {
    const std::filesystem::path path = folder / file.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("Could not write " + path.string());
  }
}

}  // namespace rigmora_examples
