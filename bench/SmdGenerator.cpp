/*
 * Builds synthetic SMD text for the benchmarks and caches it as files under a temp folder.
 * MakeSkeleton yields a fixed biped rig that both generators share. The model generator wraps each
 * bone in tube patches of triangles, placed by ModelSpaceOrigins and BoneAxis. The animation
 * generator moves every bone with sines of the frame number. EnsureFile reuses a file's path
 * within one process through a static map, while EnsureFolder reuses a whole folder across runs
 * through a marker file written last.
 */
#include "bench/SmdGenerator.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "document/SmdWriter.h"
#include "support/FileIO.h"

namespace rigmora_bench {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Tube patches: kAround quads around the bone, kAlong quads along it.
constexpr int kAround = 12;
constexpr int kAlong = 16;
// Each quad splits into two triangles, so one patch holds 2 × 12 × 16 = 384 triangles.
constexpr int kTrianglesPerPatch = 2 * kAround * kAlong;

const char* const kMaterials[] = {"body.bmp", "face.bmp", "arms.bmp", "legs.bmp"};

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Length(Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Unit(Vec3 a) {
  const double length = Length(a);
  // A zero-length input returns +z instead of dividing by zero, so callers always get a usable
  // direction.
  return length > 0 ? a * (1.0 / length) : Vec3{0, 0, 1};
}

struct Bone {
  std::string name;
  int parent;
  Vec3 offset;    // bind-pose position relative to the parent
  Vec3 rotation;  // bind-pose Euler angles
  int material;   // index into kMaterials for the geometry skinned to it
};

// A biped rig in the style of character exporters: z up, x forward, left along +y.
std::vector<Bone> MakeSkeleton() {
  std::vector<Bone> bones;
  const auto add = [&](std::string name, int parent, Vec3 offset, int material) {
    const int id = static_cast<int>(bones.size());
    // The bind rotation is derived only from the id, so every run produces the same rig; for id 1
    // it is x = 0.05 × (7 − 5) = 0.1, y = 0.03 × (5 − 4) = 0.03, z = 0.04 × (3 − 3) = 0.
    const Vec3 rotation{0.05 * ((id * 7) % 11 - 5), 0.03 * ((id * 5) % 9 - 4),
                        0.04 * ((id * 3) % 7 - 3)};
    bones.push_back({"Bip01 " + name, parent, offset, rotation, material});
    return id;
  };
  // add always prefixes "Bip01 " and takes a parent, so the root goes in with parent 0 and is then
  // renamed, given parent −1 and a rotation of about −π/2 around z.
  const int root = add("", 0, {0.09, 8.37, 38.0}, 0);
  bones[root].name = "Bip01";
  bones[root].parent = -1;
  bones[root].rotation = {0, 0, -1.570796};
  const int pelvis = add("Pelvis", root, {0, 0, 0}, 0);
  int spine = pelvis;
  for (const char* name : {"Spine", "Spine1", "Spine2", "Spine3"})
    spine = add(name, spine, {0, 0, 5.2}, 0);
  const int neck = add("Neck", spine, {0, 0, 6.1}, 0);
  const int head = add("Head", neck, {0.4, 0, 3.3}, 1);
  add("HeadNub", head, {0, 0, 7.8}, 1);
  add("Jaw", head, {1.9, 0, -0.6}, 1);
  add("L Eye", head, {3.1, 1.2, 2.4}, 1);
  add("R Eye", head, {3.1, -1.2, 2.4}, 1);
  add("L Brow", head, {3.4, 1.3, 3.3}, 1);
  add("R Brow", head, {3.4, -1.3, 3.3}, 1);
  int tail = head;
  for (const char* name : {"Ponytail1", "Ponytail11", "Ponytail12", "Ponytail13"})
    tail = add(name, tail, {-1.8, 0, tail == head ? 4.2 : -2.6}, 1);
  for (const char side : {'L', 'R'}) {
    const double s = side == 'L' ? 1.0 : -1.0;
    const std::string p = std::string(1, side) + " ";
    const int clavicle = add(p + "Clavicle", neck, {0, s * 1.6, -0.4}, 2);
    const int upper = add(p + "UpperArm", clavicle, {0, s * 5.6, 0}, 2);
    add(p + "UpperArmTwist", upper, {0, s * 5.4, 0}, 2);
    const int forearm = add(p + "Forearm", upper, {0, s * 10.8, 0}, 2);
    add(p + "ForeTwist", forearm, {0, s * 4.7, 0}, 2);
    const int hand = add(p + "Hand", forearm, {0, s * 9.4, 0}, 2);
    for (int finger = 0; finger < 3; ++finger) {
      const std::string f = p + "Finger" + std::to_string(finger);
      // The fingers spread along x at −0.9, 0 and +0.9, and finger 0 also sits 0.7 lower.
      int joint = add(f, hand, {0.9 * (finger - 1), s * 2.6, finger == 0 ? -0.7 : 0}, 2);
      joint = add(f + "1", joint, {0, s * 1.3, 0}, 2);
      add(f + "2", joint, {0, s * 0.9, 0}, 2);
    }
    if (side == 'R') add("R Hand Weapon", hand, {1.2, -3.0, 0.2}, 2);
  }
  for (const char side : {'L', 'R'}) {
    const double s = side == 'L' ? 1.0 : -1.0;
    const std::string p = std::string(1, side) + " ";
    const int thigh = add(p + "Thigh", pelvis, {0, s * 3.6, -1.2}, 3);
    const int calf = add(p + "Calf", thigh, {0, 0, -16.4}, 3);
    const int foot = add(p + "Foot", calf, {0, 0, -15.9}, 3);
    const int toe = add(p + "Toe0", foot, {4.8, 0, -2.1}, 3);
    add(p + "Toe0Nub", toe, {1.7, 0, 0}, 3);
  }
  add("Backpack", spine, {-4.6, 0, 1.1}, 0);
  // The generators index bones up to kGeneratedBoneCount, so the rig built here must have exactly
  // that many entries.
  if (static_cast<int>(bones.size()) != kGeneratedBoneCount)
    throw std::logic_error("generated skeleton has the wrong number of bones");
  return bones;
}

// "%.6f" as exporters write it, always with a point.
void AppendFixed(std::string& out, double value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  // to_chars writes no terminator; result.ptr marks the end of the digits it wrote.
  out.append(buffer, result.ptr);
}

// "%3d", the width exporters use for bone ids.
void AppendInt3(std::string& out, int value) {
  char buffer[16];
  out.append(buffer, FormatInt3(buffer, value));
}

void AppendVec(std::string& out, Vec3 v) {
  out += ' ';
  AppendFixed(out, v.x);
  out += ' ';
  AppendFixed(out, v.y);
  out += ' ';
  AppendFixed(out, v.z);
}

void AppendHeaderAndNodes(std::string& out, const std::vector<Bone>& bones) {
  out += "version 1\nnodes\n";
  for (size_t id = 0; id < bones.size(); ++id) {
    AppendInt3(out, static_cast<int>(id));
    out += " \"" + bones[id].name + "\" ";
    out += std::to_string(bones[id].parent);
    out += '\n';
  }
  out += "end\n";
}

// One bone line of a frame: id, position, rotation.
void AppendBoneLine(std::string& out, int id, Vec3 position, Vec3 rotation) {
  AppendInt3(out, id);
  AppendVec(out, position);
  AppendVec(out, rotation);
  out += '\n';
}

// Model-space origin of every bone in the bind pose, rotations left out: only a place to wrap
// geometry around, the skeleton's matrices do not need to match it.
std::vector<Vec3> ModelSpaceOrigins(const std::vector<Bone>& bones) {
  std::vector<Vec3> origins(bones.size());
  for (size_t id = 0; id < bones.size(); ++id)
    origins[id] =
        bones[id].parent < 0 ? bones[id].offset : origins[bones[id].parent] + bones[id].offset;
  return origins;
}

// The direction and length a bone's geometry extends along: towards its first child.
void BoneAxis(const std::vector<Bone>& bones, int id, Vec3& axis, double& length) {
  for (size_t child = 0; child < bones.size(); ++child) {
    // Children shorter than 0.5 are skipped and the lowest-id qualifying child wins; for Head that
    // is HeadNub, giving axis +z and length 7.8. A bone without such a child gets length 2 along
    // its own offset.
    if (bones[child].parent == id && Length(bones[child].offset) > 0.5) {
      axis = Unit(bones[child].offset);
      length = Length(bones[child].offset);
      return;
    }
  }
  axis = Length(bones[id].offset) > 0 ? Unit(bones[id].offset) : Vec3{0, 0, 1};
  length = 2.0;
}

// Text of every corner of one tube patch: (kAround + 1) x (kAlong + 1) vertex lines; the last
// column repeats the first one's position and normal with u at the island's far edge.
std::vector<std::string> PatchCornerLines(const std::vector<Bone>& bones,
                                          const std::vector<Vec3>& origins, int patch,
                                          int patchCount, int bone, int layer) {
  Vec3 axis;
  double length = 0;
  BoneAxis(bones, bone, axis, length);
  // The helper is picked so it is never nearly parallel to the axis, which keeps the cross product
  // from collapsing to zero.
  const Vec3 helper = std::fabs(axis.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
  const Vec3 side = Unit(Cross(axis, helper));
  const Vec3 up = Cross(side, axis);
  // For length 10, layer 0 gives radius 0.18 × 10 + 0.4 = 2.2 and layer 1 gives 2.2 × 1.12 =
  // 2.464; the twist turns each layer by a further 0.21 rad.
  const double radius = (0.18 * length + 0.4) * (1.0 + 0.12 * layer);
  const double twist = 0.21 * layer;
  // Each patch owns its own square island of the texture atlas.
  const int islands = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(patchCount))));
  const double island = 1.0 / islands;
  const double u0 = (patch % islands) * island;
  const double v0 = (patch / islands) * island;

  std::vector<std::string> lines;
  lines.reserve((kAround + 1) * (kAlong + 1));
  for (int j = 0; j <= kAlong; ++j) {
    const double along = static_cast<double>(j) / kAlong;
    // The tube swells toward the middle of the bone, up to 22% at along = 0.5, where the sine is
    // 1.
    const double bulge = radius * (1.0 + 0.22 * std::sin(kPi * along));
    for (int i = 0; i <= kAround; ++i) {
      // i % kAround gives the last column the same angle as the first, so the tube closes in
      // position while its u keeps growing.
      const double angle = 2.0 * kPi * (i % kAround) / kAround + twist;
      const Vec3 radial = side * std::cos(angle) + up * std::sin(angle);
      const Vec3 position = origins[bone] + axis * (length * along) + radial * bulge;
      std::string line;
      line.reserve(96);
      AppendInt3(line, bone);
      AppendVec(line, position);
      AppendVec(line, Unit(radial));
      line += ' ';
      // Only 96% of the island is used, which leaves a margin between neighbouring islands.
      AppendFixed(line, u0 + island * 0.96 * i / kAround);
      line += ' ';
      AppendFixed(line, v0 + island * 0.96 * j / kAlong);
      line += '\n';
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

std::string EnsureFile(const std::string& fileName, std::string (*generate)(int), int argument) {
  // The map is keyed by file name and lives for the process. A later call with the same name
  // returns the cached path without regenerating, but the first call in each process rewrites the
  // file.
  static std::map<std::string, std::string> written;
  const auto found = written.find(fileName);
  if (found != written.end()) return found->second;
  std::filesystem::create_directories(GeneratedFolder());
  const std::string path = (GeneratedFolder() / fileName).string();
  WriteFileAtomically(path, generate(argument));
  written.emplace(fileName, path);
  return path;
}

// Variants written round-robin into a preview folder: enough to vary the files' lengths.
constexpr int kFolderVariants = 16;

// GeneratedFolder()/folderName holding fileCount files "<prefix>-NNNN.smd", file i the text of
// variant i % kFolderVariants; a marker file written last records the count, so a later run
// reuses a complete folder and makes an incomplete one again.
std::string EnsureFolder(const std::string& folderName, const char* prefix, int fileCount,
                         const std::function<std::string(int variant)>& generate) {
  const std::filesystem::path folder = GeneratedFolder() / folderName;
  const std::filesystem::path marker = folder / ".complete";
  const std::string wanted = std::to_string(fileCount) + "\n";
  {
    std::ifstream in(marker, std::ios::binary);
    std::string recorded;
    // A missing marker, an unreadable one or a different count all fall through to a full rebuild.
    if (in && std::getline(in, recorded) && recorded + "\n" == wanted) return folder.string();
  }
  // The whole folder is removed so that no files from a run with a different count are left
  // behind.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::vector<std::string> variants;
  // All 16 variants are generated even when fileCount is smaller.
  for (int variant = 0; variant < kFolderVariants; ++variant)
    variants.push_back(generate(variant));
  for (int i = 0; i < fileCount; ++i) {
    char name[64];
    // Names are zero-padded to four digits; for prefix "anim" and i = 7 this gives
    // "anim-0007.smd".
    std::snprintf(name, sizeof name, "%s-%04d.smd", prefix, i);
    WriteFileAtomically((folder / name).string(), variants[i % kFolderVariants]);
  }
  // Because the marker is written last, a run interrupted before this point leaves a folder that
  // the next run rebuilds.
  WriteFileAtomically(marker.string(), wanted);
  return folder.string();
}

}  // namespace

std::string GenerateSmdModel(int triangleCount) {
  const std::vector<Bone> bones = MakeSkeleton();
  const std::vector<Vec3> origins = ModelSpaceOrigins(bones);
  std::string out;
  // The reserve assumes about 270 bytes per triangle, covering the material line and three vertex
  // lines.
  out.reserve(4096 + static_cast<size_t>(triangleCount) * 270);
  AppendHeaderAndNodes(out, bones);
  out += "skeleton\ntime 0\n";
  for (int id = 0; id < kGeneratedBoneCount; ++id)
    AppendBoneLine(out, id, bones[id].offset, bones[id].rotation);
  out += "end\ntriangles\n";

  // Patches go to bones in id order, so each material's triangles come in long runs; a bone
  // with several patches gets concentric layers.
  const int patchCount = (triangleCount + kTrianglesPerPatch - 1) / kTrianglesPerPatch;
  int remaining = triangleCount;
  int previousBone = -1;
  int layer = 0;
  for (int patch = 0; patch < patchCount; ++patch) {
    // Patches are spread evenly over bone ids, and the product is taken in long long so it cannot
    // overflow. With fewer patches than bones some bones get none; with more, consecutive patches
    // land on the same bone and stack up as layers.
    const int bone =
        static_cast<int>(static_cast<long long>(patch) * kGeneratedBoneCount / patchCount);
    layer = bone == previousBone ? layer + 1 : 0;
    previousBone = bone;
    const std::vector<std::string> corners =
        PatchCornerLines(bones, origins, patch, patchCount, bone, layer);
    const std::string_view material = kMaterials[bones[bone].material];
    // The corners are stored row by row, kAround + 1 per ring along the bone.
    const auto corner = [&](int i, int j) -> const std::string& {
      return corners[static_cast<size_t>(j) * (kAround + 1) + i];
    };
    const auto triangle = [&](const std::string& a, const std::string& b, const std::string& c) {
      // Output stops at exactly triangleCount triangles, which can fall mid-patch.
      if (remaining == 0) return;
      --remaining;
      out.append(material);
      out += '\n';
      out += a;
      out += b;
      out += c;
    };
    for (int j = 0; j < kAlong; ++j) {
      for (int i = 0; i < kAround; ++i) {
        // Each quad is split along its diagonal from (i, j) to (i + 1, j + 1).
        triangle(corner(i, j), corner(i + 1, j), corner(i + 1, j + 1));
        triangle(corner(i, j), corner(i + 1, j + 1), corner(i, j + 1));
      }
    }
  }
  out += "end\n";
  return out;
}

std::string GenerateSmdAnimation(int frameCount) {
  const std::vector<Bone> bones = MakeSkeleton();
  std::string out;
  out.reserve(4096 + static_cast<size_t>(frameCount) * (10 + kGeneratedBoneCount * 76));
  AppendHeaderAndNodes(out, bones);
  out += "skeleton\n";
  for (int t = 0; t < frameCount; ++t) {
    out += "time " + std::to_string(t) + "\n";
    for (int id = 0; id < kGeneratedBoneCount; ++id) {
      const Bone& bone = bones[id];
      // The period runs from 24 to 60 frames and the amplitude from 0.08 to 0.35 rad, depending on
      // the id.
      const double period = 24.0 + (id % 13) * 3.0;
      const double phase = 2.0 * kPi * t / period + 0.7 * id;
      const double amplitude = 0.08 + 0.03 * (id % 10);
      Vec3 position = bone.offset;
      if (bone.parent < 0) {
        // The root walks forward and bobs.
        position = position + Vec3{0.15 * t, 0.4 * std::sin(phase * 0.5), 1.2 * std::sin(phase)};
      } else {
        position = position + Vec3{0.02 * std::sin(phase), 0.015 * std::cos(phase), 0};
      }
      const Vec3 rotation =
          bone.rotation + Vec3{amplitude * std::sin(phase), 0.6 * amplitude * std::cos(phase),
                               0.4 * amplitude * std::sin(2.0 * phase + 0.3)};
      AppendBoneLine(out, id, position, rotation);
    }
  }
  out += "end\n";
  return out;
}

std::string GenerateRepeatedIdChain(int chainLength) {
  // Two nodes share id 0, and the chain then runs j1..jN, each parented to the id before it, so
  // the parent 0 of "j1" matches both of the first two nodes.
  std::string out = "version 1\nnodes\n0 \"a\" -1\n0 \"b\" -1\n";
  for (int k = 1; k <= chainLength; ++k)
    out += std::to_string(k) + " \"j" + std::to_string(k) + "\" " + std::to_string(k - 1) + "\n";
  out += "end\nskeleton\ntime 0\n0 0 0 0 0 0 0\nend\ntriangles\nend\n";
  return out;
}

std::filesystem::path GeneratedFolder() {
  // Every cached file and preview folder lives under this one folder in the system temp directory.
  return std::filesystem::temp_directory_path() / "rigmora-bench";
}

std::string EnsureModelFile(int triangleCount) {
  return EnsureFile("model-" + std::to_string(triangleCount) + ".smd", &GenerateSmdModel,
                    triangleCount);
}

std::string EnsureAnimationFile(int frameCount) {
  return EnsureFile("anim-" + std::to_string(frameCount) + ".smd", &GenerateSmdAnimation,
                    frameCount);
}

std::string EnsurePreviewAnimationFolder(int fileCount) {
  return EnsureFolder("preview-anims-" + std::to_string(fileCount), "anim", fileCount,
                      [](int variant) { return GenerateSmdAnimation(48 + variant); });
}

std::string EnsurePreviewModelFolder(int fileCount) {
  return EnsureFolder("preview-models-" + std::to_string(fileCount), "model", fileCount,
                      [](int variant) { return GenerateSmdModel(720 + 10 * variant); });
}

}  // namespace rigmora_bench
