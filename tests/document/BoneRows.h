#pragma once

#include <vector>

#include "document/Skeleton.h"

namespace doc_test {

// One bone of a tree written as a table: its parent is an earlier row, or -1 for a root.
struct BoneRow {
  int id;
  const char* name;
  int parentRow;
};

// Adds the rows' bones to the skeleton in row order and returns them in the same order.
inline std::vector<const TSkeletonBone*> AddBones(TSkeleton& skeleton,
                                                  const std::vector<BoneRow>& rows) {
  std::vector<TSkeletonBone*> bones;
  for (const BoneRow& row : rows) {
    TSkeletonBoneList& parent = row.parentRow < 0
                                    ? skeleton.RootBones
                                    : static_cast<TSkeletonBoneList&>(*bones[row.parentRow]);
    TSkeletonBone& bone = parent.Add();
    bone.BoneId = row.id;
    bone.Name = row.name;
    bones.push_back(&bone);
  }
  return {bones.begin(), bones.end()};
}

}  // namespace doc_test
