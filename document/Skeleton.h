#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/Geometry.h"

class TSkeletonBone;

// An ordered list of bones: the skeleton's root list, and every bone for its children.
class TSkeletonBoneList {
 public:
  TSkeletonBoneList() = default;
  TSkeletonBoneList(const TSkeletonBoneList&) = delete;
  TSkeletonBoneList& operator=(const TSkeletonBoneList&) = delete;
  virtual ~TSkeletonBoneList();

  int Count() const { return static_cast<int>(items_.size()); }
  // 0 <= index < Count(); callers keep to the range. A const list hands out const bones.
  const TSkeletonBone& Items(int index) const { return *items_[index]; }
  TSkeletonBone& Items(int index) { return *items_[index]; }
  const TSkeletonBone& operator[](int index) const { return *items_[index]; }
  TSkeletonBone& operator[](int index) { return *items_[index]; }
  // Appends a new bone (id 0, empty name, opaque white) and returns it.
  TSkeletonBone& Add();
  // Destroys every bone below this list (without deep recursion, so any depth is safe).
  void Clear();
  // Exchanges the bones of the two lists; each moved bone names its new list as parent.
  void SwapBones(TSkeletonBoneList& other);
  // Depth first, items in order: each bone compares its own id, then searches its children.
  const TSkeletonBone* FindBone(int boneId) const;
  TSkeletonBone* FindBone(int boneId);
  // Number of bones below this list, at every depth.
  int BoneCount() const;

  // Model-space matrix of the displayed pose; the identity for the root list.
  TMatrix GlobalMatrix = TMatrix::Identity();


 protected:
  std::vector<std::unique_ptr<TSkeletonBone>> items_;
};

// A bone: an id into every frame's entry lists, a name, and its children in file order.
class TSkeletonBone : public TSkeletonBoneList {
 public:
  explicit TSkeletonBone(TSkeletonBoneList* parent) : parent_(parent) {}
  // The list this bone belongs to: its parent bone, or the skeleton's root list.
  TSkeletonBoneList* Parent() const { return parent_; }
  // The parent bone, or nullptr for a root bone.
  TSkeletonBone* ParentBone() const { return dynamic_cast<TSkeletonBone*>(parent_); }

  int BoneId = 0;
  std::string Name;
  uint32_t Color = 0xFFFFFFFFu;

 private:
  friend class TSkeletonBoneList;
  TSkeletonBoneList* parent_;
};

using TSkeletonRootBoneList = TSkeletonBoneList;

// Calls visit(bone) for every bone below list in depth-first pre-order, without recursion. A
// const list visits const bones.
template <class List, class Visit>
void ForEachBonePreOrder(List& list, Visit&& visit) {
  using Level = std::pair<List*, int>;
  std::vector<Level> stack{{&list, 0}};
  while (!stack.empty()) {
    Level& top = stack.back();
    if (top.second >= top.first->Count()) {
      stack.pop_back();
      continue;
    }
    auto& bone = top.first->Items(top.second++);
    visit(bone);
    stack.push_back({&bone, 0});
  }
}

// One pose: one position and one Euler rotation (radians) per entry, indexed by bone id.
class TSkeletonFrame {
 public:
  std::string Name;
  TAffineVectorList Position;
  TAffineVectorList Rotation;

  // Appends one entry to both lists and returns its index.
  int AddEntry(const TAffineVector& position, const TAffineVector& rotation);
  // One local matrix per entry, built on first request and kept until FlushLocalMatrices.
  const std::vector<TMatrix>& LocalMatrices();
  // Drops the kept matrices; call after every change of the values.
  void FlushLocalMatrices();
  // Drops the kept matrices and gives their memory back, for a frame put aside for a while.
  void ReleaseLocalMatrices();
  // The bytes the frame holds: itself, its name and its entries (and kept matrices).
  std::size_t ByteSize() const;

 private:
  std::vector<TMatrix> localMatrices_;
  bool localMatricesValid_ = false;
};

// The ordered frames of a skeleton; a frame's index is its frame number.
class TSkeletonFrameList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // 0 <= index < Count(); callers keep to the range. A const list hands out const frames.
  const TSkeletonFrame& Items(int index) const { return *items_[index]; }
  TSkeletonFrame& Items(int index) { return *items_[index]; }
  const TSkeletonFrame& operator[](int index) const { return *items_[index]; }
  TSkeletonFrame& operator[](int index) { return *items_[index]; }
  // Creates an empty frame at the end and returns it.
  TSkeletonFrame& Add();
  // Appends a frame and returns its index.
  int Add(std::unique_ptr<TSkeletonFrame> frame);
  // Puts frame at 0 <= index <= Count(); later frames move up by one. Throws std::out_of_range
  // for any other index and std::invalid_argument for no frame, changing nothing.
  void Insert(int index, std::unique_ptr<TSkeletonFrame> frame);
  // Removes and destroys the frame at 0 <= index < Count(); later frames move down by one.
  // Throws std::out_of_range for any other index, changing nothing.
  void Delete(int index);
  // Removes the frame at 0 <= index < Count() and hands it to the caller. Throws
  // std::out_of_range for any other index, changing nothing.
  std::unique_ptr<TSkeletonFrame> Extract(int index);
  // Removes the count frames from 0 <= first, first + count <= Count() and hands them over in
  // order; throws std::out_of_range for any other range, changing nothing.
  std::vector<std::unique_ptr<TSkeletonFrame>> ExtractRange(int first, int count);
  // Puts the frames at 0 <= index <= Count() in order; later frames move up. Throws
  // std::out_of_range for any other index, changing nothing.
  void InsertRange(int index, std::vector<std::unique_ptr<TSkeletonFrame>> frames);
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TSkeletonFrame>> items_;
};

// Bones and frames of the document, and the pose last displayed.
class TSkeleton {
 public:
  TSkeletonRootBoneList RootBones;
  TSkeletonFrameList Frames;

  // Number of bones under all roots plus one: the length of every frame's entry lists.
  int EntryCount() const { return RootBones.BoneCount() + 1; }
  const TSkeletonBone* FindBone(int boneId) const { return RootBones.FindBone(boneId); }
  TSkeletonBone* FindBone(int boneId) { return RootBones.FindBone(boneId); }
  // Every bone in depth-first pre-order (roots in order, each before its children).
  std::vector<const TSkeletonBone*> BonesInPreOrder() const;
  // For every id 0..EntryCount()-1 the bone FindBone returns, or nullptr.
  std::vector<const TSkeletonBone*> BonesById() const;

  // The pose last shown; a copy of frame 0 while nothing has been shown (empty without frames).
  TSkeletonFrame& CurrentPose();
  // Replaces the displayed pose.
  void SetCurrentPose(const TSkeletonFrame& pose);
  // Sets every bone's GlobalMatrix to its local matrix in pose times its parent's global matrix.
  // Entries the pose lacks count as the identity.
  void ComputeGlobalMatrices(const TSkeletonFrame& pose);

  // Removes bones, frames and the displayed pose.
  void Clear();
  // Exchanges bones, frames and the displayed pose with other.
  void Swap(TSkeleton& other);

 private:
  TSkeletonFrame currentPose_;
  bool hasCurrentPose_ = false;
};

// Builds a bone tree by appending bones, and knows at every moment which bone FindBone would
// return for an id, without searching the tree: reading n nodes costs about n log n whatever their
// ids, where a search per node costs n squared once ids repeat. Node kRoots stands for the root
// list, node k for the k-th bone added.
class TBoneTreeBuilder {
 public:
  static constexpr int kRoots = 0;

  // roots must be empty, and gain bones only through this builder while it is used.
  explicit TBoneTreeBuilder(TSkeletonBoneList& roots);
  // Appends a bone with id as the last child of node (kRoots: as the last root) and returns it.
  // node must be kRoots or a node this builder returned.
  TSkeletonBone& Add(int node, int id);
  // The node of the bone FindBone(id) would return on the tree built so far; -1 when none.
  int FirstWithId(int id) const;

 private:
  struct Node {
    TSkeletonBone* bone;
    int parent;
    int depth;
    int jump;     // an ancestor a skew-binary distance up, so climbing takes log depth steps
    int ordinal;  // the place among its parent's children
  };

  int AncestorAtDepth(int node, int depth) const;
  bool ComesFirst(int added, int earlier) const;

  TSkeletonBoneList& roots_;
  std::vector<Node> nodes_;
  std::unordered_map<int, int> firstWithId_;
};

// Makes to's bones a copy of from's tree: the same ids, names, colours and order at every
// depth (without deep recursion). to must be empty.
void CopyBoneTree(const TSkeletonBoneList& from, TSkeletonBoneList& to);

// The depth of every joint tree node, in the tree's pre-order (node k is BonesInPreOrder()[k]):
// 0 for a root, one more per parent above.
std::vector<int> JointTreeLevels(const TSkeleton& skeleton);

// One past the last node of node's subtree: the first later node whose level is not greater
// than node's, or the node count. A node outside the levels gives node itself (an empty run).
int SubtreeEnd(const std::vector<int>& levels, int node);
