#include "document/MeshObject.h"

int TSkeletonMeshObject::AppendSkinVertex(int boneId, const TAffineVector& position,
                                          const TAffineVector& normal) {
  VertexBones.push_back({boneId, 1.0f});
  Vertices.push_back(position);
  Normals.push_back(normal);
  return static_cast<int>(Vertices.size()) - 1;
}

namespace {

const TMatrix& MatrixOf(const std::vector<TMatrix>& byId, int boneId) {
  static const TMatrix identity = TMatrix::Identity();
  return boneId >= 0 && static_cast<size_t>(boneId) < byId.size() ? byId[boneId] : identity;
}

}  // namespace

void TSkeletonMeshObject::BindMesh(const std::vector<TMatrix>& globalById) {
  std::vector<TMatrix> inverse(globalById.size());
  std::vector<TMatrix> inverseRotation(globalById.size());
  for (size_t b = 0; b < globalById.size(); ++b) {
    inverse[b] = AffineInverse(globalById[b]);
    inverseRotation[b] = AffineInverse(WithoutTranslation(globalById[b]));
  }
  const size_t n = Vertices.size();
  BindVertices.clear();
  BindNormals.clear();
  BindVertices.reserve(n);
  BindNormals.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    const int bone = VertexBones[k].BoneID;
    BindVertices.push_back(TransformPoint(Vertices[k], MatrixOf(inverse, bone)));
    BindNormals.push_back(TransformVector(k < Normals.size() ? Normals[k] : TAffineVector{},
                                          MatrixOf(inverseRotation, bone)));
  }
}

void TSkeletonMeshObject::ApplyPose(const std::vector<TMatrix>& globalById, bool normalizeNormals) {
  const size_t n = BindVertices.size();
  Vertices.resize(n);
  Normals.resize(n);
  for (size_t k = 0; k < n; ++k) {
    const TMatrix& g = MatrixOf(globalById, VertexBones[k].BoneID);
    Vertices[k] = TransformPoint(BindVertices[k], g);
    const TAffineVector normal = TransformVector(BindNormals[k], g);
    Normals[k] = normalizeNormals ? Normalized(normal) : normal;
  }
}

int TSkeletonMeshObject::TriangleCount() const {
  int count = 0;
  for (const auto& group : FaceGroups) count += group.TriangleCount();
  return count;
}
