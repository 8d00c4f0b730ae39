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
    // TransformPoint's and TransformVector's arithmetic, written out with the matrix read into
    // locals first: with the inline calls the compiler passes results through the stack and the
    // loop runs about a third slower (bench/PoseBench).
    const float m00 = g.m[0][0], m01 = g.m[0][1], m02 = g.m[0][2], m10 = g.m[1][0], m11 = g.m[1][1],
                m12 = g.m[1][2], m20 = g.m[2][0], m21 = g.m[2][1], m22 = g.m[2][2], m30 = g.m[3][0],
                m31 = g.m[3][1], m32 = g.m[3][2];
    const float px = bindVertices[k].X, py = bindVertices[k].Y, pz = bindVertices[k].Z;
    const float qx = bindNormals[k].X, qy = bindNormals[k].Y, qz = bindNormals[k].Z;
    vertices[k].X = px * m00 + py * m10 + pz * m20 + m30;
    vertices[k].Y = px * m01 + py * m11 + pz * m21 + m31;
    vertices[k].Z = px * m02 + py * m12 + pz * m22 + m32;
    normals[k].X = qx * m00 + qy * m10 + qz * m20;
    normals[k].Y = qx * m01 + qy * m11 + qz * m21;
    normals[k].Z = qx * m02 + qy * m12 + qz * m22;
  }
  if (normalizeEach)
    for (size_t k = 0; k < n; ++k) normals[k] = Normalized(normals[k]);
}

int TSkeletonMeshObject::TriangleCount() const {
  int count = 0;
  for (const auto& group : FaceGroups) count += group.TriangleCount();
  return count;
}
