#pragma once

#include <string>
#include <vector>

#include "document/Geometry.h"

// The bone a vertex follows; the weight is always 1.
struct TVertexBoneWeight {
  int BoneID = 0;
  float Weight = 1;
};

// A list of indices; big ones live in huge pages.
using TIntegerList = std::vector<int, TBigAllocator<int>>;

// Triangles sharing one material: each three consecutive indices form one triangle.
class TFGVertexNormalTexIndexList {
 public:
  std::string MaterialName;
  TIntegerList VertexIndices;
  TIntegerList NormalIndices;
  TIntegerList TexCoordIndices;

  // Complete triangles: the vertex index count divided by three, rounded down.
  int TriangleCount() const { return static_cast<int>(VertexIndices.size() / 3); }
};

// The skinned reference mesh: vertices follow one bone each, and after any display hold the
// posed positions.
class TSkeletonMeshObject {
 public:
  TAffineVectorList Vertices;
  TAffineVectorList Normals;
  TAffineVectorList TexCoords;
  std::vector<TVertexBoneWeight, TBigAllocator<TVertexBoneWeight>> VertexBones;
  // Each vertex and normal in its bone's space of the bind pose.
  TAffineVectorList BindVertices;
  TAffineVectorList BindNormals;
  std::vector<TFGVertexNormalTexIndexList> FaceGroups;
  // Shown for another body part of the model than the one the skeleton came from: drawn and
  // posed like any mesh, but no part of the document's own triangles, so never written.
  bool ExtraBodyPart = false;

  // Appends a vertex (bone, weight 1, position, normal) and returns its index; no merging.
  int AppendSkinVertex(int boneId, const TAffineVector& position, const TAffineVector& normal);
  // Records the current geometry in bone space: globalById[b] is bone b's global matrix in the
  // bind pose. Vertices whose bone lies outside the table are bound to the identity.
  void BindMesh(const std::vector<TMatrix>& globalById);
  // Vertices := bind vertex * G(b), normals := bind normal (w = 0) * G(b), optionally of unit
  // length, for the pose whose global matrices are globalById. Bone matrices are rigid, so unit
  // normals come from bind normals scaled to unit length once by BindMesh.
  void ApplyPose(const std::vector<TMatrix>& globalById, bool normalizeNormals);
  int TriangleCount() const;

 private:
  TAffineVectorList unitBindNormals_;  // BindNormals scaled to unit length
};
