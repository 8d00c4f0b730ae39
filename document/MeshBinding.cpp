#include "document/MeshBinding.h"

#include <filesystem>
#include <unordered_map>
#include <vector>

#include "document/Actor.h"
#include "document/JointBinding.h"
#include "support/Errors.h"

namespace {

// Where the vertices of a file bone go: the model's joint, and the matrix they are bound in.
struct TBoneTarget {
  int ModelId = -1;
  TMatrix Bind = TMatrix::Identity();
};

// The model's first root as its first frame (the rest pose) places it.
TMatrix FirstRootAtRest(const TSkeleton& model) {
  const int id = model.RootBones[0].BoneId;
  if (model.Frames.Count() == 0) return TMatrix::Identity();
  const TSkeletonFrame& rest = model.Frames[0];
  if (id < 0 || static_cast<size_t>(id) >= rest.Position.size() ||
      static_cast<size_t>(id) >= rest.Rotation.size())
    return TMatrix::Identity();
  return LocalMatrix(rest.Position[id], rest.Rotation[id]);
}

// For every file id of file (0..EntryCount()-1, by FindBone's bone), the joint of model its
// vertices follow: the joint of its name, else of its nearest named ancestor's, bound in that
// file bone's pose; else model's first root, bound in the root's rest pose.
std::vector<TBoneTarget> TargetsByFileId(const TSkeleton& model, const TSkeleton& file) {
  const std::vector<const TSkeletonBone*> fileBones = file.BonesInPreOrder();
  std::vector<TSmdNode> nodes;
  nodes.reserve(fileBones.size());
  for (const TSkeletonBone* bone : fileBones) nodes.push_back({bone->BoneId, bone->Name, -1});
  const std::vector<const TSkeletonBone*> joints = MatchJointsByName(model, nodes);
  std::unordered_map<const TSkeletonBone*, const TSkeletonBone*> jointOf;
  for (size_t k = 0; k < fileBones.size(); ++k) jointOf.emplace(fileBones[k], joints[k]);

  const TBoneTarget root{model.RootBones[0].BoneId, FirstRootAtRest(model)};
  const std::vector<const TSkeletonBone*> byId = file.BonesById();
  std::vector<TBoneTarget> targets(byId.size(), root);
  for (size_t id = 0; id < byId.size(); ++id)
    for (const TSkeletonBone* bone = byId[id]; bone; bone = bone->ParentBone())
      if (const TSkeletonBone* joint = jointOf.at(bone)) {
        targets[id] = {joint->BoneId, bone->GlobalMatrix};
        break;
      }
  return targets;
}

}  // namespace

std::unique_ptr<TSkeletonMeshObject> ReadMeshBoundByName(TGLActor& actor, const std::string& path) {
  namespace fs = std::filesystem;
  if (actor.Skeleton.RootBones.Count() == 0)
    throw EDocumentError("A body part needs the model's skeleton loaded first.");
  // Read as a model of its own, so every form, check and message of the reader applies; its
  // skeleton and first frame tell where each vertex stood.
  TGLActor file;
  file.Reading = actor.Reading;
  file.Reading.BindByName = false;
  file.MaterialLibrary = actor.MaterialLibrary;
  const fs::path full =
      actor.Reading.Folder.empty() ? fs::path(path) : fs::path(actor.Reading.Folder) / path;
  file.Reading.Folder = full.parent_path().string();
  file.LoadFile(full.filename().string());
  actor.MissingImages.insert(actor.MissingImages.end(), file.MissingImages.begin(),
                             file.MissingImages.end());
  if (file.MeshObjects.empty()) throw EDocumentError("SMD has no triangles.");
  std::unique_ptr<TSkeletonMeshObject> mesh = std::move(file.MeshObjects.front());

  // The reader left the file's bones in its first frame's pose and its vertices where the file
  // puts them.
  const std::vector<TBoneTarget> targets = TargetsByFileId(actor.Skeleton, file.Skeleton);
  std::vector<TMatrix> bindById;
  bindById.reserve(targets.size());
  for (const TBoneTarget& target : targets) bindById.push_back(target.Bind);
  mesh->BindMesh(bindById);
  for (TVertexBoneWeight& bone : mesh->VertexBones)
    bone.BoneID = targets[static_cast<size_t>(bone.BoneID)].ModelId;
  mesh->ExtraBodyPart = false;
  return mesh;
}
