#include "document/MeshObject.h"

#include <algorithm>
#include <cmath>

int TSkeletonMeshObject::AppendSkinVertex(int boneId, const TAffineVector& position,
                                          const TAffineVector& normal) {
  VertexBones.push_back({boneId, 1.0f});
  Vertices.push_back(position);
  Normals.push_back(normal);
  return static_cast<int>(Vertices.size()) - 1;
}

namespace {

// Built before main, so looking it up costs no guard check in the posing loop.
const TMatrix kIdentity = TMatrix::Identity();

const TMatrix& MatrixOf(const std::vector<TMatrix>& byId, int boneId) {
  return boneId >= 0 && static_cast<size_t>(boneId) < byId.size() ? byId[boneId] : kIdentity;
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
  unitBindNormals_.resize(n);
  for (size_t k = 0; k < n; ++k) unitBindNormals_[k] = Normalized(BindNormals[k]);
}

void TSkeletonMeshObject::ApplyPose(const std::vector<TMatrix>& globalById, bool normalizeNormals) {
  const size_t n = std::min(BindVertices.size(), std::min(BindNormals.size(), VertexBones.size()));
  Vertices.resize(BindVertices.size());
  Normals.resize(BindVertices.size());
  // Rotating a unit normal keeps it unit, so normalising once at bind time is enough; bind
  // normals changed since then are normalised as they are posed.
  const bool unitReady = normalizeNormals && unitBindNormals_.size() == BindNormals.size();
  const bool normalizeEach = normalizeNormals && !unitReady;
  const TAffineVector* bindVertices = BindVertices.data();
  const TAffineVector* bindNormals = unitReady ? unitBindNormals_.data() : BindNormals.data();
  const TVertexBoneWeight* bones = VertexBones.data();
  TAffineVector* vertices = Vertices.data();
  TAffineVector* normals = Normals.data();
  for (size_t k = 0; k < n; ++k) {
    const TMatrix& g = MatrixOf(globalById, bones[k].BoneID);
    // Both results are computed before either store, so the stores cannot force the matrix to
    // be read again.
    const TAffineVector vertex = TransformPoint(bindVertices[k], g);
    const TAffineVector normal = TransformVector(bindNormals[k], g);
    vertices[k] = vertex;
    normals[k] = normal;
  }
  if (normalizeEach)
    for (size_t k = 0; k < n; ++k) normals[k] = Normalized(normals[k]);
}

int TSkeletonMeshObject::TriangleCount() const {
  int count = 0;
  for (const auto& group : FaceGroups) count += group.TriangleCount();
  return count;
}
