/*
 * Compares an SMD animation's nodes block with a loaded skeleton the way binding by name applies
 * it. Nodes are matched to joints by lower-cased name. BindFileIds turns that match into one model
 * entry per file id, and the first node to claim an id wins. CompareJointNumbering then counts
 * dropped file joints and model joints left without values, and notes whether reading by id would
 * misplace values. The path overload parses only the nodes block before comparing.
 */
#include "document/JointBinding.h"

#include <filesystem>
#include <unordered_map>

#include "document/Skeleton.h"
#include "support/FileIO.h"
#include "support/StrMan.h"

namespace {

// With 2 and "dropped" this gives "2 joints dropped"; with 1 it gives "1 joint dropped".
std::string Count(size_t count, const char* what) {
  return std::to_string(count) + (count == 1 ? " joint " : " joints ") + what;
}

}  // namespace

std::vector<const TSkeletonBone*> MatchJointsByName(const TSkeleton& model,
                                                    const std::vector<TSmdNode>& nodes) {
  std::unordered_map<std::string, const TSkeletonBone*> byName;
  // emplace keeps the first entry, so when "Spine" and "spine" both exist the one earlier in
  // pre-order wins.
  for (const TSkeletonBone* bone : model.BonesInPreOrder())
    byName.emplace(LowerAscii(bone->Name), bone);
  // The result lines up index for index with nodes.
  std::vector<const TSkeletonBone*> joints;
  joints.reserve(nodes.size());
  for (const TSmdNode& node : nodes) {
    const auto it = byName.find(LowerAscii(node.Name));
    joints.push_back(it == byName.end() ? nullptr : it->second);
  }
  return joints;
}

std::vector<int> BindFileIds(const std::vector<TSmdNode>& nodes,
                             const std::vector<const TSkeletonBone*>& joints) {
  // The table is sized by node count, so an id at or past nodes.size() binds nothing. For example,
  // with three nodes holding ids 0, 1 and 5, id 5 is skipped.
  std::vector<int> entryOfId(nodes.size(), -1);
  for (size_t k = 0; k < nodes.size() && k < joints.size(); ++k) {
    const int id = nodes[k].Id;
    // An unmatched node claims no id, so a later node with the same id and a matched name can
    // still take it.
    if (!joints[k] || id < 0 || static_cast<size_t>(id) >= entryOfId.size()) continue;
    int& entry = entryOfId[static_cast<size_t>(id)];
    if (entry < 0) entry = joints[k]->BoneId;
  }
  return entryOfId;
}

TJointNumbering CompareJointNumbering(const TSkeleton& model, const std::vector<TSmdNode>& nodes) {
  TJointNumbering numbering;
  const std::vector<const TSkeletonBone*> joints = MatchJointsByName(model, nodes);
  const std::vector<const TSkeletonBone*> byId = model.BonesById();
  const int modelJoints = model.RootBones.BoneCount();
  numbering.FileJoints = static_cast<int>(nodes.size());
  for (size_t k = 0; k < nodes.size(); ++k) {
    const TSmdNode& node = nodes[k];
    // Only the first such node is kept.
    if ((node.Id < 0 || node.Id >= modelJoints) && !numbering.Unfitting) numbering.Unfitting = node;
    // Reading by id puts the node's values on whatever joint its id names.
    const TSkeletonBone* atId =
        node.Id >= 0 && static_cast<size_t>(node.Id) < byId.size() ? byId[node.Id] : nullptr;
    // This compares case-insensitively and also fires when the id names no joint at all.
    if (!atId || !SameTextIgnoringCase(atId->Name, node.Name)) numbering.Differs = true;
    if (!joints[k]) numbering.Dropped.push_back(node.Name);
  }
  // The entries the read fills from the file; every other joint keeps the rest pose.
  std::vector<bool> reached(byId.size(), false);
  // Bound counts file ids that reach a joint, not nodes, so duplicate ids count once.
  for (const int entry : BindFileIds(nodes, joints)) {
    if (entry < 0) continue;
    ++numbering.Bound;
    if (static_cast<size_t>(entry) < reached.size()) reached[static_cast<size_t>(entry)] = true;
  }
  // A bone whose own id lies outside the by-id table is always listed as lacking.
  for (const TSkeletonBone* bone : model.BonesInPreOrder())
    if (bone->BoneId < 0 || static_cast<size_t>(bone->BoneId) >= reached.size() ||
        !reached[static_cast<size_t>(bone->BoneId)])
      numbering.Lacking.push_back(bone->Name);
  return numbering;
}

TJointNumbering CompareJointNumbering(const TSkeleton& model, const std::string& path,
                                      const TReadSettings& reading) {
  namespace fs = std::filesystem;
  // Only a relative path is joined to the folder, and only when a folder is set.
  const bool fromFolder = !reading.Folder.empty() && !fs::path(path).is_absolute();
  const TFileBytes bytes =
      ReadFileBytes(fromFolder ? (fs::path(reading.Folder) / path).string() : path);
  return CompareJointNumbering(model, ReadSmdNodes(bytes.View(), reading));
}

// Bound and Differs do not appear in the note.
std::string BindingStatusText(const TJointNumbering& numbering) {
  return "Bound by name: " + Count(numbering.Dropped.size(), "dropped") + ", " +
         Count(numbering.Lacking.size(), "given the rest pose");
}
