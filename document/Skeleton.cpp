/*
 * Holds a bone tree in which each bone is also the list of its own children, frame lists whose
 * edits check their indices, and a skeleton that joins both with a cached displayed pose. Bone
 * trees are walked in pre-order with an explicit stack, so no routine here recurses by tree depth.
 * ComputeGlobalMatrices relies on that pre-order to finish each parent before its children.
 * TBoneTreeBuilder appends bones and keeps, for every id, the node that comes first in pre-order,
 * using jump pointers to compare positions in logarithmic steps.
 */
#include "document/Skeleton.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

TSkeletonBoneList::~TSkeletonBoneList() { Clear(); }

void TSkeletonBoneList::Clear() {
  // Flatten before destroying: a chain of thousands of bones must not recurse that deep.
  std::vector<std::unique_ptr<TSkeletonBone>> pending = std::move(items_);
  items_.clear();
  // Each bone popped here has its children moved out before it is destroyed at the end of the
  // iteration, so its destructor finds an empty list and never recurses.
  while (!pending.empty()) {
    std::unique_ptr<TSkeletonBone> bone = std::move(pending.back());
    pending.pop_back();
    for (auto& child : bone->items_) pending.push_back(std::move(child));
    bone->items_.clear();
  }
}

TSkeletonBone& TSkeletonBoneList::Add() {
  items_.push_back(std::make_unique<TSkeletonBone>(this));
  return *items_.back();
}

// The lambda cannot stop the walk, so every bone is visited even after a match; the !found test
// keeps the first match in pre-order.
const TSkeletonBone* TSkeletonBoneList::FindBone(int boneId) const {
  const TSkeletonBone* found = nullptr;
  ForEachBonePreOrder(*this, [&](const TSkeletonBone& bone) {
    if (!found && bone.BoneId == boneId) found = &bone;
  });
  return found;
}

TSkeletonBone* TSkeletonBoneList::FindBone(int boneId) {
  return const_cast<TSkeletonBone*>(std::as_const(*this).FindBone(boneId));
}

int TSkeletonBoneList::BoneCount() const {
  int count = 0;
  ForEachBonePreOrder(*this, [&](const TSkeletonBone&) { ++count; });
  return count;
}

int TSkeletonFrame::AddEntry(const TAffineVector& position, const TAffineVector& rotation) {
  Position.push_back(position);
  Rotation.push_back(rotation);
  return static_cast<int>(Position.size()) - 1;
}

// The cache is not tied to Position or Rotation, so after editing them a caller must flush, or
// this returns the old matrices.
const std::vector<TMatrix>& TSkeletonFrame::LocalMatrices() {
  if (!localMatricesValid_) {
    const size_t n = std::min(Position.size(), Rotation.size());
    localMatrices_.resize(n);
    for (size_t i = 0; i < n; ++i) localMatrices_[i] = LocalMatrix(Position[i], Rotation[i]);
    localMatricesValid_ = true;
  }
  return localMatrices_;
}

void TSkeletonFrame::FlushLocalMatrices() {
  localMatricesValid_ = false;
  localMatrices_.clear();
}

void TSkeletonFrame::ReleaseLocalMatrices() {
  localMatricesValid_ = false;
  std::vector<TMatrix>().swap(localMatrices_);
}

// A name is counted only when its capacity exceeds sizeof(Name); shorter names are taken as held
// inside the string object that sizeof(*this) already counts.
std::size_t TSkeletonFrame::ByteSize() const {
  return sizeof(*this) + (Name.capacity() > sizeof(Name) ? Name.capacity() : 0) +
         (Position.capacity() + Rotation.capacity()) * sizeof(TAffineVector) +
         localMatrices_.capacity() * sizeof(TMatrix);
}

TSkeletonFrame& TSkeletonFrameList::Add() {
  items_.push_back(std::make_unique<TSkeletonFrame>());
  return *items_.back();
}

int TSkeletonFrameList::Add(std::unique_ptr<TSkeletonFrame> frame) {
  items_.push_back(std::move(frame));
  return Count() - 1;
}

namespace {

// An index outside lo..hi is the caller's fault; say which call and which index.
void CheckFrameIndex(const char* operation, int index, int lo, int hi) {
  // Both bounds are inclusive; for example, Delete(5) on five frames throws
  // "TSkeletonFrameList::Delete: frame index 5 outside 0..4".
  if (index < lo || index > hi)
    throw std::out_of_range(std::string("TSkeletonFrameList::") + operation + ": frame index " +
                            std::to_string(index) + " outside " + std::to_string(lo) + ".." +
                            std::to_string(hi));
}

}  // namespace

void TSkeletonFrameList::Insert(int index, std::unique_ptr<TSkeletonFrame> frame) {
  CheckFrameIndex("Insert", index, 0, Count());
  if (!frame) throw std::invalid_argument("TSkeletonFrameList::Insert: no frame");
  items_.insert(items_.begin() + index, std::move(frame));
}

void TSkeletonFrameList::Delete(int index) {
  CheckFrameIndex("Delete", index, 0, Count() - 1);
  items_.erase(items_.begin() + index);
}

std::unique_ptr<TSkeletonFrame> TSkeletonFrameList::Extract(int index) {
  CheckFrameIndex("Extract", index, 0, Count() - 1);
  std::unique_ptr<TSkeletonFrame> frame = std::move(items_[index]);
  items_.erase(items_.begin() + index);
  return frame;
}

std::vector<std::unique_ptr<TSkeletonFrame>> TSkeletonFrameList::ExtractRange(int first,
                                                                              int count) {
  CheckFrameIndex("ExtractRange", first, 0, Count());
  // With Count() 5 and first 3, count may be 0 to 2, so first + count never passes the end; first
  // may equal Count() only with count 0.
  CheckFrameIndex("ExtractRange", count, 0, Count() - first);
  std::vector<std::unique_ptr<TSkeletonFrame>> taken(
      std::make_move_iterator(items_.begin() + first),
      std::make_move_iterator(items_.begin() + first + count));
  items_.erase(items_.begin() + first, items_.begin() + first + count);
  return taken;
}

void TSkeletonFrameList::InsertRange(int index,
                                     std::vector<std::unique_ptr<TSkeletonFrame>> frames) {
  CheckFrameIndex("InsertRange", index, 0, Count());
  items_.insert(items_.begin() + index, std::make_move_iterator(frames.begin()),
                std::make_move_iterator(frames.end()));
}

std::vector<const TSkeletonBone*> TSkeleton::BonesInPreOrder() const {
  std::vector<const TSkeletonBone*> bones;
  ForEachBonePreOrder(RootBones, [&](const TSkeletonBone& bone) { bones.push_back(&bone); });
  return bones;
}

std::vector<const TSkeletonBone*> TSkeleton::BonesById() const {
  const std::vector<const TSkeletonBone*> bones = BonesInPreOrder();
  // The table has BoneCount()+1 slots (EntryCount), so negative ids and ids of that size or more
  // get no slot.
  std::vector<const TSkeletonBone*> byId(bones.size() + 1, nullptr);
  // Pre-order is FindBone's order, so the first bone met with an id is the one it returns.
  for (const TSkeletonBone* bone : bones)
    if (bone->BoneId >= 0 && bone->BoneId < static_cast<int>(byId.size()) && !byId[bone->BoneId])
      byId[bone->BoneId] = bone;
  return byId;
}

TSkeletonFrame& TSkeleton::CurrentPose() {
  // With no frames nothing is set, so a frame 0 added later is still picked up. Frame 0's name is
  // not copied.
  if (!hasCurrentPose_ && Frames.Count() > 0) {
    currentPose_.Position = Frames[0].Position;
    currentPose_.Rotation = Frames[0].Rotation;
    currentPose_.FlushLocalMatrices();
    hasCurrentPose_ = true;
  }
  return currentPose_;
}

void TSkeleton::SetCurrentPose(const TSkeletonFrame& pose) {
  currentPose_.Name = pose.Name;
  currentPose_.Position = pose.Position;
  currentPose_.Rotation = pose.Rotation;
  currentPose_.FlushLocalMatrices();
  hasCurrentPose_ = true;
}

// Multiplying local by the parent's matrix, in that order, applies the child's transform first and
// the parent's after. Resetting the root list to the identity makes each root's global matrix its
// local one.
void TSkeleton::ComputeGlobalMatrices(const TSkeletonFrame& pose) {
  const size_t entries = std::min(pose.Position.size(), pose.Rotation.size());
  RootBones.GlobalMatrix = TMatrix::Identity();
  // Pre-order visits every parent before its children.
  ForEachBonePreOrder(RootBones, [&](TSkeletonBone& bone) {
    const size_t id = static_cast<size_t>(bone.BoneId);
    // A negative id, or one beyond the pose's entries, leaves the bone in its parent's space.
    const TMatrix local = bone.BoneId >= 0 && id < entries
                              ? LocalMatrix(pose.Position[id], pose.Rotation[id])
                              : TMatrix::Identity();
    bone.GlobalMatrix = local * bone.Parent()->GlobalMatrix;
  });
}

// Only the moved bones need their parent_ repointed; their children still point at those same bone
// objects.
void TSkeletonBoneList::SwapBones(TSkeletonBoneList& other) {
  items_.swap(other.items_);
  for (auto& bone : items_) bone->parent_ = this;
  for (auto& bone : other.items_) bone->parent_ = &other;
}

void TSkeleton::Swap(TSkeleton& other) {
  RootBones.SwapBones(other.RootBones);
  // The root lists' GlobalMatrix values are not exchanged.
  std::swap(Frames, other.Frames);
  std::swap(currentPose_, other.currentPose_);
  std::swap(hasCurrentPose_, other.hasCurrentPose_);
}

void TSkeleton::Clear() {
  RootBones.Clear();
  Frames.Clear();
  currentPose_ = TSkeletonFrame();
  hasCurrentPose_ = false;
}

void CopyBoneTree(const TSkeletonBoneList& from, TSkeletonBoneList& to) {
  // Pre-order meets every parent before its children, so each copy's list is already there.
  std::unordered_map<const TSkeletonBoneList*, TSkeletonBoneList*> copies{{&from, &to}};
  ForEachBonePreOrder(from, [&](const TSkeletonBone& bone) {
    TSkeletonBone& copy = copies.at(bone.Parent())->Add();
    copy.BoneId = bone.BoneId;
    copy.Name = bone.Name;
    copy.Color = bone.Color;
    copies.emplace(&bone, &copy);
  });
}

std::vector<int> JointTreeLevels(const TSkeleton& skeleton) {
  std::vector<int> levels;
  ForEachBonePreOrder(skeleton.RootBones, [&](const TSkeletonBone& bone) {
    int level = 0;
    // Climbing from each bone costs its depth, so a single chain of n bones takes about n squared
    // over two steps.
    for (const TSkeletonBone* up = bone.ParentBone(); up; up = up->ParentBone()) ++level;
    levels.push_back(level);
  });
  return levels;
}

int SubtreeEnd(const std::vector<int>& levels, int node) {
  const int count = static_cast<int>(levels.size());
  if (node < 0 || node >= count) return node;
  // For levels {0,1,2,1,0} and node 1: end starts at 2, level 2 > 1 moves it to 3, and level 1
  // stops it, so the subtree is nodes 1 and 2.
  int end = node + 1;
  while (end < count && levels[end] > levels[node]) ++end;
  return end;
}

TBoneTreeBuilder::TBoneTreeBuilder(TSkeletonBoneList& roots) : roots_(roots) {
  // The sentinel is its own parent and its own jump at depth 0, so every climb ends on it.
  nodes_.push_back({nullptr, kRoots, 0, kRoots, 0});
}

TSkeletonBone& TBoneTreeBuilder::Add(int node, int id) {
  // The parent is copied and up is used only before push_back, since a push_back may move nodes_.
  const Node parent = nodes_[static_cast<size_t>(node)];
  TSkeletonBoneList& list = node == kRoots ? roots_ : *parent.bone;
  const int ordinal = list.Count();
  TSkeletonBone& bone = list.Add();
  bone.BoneId = id;
  // The jump of a node depends on its depth alone: two jumps of equal length from the parent's
  // jump merge into one of twice the length plus one, otherwise the jump is the parent.
  const Node& up = nodes_[static_cast<size_t>(parent.jump)];
  // From the sentinel: node 1 (depth 1) jumps to 0; node 2 (depth 2) sees 1-0 unequal to 0-0 and
  // jumps to its parent; node 3 sees 2-1 equal to 1-0 and jumps to depth 0, a length of 3.
  const bool merge =
      parent.depth - up.depth == up.depth - nodes_[static_cast<size_t>(up.jump)].depth;
  const int jump = merge ? up.jump : node;
  nodes_.push_back({&bone, node, parent.depth + 1, jump, ordinal});
  const int added = static_cast<int>(nodes_.size()) - 1;
  const auto [first, inserted] = firstWithId_.try_emplace(id, added);
  // try_emplace keeps the recorded node. A new node replaces it only when added under a parent
  // that precedes it, such as a new child of the first root while a later root holds the id.
  if (!inserted && ComesFirst(added, first->second)) first->second = added;
  return bone;
}

int TBoneTreeBuilder::FirstWithId(int id) const {
  const auto it = firstWithId_.find(id);
  return it == firstWithId_.end() ? -1 : it->second;
}

// Each step takes the jump when it does not go above depth, otherwise the parent. A depth at or
// below node's own returns node unchanged.
int TBoneTreeBuilder::AncestorAtDepth(int node, int depth) const {
  while (nodes_[static_cast<size_t>(node)].depth > depth) {
    const Node& n = nodes_[static_cast<size_t>(node)];
    node = nodes_[static_cast<size_t>(n.jump)].depth >= depth ? n.jump : n.parent;
  }
  return node;
}

// Whether the node just added, the last of its parent's subtree, comes before an earlier node in
// pre-order: only when the earlier one lies past the parent's subtree.
bool TBoneTreeBuilder::ComesFirst(int added, int earlier) const {
  int u = earlier;
  int v = nodes_[static_cast<size_t>(added)].parent;
  const int du = nodes_[static_cast<size_t>(u)].depth;
  const int dv = nodes_[static_cast<size_t>(v)].depth;
  // Only the deeper side is lifted, so both reach equal depth before the common climb.
  if (du > dv) u = AncestorAtDepth(u, dv);
  if (dv > du) v = AncestorAtDepth(v, du);
  // The earlier node is the parent, an ancestor of it or inside its subtree.
  if (u == v) return false;
  // Climb to the two children of the lowest common ancestor; jumps of equal depth land on equal
  // depths, so both sides move alike.
  while (nodes_[static_cast<size_t>(u)].parent != nodes_[static_cast<size_t>(v)].parent) {
    const int ju = nodes_[static_cast<size_t>(u)].jump;
    const int jv = nodes_[static_cast<size_t>(v)].jump;
    if (ju != jv) {
      u = ju;
      v = jv;
    } else {
      u = nodes_[static_cast<size_t>(u)].parent;
      v = nodes_[static_cast<size_t>(v)].parent;
    }
  }
  // u lies on the earlier node's branch; a higher ordinal puts that branch after the new node's
  // branch in pre-order.
  return nodes_[static_cast<size_t>(u)].ordinal > nodes_[static_cast<size_t>(v)].ordinal;
}
