#include "document/SmdWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "document/Actor.h"

namespace {

// Appends one line (up to 1024 bytes) without the per-append overhead of std::string.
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

namespace {

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* FormatFixedSlowly(char* out, float value, int decimals) {
  const int length = std::snprintf(out, 64, "%.*f", decimals, double(value));
  for (int i = 0; i < length; ++i)
    if (out[i] == ',') out[i] = '.';  // whatever the C locale says, files carry a point
  return out + (length > 0 ? std::min(length, 63) : 0);
}

// "%.<Decimals>f" for the two precisions the format uses; the divisions by constants compile to
// multiplications.
template <int Decimals>
char* FormatFixedAs(char* out, float value) {
  constexpr uint64_t kScale = Decimals == 6 ? 1000000 : 10000;
  // A single times 10^Decimals is exact in a double, so rounding that product to an integer,
  // ties to even, gives exactly printf's digits. Adding and removing 2^52 is that rounding.
  const double magnitude = std::fabs(double(value) * double(kScale));
  if (!(magnitude < 4.0e15)) return FormatFixedSlowly(out, value, Decimals);
  const auto units = static_cast<uint64_t>((magnitude + 0x1p52) - 0x1p52);
  if (std::signbit(value)) *out++ = '-';
  const uint64_t whole = units / kScale;
  uint32_t fraction = static_cast<uint32_t>(units % kScale);
  if (whole < 10) {
    *out++ = static_cast<char>('0' + whole);
  } else {
    out = std::to_chars(out, out + 24, whole).ptr;
  }
  *out++ = '.';
  for (int i = Decimals - 2; i >= 0; i -= 2) {
    std::memcpy(out + i, kDigitPairs + 2 * (fraction % 100), 2);
    fraction /= 100;
  }
  return out + Decimals;
}

template <int Decimals>
char* FormatVector(char* p, const TAffineVector& v) {
  *p++ = ' ';
  p = FormatFixedAs<Decimals>(p, v.X);
  *p++ = ' ';
  p = FormatFixedAs<Decimals>(p, v.Y);
  *p++ = ' ';
  return FormatFixedAs<Decimals>(p, v.Z);
}

}  // namespace

char* FormatFixed(char* out, float value, int decimals) {
  if (decimals == 6) return FormatFixedAs<6>(out, value);
  if (decimals == 4) return FormatFixedAs<4>(out, value);
  return FormatFixedSlowly(out, value, decimals);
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
        p = FormatVector<6>(p, EntryOrZero(frame.Position, j));
        p = FormatVector<6>(p, EntryOrZero(frame.Rotation, j));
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
        p = FormatVector<4>(p, EntryOrZero(mesh->Vertices, v));
        p = FormatVector<4>(p, EntryOrZero(mesh->Normals, static_cast<size_t>(group.NormalIndices[c])));
        *p++ = ' ';
        p = FormatFixedAs<4>(p, uv.X);
        *p++ = ' ';
        p = FormatFixedAs<4>(p, uv.Y);
        line.Commit(p);
      }
    }
  }
  line.Line("end");
}
