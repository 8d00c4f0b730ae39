/*
 * Checks how ActorMeshBuffers lays out a mesh for drawing. Build walks each face group's corners
 * as (vertex, normal, texture) index triples. Corners with an equal triple, even in different
 * groups, share one output vertex. A triangle whose vertex index is out of range is dropped, an
 * out-of-range normal or texture index becomes -1 and reads as zero, and each group keeps its
 * First and Count within Indices. UpdatePose rewrites the same storage while FitsMesh holds, and
 * Clear empties everything. A last test checks the joints and bone lines from
 * BuildSkeletonOverlay.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/MeshObject.h"
#include "document/Skeleton.h"
#include "scene/ActorMeshBuffers.h"
#include "tests/document/FloatCompare.h"

namespace {

using doc_test::Near;
using Source = ActorMeshBuffers::Source;

// The three lists run in parallel: corner k is (vertices[k], normals[k], texCoords[k]).
TFGVertexNormalTexIndexList Group(const std::string& material, const std::vector<int>& vertices,
                                  const std::vector<int>& normals,
                                  const std::vector<int>& texCoords) {
  TFGVertexNormalTexIndexList group;
  group.MaterialName = material;
  group.VertexIndices.assign(vertices.begin(), vertices.end());
  group.NormalIndices.assign(normals.begin(), normals.end());
  group.TexCoordIndices.assign(texCoords.begin(), texCoords.end());
  return group;
}

// Four vertices with their own normals, three texture coordinates, two face groups.
TSkeletonMeshObject TinyMesh() {
  TSkeletonMeshObject mesh;
  mesh.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  mesh.Normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}};
  mesh.TexCoords = {{0, 0, 0}, {1, 0, 0}, {0.25f, 0.75f, 0}};
  mesh.FaceGroups.push_back(Group("skin.bmp",
                                  // Corners 3 and 4 repeat corners 1 and 2; corner 5 uses
                                  // vertex 2 with another texture coordinate.
                                  {0, 1, 2, 1, 2, 2}, {0, 1, 2, 1, 2, 2}, {0, 1, 2, 1, 2, 0}));
  // Traced as triangles, the second group is (0,0,0)(3,3,1)(1,1,1), then a triangle dropped for
  // vertex 9, then (3,-1,1)(2,2,-1)(0,0,0), with normal 7 and texture -4 out of range. The last
  // two corners make no triangle.
  mesh.FaceGroups.push_back(Group("null.bmp",
                                  // A triangle sharing a corner with the first group, one with a
                                  // vertex index out of range, one whose normal and texture
                                  // indices are out of range, and an incomplete trailing pair.
                                  {0, 3, 1, 3, 9, 0, 3, 2, 0, 1, 2},
                                  {0, 3, 1, 3, 3, 0, 7, 2, 0, 1, 2},
                                  {0, 1, 1, 1, 1, 0, 1, -4, 0, 1, 2}));
  return mesh;
}

TEST(ActorMeshBuffers, MergesEqualIndexTriplesAcrossFaceGroups) {
  const TSkeletonMeshObject mesh = TinyMesh();
  ActorMeshBuffers buffers;
  buffers.Build(mesh);

  ASSERT_EQ(buffers.Groups().size(), 2u);
  EXPECT_EQ(buffers.Groups()[0].MaterialName, "skin.bmp");
  EXPECT_EQ(buffers.Groups()[0].First, 0u);
  EXPECT_EQ(buffers.Groups()[0].Count, 6u);
  EXPECT_EQ(buffers.Groups()[1].MaterialName, "null.bmp");
  // Group 1 starts where group 0's six corners end.
  EXPECT_EQ(buffers.Groups()[1].First, 6u);
  EXPECT_EQ(buffers.Groups()[1].Count, 6u);  // the triangle with vertex 9 is left out

  // Distinct triples in order of first use: (0,0,0) (1,1,1) (2,2,2) (2,2,0) (3,3,1) (1,1,1)
  // again, then (3,-1,1) (2,2,-1) (0,0,0) again.
  const std::vector<uint32_t> expectedIndices = {0, 1, 2, 1, 2, 3, 0, 4, 1, 5, 6, 0};
  EXPECT_EQ(std::vector<uint32_t>(buffers.Indices().begin(), buffers.Indices().end()),
            expectedIndices);
  // Each Source keeps the original three indices of one merged vertex, with -1 where an index was
  // out of range.
  const Source expectedSources[] = {{0, 0, 0}, {1, 1, 1},  {2, 2, 2}, {2, 2, 0},
                                    {3, 3, 1}, {3, -1, 1}, {2, 2, -1}};
  ASSERT_EQ(buffers.VertexCount(), 7);
  for (int i = 0; i < buffers.VertexCount(); ++i) {
    const Source& s = buffers.Sources()[i];
    EXPECT_EQ(s.Vertex, expectedSources[i].Vertex) << i;
    EXPECT_EQ(s.Normal, expectedSources[i].Normal) << i;
    EXPECT_EQ(s.TexCoord, expectedSources[i].TexCoord) << i;
  }

  // Every corner reads the data its three indices named (missing ones as zero).
  ASSERT_EQ(buffers.PositionsNormals().size(), 7u * ActorMeshBuffers::kPositionNormalFloats);
  ASSERT_EQ(buffers.TexCoords().size(), 7u * 2);
  for (int i = 0; i < buffers.VertexCount(); ++i) {
    const Source& s = expectedSources[i];
    // Positions and normals are interleaved, kPositionNormalFloats per vertex: the position in the
    // first three floats and the normal in the next three.
    const float* pn = &buffers.PositionsNormals()[i * ActorMeshBuffers::kPositionNormalFloats];
    const TAffineVector normal = s.Normal >= 0 ? mesh.Normals[s.Normal] : TAffineVector{};
    const TAffineVector uv = s.TexCoord >= 0 ? mesh.TexCoords[s.TexCoord] : TAffineVector{};
    EXPECT_TRUE(Near(TAffineVector{pn[0], pn[1], pn[2]}, mesh.Vertices[s.Vertex])) << i;
    EXPECT_TRUE(Near(TAffineVector{pn[3], pn[4], pn[5]}, normal)) << i;
    // Texture coordinates keep only X and Y, two floats per vertex.
    EXPECT_TRUE(
        Near(TAffineVector{buffers.TexCoords()[2 * i], buffers.TexCoords()[2 * i + 1], 0}, uv))
        << i;
  }
}

TEST(ActorMeshBuffers, UpdatePoseCopiesPosedDataInPlaceWhileTheMeshFits) {
  TSkeletonMeshObject mesh = TinyMesh();
  ActorMeshBuffers buffers;
  buffers.Build(mesh);
  EXPECT_TRUE(buffers.FitsMesh(mesh));
  // The pointer is kept to show that UpdatePose writes into the same storage instead of allocating
  // new storage.
  const float* storage = buffers.PositionsNormals().data();

  // Only values change, not the index structure, so the mesh still fits.
  for (auto& v : mesh.Vertices) v = {v.X + 10, -v.Y, v.Z * 2 + 1};
  for (auto& n : mesh.Normals) n = {-n.X, -n.Y, -n.Z};
  ASSERT_TRUE(buffers.UpdatePose(mesh));
  EXPECT_EQ(buffers.PositionsNormals().data(), storage);
  for (int i = 0; i < buffers.VertexCount(); ++i) {
    const Source& s = buffers.Sources()[i];
    const float* pn = &buffers.PositionsNormals()[i * ActorMeshBuffers::kPositionNormalFloats];
    EXPECT_TRUE(Near(TAffineVector{pn[0], pn[1], pn[2]}, mesh.Vertices[s.Vertex])) << i;
    // A vertex whose normal index was out of range has no mesh normal to compare with.
    if (s.Normal >= 0) {
      EXPECT_TRUE(Near(TAffineVector{pn[3], pn[4], pn[5]}, mesh.Normals[s.Normal])) << i;
    }
  }

  const std::vector<float> before(buffers.PositionsNormals().begin(),
                                  buffers.PositionsNormals().end());
  // One more vertex than at Build makes the mesh no longer fit. UpdatePose then returns false and
  // leaves the floats as they were.
  mesh.Vertices.push_back({5, 5, 5});
  EXPECT_FALSE(buffers.FitsMesh(mesh));
  EXPECT_FALSE(buffers.UpdatePose(mesh));
  EXPECT_EQ(
      std::vector<float>(buffers.PositionsNormals().begin(), buffers.PositionsNormals().end()),
      before);

  mesh.Vertices.pop_back();
  // The vertex count is back to normal, but a face group's texture list is now longer than its
  // other lists, and FitsMesh refuses that too.
  mesh.FaceGroups[1].TexCoordIndices.push_back(0);
  EXPECT_FALSE(buffers.FitsMesh(mesh));
  buffers.Clear();
  EXPECT_EQ(buffers.VertexCount(), 0);
  EXPECT_TRUE(buffers.Groups().empty());
}

// A grid of quads sharing their corners: half a million triangles merge to one vertex per grid
// point. A step that grew with the square of the corners would not finish.
TEST(ActorMeshBuffers, LaysOutHalfAMillionTrianglesSharingCorners) {
  // 501 x 501 = 251001 grid points, and 500 x 500 x 2 = 500000 triangles, or 1.5 million corners.
  constexpr int kSide = 500;  // 500 x 500 quads, two triangles each
  TSkeletonMeshObject mesh;
  for (int y = 0; y <= kSide; ++y)
    for (int x = 0; x <= kSide; ++x) {
      mesh.Vertices.push_back({float(x), float(y), 0});
      mesh.Normals.push_back({0, 0, 1});
      mesh.TexCoords.push_back({x / float(kSide), y / float(kSide), 0});
    }
  TFGVertexNormalTexIndexList group;
  group.MaterialName = "skin.bmp";
  // Grid points are numbered row by row, 501 to a row.
  const auto at = [](int x, int y) { return y * (kSide + 1) + x; };
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      for (int corner :
           {at(x, y), at(x + 1, y), at(x, y + 1), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)}) {
        group.VertexIndices.push_back(corner);
        group.NormalIndices.push_back(corner);
        group.TexCoordIndices.push_back(corner);
      }
  mesh.FaceGroups.push_back(std::move(group));

  ActorMeshBuffers buffers;
  buffers.Build(mesh);
  EXPECT_EQ(buffers.VertexCount(), (kSide + 1) * (kSide + 1));
  ASSERT_EQ(buffers.Indices().size(), size_t(kSide) * kSide * 6);
  // The last corner is at(x, y + 1) of quad (499, 499), which is grid point (499, 500).
  const int last = static_cast<int>(buffers.Indices().size()) - 1;
  const Source& s = buffers.Sources()[buffers.Indices()[last]];
  EXPECT_EQ(s.Vertex, at(kSide - 1, kSide));
  EXPECT_TRUE(buffers.UpdatePose(mesh));
}

TEST(SkeletonOverlay, ListsEveryJointAndALineToEachParent) {
  TSkeleton skeleton;
  // Each bone gets a rotation as well as a translation, showing that only row 3 of GlobalMatrix
  // gives the joint position.
  const auto place = [](TSkeletonBone& bone, int id, float x, float y, float z) {
    bone.BoneId = id;
    bone.GlobalMatrix = RotationZ(0.5f);
    bone.GlobalMatrix.m[3] = {x, y, z, 1};
  };
  TSkeletonBone& root = skeleton.RootBones.Add();
  place(root, 0, 0, 0, 1);
  TSkeletonBone& spine = root.Add();
  place(spine, 1, 0, 0, 3);
  place(spine.Add(), 2, 1, 0, 3);
  place(skeleton.RootBones.Add(), 3, 5, 5, 5);

  // bones starts non-empty to show that BuildSkeletonOverlay replaces its contents instead of
  // appending.
  std::vector<TAffineVector> joints, bones = {{9, 9, 9}};
  BuildSkeletonOverlay(skeleton, joints, bones);
  EXPECT_EQ(joints, (std::vector<TAffineVector>{{0, 0, 1}, {0, 0, 3}, {1, 0, 3}, {5, 5, 5}}));
  // Bones come in pairs of (joint, parent) in depth-first order: spine to root, then bone 2 to
  // spine. Root bones add no line.
  EXPECT_EQ(bones, (std::vector<TAffineVector>{{0, 0, 3}, {0, 0, 1}, {1, 0, 3}, {0, 0, 3}}));
}

}  // namespace
