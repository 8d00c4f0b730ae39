#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/Geometry.h"
#include "support/BigAllocator.h"

class TSkeleton;
class TSkeletonMeshObject;

// A skinned mesh laid out for drawing with one index per corner: every distinct (vertex, normal,
// texture coordinate) index triple of the face groups becomes one unified vertex, and each face
// group becomes one range of a shared index list. Plain C++: the renderer uploads the arrays.
class ActorMeshBuffers {
 public:
  // Where a unified vertex takes its data from; -1 stands for a missing normal or texture
  // coordinate, which reads as zero.
  struct Source {
    int Vertex = 0;
    int Normal = -1;
    int TexCoord = -1;
  };
  // One face group: its material and its range of Indices().
  struct Group {
    std::string MaterialName;
    size_t First = 0;
    size_t Count = 0;
  };
  // Floats per unified vertex in PositionsNormals(): position x, y, z, then normal x, y, z.
  static constexpr int kPositionNormalFloats = 6;

  // Lays out the mesh in time linear in its corners and fills the posed arrays from its current
  // vertices. A triangle with a vertex index outside Vertices is left out; a normal or texture
  // index outside its list counts as missing. Incomplete trailing corners are ignored.
  void Build(const TSkeletonMeshObject& mesh);
  // Copies the mesh's current (posed) vertices and normals into PositionsNormals() without
  // allocating. Returns false, leaving the array as it was, when the mesh's vertex or normal
  // count differs from the one Build saw.
  bool UpdatePose(const TSkeletonMeshObject& mesh);
  // True when the mesh's list sizes (vertices, normals, texture coordinates, face groups and
  // their corners) are those Build saw, so the layout still fits it.
  bool FitsMesh(const TSkeletonMeshObject& mesh) const;
  // Forgets the layout.
  void Clear();

  // Number of unified vertices.
  int VertexCount() const { return static_cast<int>(sources_.size()); }
  // The index triple each unified vertex stands for.
  const std::vector<Source, TBigAllocator<Source>>& Sources() const { return sources_; }
  // kPositionNormalFloats floats per unified vertex, refreshed by UpdatePose.
  const std::vector<float, TBigAllocator<float>>& PositionsNormals() const { return posed_; }
  // (u, v) per unified vertex; fixed by Build.
  const std::vector<float, TBigAllocator<float>>& TexCoords() const { return texCoords_; }
  // Three unified vertex indices per triangle, face group after face group.
  const std::vector<uint32_t, TBigAllocator<uint32_t>>& Indices() const { return indices_; }
  // One entry per face group of the mesh, in order (empty ranges included).
  const std::vector<Group>& Groups() const { return groups_; }

 private:
  struct Shape {
    size_t vertices = 0, normals = 0, texCoords = 0;
    std::vector<size_t> corners;  // per face group: vertex, normal and texture index counts
  };
  static Shape ShapeOf(const TSkeletonMeshObject& mesh);

  std::vector<Source, TBigAllocator<Source>> sources_;
  std::vector<float, TBigAllocator<float>> posed_;
  std::vector<float, TBigAllocator<float>> texCoords_;
  std::vector<uint32_t, TBigAllocator<uint32_t>> indices_;
  std::vector<Group> groups_;
  Shape shape_;
};

// The skeleton overlay of the pose last prepared (the bones' GlobalMatrix, in skeleton space):
// every bone's origin in joints, and for each bone with a parent its origin then its parent's
// origin in bones (two points per line). Both lists are replaced; no recursion.
void BuildSkeletonOverlay(const TSkeleton& skeleton, std::vector<TAffineVector>& joints,
                          std::vector<TAffineVector>& bones);
