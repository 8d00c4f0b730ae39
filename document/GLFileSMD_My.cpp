#include "document/GLFileSMD_My.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <utility>

#include "document/Actor.h"
#include "document/IndexHash.h"
#include "document/JointBinding.h"
#include "document/SmdText.h"
#include "document/SmdWriter.h"
#include "support/Errors.h"
#include "support/StrMan.h"

namespace {

[[noreturn]] void Fail(const std::string& message) { throw EDocumentError(message); }

// Merges corners into shared vertices and texture coordinates, keeping the first index seen for
// each distinct (bone, position, normal) and (u, v), compared bit for bit.
class TCornerMerger {
 public:
  explicit TCornerMerger(TSkeletonMeshObject& mesh) : mesh_(mesh) {
    for (int k = 0; k < static_cast<int>(mesh.Vertices.size()); ++k)
      vertices_.FindOrInsert(
          VertexHash(mesh.VertexBones[k].BoneID, mesh.Vertices[k], mesh.Normals[k]), k,
          [](int) { return false; });
    for (int t = 0; t < static_cast<int>(mesh.TexCoords.size()); ++t)
      texCoords_.FindOrInsert(VectorHash(mesh.TexCoords[t]), t, [](int) { return false; });
  }

  // Both forms of the reader call this and AddTexCoord for every corner; forced inline, as the
  // compiler chose with one form, so the second form costs the strict one nothing.
  [[gnu::always_inline]] int AddSkinVertex(int bone, const TAffineVector& position,
                                           const TAffineVector& normal) {
    const int next = static_cast<int>(mesh_.Vertices.size());
    const int found = vertices_.FindOrInsert(VertexHash(bone, position, normal), next, [&](int k) {
      return mesh_.VertexBones[k].BoneID == bone && SameBits(mesh_.Vertices[k], position) &&
             SameBits(mesh_.Normals[k], normal);
    });
    return found >= 0 ? found : mesh_.AppendSkinVertex(bone, position, normal);
  }

  // Prepares for about this many more distinct vertices and texture coordinates.
  void Reserve(size_t vertices) {
    vertices_.Reserve(mesh_.Vertices.size() + vertices);
    texCoords_.Reserve(mesh_.TexCoords.size() + vertices);
    mesh_.Vertices.reserve(mesh_.Vertices.size() + vertices);
    mesh_.Normals.reserve(mesh_.Normals.size() + vertices);
    mesh_.VertexBones.reserve(mesh_.VertexBones.size() + vertices);
    mesh_.TexCoords.reserve(mesh_.TexCoords.size() + vertices);
  }

  [[gnu::always_inline]] int AddTexCoord(const TAffineVector& uv) {
    const int next = static_cast<int>(mesh_.TexCoords.size());
    const int found = texCoords_.FindOrInsert(
        VectorHash(uv), next, [&](int t) { return SameBits(mesh_.TexCoords[t], uv); });
    if (found >= 0) return found;
    mesh_.TexCoords.push_back(uv);
    return next;
  }

 private:
  static uint32_t VertexHash(int bone, const TAffineVector& p, const TAffineVector& n) {
    uint32_t words[7];
    std::memcpy(words, &bone, 4);
    std::memcpy(words + 1, &p, 12);
    std::memcpy(words + 4, &n, 12);
    return HashWords(words, 7);
  }
  static uint32_t VectorHash(const TAffineVector& v) {
    uint32_t words[3];
    std::memcpy(words, &v, 12);
    return HashWords(words, 3);
  }

  TSkeletonMeshObject& mesh_;
  TIndexHash vertices_;
  TIndexHash texCoords_;
};

// The lines the reader walks. The strict form takes each line as it stands. The tolerant form
// passes over blank lines and "//" comment lines and sets aside the blanks around the others, so
// the rest of the reader sees indented and padded lines as plain ones; being a template argument,
// the strict form pays nothing for it. Every few hundred lines (or fewer when they are long or
// the reader fills big frames) it publishes the share read and honours a request to stop.
template <bool Tolerant>
class TReaderLines {
 public:
  TReaderLines(std::string_view text, const TReadSettings& reading)
      : cursor_(text), cancel_(reading.Cancel), progress_(reading.Progress) {
    Settle();
  }

  bool Valid() const { return cursor_.Valid(); }
  // Throws the list index error past the last line, as TLineCursor does.
  std::string_view Current() const {
    if constexpr (Tolerant) {
      if (!cursor_.Valid()) ThrowListIndexError(cursor_.Index());
      return current_;
    } else {
      return cursor_.Current();
    }
  }
  void Advance() {
    Step();
    Settle();
  }
  // The line's index counts every line of the text, skipped ones too, so messages name the line
  // an editor shows.
  int Index() const { return cursor_.Index(); }
  size_t Offset() const { return cursor_.Offset(); }
  size_t TextSize() const { return cursor_.TextSize(); }

  // Counts bytes of work done besides walking the lines (a frame's entries filled), so that a
  // read of few lines but big frames stops as promptly as any other.
  void Spend(size_t bytes) {
    budget_ -= static_cast<int64_t>(bytes);
    if (budget_ <= 0) Checkpoint();
  }

  // Throws EReadCancelled when asked to stop; otherwise publishes the share read so far.
  void Checkpoint() {
    budget_ = kBytesPerCheckpoint;
    if (cancel_ && cancel_->load(std::memory_order_relaxed)) throw EReadCancelled();
    if (progress_) {
      const size_t size = TextSize();
      progress_->store(size == 0 ? 1000 : static_cast<int>(uint64_t(Offset()) * 1000 / size),
                       std::memory_order_relaxed);
    }
  }
  void Finish() {
    if (progress_) progress_->store(1000, std::memory_order_relaxed);
  }

 private:
  // A checkpoint comes after at most 1 MiB of work, a line counting as its bytes plus 4 KiB (so
  // at most 256 lines): a cancel takes effect within a millisecond or so of reading, whatever
  // the lines, and checking costs nothing next to the parsing.
  static constexpr int64_t kBytesPerCheckpoint = int64_t{1} << 20;
  static constexpr int64_t kBytesPerLine = kBytesPerCheckpoint / 256;

  // Passes the current line, counted as work.
  void Step() {
    const size_t start = cursor_.Offset();
    cursor_.Advance();
    Spend(cursor_.Offset() - start + kBytesPerLine);
  }

  void Settle() {
    if constexpr (Tolerant) {
      for (; cursor_.Valid(); Step()) {
        current_ = TrimBlanks(cursor_.Current());
        if (!current_.empty() && current_.substr(0, 2) != "//") return;
      }
    }
  }

  TLineCursor cursor_;
  std::string_view current_;  // the tolerant form's trimmed line
  const std::atomic<bool>* cancel_;
  std::atomic<int>* progress_;
  int64_t budget_ = kBytesPerCheckpoint;
};

// True for the "version 1" line in the form asked for.
template <bool Tolerant>
bool IsSmdVersionLine(std::string_view line) {
  if constexpr (Tolerant) {
    return line.substr(0, 7) == "version" && line.size() > 7 && IsSmdBlank(line[7]) &&
           TrimBlanks(line.substr(7)) == "1";
  } else {
    return line == "version 1";
  }
}

// Checks the "version 1" and "nodes" lines and leaves lines on the "nodes" line. Throws
// EDocumentError("SMD version 1 required") or ("nodes not found").
template <bool Tolerant>
void ReadSmdHeader(TReaderLines<Tolerant>& lines) {
  if (!lines.Valid() || !IsSmdVersionLine<Tolerant>(lines.Current()))
    throw EDocumentError("SMD version 1 required");
  lines.Advance();
  if (!lines.Valid() || lines.Current() != "nodes") throw EDocumentError("nodes not found");
}

// Reads the node lines from the current line up to the "end" line (left current) into skeleton's
// bones, each under the node its parent id names; when inFileOrder is given, also lists the
// nodes there in the order of the file. Throws EDocumentError for a parent not listed before its
// node, for a bone id outside 0..count-1, for a field that is not an integer, and the list index
// error for a missing field or a file that ends first; the bones read so far stay.
template <bool Tolerant>
void ReadSmdNodesInto(TReaderLines<Tolerant>& lines, TSmdFields& fields, TSkeleton& skeleton,
                      std::vector<TSmdNode>* inFileOrder) {
  // Parent look-up by id, as FindBone would find it, without a search per node.
  TBoneTreeBuilder tree(skeleton.RootBones);
  for (std::string_view line = lines.Current(); line != "end"; line = lines.Current()) {
    fields.Split(line);
    int parent = TBoneTreeBuilder::kRoots;
    int parentId = -1;
    if (fields.View(2) != "-1") {
      parentId = fields.Integer(2);
      parent = tree.FirstWithId(parentId);
      if (parent < 0)
        throw EDocumentError("Node " + fields.Text(0) + " names parent " +
                             std::to_string(parentId) + ", which is not a node listed before it");
    }
    const int id = fields.Integer(0);
    std::string name = fields.Text(1);
    if (inFileOrder) inFileOrder->push_back({id, name, parentId});
    tree.Add(parent, id).Name = std::move(name);
    lines.Advance();
  }
  // Every bone's id must name an entry of the frames, or nothing could pose or show it.
  const int bones = skeleton.RootBones.BoneCount();
  ForEachBonePreOrder(skeleton.RootBones, [&](TSkeletonBone& bone) {
    if (bone.BoneId < 0 || bone.BoneId >= bones)
      throw EDocumentError("Node " + std::to_string(bone.BoneId) + " \"" + bone.Name +
                           "\" has an id outside 0.." + std::to_string(bones - 1));
  });
}

// Reads one SMD text into an actor; the line cursor and the fields live only for one read. The
// tolerant form also takes what other tools write (see TReadSettings::Tolerant); the strict one
// keeps to the form this program writes.
template <bool Tolerant>
class TSmdReader {
 public:
  TSmdReader(TGLActor& actor, const std::string& resourceName, std::string_view text)
      : actor_(actor),
        skeleton_(actor.Skeleton),
        resourceName_(resourceName),
        text_(text),
        lines_(text, actor.Reading) {}

  void Read() {
    lines_.Checkpoint();
    ReadSmdHeader(lines_);
    TSkeletonMeshObject& mesh = ChooseMesh();
    lines_.Advance();
    if (skeleton_.RootBones.Count() == 0) {
      ReadNodes();
    } else if (actor_.Reading.BindByName) {
      BindNodesByName();
    } else {
      while (lines_.Current() != "end") lines_.Advance();  // the loaded model's bones are used
    }
    lines_.Advance();
    if (!lines_.Valid() || lines_.Current() != "skeleton") Fail("skeleton not found");
    lines_.Advance();
    const int firstFrame = skeleton_.Frames.Count();
    if (binding_) {
      ReadBoundFrames();
    } else {
      ReadFrames<false>();
    }
    AddAnimationRecord(firstFrame);
    lines_.Advance();
    if constexpr (Tolerant) SkipVertexAnimation();
    // Bound by name, the file is read as the compiler reads a sequence: for its frames alone.
    if (lines_.Valid() && lines_.Current() == "triangles" && !binding_) ReadTriangles(mesh);
    lines_.Finish();
  }

 private:
  // A file with triangles gets a mesh of its own; an animation needs a model loaded first.
  TSkeletonMeshObject& ChooseMesh() {
    const bool bindsByName = actor_.Reading.BindByName && skeleton_.RootBones.Count() > 0;
    if (!bindsByName && HasLineIgnoringCase(text_, "triangles", Tolerant)) {
      actor_.MeshObjects.push_back(std::make_unique<TSkeletonMeshObject>());
      return *actor_.MeshObjects.back();
    }
    if (actor_.MeshObjects.empty()) Fail("SMD is an animation, load model SMD first.");
    return *actor_.MeshObjects.front();
  }

  // Bound: the file's joints were bound by name (BindNodesByName). A template argument, so
  // reading by id runs the same code as it would without binding.
  template <bool Bound>
  void ReadFrames() {
    const size_t entries = static_cast<size_t>(skeleton_.EntryCount());
    for (std::string_view line = lines_.Current(); line != "end"; line = lines_.Current()) {
      if (!IsTimeLine(line)) Fail("time not found, got: " + std::string(line));
      TSkeletonFrame& frame = skeleton_.Frames.Add();
      NameFrame(frame, line);
      frame.Position.reserve(entries);
      frame.Rotation.reserve(entries);
      try {
        // A frame of many joints is much work for one line: a cancel must not wait for hundreds.
        lines_.Spend(2 * entries * sizeof(TAffineVector));
        lines_.Advance();
        if constexpr (Bound) {
          ReadBoundBoneLines(frame);
        } else {
          ReadBoneLines(frame, entries);
        }
      } catch (...) {
        // Whatever failed, the frame left in the document keeps one entry per bone plus the pad.
        frame.Position.resize(entries);
        frame.Rotation.resize(entries);
        throw;
      }
    }
  }

  void ReadBoneLines(TSkeletonFrame& frame, size_t entries) {
    bool overflow = false;
    for (std::string_view line = lines_.Current(); IsBoneLine(line); line = lines_.Current()) {
      fields_.Split(line);
      const int id = fields_.Integer(0);
      const TAffineVector position{fields_.Real(1), fields_.Real(2), fields_.Real(3)};
      const TAffineVector rotation{fields_.Real(4), fields_.Real(5), fields_.Real(6)};
      // Values land at the next free entry after any gap up to the id; an id at or past the
      // entry count can only overflow the frame, so stop storing rather than pad towards it.
      const size_t filled = frame.Position.size();
      const size_t needed =
          id > 0 && static_cast<size_t>(id) > filled ? size_t(id) + 1 : filled + 1;
      if (overflow || needed > entries) {
        overflow = true;
      } else {
        frame.Position.resize(needed - 1);
        frame.Rotation.resize(needed - 1);
        frame.AddEntry(position, rotation);
      }
      lines_.Advance();
    }
    if (overflow)
      Fail("Invalid number of bones in frame " + std::to_string(skeleton_.Frames.Count()));
    frame.Position.resize(entries);
    frame.Rotation.resize(entries);
  }

  // A model's nodes become the document's bones.
  [[gnu::noinline]] void ReadNodes() { ReadSmdNodesInto(lines_, fields_, skeleton_, nullptr); }

  // Kept out of line, like BindNodesByName, so the code of binding leaves how the compiler lays
  // out the common read untouched.
  [[gnu::noinline]] void ReadBoundFrames() { ReadFrames<true>(); }

  // Reads the file's nodes and binds each to the model's joint of the same name; the entries of
  // the joints the file lacks are filled from frame 0, or with zeros when asked or when the
  // document has no frame.
  [[gnu::noinline]] void BindNodesByName() {
    TSkeleton fileSkeleton;
    std::vector<TSmdNode> nodes;
    ReadSmdNodesInto(lines_, fields_, fileSkeleton, &nodes);
    const size_t entries = static_cast<size_t>(skeleton_.EntryCount());
    const std::vector<const TSkeletonBone*> joints = MatchJointsByName(skeleton_, nodes);
    entryOfFileId_ = BindFileIds(nodes, joints);
    // The entries the file's lines reach; every other one gets the fill.
    std::vector<bool> bound(entries, false);
    for (const int entry : entryOfFileId_)
      if (entry >= 0) bound[static_cast<size_t>(entry)] = true;
    fillPosition_.assign(entries, TAffineVector{});
    fillRotation_.assign(entries, TAffineVector{});
    const TSkeletonFrameList& frames = skeleton_.Frames;
    if (!actor_.Reading.BindLackingAsZero && frames.Count() > 0) {
      const TSkeletonFrame& rest = frames[0];
      ForEachBonePreOrder(std::as_const(skeleton_.RootBones), [&](const TSkeletonBone& bone) {
        const size_t entry = static_cast<size_t>(bone.BoneId);
        if (bound[entry] || entry >= rest.Position.size() || entry >= rest.Rotation.size()) return;
        fillPosition_[entry] = rest.Position[entry];
        fillRotation_[entry] = rest.Rotation[entry];
      });
    }
    binding_ = true;
  }

  // A frame's bone lines read by name: each line's values go to the entry of the joint its id
  // was bound to, lines of joints the model lacks are dropped, and every other entry keeps the
  // fill (a bound joint without a line in this frame gets zeros, as reading by id gives it).
  void ReadBoundBoneLines(TSkeletonFrame& frame) {
    frame.Position = fillPosition_;
    frame.Rotation = fillRotation_;
    for (std::string_view line = lines_.Current(); IsBoneLine(line); line = lines_.Current()) {
      fields_.Split(line);
      const int id = fields_.Integer(0);
      const TAffineVector position{fields_.Real(1), fields_.Real(2), fields_.Real(3)};
      const TAffineVector rotation{fields_.Real(4), fields_.Real(5), fields_.Real(6)};
      if (id >= 0 && static_cast<size_t>(id) < entryOfFileId_.size()) {
        const int entry = entryOfFileId_[static_cast<size_t>(id)];
        if (entry >= 0) {
          frame.Position[static_cast<size_t>(entry)] = position;
          frame.Rotation[static_cast<size_t>(entry)] = rotation;
        }
      }
      lines_.Advance();
    }
  }

  static bool IsTimeLine(std::string_view line) {
    if constexpr (Tolerant) {
      return line.substr(0, 4) == "time" && (line.size() == 4 || IsSmdBlank(line[4]));
    } else {
      return line.substr(0, 5) == "time ";
    }
  }

  // "<resource> time N": the tolerant form drops the blanks and any text around the number, so
  // frames read from either form carry the same names.
  void NameFrame(TSkeletonFrame& frame, std::string_view line) const {
    if constexpr (Tolerant) {
      const std::string_view rest = TrimBlanks(line.substr(4));
      size_t length = 0;
      while (length < rest.size() && !IsSmdBlank(rest[length])) ++length;
      line = rest.substr(0, length);
      frame.Name.reserve(resourceName_.size() + 6 + line.size());
      frame.Name.append(resourceName_).append(" time ").append(line);
    } else {
      frame.Name.reserve(resourceName_.size() + 1 + line.size());
      frame.Name.append(resourceName_).append(" ").append(line);
    }
  }

  // The strict form knows bone lines by their leading space or digit; the tolerant one sees
  // lines trimmed, and takes every line that is not a keyword (those start with a letter).
  static bool IsBoneLine(std::string_view line) {
    if constexpr (Tolerant) {
      return !line.empty() && !IsAsciiLetter(line[0]);
    } else {
      return !line.empty() && (line[0] == ' ' || (line[0] >= '0' && line[0] <= '9'));
    }
  }

  static bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

  // Shape animation blocks other tools write after the skeleton have no place in the document:
  // each is passed over up to its "end".
  void SkipVertexAnimation() {
    while (lines_.Valid() && lines_.Current() == "vertexanimation") {
      do {
        lines_.Advance();
      } while (lines_.Current() != "end");
      lines_.Advance();
    }
  }

  void AddAnimationRecord(int firstFrame) {
    TActorAnimation& animation = actor_.Animations.Add();
    animation.Name = resourceName_.substr(0, resourceName_.find('.'));
    animation.SetReference(aarSkeleton);
    animation.SetStartFrame(firstFrame);
    animation.SetEndFrame(skeleton_.Frames.Count() - 1);
  }

  void ReadTriangles(TSkeletonMeshObject& mesh) {
    const std::vector<const TSkeletonBone*> bonesById = skeleton_.BonesById();
    TCornerMerger merger(mesh);
    TFGVertexNormalTexIndexList* group = nullptr;
    lines_.Advance();
    const size_t start = lines_.Offset();
    bool reserved = false;
    for (std::string_view line = lines_.Current(); line != "end"; line = lines_.Current()) {
      if (group && !reserved) {
        // Size the lists once from the first triangle's length: growing them step by step costs
        // copies and fresh memory, which on big models outweighs the parsing.
        ReserveForTriangles(*group, (lines_.TextSize() - start) / (lines_.Offset() - start) + 1,
                            merger);
        reserved = true;
      }
      if (!group || line != group->MaterialName) {
        mesh.FaceGroups.emplace_back();
        group = &mesh.FaceGroups.back();
        group->MaterialName = std::string(line);
        CreateMaterial(group->MaterialName);
      }
      for (int corner = 0; corner < 3; ++corner) {
        lines_.Advance();
        fields_.Split(lines_.Current());
        const int bone = fields_.Integer(fields_.Count() < 12 ? 0 : 10);
        const TAffineVector position{fields_.Real(1), fields_.Real(2), fields_.Real(3)};
        const TAffineVector normal{fields_.Real(4), fields_.Real(5), fields_.Real(6)};
        const TAffineVector uv{fields_.Real(7), fields_.Real(8), 0};
        if (bone < 0 || static_cast<size_t>(bone) >= bonesById.size() || !bonesById[bone])
          Fail("Vertex bone " + std::to_string(bone) + " names no bone of the skeleton (line " +
               std::to_string(lines_.Index() + 1) + ")");
        const int k = merger.AddSkinVertex(bone, position, normal);
        const int t = merger.AddTexCoord(uv);
        group->VertexIndices.push_back(k);
        group->NormalIndices.push_back(k);
        group->TexCoordIndices.push_back(t);
      }
      lines_.Advance();
    }
    skeleton_.ComputeGlobalMatrices(skeleton_.CurrentPose());
    mesh.BindMesh(actor_.GlobalMatricesById());
  }

  static void ReserveForTriangles(TFGVertexNormalTexIndexList& group, size_t triangles,
                                  TCornerMerger& merger) {
    const size_t corners = 3 * triangles;
    group.VertexIndices.reserve(corners);
    group.NormalIndices.reserve(corners);
    group.TexCoordIndices.reserve(corners);
    // A smooth closed mesh has about one vertex per two triangles, seams and hard edges add
    // more; room for one per triangle rarely needs growing, and what stays unused is never
    // touched.
    merger.Reserve(triangles);
  }

  void CreateMaterial(const std::string& name) {
    TGLMaterialLibrary* library = actor_.MaterialLibrary;
    if (!library || library->HasMaterial(name)) return;
    if (SameTextIgnoringCase(name, "null.bmp")) {
      library->AddTextureMaterial(name, {});
      return;
    }
    const TReadSettings& reading = actor_.Reading;
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string path = reading.Folder.empty()
                           ? ResolveTextureFile(name)
                           : ResolveTextureFile((fs::path(reading.Folder) / name).string());
    if (!fs::exists(path, ec)) {
      TTextureLookup lookup;
      if (reading.FindTexture) lookup = reading.FindTexture(name);
      if (lookup.Path.empty()) {
        if (!reading.Tolerant) {
          std::vector<std::string> tried{
              reading.Folder.empty() ? fs::current_path(ec).string() : reading.Folder};
          tried.insert(tried.end(), lookup.Tried.begin(), lookup.Tried.end());
          Fail(TextureNotFoundMessage(name, tried));
        }
        DrawPlain(*library, name);
        return;
      }
      path = std::move(lookup.Path);
    }
    try {
      library->AddTextureMaterial(name, path);
    } catch (const EDocumentError&) {
      if (!reading.Tolerant) throw;
      DrawPlain(*library, name);
    }
  }

  // A tolerant read draws a material without its image rather than refuse the model.
  void DrawPlain(TGLMaterialLibrary& library, const std::string& name) {
    library.AddTextureMaterial(name, {});
    actor_.MissingImages.push_back(name);
  }

  TGLActor& actor_;
  TSkeleton& skeleton_;
  const std::string& resourceName_;
  std::string_view text_;
  TReaderLines<Tolerant> lines_;
  TSmdFields fields_;
  // Set when the file's joints are bound by name: the model entry of every file id (-1: dropped)
  // and what a frame holds before its bone lines are read.
  bool binding_ = false;
  std::vector<int> entryOfFileId_;
  TAffineVectorList fillPosition_;
  TAffineVectorList fillRotation_;
};

template <bool Tolerant>
std::vector<TSmdNode> ReadNodeList(std::string_view text, const TReadSettings& reading) {
  TReaderLines<Tolerant> lines(text, reading);
  lines.Checkpoint();
  ReadSmdHeader(lines);
  lines.Advance();
  // The bones are read as a model's would be, so a nodes block is refused with the same words.
  TSkeleton scratch;
  TSmdFields fields;
  std::vector<TSmdNode> nodes;
  ReadSmdNodesInto(lines, fields, scratch, &nodes);
  return nodes;
}

}  // namespace

// Here rather than beside the rest of the binding, so it walks the lines with the reader's own
// classes, which stay private to this file.
std::vector<TSmdNode> ReadSmdNodes(std::string_view text, const TReadSettings& reading) {
  return reading.Tolerant ? ReadNodeList<true>(text, reading) : ReadNodeList<false>(text, reading);
}

void TGLSMDVectorFile::LoadFromBuffer(std::string_view bytes) {
  if (Owner().Reading.Tolerant) {
    TSmdReader<true>(Owner(), ResourceName(), bytes).Read();
  } else {
    TSmdReader<false>(Owner(), ResourceName(), bytes).Read();
  }
}

void TGLSMDVectorFile::SaveToBuffer(TTextBuffer& out) { WriteSmd(Owner(), out); }

std::string TextureNotFoundMessage(const std::string& material,
                                   const std::vector<std::string>& tried) {
  std::string message = "Could not open file: " + material + "\nLooked for it in: ";
  for (size_t k = 0; k < tried.size(); ++k) message.append(k ? ", " : "").append(tried[k]);
  return message;
}

std::string ResolveTextureFile(const std::string& materialName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path path(materialName);
  if (fs::exists(path, ec)) return materialName;
  // Model sources come from a platform whose file names ignore case, and rely on it.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string wanted = path.filename().string();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    if (SameTextIgnoringCase(candidate, wanted) && !it->is_directory(ec))
      return (path.has_parent_path() ? (folder / candidate) : fs::path(candidate)).string();
  }
  return materialName;
}
