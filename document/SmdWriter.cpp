#include "document/SmdWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "document/Actor.h"
#include "document/TextBuffer.h"

namespace {

// Writes lines straight into the output buffer: room is made ahead and the text written through
// a pointer.
class TTextSink {
 public:
  explicit TTextSink(TTextBuffer& out) : out_(out) {}

  // Where at least bytes more can be written.
  char* Room(size_t bytes) { return out_.Room(bytes); }
  // Ends a line written from Room() up to end.
  void EndLine(char* end) {
    *end++ = '\r';
    *end++ = '\n';
    out_.Commit(end);
  }
  void Line(std::string_view text) {
    char* p = Room(text.size() + 2);
    std::memcpy(p, text.data(), text.size());
    EndLine(p + text.size());
  }

 private:
  TTextBuffer& out_;
};

// The longest number line: an id and eight numbers of at most 64 characters each.
constexpr size_t kMaxNumberLine = 16 + 9 * 66;

const TAffineVector& EntryOrZero(const TAffineVectorList& list, size_t index) {
  static const TAffineVector zero{};
  return index < list.size() ? list[index] : zero;
}

size_t EstimateSize(const TGLActor& actor) {
  const size_t entries = static_cast<size_t>(actor.Skeleton.EntryCount());
  size_t size =
      64 + entries * 48 + static_cast<size_t>(actor.Skeleton.Frames.Count()) * (16 + entries * 80);
  for (const auto& mesh : actor.MeshObjects)
    if (!mesh->ExtraBodyPart)
      for (const auto& group : mesh->FaceGroups)
        size +=
            static_cast<size_t>(group.TriangleCount()) * (group.MaterialName.size() + 2 + 3 * 80);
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
  if (!std::isfinite(value)) value = 0;  // a file never holds inf or nan: no reader takes them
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
  // Signs and one- or two-digit whole parts vary from number to number: written without
  // branches, the processor never guesses them wrong.
  *out = '-';
  out += std::signbit(value) ? 1 : 0;
  const uint64_t whole = units / kScale;
  uint32_t fraction = static_cast<uint32_t>(units % kScale);
  if (whole < 100) {
    const size_t oneDigit = whole < 10 ? 1 : 0;
    std::memcpy(out, kDigitPairs + 2 * whole + oneDigit, 2);  // the byte after one digit is
    out += 2 - oneDigit;                                      // overwritten by the point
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

namespace {

// Below this many lines a second thread costs more than it saves.
constexpr size_t kParallelLines = 60000;

// Calls write(buffer, begin, end) for the items 0..total-1 in order, appending to out. Big jobs
// are split in two halves formatted at once, the second into a buffer of its own that is then
// appended: formatting numbers is what saving spends its time on.
template <class WriteItems>
void WriteInTwoHalves(TTextBuffer& out, size_t total, size_t linesPerItem, WriteItems write) {
  if (total < 2 || total * linesPerItem < kParallelLines) return write(out, 0, total);
  static thread_local TTextBuffer kept;
  TTextBuffer& second = kept;  // the worker must fill this thread's buffer, not its own
  second.Clear();
  std::exception_ptr failure;
  std::thread worker;
  try {
    worker = std::thread([&second, &failure, &write, total] {
      try {
        write(second, total / 2, total);
      } catch (...) {
        failure = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    return write(out, 0, total);  // no thread to be had: one is enough
  }
  try {
    write(out, 0, total / 2);
  } catch (...) {
    worker.join();
    throw;
  }
  worker.join();
  if (failure) std::rethrow_exception(failure);
  out.Append(second.View());
  second.ClearKeepingUpTo(kKeptTextBuffer / 2);
}

void WriteFrames(const TSkeleton& skeleton, TTextBuffer& out, size_t begin, size_t end) {
  TTextSink sink(out);
  const size_t bones = static_cast<size_t>(skeleton.EntryCount() - 1);
  for (size_t t = begin; t < end; ++t) {
    const TSkeletonFrame& frame = skeleton.Frames[static_cast<int>(t)];
    char* p = sink.Room(32);
    std::memcpy(p, "time ", 5);
    sink.EndLine(std::to_chars(p + 5, p + 24, t).ptr);
    for (size_t j = 0; j < bones; ++j) {
      p = FormatInt3(sink.Room(kMaxNumberLine), static_cast<int>(j));
      p = FormatVector<6>(p, EntryOrZero(frame.Position, j));
      sink.EndLine(FormatVector<6>(p, EntryOrZero(frame.Rotation, j)));
    }
  }
}

// One face group's complete triangles.
struct TFaceGroupRef {
  const TSkeletonMeshObject* mesh;
  const TFGVertexNormalTexIndexList* group;
  size_t triangles;
};

// Triangles begin..end-1 counted across all groups in order.
void WriteTriangles(const std::vector<TFaceGroupRef>& groups, TTextBuffer& out, size_t begin,
                    size_t end) {
  TTextSink sink(out);
  size_t before = 0;
  for (const TFaceGroupRef& ref : groups) {
    const size_t first = std::clamp(begin, before, before + ref.triangles) - before;
    const size_t last = std::clamp(end, before, before + ref.triangles) - before;
    before += ref.triangles;
    const TSkeletonMeshObject& mesh = *ref.mesh;
    const TFGVertexNormalTexIndexList& group = *ref.group;
    for (size_t c = first * 3; c < last * 3; ++c) {
      if (c % 3 == 0) sink.Line(group.MaterialName);
      const size_t v = static_cast<size_t>(group.VertexIndices[c]);
      const size_t n = static_cast<size_t>(group.NormalIndices[c]);
      const size_t t = static_cast<size_t>(group.TexCoordIndices[c]);
      const int bone = v < mesh.VertexBones.size() ? mesh.VertexBones[v].BoneID : 0;
      const TAffineVector& uv = EntryOrZero(mesh.TexCoords, t);
      char* p = FormatInt3(sink.Room(kMaxNumberLine), bone);
      p = FormatVector<4>(p, EntryOrZero(mesh.Vertices, v));
      p = FormatVector<4>(p, EntryOrZero(mesh.Normals, n));
      *p++ = ' ';
      p = FormatFixedAs<4>(p, uv.X);
      *p++ = ' ';
      sink.EndLine(FormatFixedAs<4>(p, uv.Y));
    }
  }
}

}  // namespace

void WriteSmd(const TGLActor& actor, std::string& out) {
  TTextBuffer buffer;
  WriteSmd(actor, buffer);
  out.append(buffer.View());
}

void WriteSmd(const TGLActor& actor, TTextBuffer& out) {
  const TSkeleton& skeleton = actor.Skeleton;
  out.Reserve(EstimateSize(actor));
  TTextSink sink(out);
  sink.Line("version 1");
  sink.Line("nodes");
  ForEachBonePreOrder(skeleton.RootBones, [&](const TSkeletonBone& bone) {
    const TSkeletonBone* parent = bone.ParentBone();
    char* p = sink.Room(bone.Name.size() + 40);
    p = FormatInt3(p, bone.BoneId);
    *p++ = ' ';
    *p++ = '"';
    std::memcpy(p, bone.Name.data(), bone.Name.size());  // byte for byte, whatever it holds
    p += bone.Name.size();
    *p++ = '"';
    *p++ = ' ';
    sink.EndLine(FormatInt3(p, parent ? parent->BoneId : -1));
  });
  sink.Line("end");

  if (skeleton.Frames.Count() > 0) {
    sink.Line("skeleton");
    const size_t linesPerFrame = static_cast<size_t>(skeleton.EntryCount());
    WriteInTwoHalves(out, static_cast<size_t>(skeleton.Frames.Count()), linesPerFrame,
                     [&skeleton](TTextBuffer& buffer, size_t begin, size_t end) {
                       WriteFrames(skeleton, buffer, begin, end);
                     });
    sink.Line("end");
  }

  const auto written = [](const auto& mesh) { return !mesh->ExtraBodyPart; };
  if (std::none_of(actor.MeshObjects.begin(), actor.MeshObjects.end(), written)) return;
  sink.Line("triangles");
  std::vector<TFaceGroupRef> groups;
  size_t triangles = 0;
  for (const auto& mesh : actor.MeshObjects) {
    if (!written(mesh)) continue;
    for (const TFGVertexNormalTexIndexList& group : mesh->FaceGroups) {
      groups.push_back({mesh.get(), &group, static_cast<size_t>(group.TriangleCount())});
      triangles += groups.back().triangles;
    }
  }
  WriteInTwoHalves(out, triangles, 4, [&groups](TTextBuffer& buffer, size_t begin, size_t end) {
    WriteTriangles(groups, buffer, begin, end);
  });
  sink.Line("end");
}
