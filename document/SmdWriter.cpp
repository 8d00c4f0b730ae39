#include "document/SmdWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "document/Actor.h"

namespace {

constexpr double kPowersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr uint64_t kIntPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000,
                                        100000000, 1000000000};

// Appends one line (up to 512 bytes) without the per-append overhead of std::string.
class TLineBuffer {
 public:
  explicit TLineBuffer(std::string& out) : out_(out) {}
  char* Begin() { return line_; }
  void Commit(char* end) {
    *end++ = '\r';
    *end++ = '\n';
    out_.append(line_, static_cast<size_t>(end - line_));
  }
  void Line(std::string_view text) {
    out_.append(text);
    out_.append("\r\n", 2);
  }

 private:
  std::string& out_;
  char line_[1024];
};

const TAffineVector& EntryOrZero(const TAffineVectorList& list, size_t index) {
  static const TAffineVector zero{};
  return index < list.size() ? list[index] : zero;
}

char* FormatVector(char* p, const TAffineVector& v, int decimals) {
  *p++ = ' ';
  p = FormatFixed(p, v.X, decimals);
  *p++ = ' ';
  p = FormatFixed(p, v.Y, decimals);
  *p++ = ' ';
  return FormatFixed(p, v.Z, decimals);
}

size_t EstimateSize(const TGLActor& actor) {
  const size_t entries = static_cast<size_t>(actor.Skeleton.EntryCount());
  size_t size = 64 + entries * 48 + static_cast<size_t>(actor.Skeleton.Frames.Count()) * (16 + entries * 80);
  for (const auto& mesh : actor.MeshObjects)
    for (const auto& group : mesh->FaceGroups)
      size += static_cast<size_t>(group.TriangleCount()) * (group.MaterialName.size() + 2 + 3 * 80);
  return size;
}

}  // namespace

char* FormatInt3(char* out, int value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  const size_t length = static_cast<size_t>(result.ptr - digits);
  for (size_t i = length; i < 3; ++i) *out++ = ' ';
  std::memcpy(out, digits, length);
  return out + length;
}

char* FormatFixed(char* out, float value, int decimals) {
  // A single times 10^decimals (decimals <= 9) is exact in a double as long as the product stays
  // below 2^53, so rounding it to an integer, ties to even, gives printf's digits exactly.
  const double scaled = double(value) * kPowersOfTen[decimals];
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e15) {
    const int length = std::snprintf(out, 64, "%.*f", decimals, double(value));
    for (int i = 0; i < length; ++i)
      if (out[i] == ',') out[i] = '.';  // whatever the C locale says, files carry a point
    return out + (length > 0 ? std::min(length, 63) : 0);
  }
  const uint64_t units = static_cast<uint64_t>(std::fabs(std::nearbyint(scaled)));
  if (std::signbit(value)) *out++ = '-';
  out = std::to_chars(out, out + 24, units / kIntPowersOfTen[decimals]).ptr;
  *out++ = '.';
  uint64_t fraction = units % kIntPowersOfTen[decimals];
  for (int i = decimals - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return out + decimals;
}

void WriteSmd(const TGLActor& actor, std::string& out) {
  const TSkeleton& skeleton = actor.Skeleton;
  out.reserve(out.size() + EstimateSize(actor));
  TLineBuffer line(out);
  line.Line("version 1");
  line.Line("nodes");
  ForEachBonePreOrder(skeleton.RootBones, [&](TSkeletonBone& bone) {
    const TSkeletonBone* parent = bone.ParentBone();
    char head[24];
    char* p = FormatInt3(head, bone.BoneId);
    *p++ = ' ';
    *p++ = '"';
    out.append(head, static_cast<size_t>(p - head));
    out.append(bone.Name);  // byte for byte, whatever it holds
    p = head;
    *p++ = '"';
    *p++ = ' ';
    p = FormatInt3(p, parent ? parent->BoneId : -1);
    *p++ = '\r';
    *p++ = '\n';
    out.append(head, static_cast<size_t>(p - head));
  });
  line.Line("end");

  const size_t bones = static_cast<size_t>(skeleton.EntryCount() - 1);
  if (skeleton.Frames.Count() > 0) {
    line.Line("skeleton");
    for (int t = 0; t < skeleton.Frames.Count(); ++t) {
      const TSkeletonFrame& frame = skeleton.Frames[t];
      char* p = line.Begin();
      std::memcpy(p, "time ", 5);
      line.Commit(std::to_chars(p + 5, p + 20, t).ptr);
      for (size_t j = 0; j < bones; ++j) {
        p = FormatInt3(line.Begin(), static_cast<int>(j));
        p = FormatVector(p, EntryOrZero(frame.Position, j), 6);
        p = FormatVector(p, EntryOrZero(frame.Rotation, j), 6);
        line.Commit(p);
      }
    }
    line.Line("end");
  }

  if (actor.MeshObjects.empty()) return;
  line.Line("triangles");
  for (const auto& mesh : actor.MeshObjects) {
    for (const TFGVertexNormalTexIndexList& group : mesh->FaceGroups) {
      const size_t triangles = static_cast<size_t>(group.TriangleCount());
      for (size_t c = 0; c < triangles * 3; ++c) {
        if (c % 3 == 0) line.Line(group.MaterialName);
        const size_t v = static_cast<size_t>(group.VertexIndices[c]);
        const TVertexBoneWeight bone = v < mesh->VertexBones.size() ? mesh->VertexBones[v]
                                                                     : TVertexBoneWeight{};
        const TAffineVector& uv = EntryOrZero(mesh->TexCoords, static_cast<size_t>(group.TexCoordIndices[c]));
        char* p = FormatInt3(line.Begin(), bone.BoneID);
        p = FormatVector(p, EntryOrZero(mesh->Vertices, v), 4);
        p = FormatVector(p, EntryOrZero(mesh->Normals, static_cast<size_t>(group.NormalIndices[c])), 4);
        *p++ = ' ';
        p = FormatFixed(p, uv.X, 4);
        *p++ = ' ';
        p = FormatFixed(p, uv.Y, 4);
        line.Commit(p);
      }
    }
  }
  line.Line("end");
}
