#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/Geometry.h"

// A colour with red, green, blue and alpha in [0, 1].
struct TColorRGBA {
  float R = 1, G = 1, B = 1, A = 1;
  friend bool operator==(const TColorRGBA&, const TColorRGBA&) = default;
};

enum class SceneNodeKind { DummyCube, Sphere, Cylinder };

// One object of the scene tree. Its matrix is local (row vectors: absolute = local * parent's
// absolute). It owns its children. Dummy cubes draw nothing themselves; spheres and cylinders
// draw their shape with their diffuse colour. Any node can show its axes.
class SceneNode {
 public:
  // A node of that kind with the identity matrix, no parent and no children.
  explicit SceneNode(SceneNodeKind kind = SceneNodeKind::DummyCube);
  SceneNode(const SceneNode&) = delete;
  SceneNode& operator=(const SceneNode&) = delete;
  // Frees the whole tree below without recursion, so any depth is safe.
  ~SceneNode();

  // The kind given at creation.
  SceneNodeKind Kind() const { return kind_; }
  // The node that owns this one, or nullptr at the top of a tree.
  SceneNode* Parent() const { return parent_; }
  // Number of direct children.
  int ChildCount() const { return static_cast<int>(children_.size()); }
  // 0 <= index < ChildCount(); callers keep to the range.
  SceneNode* Child(int index) const { return children_[index].get(); }
  // Creates a node of that kind as the last child and returns it.
  SceneNode* AddChild(SceneNodeKind kind);
  // Frees the child at index with everything below it, without recursion; an index out of range
  // does nothing. Later children move down by one.
  void DeleteChild(int index);
  // Frees every child and everything below them, without recursion.
  void DeleteChildren();

  // The local matrix (relative to the parent).
  const TMatrix& Matrix() const { return matrix_; }
  // Replaces the local matrix.
  void SetMatrix(const TMatrix& matrix) { matrix_ = matrix; }
  // Composes the matrices from this node up to the tree's top; cost grows with the depth.
  TMatrix AbsoluteMatrix() const;
  // The origin of AbsoluteMatrix().
  TAffineVector AbsolutePosition() const;
  // True when this node and every node above it are visible.
  bool ShownInTree() const;

  std::string Name;  // free text for the window
  int Tag = 0;       // free number for the window (e.g. a bone id)
  // An invisible node draws nothing, and neither does anything below it.
  bool Visible = true;
  // Draws three stippled lines along the node's own axes through its origin (x red, y green,
  // z blue; full intensity on the positive half, half on the negative), AxesLength each way.
  bool ShowAxes = false;
  // The colour spheres and cylinders are drawn in (lit or flat); an alpha below 1 blends.
  TColorRGBA Diffuse;

  // Sphere: Radius in its own space, scaled per axis by Scale; Slices around, Stacks from pole to
  // pole.
  float Radius = 0.5f;
  TAffineVector Scale{1, 1, 1};
  int Slices = 16;
  int Stacks = 16;
  // Cylinder: length along its own y axis, centred on its origin, closed at both ends. Uses
  // Slices and Stacks as well.
  float TopRadius = 0.5f;
  float BottomRadius = 0.5f;
  float Height = 1;

 private:
  // Destroys the given subtrees level by level, so no destructor meets a node with children.
  static void FreeTrees(std::vector<std::unique_ptr<SceneNode>> pending);

  SceneNodeKind kind_;
  SceneNode* parent_ = nullptr;
  TMatrix matrix_ = TMatrix::Identity();
  std::vector<std::unique_ptr<SceneNode>> children_;
};

// Calls visit(node, absolute) for root and every node below it that is shown, parents before
// children, with the node's absolute matrix; parentAbsolute is the absolute matrix root's local
// matrix is composed with. An invisible node is skipped with its whole subtree. One pass without
// recursion: each matrix is composed once from its parent's.
template <class Visit>
void ForEachShownNode(const SceneNode& root, const TMatrix& parentAbsolute, Visit&& visit) {
  if (!root.Visible) return;
  struct Level {
    const SceneNode* node;
    TMatrix absolute;
    int next;
  };
  std::vector<Level> stack;
  stack.push_back({&root, root.Matrix() * parentAbsolute, 0});
  visit(root, stack.back().absolute);
  while (!stack.empty()) {
    Level& top = stack.back();
    if (top.next >= top.node->ChildCount()) {
      stack.pop_back();
      continue;
    }
    const SceneNode* child = top.node->Child(top.next++);
    if (!child->Visible) continue;
    const TMatrix absolute = child->Matrix() * top.absolute;
    visit(*child, absolute);
    stack.push_back({child, absolute, 0});
  }
}
