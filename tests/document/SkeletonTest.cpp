/*
 * Checks the skeleton model: the bone tree under RootBones, the search for a bone by id, the
 * builder that answers the same search while a tree is being made, tree copying, frames and frame
 * lists, and the pose step that turns a frame into global matrices. Trees are made from BoneRow
 * lists (id, name, index of the parent row, -1 for a root), so the expected bone is chosen by the
 * row layout of each case. Global matrices come from ComputeGlobalMatrices with a frame whose
 * entry k is used for the bones of id k. Several cases use chains of 100000 bones so that copying,
 * counting, searching, posing and destruction are run on a depth a recursive walk would not
 * survive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "document/Geometry.h"
#include "document/Skeleton.h"
#include "tests/document/BoneRows.h"
#include "tests/document/FloatCompare.h"

namespace {

using doc_test::AddBones;
using doc_test::BoneRow;
using doc_test::Near;

// A null pointer becomes "(none)" so that the holes in BonesById can be compared as plain strings.
std::vector<std::string> Names(const std::vector<const TSkeletonBone*>& bones) {
  std::vector<std::string> names;
  for (const TSkeletonBone* bone : bones) names.push_back(bone ? bone->Name : "(none)");
  return names;
}

std::vector<std::string> Names(const TSkeletonFrameList& frames) {
  std::vector<std::string> names;
  for (int i = 0; i < frames.Count(); ++i) names.push_back(frames[i].Name);
  return names;
}

// The frame is handed out by unique_ptr because the frame list's Add and Insert take ownership of
// it.
std::unique_ptr<TSkeletonFrame> NamedFrame(const std::string& name) {
  auto frame = std::make_unique<TSkeletonFrame>();
  frame->Name = name;
  return frame;
}

TEST(SkeletonBone, NewBoneIsOpaqueWhiteWithIdZeroAndNoChildren) {
  TSkeleton skeleton;
  TSkeletonBone& bone = skeleton.RootBones.Add();
  EXPECT_EQ(bone.BoneId, 0);
  EXPECT_EQ(bone.Name, "");
  EXPECT_EQ(bone.Color, 0xFFFFFFFFu);
  EXPECT_EQ(bone.Count(), 0);
  EXPECT_EQ(bone.Parent(), &skeleton.RootBones);
  EXPECT_EQ(bone.ParentBone(), nullptr);
  TSkeletonBone& child = bone.Add();
  EXPECT_EQ(child.ParentBone(), &bone);
}

TEST(Skeleton, FindBoneReturnsTheFirstMatchInDepthFirstPreOrder) {
  struct Case {
    const char* what;
    std::vector<BoneRow> bones;
    int searchedId;
    const char* expected;  // nullptr: no bone
  };
  const Case cases[] = {
      {"a bone before its own child with the same id",
       {{0, "root", -1}, {0, "child", 0}},
       0,
       "root"},
      {"a deeper first match before a later root",
       {{0, "root1", -1}, {1, "child", 0}, {5, "grandchild", 1}, {5, "root2", -1}},
       5,
       "grandchild"},
      {"a child's whole subtree before the child's next sibling",
       {{0, "root", -1}, {1, "childA", 0}, {7, "grandchildA", 1}, {7, "childB", 0}},
       7,
       "grandchildA"},
      {"an earlier sibling before a later one",
       {{0, "root", -1}, {3, "first", 0}, {3, "second", 0}},
       3,
       "first"},
      {"the second root when the first tree has no match",
       {{0, "root1", -1}, {1, "child", 0}, {2, "root2", -1}, {2, "child2", 2}},
       2,
       "root2"},
      {"an id no bone has", {{0, "root", -1}, {1, "child", 0}}, 4, nullptr},
      {"a negative id", {{0, "root", -1}}, -1, nullptr},
      {"no bones at all", {}, 0, nullptr},
  };
  // Each case builds a fresh skeleton; a null expected name means FindBone must return nullptr.
  for (const Case& k : cases) {
    TSkeleton skeleton;
    AddBones(skeleton, k.bones);
    const TSkeletonBone* found = skeleton.FindBone(k.searchedId);
    if (k.expected) {
      ASSERT_NE(found, nullptr) << k.what;
      EXPECT_EQ(found->Name, k.expected) << k.what;
      EXPECT_EQ(found->BoneId, k.searchedId) << k.what;
    } else {
      EXPECT_EQ(found, nullptr) << k.what;
    }
  }
}

// Builds the same tree twice, by hand and through the builder, and after every bone checks that
// the builder names, for every id used so far, the bone FindBone finds.
void ExpectBuilderFindsAsFindBone(const std::vector<BoneRow>& rows, const std::string& what) {
  // The hand-built tree is the reference, searched with FindBone; the second tree is made only
  // through the builder, so the two must stay alike row by row.
  TSkeleton searched;
  TSkeleton built;
  TBoneTreeBuilder builder(built.RootBones);
  std::vector<TSkeletonBone*> searchedBones;
  std::vector<TSkeletonBone*> builtBones;  // node k + 1 is row k
  for (size_t r = 0; r < rows.size(); ++r) {
    const BoneRow& row = rows[r];
    // A parent row always comes before its child, so searchedBones already holds it; the cast
    // works because a bone is itself a bone list that holds its children.
    TSkeletonBoneList& parent =
        row.parentRow < 0 ? searched.RootBones
                          : static_cast<TSkeletonBoneList&>(*searchedBones[row.parentRow]);
    searchedBones.push_back(&parent.Add());
    searchedBones.back()->BoneId = row.id;
    // The builder names parents by node number: kRoots for a new root, otherwise row + 1, since
    // node k + 1 is row k.
    builtBones.push_back(
        &builder.Add(row.parentRow < 0 ? TBoneTreeBuilder::kRoots : row.parentRow + 1, row.id));
    builtBones.back()->Name = searchedBones.back()->Name = row.name;
    // Every id seen so far is checked again after each row, because a later bone added deeper
    // under an earlier root can become the new first match in pre-order.
    for (size_t earlier = 0; earlier <= r; ++earlier) {
      const int id = rows[earlier].id;
      const int node = builder.FirstWithId(id);
      // Node numbers of bones start at 1, so a found id must give a positive node; node - 1 turns
      // it back into a row index.
      ASSERT_GT(node, 0) << what << ", row " << r << ", id " << id;
      ASSERT_EQ(builtBones[static_cast<size_t>(node - 1)]->Name, searched.FindBone(id)->Name)
          << what << ", row " << r << ", id " << id;
    }
  }
  // An id no row has gives -1.
  EXPECT_EQ(builder.FirstWithId(-7), -1) << what;
  // Equal pre-order names show that the two trees also have the same shape, not only the same
  // first matches.
  EXPECT_EQ(Names(built.BonesInPreOrder()), Names(searched.BonesInPreOrder())) << what;
}

TEST(BoneTreeBuilder, FindsTheFirstBoneWithAnIdAsFindBoneDoes) {
  struct Case {
    const char* what;
    std::vector<BoneRow> bones;
  };
  const Case cases[] = {
      {"a bone before its own child with the same id", {{0, "root", -1}, {0, "child", 0}}},
      {"a later root after a deeper match",
       {{0, "root1", -1}, {1, "child", 0}, {5, "grandchild", 1}, {5, "root2", -1}}},
      {"a deeper bone added later under an earlier root comes first",
       {{0, "root1", -1}, {5, "root2", -1}, {5, "child", 0}}},
      {"a child's subtree before the child's next sibling",
       {{0, "root", -1}, {1, "childA", 0}, {7, "childB", 0}, {7, "grandchildA", 1}}},
      {"an earlier sibling before a later one",
       {{0, "root", -1}, {3, "first", 0}, {3, "second", 0}}},
      {"two roots of one id, then a chain",
       {{0, "a", -1}, {0, "b", -1}, {1, "j1", 0}, {2, "j2", 2}, {0, "deep", 3}, {0, "under b", 1}}},
  };
  for (const Case& c : cases) ExpectBuilderFindsAsFindBone(c.bones, c.what);
}

// Random trees of few ids, deep and wide, against the search.
TEST(BoneTreeBuilder, AgreesWithFindBoneOnRandomTreesOfRepeatedIds) {
  // The fixed seed makes the 40 trees the same on every run, so a failure can be repeated.
  std::mt19937 random(20240611);
  std::vector<std::string> names;
  for (int k = 0; k < 300; ++k) names.push_back("b" + std::to_string(k));
  for (int tree = 0; tree < 40; ++tree) {
    // Sizes run from 1 to 300, which the 300 names cover; 1 to 8 ids make repeated ids common.
    const int count = 1 + static_cast<int>(random() % 300);
    const int ids = 1 + static_cast<int>(random() % 8);
    std::vector<BoneRow> rows;
    for (int k = 0; k < count; ++k) {
      // Out of 10 picks: 0 makes a new root, 1 to 6 hang the bone under the previous one, 7 to 9
      // under any earlier row; row 0 must be a root, and for k > 0 random() % k is a valid earlier
      // row.
      const int pick = static_cast<int>(random() % 10);
      // Mostly under the last bone, for depth; sometimes anywhere, sometimes a new root.
      const int parent = k == 0 || pick == 0 ? -1
                         : pick < 7          ? k - 1
                                             : static_cast<int>(random() % k);
      // The names vector outlives rows, so the c_str pointers stored in the rows stay valid.
      rows.push_back(
          {static_cast<int>(random() % ids), names[static_cast<size_t>(k)].c_str(), parent});
    }
    ExpectBuilderFindsAsFindBone(rows, "random tree " + std::to_string(tree));
  }
}

// An empty skeleton already has one entry; seven bones give eight.
TEST(Skeleton, EntryCountIsBonesUnderAllRootsPlusOne) {
  TSkeleton skeleton;
  EXPECT_EQ(skeleton.EntryCount(), 1);
  AddBones(skeleton, {{0, "a", -1},
                      {1, "a1", 0},
                      {2, "a1x", 1},
                      {3, "b", -1},
                      {4, "c", -1},
                      {5, "c1", 4},
                      {6, "c2", 4}});
  EXPECT_EQ(skeleton.EntryCount(), 8);
  EXPECT_EQ(skeleton.RootBones.Count(), 3);
  EXPECT_EQ(skeleton.RootBones.BoneCount(), 7);
}

// a2 is added after root b, yet the pre-order places it, with its child, under a before b.
TEST(Skeleton, BonesInPreOrderVisitsEachParentBeforeItsChildren) {
  TSkeleton skeleton;
  AddBones(skeleton, {{0, "a", -1},
                      {1, "a1", 0},
                      {2, "b", -1},
                      {3, "a2", 0},
                      {4, "a1x", 1},
                      {5, "b1", 2},
                      {6, "a2x", 3}});
  EXPECT_EQ(Names(skeleton.BonesInPreOrder()),
            (std::vector<std::string>{"a", "a1", "a1x", "a2", "a2x", "b", "b1"}));
}

TEST(CopyBoneTree, CopiesIdsNamesColoursAndParentsOfEveryBone) {
  TSkeleton skeleton;
  const std::vector<const TSkeletonBone*> bones =
      AddBones(skeleton, {{0, "a", -1}, {1, "a1", 0}, {2, "b", -1}, {7, "a2", 0}, {7, "a1x", 1}});
  // The colour is set on the fourth bone AddBones returned (a2) so that copying a non-default
  // colour is checked.
  const_cast<TSkeletonBone*>(bones[3])->Color = 0xFF0000FFu;
  TSkeleton copy;
  CopyBoneTree(skeleton.RootBones, copy.RootBones);
  const std::vector<const TSkeletonBone*> original = skeleton.BonesInPreOrder();
  const std::vector<const TSkeletonBone*> copied = copy.BonesInPreOrder();
  ASSERT_EQ(copied.size(), original.size());
  for (size_t k = 0; k < copied.size(); ++k) {
    // Each copied bone must be a new object, not a pointer into the original tree.
    EXPECT_NE(copied[k], original[k]) << "a copy, not the same bone";
    EXPECT_EQ(copied[k]->BoneId, original[k]->BoneId) << k;
    EXPECT_EQ(copied[k]->Name, original[k]->Name) << k;
    EXPECT_EQ(copied[k]->Color, original[k]->Color) << k;
    const TSkeletonBone* parent = copied[k]->ParentBone();
    const TSkeletonBone* originalParent = original[k]->ParentBone();
    EXPECT_EQ(parent ? parent->Name : "", originalParent ? originalParent->Name : "") << k;
  }
  EXPECT_EQ(copy.EntryCount(), skeleton.EntryCount());
}

// Each Add is called on the bone made last, so the chain grows one level deeper per id.
TEST(CopyBoneTree, CopiesADeepChainWithoutRecursion) {
  constexpr int kBones = 100000;
  TSkeleton skeleton;
  TSkeletonBoneList* list = &skeleton.RootBones;
  for (int id = 0; id < kBones; ++id) {
    list = &list->Add();
    static_cast<TSkeletonBone*>(list)->BoneId = id;
  }
  TSkeleton copy;
  CopyBoneTree(skeleton.RootBones, copy.RootBones);
  EXPECT_EQ(copy.EntryCount(), kBones + 1);
  // The last bone's parent must be the one before it, showing that the copied chain kept its
  // links.
  ASSERT_NE(copy.FindBone(kBones - 1), nullptr);
  EXPECT_EQ(copy.FindBone(kBones - 1)->ParentBone()->BoneId, kBones - 2);
}

// Entries 0 to 5 exist: id 0 is found first as first0 (a child of root, before the later root
// second0), ids 1, 3, 4 and 5 have no bone, and ids 9 and -1 fall outside the list.
TEST(Skeleton, BonesByIdHoldsWhatFindBoneReturnsForEveryEntry) {
  TSkeleton skeleton;
  AddBones(skeleton, {{2, "root", -1},
                      {0, "first0", 0},
                      {0, "second0", -1},
                      {9, "beyond", 2},
                      {-1, "negative", 2}});
  const std::vector<const TSkeletonBone*> byId = skeleton.BonesById();
  ASSERT_EQ(static_cast<int>(byId.size()), skeleton.EntryCount());
  EXPECT_EQ(Names(byId),
            (std::vector<std::string>{"first0", "(none)", "root", "(none)", "(none)", "(none)"}));
  for (int id = 0; id < static_cast<int>(byId.size()); ++id)
    EXPECT_EQ(byId[id], skeleton.FindBone(id)) << "id " << id;
}

// root (0) -> child (1) -> grandchild (2), and a second root (3); five entries.
struct PosedTree {
  TSkeleton skeleton;
  std::vector<const TSkeletonBone*> bones;
  TSkeletonFrame pose;

  // Pose entry k belongs to the bone of id k; the fifth entry fills the one slot beyond the four
  // bones that EntryCount counts.
  PosedTree() {
    bones = AddBones(skeleton,
                     {{0, "root", -1}, {1, "child", 0}, {2, "grandchild", 1}, {3, "other", -1}});
    pose.AddEntry({1, 2, 3}, {0.3f, -0.2f, 0.4f});
    pose.AddEntry({0, 4, 0}, {0.2f, 0.1f, 0});
    pose.AddEntry({-1, 0.5f, 2}, {0, 0, -0.7f});
    pose.AddEntry({5, 5, 5}, {1.0f, 0, 0.5f});
    pose.AddEntry({0, 0, 0}, {0, 0, 0});
  }
  TMatrix Local(int id) const { return LocalMatrix(pose.Position[id], pose.Rotation[id]); }
};

// The local matrix of a bone multiplies its parent's global from the left; the root list itself
// stays at identity.
TEST(Skeleton, GlobalMatrixIsLocalTimesParentGlobal) {
  PosedTree tree;
  tree.skeleton.ComputeGlobalMatrices(tree.pose);
  const auto& b = tree.bones;
  EXPECT_EQ(tree.skeleton.RootBones.GlobalMatrix, TMatrix::Identity());
  EXPECT_EQ(b[0]->GlobalMatrix, tree.Local(0));
  EXPECT_EQ(b[1]->GlobalMatrix, tree.Local(1) * b[0]->GlobalMatrix);
  EXPECT_EQ(b[2]->GlobalMatrix, tree.Local(2) * b[1]->GlobalMatrix);
  // other is a root, so its global is its local alone.
  EXPECT_EQ(b[3]->GlobalMatrix, tree.Local(3));
}

TEST(Skeleton, ChildOriginFollowsTheParentTurnAndMove) {
  TSkeleton skeleton;
  const auto bones = AddBones(skeleton, {{0, "root", -1}, {1, "child", 0}});
  TSkeletonFrame pose;
  pose.AddEntry({1, 0, 0}, {0, 0, std::numbers::pi_v<float> / 2});  // quarter turn about Z
  pose.AddEntry({2, 0, 0}, {0, 0, 0});
  pose.AddEntry({0, 0, 0}, {0, 0, 0});
  skeleton.ComputeGlobalMatrices(pose);
  // (2, 0, 0) turned onto (0, 2, 0), then moved by the root's (1, 0, 0).
  EXPECT_TRUE(Near(TransformPoint({0, 0, 0}, bones[1]->GlobalMatrix), {1, 2, 0}));
  EXPECT_TRUE(Near(TransformPoint({1, 0, 0}, bones[1]->GlobalMatrix), {1, 3, 0}));
}

// The short pose holds only id 0, so child (1), negative (-1) and beyond (7) get identity locals:
// the first two inherit the root's global unchanged, and beyond stays at identity.
TEST(Skeleton, EntriesThePoseLacksCountAsIdentity) {
  TSkeleton skeleton;
  const auto bones = AddBones(
      skeleton, {{0, "root", -1}, {1, "child", 0}, {-1, "negative", 1}, {7, "beyond", -1}});
  TSkeletonFrame shortPose;
  shortPose.AddEntry({1, 2, 3}, {0.3f, 0, 0});
  skeleton.ComputeGlobalMatrices(shortPose);
  const TMatrix root = LocalMatrix({1, 2, 3}, {0.3f, 0, 0});
  EXPECT_EQ(bones[0]->GlobalMatrix, root);
  EXPECT_EQ(bones[1]->GlobalMatrix, root);
  EXPECT_EQ(bones[2]->GlobalMatrix, root);
  EXPECT_EQ(bones[3]->GlobalMatrix, TMatrix::Identity());

  // Positions longer than rotations: only entries present in both lists count.
  TSkeletonFrame uneven;
  // Two positions but one rotation: entry 1 is not in both lists, so it counts as identity and the
  // child keeps its parent's matrix.
  uneven.Position = {{1, 1, 1}, {2, 2, 2}};
  uneven.Rotation = {{0, 0, 0}};
  skeleton.ComputeGlobalMatrices(uneven);
  EXPECT_EQ(bones[0]->GlobalMatrix, LocalMatrix({1, 1, 1}, {}));
  EXPECT_EQ(bones[1]->GlobalMatrix, bones[0]->GlobalMatrix);

  // An empty frame leaves every bone at identity.
  skeleton.ComputeGlobalMatrices(TSkeletonFrame());
  for (const TSkeletonBone* bone : bones) EXPECT_EQ(bone->GlobalMatrix, TMatrix::Identity());
}

TEST(Skeleton, DeepChainIsBuiltCountedSearchedPosedAndDestroyed) {
  constexpr int kBones = 100000;
  auto skeleton = std::make_unique<TSkeleton>();
  TSkeletonBoneList* list = &skeleton->RootBones;
  TSkeletonFrame pose;
  for (int id = 0; id < kBones; ++id) {
    TSkeletonBone& bone = list->Add();
    bone.BoneId = id;
    list = &bone;
    // One entry per bone, each one unit along X; the entry added after the loop fills the extra
    // slot EntryCount counts.
    pose.AddEntry({1, 0, 0}, {0, 0, 0});
  }
  pose.AddEntry({0, 0, 0}, {0, 0, 0});

  EXPECT_EQ(skeleton->EntryCount(), kBones + 1);
  EXPECT_EQ(skeleton->BonesInPreOrder().size(), static_cast<size_t>(kBones));
  TSkeletonBone* deepest = skeleton->FindBone(kBones - 1);
  ASSERT_NE(deepest, nullptr);
  // The bone found by the deepest id must be the very bone the loop made last.
  EXPECT_EQ(deepest, list);
  EXPECT_EQ(skeleton->FindBone(kBones), nullptr);

  // Each bone sits one unit along X from its parent; whole numbers add exactly in floats.
  skeleton->ComputeGlobalMatrices(pose);
  // 100000 is exactly representable in a float, so the sum of unit steps can be compared with
  // equality.
  EXPECT_EQ(TransformPoint({0, 0, 0}, deepest->GlobalMatrix), (TAffineVector{float(kBones), 0, 0}));

  // Clear drops all bones and leaves the single entry an empty skeleton has.
  skeleton->Clear();
  EXPECT_EQ(skeleton->EntryCount(), 1);

  // Destroying the skeleton with the chain still in place must not overflow the stack either.
  list = &skeleton->RootBones;
  // The chain is rebuilt before reset so that destroying a deep tree is run as well.
  for (int id = 0; id < kBones; ++id) list = &list->Add();
  skeleton.reset();
}

TEST(SkeletonFrameList, InsertDeleteAndExtractKeepTheOrder) {
  TSkeletonFrameList frames;
  frames.Add().Name = "a";
  // Add with a frame returns the index the frame took.
  EXPECT_EQ(frames.Add(NamedFrame("b")), 1);
  EXPECT_EQ(frames.Add(NamedFrame("c")), 2);
  ASSERT_EQ(Names(frames), (std::vector<std::string>{"a", "b", "c"}));

  frames.Insert(0, NamedFrame("first"));
  // Inserting at Count() appends at the end.
  frames.Insert(frames.Count(), NamedFrame("last"));
  frames.Insert(2, NamedFrame("middle"));
  ASSERT_EQ(Names(frames), (std::vector<std::string>{"first", "a", "middle", "b", "c", "last"}));

  frames.Delete(1);
  EXPECT_EQ(Names(frames), (std::vector<std::string>{"first", "middle", "b", "c", "last"}));
  frames.Delete(frames.Count() - 1);
  EXPECT_EQ(Names(frames), (std::vector<std::string>{"first", "middle", "b", "c"}));

  // Extract takes the frame out of the list and hands over ownership instead of destroying it.
  std::unique_ptr<TSkeletonFrame> taken = frames.Extract(2);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->Name, "b");
  EXPECT_EQ(Names(frames), (std::vector<std::string>{"first", "middle", "c"}));

  // An extracted frame can go back in at another place.
  frames.Insert(0, std::move(taken));
  EXPECT_EQ(Names(frames), (std::vector<std::string>{"b", "first", "middle", "c"}));

  frames.Clear();
  EXPECT_EQ(frames.Count(), 0);
}

TEST(SkeletonFrame, NewFrameIsEmptyAndAddEntryGrowsBothLists) {
  TSkeletonFrame frame;
  EXPECT_EQ(frame.Name, "");
  EXPECT_TRUE(frame.Position.empty());
  EXPECT_TRUE(frame.Rotation.empty());
  // A new frame has no kept matrices, and flushing an empty frame is allowed.
  EXPECT_TRUE(frame.LocalMatrices().empty());
  frame.FlushLocalMatrices();
  EXPECT_EQ(frame.AddEntry({1, 2, 3}, {0.1f, 0.2f, 0.3f}), 0);
  EXPECT_EQ(frame.AddEntry({4, 5, 6}, {0, 0, 0}), 1);
  EXPECT_EQ(frame.Position, (TAffineVectorList{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(frame.Rotation, (TAffineVectorList{{0.1f, 0.2f, 0.3f}, {0, 0, 0}}));
}

TEST(SkeletonFrame, LocalMatricesAreKeptUntilFlushed) {
  TSkeletonFrame frame;
  frame.AddEntry({1, 2, 3}, {0.3f, -0.2f, 0.4f});
  frame.AddEntry({0, 4, 0}, {0, 0, 0});
  const TMatrix before0 = LocalMatrix({1, 2, 3}, {0.3f, -0.2f, 0.4f});
  const TMatrix before1 = LocalMatrix({0, 4, 0}, {});
  // The first call to LocalMatrices builds the matrices from the current entries and keeps them.
  ASSERT_EQ(frame.LocalMatrices(), (std::vector<TMatrix>{before0, before1}));

  // Changed without a flush: the kept matrices are still the old ones.
  frame.Rotation[0] = {0, 0, 1.0f};
  frame.Position[1] = {7, 7, 7};
  // Edits to Position and Rotation are not seen until FlushLocalMatrices rebuilds the kept
  // matrices.
  EXPECT_EQ(frame.LocalMatrices(), (std::vector<TMatrix>{before0, before1}));

  frame.FlushLocalMatrices();
  EXPECT_EQ(frame.LocalMatrices(), (std::vector<TMatrix>{LocalMatrix({1, 2, 3}, {0, 0, 1.0f}),
                                                         LocalMatrix({7, 7, 7}, {})}));

  // A new entry shows only after the next flush too.
  frame.AddEntry({0, 0, 0}, {0, 0, 0});
  // A new entry is likewise left out of the kept matrices until the next flush.
  EXPECT_EQ(frame.LocalMatrices().size(), 2u);
  frame.FlushLocalMatrices();
  EXPECT_EQ(frame.LocalMatrices().size(), 3u);
}

// Until SetCurrentPose is called, CurrentPose gives frame 0; an empty skeleton gives an empty
// pose.
TEST(Skeleton, CurrentPoseStartsAsFrameZeroUntilAPoseIsShown) {
  TSkeleton skeleton;
  EXPECT_TRUE(skeleton.CurrentPose().Position.empty());

  TSkeleton filled;
  AddBones(filled, {{0, "root", -1}});
  TSkeletonFrame& frame0 = filled.Frames.Add();
  frame0.AddEntry({1, 2, 3}, {0.1f, 0, 0});
  frame0.AddEntry({0, 0, 0}, {0, 0, 0});
  filled.Frames.Add().AddEntry({9, 9, 9}, {0, 0, 0});
  EXPECT_EQ(filled.CurrentPose().Position, frame0.Position);
  EXPECT_EQ(filled.CurrentPose().Rotation, frame0.Rotation);

  TSkeletonFrame shown;
  shown.AddEntry({4, 5, 6}, {0, 0.5f, 0});
  // After SetCurrentPose, the shown frame's entries replace frame 0 as the current pose, and its
  // local matrices come from those entries.
  filled.SetCurrentPose(shown);
  EXPECT_EQ(filled.CurrentPose().Position, shown.Position);
  EXPECT_EQ(filled.CurrentPose().Rotation, shown.Rotation);
  EXPECT_EQ(filled.CurrentPose().LocalMatrices(),
            (std::vector<TMatrix>{LocalMatrix({4, 5, 6}, {0, 0.5f, 0})}));

  // Clear removes the frames and the shown pose too, so the current pose is empty again.
  filled.Clear();
  EXPECT_EQ(filled.EntryCount(), 1);
  EXPECT_EQ(filled.Frames.Count(), 0);
  EXPECT_TRUE(filled.CurrentPose().Position.empty());
}

}  // namespace
