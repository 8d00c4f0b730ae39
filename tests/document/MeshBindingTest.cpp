// A further body part's triangles read onto a loaded skeleton, its joints bound by name.
#include "document/MeshBinding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/document/FloatCompare.h"
#include "tests/document/SmdTestSupport.h"

namespace fs = std::filesystem;
using doc_test::Near;

namespace {

void WriteFileText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct Node {
  const char* name;
  int parent;
  TAffineVector position;  // in frame 0, rotations zero
};

struct Corner {
  int bone;
  TAffineVector position;
};

// An SMD with the nodes, one frame, and one triangle per three corners.
std::string SmdText(const std::vector<Node>& nodes, const std::vector<Corner>& corners,
                    const char* material = "null.bmp") {
  std::string text = "version 1\nnodes\n";
  for (size_t i = 0; i < nodes.size(); ++i)
    text +=
        std::to_string(i) + " \"" + nodes[i].name + "\" " + std::to_string(nodes[i].parent) + "\n";
  text += "end\nskeleton\ntime 0\n";
  char line[200];
  for (size_t i = 0; i < nodes.size(); ++i) {
    const TAffineVector& p = nodes[i].position;
    std::snprintf(line, sizeof line, "%zu %g %g %g 0 0 0\n", i, p.X, p.Y, p.Z);
    text += line;
  }
  text += "end\ntriangles\n";
  for (size_t k = 0; k < corners.size(); ++k) {
    if (k % 3 == 0) text += std::string(material) + "\n";
    const TAffineVector& p = corners[k].position;
    std::snprintf(line, sizeof line, "%d %g %g %g 0 0 1 0 0\n", corners[k].bone, p.X, p.Y, p.Z);
    text += line;
  }
  return text + "end\n";
}

// Three corners on bone around point.
std::vector<Corner> Triangle(int bone, TAffineVector point) {
  return {{bone, point},
          {bone, {point.X + 1, point.Y, point.Z}},
          {bone, {point.X, point.Y + 1, point.Z}}};
}

// The body: pelvis at the origin, Neck 10 above it, head 5 above that.
const std::vector<Node> kBody = {
    {"pelvis", -1, {0, 0, 0}}, {"Neck", 0, {0, 0, 10}}, {"head", 1, {0, 0, 5}}};

// A head made on its own: its neck stands 2 higher than the body's, a hat sits on its head, and
// a loose root of its own the body lacks.
std::string HeadText() {
  std::vector<Corner> corners;
  for (const auto& triangle :
       {Triangle(2, {0, 0, 18}), Triangle(3, {0, 0, 21}), Triangle(4, {5, 0, 1})})
    corners.insert(corners.end(), triangle.begin(), triangle.end());
  return SmdText({{"PELVIS", -1, {0, 0, 0}},
                  {"neck", 0, {0, 0, 12}},
                  {"head", 1, {0, 0, 5}},
                  {"hat", 2, {0, 0, 3}},
                  {"loose", -1, {5, 0, 0}}},
                 corners, "Face.bmp");
}

// The body's skeleton read into actor, with its one triangle on the pelvis.
void LoadBody(TGLActor& actor) {
  ASSERT_EQ(ReadSmd(actor, SmdText(kBody, Triangle(0, {0, 0, 0}))), "");
}

// The mesh posed in the actor's frame, the current one.
std::vector<TAffineVector> Posed(TGLActor& actor, TSkeletonMeshObject& mesh) {
  actor.Skeleton.ComputeGlobalMatrices(actor.ShownFrame(actor.CurrentFrame()));
  mesh.ApplyPose(actor.GlobalMatricesById(), false);
  return {mesh.Vertices.begin(), mesh.Vertices.end()};
}

TEST(MeshBinding, VerticesFollowTheJointOfTheirNameOrTheNearestAncestorOrTheFirstRoot) {
  const fs::path folder = FreshTempFolder("mesh-binding");
  WriteFileText(folder / "head.smd", HeadText());
  TGLActor actor;
  RecordingMaterialLibrary materials;
  actor.MaterialLibrary = &materials;
  actor.Reading.Tolerant = true;  // Face.bmp is found nowhere: drawn plain, listed
  LoadBody(actor);
  const size_t bodyMaterials = materials.added.size();
  const std::unique_ptr<TSkeletonMeshObject> head =
      ReadMeshBoundByName(actor, (folder / "head.smd").string());
  ASSERT_TRUE(head);
  EXPECT_EQ(head->TriangleCount(), 3);
  EXPECT_FALSE(head->ExtraBodyPart);
  // head -> head (2); hat -> its parent head (2); loose has no named ancestor -> pelvis (0).
  const int expectedBones[] = {2, 2, 2, 2, 2, 2, 0, 0, 0};
  ASSERT_EQ(head->VertexBones.size(), std::size(expectedBones));
  for (size_t k = 0; k < std::size(expectedBones); ++k)
    EXPECT_EQ(head->VertexBones[k].BoneID, expectedBones[k]) << k;
  EXPECT_EQ(materials.added.size(), bodyMaterials + 1);
  EXPECT_EQ(actor.MissingImages, std::vector<std::string>{"Face.bmp"});
  // The document itself is as it was: one mesh, one frame, its bones.
  EXPECT_EQ(actor.MeshObjects.size(), 1u);
  EXPECT_EQ(actor.FrameCount(), 1);
  EXPECT_EQ(actor.Skeleton.RootBones.BoneCount(), 3);

  // In the body's rest pose each vertex keeps its place on the joint it follows: the head file's
  // joints stand 2 higher, so its head and hat come down by 2; the loose root's stays.
  const std::vector<TAffineVector> rest = Posed(actor, *head);
  EXPECT_TRUE(Near(rest[0], {0, 0, 16}));
  EXPECT_TRUE(Near(rest[3], {0, 0, 19}));
  EXPECT_TRUE(Near(rest[6], {5, 0, 1}));
  // Moving the body's head carries the head and the hat; the pelvis carries the loose part.
  TSkeletonFrame& frame = actor.Skeleton.Frames[0];
  frame.Position[2] = {0, 7, 5};
  frame.Position[0] = {100, 0, 0};
  frame.FlushLocalMatrices();
  const std::vector<TAffineVector> moved = Posed(actor, *head);
  EXPECT_TRUE(Near(moved[0], {100, 7, 16}));
  EXPECT_TRUE(Near(moved[3], {100, 7, 19}));
  EXPECT_TRUE(Near(moved[6], {105, 0, 1}));
  fs::remove_all(folder);
}

// What the reader refuses is refused with its own message; nothing joins the document.
TEST(MeshBinding, RefusesWhatTheReaderRefuses) {
  const fs::path folder = FreshTempFolder("mesh-binding-refused");
  WriteFileText(folder / "notsmd.smd", "version 2\n");
  WriteFileText(folder / "anim.smd",
                "version 1\nnodes\n0 \"pelvis\" -1\nend\nskeleton\ntime 0\n"
                "0 0 0 0 0 0 0\nend\n");
  WriteFileText(folder / "unseen.smd", SmdText(kBody, Triangle(0, {0, 0, 0}), "unseen.bmp"));
  const struct {
    std::string file;
    std::string message;  // the start of it
  } cases[] = {
      {"notsmd.smd", "SMD version 1 required"},
      {"anim.smd", "SMD is an animation, load model SMD first."},
      {"nothere.smd", "Cannot open file"},
      {"unseen.smd", "Could not open file: unseen.bmp"},  // strict: a missing image refuses
  };
  for (const auto& c : cases) {
    TGLActor actor;
    RecordingMaterialLibrary materials;
    actor.MaterialLibrary = &materials;
    LoadBody(actor);
    std::string message;
    try {
      ReadMeshBoundByName(actor, (folder / c.file).string());
    } catch (const EDocumentError& e) {
      message = e.what();
    }
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.file << ": " << message;
    EXPECT_EQ(actor.MeshObjects.size(), 1u);
  }
  TGLActor empty;
  EXPECT_THROW(ReadMeshBoundByName(empty, (folder / "unseen.smd").string()), EDocumentError);
  fs::remove_all(folder);
}

}  // namespace
