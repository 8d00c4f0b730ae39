/*
 * Builds one scene marker per skeleton joint and keeps the markers in step with the pose.
 * AddSkeletonMarkers gives each root a marker, then AddJointMarkers walks that root's subtree with
 * a stack and calls CreateJointMarker for each bone, which makes a dummy cube holding a sphere
 * (child 0) and a bone cylinder (child 1). Each marker's tag, its link's NodeIndex and its
 * position in links are the same pre-order index. RefreshMarkers relies on that order to compute
 * parent matrices before child matrices. Every colour is drawn from one shared TRandomSequence, so
 * the order of building and recolouring decides which colours come out.
 */
#include "view/MarkerTree.h"

#include <algorithm>

#include "document/Skeleton.h"
#include "scene/MarkerGeometry.h"
#include "scene/SceneNode.h"
#include "support/StrMan.h"

namespace {

// These are the only characters KeepChars leaves in a marker's name when it is built from the bone
// name.
const TCharSet kNameChars =
    MakeCharSet("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

// Index of the link whose marker is marker's parent, or -1 for a root joint's marker.
int ParentLinkIndex(const TJointLink& link, const SceneNode& markerTreeParent) {
  // Every marker built here is tagged with its link index, so a parent's Tag identifies the
  // parent's link. A parent that is missing or is markerTreeParent belongs to a root.
  const SceneNode* parent = link.Marker->Parent();
  return parent == nullptr || parent == &markerTreeParent ? -1 : parent->Tag;
}

}  // namespace

void DrawMarkerColor(SceneNode& node, TRandomSequence& random) {
  float rgba[4];
  // Each component lies in [0.5, 1), so no marker is darker than half brightness or less than half
  // opaque. For example, a draw of 0.2 gives 0.6.
  for (float& component : rgba) component = static_cast<float>(0.5 + 0.5 * random.Next());
  node.Diffuse = {rgba[0], rgba[1], rgba[2], rgba[3]};
}

bool HasSphere(const SceneNode& marker) {
  // The kind check matters because a root marker has no sphere, and its first child may be a joint
  // marker, which the check keeps out of restyling.
  return marker.ChildCount() >= 1 && marker.Child(0)->Kind() == SceneNodeKind::Sphere;
}

bool HasBoneCylinder(const SceneNode& marker) {
  return marker.ChildCount() >= 2 && marker.Child(1)->Kind() == SceneNodeKind::Cylinder;
}

const TJointLink* LinkAt(const std::vector<TJointLink>& links, int index) {
  // A negative index, such as -1 for no selection, gives nullptr, as does any index past the end.
  return index >= 0 && index < static_cast<int>(links.size()) ? &links[index] : nullptr;
}

void SelectMarker(SceneNode*& selected, SceneNode* marker) {
  // The old marker's axes are turned off before the new marker's are turned on. If marker is
  // already the selected one, its axes therefore end up shown.
  if (selected != nullptr) selected->ShowAxes = false;
  selected = marker;
  if (selected != nullptr) selected->ShowAxes = true;
}

void SetSphereParts(const std::vector<TJointLink>& links, int parts) {
  for (const TJointLink& link : links)
    if (link.Marker != nullptr && HasSphere(*link.Marker)) {
      link.Marker->Child(0)->Slices = parts;
      link.Marker->Child(0)->Stacks = parts;
    }
}

void SetSphereWidth(const std::vector<TJointLink>& links, float width) {
  for (const TJointLink& link : links)
    if (link.Marker != nullptr && HasSphere(*link.Marker))
      link.Marker->Child(0)->Scale = {width, width, width};
}

void SetBoneWidth(const std::vector<TJointLink>& links, float width) {
  for (const TJointLink& link : links)
    if (link.Marker != nullptr && HasBoneCylinder(*link.Marker)) {
      link.Marker->Child(1)->TopRadius = width;
      link.Marker->Child(1)->BottomRadius = width;
    }
}

void RecolorMarkers(const std::vector<TJointLink>& links, TRandomSequence& random) {
  for (const TJointLink& link : links) {
    // Skipping markers that lack either part means each marker that is recoloured uses exactly
    // eight draws: four for the sphere, then four for the cylinder.
    if (link.Marker == nullptr || !HasSphere(*link.Marker) || !HasBoneCylinder(*link.Marker))
      continue;
    DrawMarkerColor(*link.Marker->Child(0), random);
    DrawMarkerColor(*link.Marker->Child(1), random);
  }
}

SceneNode* CreateJointMarker(SceneNode& parentMarker, const TMatrix& parentAbsolute, int tag,
                             const std::string& boneName, const TMatrix& localMatrix,
                             const MarkerStyle& style, TRandomSequence& random) {
  // AddChild appends, so the new marker is parentMarker's last child.
  SceneNode* marker = parentMarker.AddChild(SceneNodeKind::DummyCube);
  marker->Tag = tag;
  marker->Name = StringManager.KeepChars(boneName, kNameChars);
  marker->SetMatrix(localMatrix);
  // The local matrix comes first in the product, the same order RefreshMarkers uses for absolute
  // matrices.
  const TMatrix absolute = localMatrix * parentAbsolute;

  SceneNode* sphere = marker->AddChild(SceneNodeKind::Sphere);
  // The radius of 0.5 is scaled by SphereWidth, so the diameter equals SphereWidth. The default
  // width of 2 gives a radius of 1.
  sphere->Radius = 0.5f;
  sphere->Slices = style.SphereParts;
  sphere->Stacks = style.SphereParts;
  sphere->Scale = {style.SphereWidth, style.SphereWidth, style.SphereWidth};
  DrawMarkerColor(*sphere, random);

  SceneNode* cylinder = marker->AddChild(SceneNodeKind::Cylinder);
  // The height is the distance between the joint's origin and its parent's origin. A bone with an
  // identity local matrix therefore gets height 0.
  cylinder->Height = DistanceBetweenOrigins(absolute, parentAbsolute);
  cylinder->SetMatrix(BoneCylinderMatrix(absolute, parentAbsolute));
  // The cylinder's slices and stacks are fixed here. SetSphereParts changes only the sphere.
  cylinder->Slices = 6;
  cylinder->Stacks = 4;
  DrawMarkerColor(*cylinder, random);
  cylinder->TopRadius = style.BoneWidth;
  cylinder->BottomRadius = style.BoneWidth;
  return marker;
}

void AddJointMarkers(const TSkeletonBone& bone, SceneNode& parentMarker,
                     const std::vector<TMatrix>& local, const MarkerStyle& style,
                     TRandomSequence& random, std::vector<TJointLink>& links,
                     const JointVisitor& onJoint) {
  struct Pending {
    const TSkeletonBone* bone;
    SceneNode* parentMarker;
    TMatrix parentAbsolute;
  };
  // Depth-first with an explicit stack, children pushed in reverse so they come out in order:
  // markers and links are created in pre-order, however deep the skeleton.
  std::vector<Pending> stack;
  auto pushChildren = [&stack](const TSkeletonBone& parent, SceneNode* marker,
                               const TMatrix& absolute) {
    for (int i = parent.Count() - 1; i >= 0; --i) stack.push_back({&parent[i], marker, absolute});
  };
  pushChildren(bone, &parentMarker, parentMarker.AbsoluteMatrix());
  while (!stack.empty()) {
    const Pending item = stack.back();
    stack.pop_back();
    const TSkeletonBone& child = *item.bone;
    // A bone id outside local puts the marker at its parent's origin.
    const bool known = child.BoneId >= 0 && child.BoneId < static_cast<int>(local.size());
    const TMatrix matrix = known ? local[child.BoneId] : TMatrix::Identity();
    // The link index is the size of links before the push, so the tag, NodeIndex and position in
    // links all match.
    const int link = static_cast<int>(links.size());
    SceneNode* marker = CreateJointMarker(*item.parentMarker, item.parentAbsolute, link, child.Name,
                                          matrix, style, random);
    links.push_back({marker, link, child.BoneId});
    // For a root's direct children, the parent link is the tag that AddSkeletonMarkers set on the
    // root marker.
    if (onJoint) onJoint(child, link, item.parentMarker->Tag);
    // The child's absolute matrix is built from matrices already known, rather than read back from
    // the scene.
    if (child.Count() > 0) pushChildren(child, marker, matrix * item.parentAbsolute);
  }
}

void RefreshMarkers(const std::vector<TJointLink>& links, TSkeletonFrame& frame,
                    const SceneNode& markerTreeParent) {
  frame.FlushLocalMatrices();
  const std::vector<TMatrix>& local = frame.LocalMatrices();
  const TMatrix top = markerTreeParent.AbsoluteMatrix();
  // There is one absolute matrix per link, filled in order k.
  std::vector<TMatrix> absolute(links.size());
  for (size_t k = 0; k < links.size(); ++k) {
    const TJointLink& link = links[k];
    SceneNode& marker = *link.Marker;
    // A bone id outside local leaves the marker's current matrix unchanged, unlike
    // AddJointMarkers, which uses the identity.
    if (link.BoneId >= 0 && link.BoneId < static_cast<int>(local.size()))
      marker.SetMatrix(local[link.BoneId]);
    const int parent = ParentLinkIndex(link, markerTreeParent);
    // Links are in pre-order, so a parent's absolute matrix is always ready before its children.
    const TMatrix& parentAbsolute =
        parent >= 0 && parent < static_cast<int>(k) ? absolute[parent] : top;
    absolute[k] = marker.Matrix() * parentAbsolute;
    // Root markers have no parent link, so they never have a cylinder re-placed.
    if (parent >= 0 && HasBoneCylinder(marker))
      marker.Child(1)->SetMatrix(BoneCylinderMatrix(absolute[k], parentAbsolute));
  }
}

void FreeMarkerTree(SceneNode& marker) { marker.DeleteChildren(); }

void AddSkeletonMarkers(const TSkeletonBoneList& roots, const std::vector<TMatrix>& local,
                        SceneNode& pointOfView, SceneNode& markerTreeParent,
                        const MarkerStyle& style, TRandomSequence& random,
                        std::vector<TJointLink>& links, const JointVisitor& onJoint) {
  links.clear();
  // Clamping to at least 1 before subtracting keeps an empty local at 0 instead of wrapping
  // around. For example, 20 entries reserve 19.
  links.reserve(std::max<size_t>(local.size(), 1) - 1);
  for (int r = 0; r < roots.Count(); ++r) {
    const TSkeletonBone& root = roots[r];
    // Every root gets a marker of its own, so the links stay in pre-order.
    SceneNode* marker = &pointOfView;
    // The first root reuses pointOfView. Each further root gets a new dummy cube that matches
    // pointOfView's visibility.
    if (r > 0) {
      marker = markerTreeParent.AddChild(SceneNodeKind::DummyCube);
      marker->Visible = pointOfView.Visible;
    }
    const int link = static_cast<int>(links.size());
    // The marker is tagged with its link index so that ParentLinkIndex and the onJoint parent link
    // resolve to it.
    marker->Tag = link;
    if (root.BoneId >= 0 && root.BoneId < static_cast<int>(local.size()))
      marker->SetMatrix(local[root.BoneId]);
    links.push_back({marker, link, root.BoneId});
    if (onJoint) onJoint(root, link, -1);
    AddJointMarkers(root, *marker, local, style, random, links, onJoint);
  }
}

int LastExpandedJointNode(const TSkeleton& skeleton) {
  const std::vector<int> levels = JointTreeLevels(skeleton);
  const int count = static_cast<int>(levels.size());
  for (int node = 0; node < count; ++node) {
    int children = 0;
    // A node's subtree is the run of following nodes that are deeper than it. Children are the
    // nodes in that run exactly one level deeper. With levels {0, 1, 2, 2}, node 0 has one child
    // and node 1 has two, so the result is 1. With no nodes, the result is -1.
    for (int k = node + 1; k < count && levels[k] > levels[node]; ++k)
      if (levels[k] == levels[node] + 1) ++children;
    if (children > 1) return node;
  }
  return count - 1;
}
