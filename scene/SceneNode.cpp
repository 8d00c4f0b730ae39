/*
 * Owns a tree of scene nodes and composes their matrices up the parent chain. Deletion moves
 * subtrees into a work list that FreeTrees empties node by node, so destroying a deep tree never
 * nests destructor calls.
 */
#include "scene/SceneNode.h"

#include <utility>

SceneNode::SceneNode(SceneNodeKind kind) : kind_(kind) {}

SceneNode::~SceneNode() { DeleteChildren(); }

void SceneNode::FreeTrees(std::vector<std::unique_ptr<SceneNode>> pending) {
  while (!pending.empty()) {
    std::unique_ptr<SceneNode> node = std::move(pending.back());
    pending.pop_back();
    // The node's children move to the list before the node dies at the end of the iteration. Its
    // destructor then finds no children, so nothing recurses.
    for (auto& child : node->children_) pending.push_back(std::move(child));
    node->children_.clear();
  }
}

SceneNode* SceneNode::AddChild(SceneNodeKind kind) {
  children_.push_back(std::make_unique<SceneNode>(kind));
  // Set so AbsoluteMatrix and ShownInTree can climb to the top.
  children_.back()->parent_ = this;
  return children_.back().get();
}

void SceneNode::DeleteChild(int index) {
  if (index < 0 || index >= ChildCount()) return;
  std::vector<std::unique_ptr<SceneNode>> pending;
  pending.push_back(std::move(children_[index]));
  children_.erase(children_.begin() + index);
  FreeTrees(std::move(pending));
}

void SceneNode::DeleteChildren() {
  // After the move, clear leaves children_ in a known empty state.
  std::vector<std::unique_ptr<SceneNode>> pending = std::move(children_);
  children_.clear();
  FreeTrees(std::move(pending));
}

TMatrix SceneNode::AbsoluteMatrix() const {
  TMatrix absolute = matrix_;
  for (const SceneNode* node = parent_; node; node = node->parent_)
    absolute = absolute * node->matrix_;
  return absolute;
}

TAffineVector SceneNode::AbsolutePosition() const { return Row(AbsoluteMatrix(), 3); }

bool SceneNode::ShownInTree() const {
  // One hidden ancestor is enough to hide the node.
  for (const SceneNode* node = this; node; node = node->parent_)
    if (!node->Visible) return false;
  return true;
}
