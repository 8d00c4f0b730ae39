// The joint markers an opened model gets, and how far its joint tree opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Skeleton.h"
#include "scene/SceneNode.h"
#include "tests/document/BoneRows.h"
#include "view/MarkerTree.h"

namespace {

using doc_test::AddBones;

TEST(LastExpandedJointNode, OpensTheChainDownToWhereTheSkeletonBranches) {
  struct Case {
    const char* name;
    std::vector<doc_test::BoneRow> bones;
    int expected;
  };
  // Node indices run in pre-order across all roots: with leaf roots a and b the result is b's
  // index 1, and in the last case a has two direct children b and e, so opening stops at a even
  // though b branches too.
  const Case cases[] = {
      {"no bones", {}, -1},
      {"a chain opens whole", {{0, "a", -1}, {1, "b", 0}, {2, "c", 1}}, 2},
      {"the root branches", {{0, "a", -1}, {1, "b", 0}, {2, "c", 0}}, 0},
      {"a child branches", {{0, "a", -1}, {1, "b", 0}, {2, "c", 1}, {3, "d", 1}}, 1},
      {"a leaf root, then a branching one",
       {{0, "a", -1}, {1, "b", -1}, {2, "c", 1}, {3, "d", 1}},
       1},
      {"leaf roots only", {{0, "a", -1}, {1, "b", -1}}, 1},
      {"grandchildren are no children",
       {{0, "a", -1}, {1, "b", 0}, {2, "c", 1}, {3, "d", 1}, {4, "e", 0}},
       0},
  };
  // Each case builds a fresh skeleton, so bones from one case never carry into the next.
  for (const Case& c : cases) {
    TSkeleton skeleton;
    AddBones(skeleton, c.bones);
    EXPECT_EQ(LastExpandedJointNode(skeleton), c.expected) << c.name;
  }
}

TEST(AddSkeletonMarkers, GivesEveryRootAMarkerAndLinksEveryJointInPreOrder) {
  TSkeleton skeleton;
  // root 0 -> 1 -> 2, and a second root 3.
  AddBones(skeleton, {{0, "root", -1}, {1, "spine", 0}, {2, "head", 1}, {3, "other", -1}});
  TSkeletonFrame& frame0 = skeleton.Frames.Add();
  // Bone k gets translation (k, 1, 2) and rotation 0.1k, so every local matrix differs and the
  // matrix check below can tell which marker got which one.
  for (int id = 0; id < 4; ++id) frame0.AddEntry({float(id), 1, 2}, {0.1f * id, 0, 0});
  frame0.AddEntry({0, 0, 0}, {0, 0, 0});
  SceneNode markerTreeParent;
  SceneNode* pointOfView = markerTreeParent.AddChild(SceneNodeKind::DummyCube);
  // Hidden so the test can see that a further root's marker takes this visibility.
  pointOfView->Visible = false;
  TRandomSequence random;
  // This stale link must be dropped: the size check below expects exactly the four new links.
  std::vector<TJointLink> links{{nullptr, 9, 9}};  // a previous model's
  std::vector<std::pair<int, int>> visited;        // link, parent link
  AddSkeletonMarkers(skeleton.RootBones, frame0.LocalMatrices(), *pointOfView, markerTreeParent, {},
                     random, links, [&](const TSkeletonBone& bone, int link, int parent) {
                       // Bone ids equal link indices only because AddBones numbered these bones in
                       // pre-order.
                       EXPECT_EQ(bone.BoneId, link) << "the ids follow pre-order here";
                       visited.emplace_back(link, parent);
                     });

  ASSERT_EQ(links.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(links[k].NodeIndex, k);
    EXPECT_EQ(links[k].BoneId, k);
    EXPECT_EQ(links[k].Marker->Tag, k);
    EXPECT_EQ(links[k].Marker->Matrix(), frame0.LocalMatrices()[k]) << k;
  }
  // Roots report parent link -1, and each joint is visited after its parent.
  EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{0, -1}, {1, 0}, {2, 1}, {3, -1}}));
  // The first root takes pointOfView itself as its marker rather than a new node.
  EXPECT_EQ(links[0].Marker, pointOfView);
  // A further root's marker sits beside PointOfView and hides with it; joints get a sphere and
  // a bone cylinder, roots none.
  EXPECT_EQ(links[3].Marker->Parent(), &markerTreeParent);
  EXPECT_FALSE(links[3].Marker->Visible);
  EXPECT_EQ(links[1].Marker->Parent(), pointOfView);
  EXPECT_EQ(links[2].Marker->Parent(), links[1].Marker);
  EXPECT_TRUE(HasSphere(*links[1].Marker) && HasBoneCylinder(*links[1].Marker));
  EXPECT_FALSE(HasSphere(*links[0].Marker) || HasSphere(*links[3].Marker));
}

}  // namespace
