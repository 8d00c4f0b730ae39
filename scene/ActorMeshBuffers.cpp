/*
 * Turns a skinned mesh's separately indexed vertex, normal and texture coordinate lists into one
 * index per corner. Build saves the list sizes, merges equal corner triples into Source entries
 * through per-vertex chains, and writes the index list and one range per group. It then fixes
 * texture coordinates and calls UpdatePose to fill positions and normals. UpdatePose refreshes
 * only those, and FitsMesh compares the saved sizes so a caller can tell whether the layout still
 * applies. BuildSkeletonOverlay separately gathers bone origins as points and line pairs.
 */
#include "scene/ActorMeshBuffers.h"

#include "document/MeshObject.h"
#include "document/Skeleton.h"

namespace {

int IndexOrMissing(int index, size_t count) {
  // Negative or too-large indices become -1, the missing marker.
  return index >= 0 && static_cast<size_t>(index) < count ? index : -1;
}

}  // namespace

ActorMeshBuffers::Shape ActorMeshBuffers::ShapeOf(const TSkeletonMeshObject& mesh) {
  Shape shape;
  shape.vertices = mesh.Vertices.size();
  shape.normals = mesh.Normals.size();
  shape.texCoords = mesh.TexCoords.size();
  // Three counts per face group, in the order FitsMesh reads at 3 * g.
  shape.corners.reserve(mesh.FaceGroups.size() * 3);
  for (const auto& group : mesh.FaceGroups) {
    shape.corners.push_back(group.VertexIndices.size());
    shape.corners.push_back(group.NormalIndices.size());
    shape.corners.push_back(group.TexCoordIndices.size());
  }
  return shape;
}

void ActorMeshBuffers::Clear() {
  sources_.clear();
  posed_.clear();
  texCoords_.clear();
  indices_.clear();
  groups_.clear();
  // With the shape zeroed, UpdatePose returns false for any mesh that has vertices or normals
  // until the next Build.
  shape_ = {};
}

void ActorMeshBuffers::Build(const TSkeletonMeshObject& mesh) {
  Clear();
  shape_ = ShapeOf(mesh);
  size_t corners = 0;
  for (const auto& group : mesh.FaceGroups) corners += group.VertexIndices.size();
  indices_.reserve(corners);
  // A smooth mesh has about one distinct corner per two triangles (see the reader).
  sources_.reserve(corners / 6 + 16);
  // Equal triples share their vertex index: the unified vertices of each vertex index form a
  // chain, newest first. Chains are short (seams), and walking them touches far less memory
  // than a hash table over every corner.
  std::vector<int, TBigAllocator<int>> chainHead(shape_.vertices, -1);
  std::vector<int, TBigAllocator<int>> chainNext;
  chainNext.reserve(sources_.capacity());

  for (const auto& group : mesh.FaceGroups) {
    Group range;
    range.MaterialName = group.MaterialName;
    range.First = indices_.size();
    // Integer division drops a trailing one or two corners.
    const size_t triangles = group.VertexIndices.size() / 3;
    for (size_t triangle = 0; triangle < triangles; ++triangle) {
      Source corner[3];
      bool complete = true;
      for (int k = 0; k < 3; ++k) {
        const size_t c = triangle * 3 + k;
        corner[k].Vertex = IndexOrMissing(group.VertexIndices[c], shape_.vertices);
        // A normal or texture list shorter than the vertex list leaves the extra corners without
        // one (-1).
        corner[k].Normal = c < group.NormalIndices.size()
                               ? IndexOrMissing(group.NormalIndices[c], shape_.normals)
                               : -1;
        corner[k].TexCoord = c < group.TexCoordIndices.size()
                                 ? IndexOrMissing(group.TexCoordIndices[c], shape_.texCoords)
                                 : -1;
        complete = complete && corner[k].Vertex >= 0;
      }
      // The whole triangle is dropped when any corner lacks a valid vertex, so indices_ stays a
      // multiple of three.
      if (!complete) continue;
      for (const Source& s : corner) {
        int& head = chainHead[static_cast<size_t>(s.Vertex)];
        int found = head;
        // With source 10 = (7, n2, t5) and source 12 = (7, n3, t5), vertex 7's chain runs 12 -> 10
        // -> -1. A corner (7, n2, t5) stops at 10, while (7, n4, t5) runs off the end and becomes
        // source 13, the new head.
        while (found >= 0 && (sources_[found].Normal != s.Normal ||
                              sources_[found].TexCoord != s.TexCoord))
          found = chainNext[found];
        if (found < 0) {
          found = static_cast<int>(sources_.size());
          sources_.push_back(s);
          // chainNext[i] keeps the old head for sources_[i], so it grows in step with sources_.
          chainNext.push_back(head);
          head = found;
        }
        indices_.push_back(static_cast<uint32_t>(found));
      }
    }
    // First counts in indices_, so a group whose triangles were all dropped keeps its entry with
    // Count 0.
    range.Count = indices_.size() - range.First;
    groups_.push_back(std::move(range));
  }

  texCoords_.resize(sources_.size() * 2);
  for (size_t i = 0; i < sources_.size(); ++i) {
    const int t = sources_[i].TexCoord;
    // A missing texture coordinate reads as (0, 0).
    texCoords_[2 * i] = t >= 0 ? mesh.TexCoords[t].X : 0;
    texCoords_[2 * i + 1] = t >= 0 ? mesh.TexCoords[t].Y : 0;
  }
  posed_.resize(sources_.size() * kPositionNormalFloats);
  // shape_ was just taken from this mesh, so the size check in UpdatePose passes.
  UpdatePose(mesh);
}

bool ActorMeshBuffers::UpdatePose(const TSkeletonMeshObject& mesh) {
  // Indices were checked against these counts in Build, so equal counts keep every read below in
  // range.
  if (mesh.Vertices.size() != shape_.vertices || mesh.Normals.size() != shape_.normals)
    return false;
  float* out = posed_.data();
  for (const Source& s : sources_) {
    const TAffineVector& p = mesh.Vertices[s.Vertex];
    const TAffineVector n = s.Normal >= 0 ? mesh.Normals[s.Normal] : TAffineVector{};
    out[0] = p.X;
    out[1] = p.Y;
    out[2] = p.Z;
    out[3] = n.X;
    out[4] = n.Y;
    out[5] = n.Z;
    out += kPositionNormalFloats;
  }
  return true;
}

bool ActorMeshBuffers::FitsMesh(const TSkeletonMeshObject& mesh) const {
  if (mesh.Vertices.size() != shape_.vertices || mesh.Normals.size() != shape_.normals ||
      mesh.TexCoords.size() != shape_.texCoords ||
      mesh.FaceGroups.size() * 3 != shape_.corners.size())
    return false;
  for (size_t g = 0; g < mesh.FaceGroups.size(); ++g) {
    const auto& group = mesh.FaceGroups[g];
    if (group.VertexIndices.size() != shape_.corners[3 * g] ||
        group.NormalIndices.size() != shape_.corners[3 * g + 1] ||
        group.TexCoordIndices.size() != shape_.corners[3 * g + 2])
      return false;
  }
  return true;
}

void BuildSkeletonOverlay(const TSkeleton& skeleton, std::vector<TAffineVector>& joints,
                          std::vector<TAffineVector>& bones) {
  joints.clear();
  bones.clear();
  ForEachBonePreOrder(skeleton.RootBones, [&](const TSkeletonBone& bone) {
    const TAffineVector origin = Row(bone.GlobalMatrix, 3);
    joints.push_back(origin);
    // A root bone adds a joint but no line.
    if (const TSkeletonBone* parent = bone.ParentBone()) {
      bones.push_back(origin);
      bones.push_back(Row(parent->GlobalMatrix, 3));
    }
  });
}
