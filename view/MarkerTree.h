#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/Geometry.h"

class SceneNode;

// Ties one joint to its tree node and its marker: element k of the links, tree node k (in
// pre-order) and the marker with tag k belong to the same joint.
struct TJointLink {
  SceneNode* Marker = nullptr;  // owned by the marker tree
  int NodeIndex = 0;
  int BoneId = 0;
};

// The program's one pseudo-random sequence: seed := seed * 134775813 + 1 (mod 2^32), each draw
// seed / 2^32 in [0, 1). Starting from seed 0, a fresh run gives the same draws.
class TRandomSequence {
 public:
  double Next() {
    seed_ = seed_ * 134775813u + 1u;
    return seed_ / 4294967296.0;
  }

 private:
  std::uint32_t seed_ = 0;
};
class TSkeleton;
class TSkeletonBone;
class TSkeletonBoneList;
class TSkeletonFrame;

// How joint markers are built: sphere slices and stacks, sphere width (twice its radius) and the
// bone cylinders' radius.
struct MarkerStyle {
  int SphereParts = 16;
  float SphereWidth = 2;
  float BoneWidth = 0.2f;
};

// Creates the marker of one joint as the last child of parentMarker: a dummy cube tagged tag
// carrying localMatrix, with its sphere (child 0) and its bone cylinder (child 1) placed between
// it and parentMarker, each with a colour drawn from random (sphere red, green, blue, alpha,
// then cylinder). parentAbsolute is parentMarker's absolute matrix.
SceneNode* CreateJointMarker(SceneNode& parentMarker, const TMatrix& parentAbsolute, int tag,
                             const std::string& boneName, const TMatrix& localMatrix,
                             const MarkerStyle& style, TRandomSequence& random);

// Gives node a colour whose four components are each 0.5 + 0.5 * r, drawn in the order red,
// green, blue, alpha.
void DrawMarkerColor(SceneNode& node, TRandomSequence& random);

// True when the marker's first child is its sphere.
bool HasSphere(const SceneNode& marker);
// True when the marker's second child is its bone cylinder.
bool HasBoneCylinder(const SceneNode& marker);

// Restyling the built markers of links, as the marker options change; a marker without the
// part in question (HasSphere, HasBoneCylinder) is passed over.
// Every sphere gets parts slices and stacks.
void SetSphereParts(const std::vector<TJointLink>& links, int parts);
// Every sphere is scaled to width (its diameter).
void SetSphereWidth(const std::vector<TJointLink>& links, float width);
// Every bone cylinder gets radius width at both ends.
void SetBoneWidth(const std::vector<TJointLink>& links, float width);
// Every marker with both parts, in link order, draws a new colour for its sphere and then its
// cylinder (DrawMarkerColor); the others draw none.
void RecolorMarkers(const std::vector<TJointLink>& links, TRandomSequence& random);

// The link of tree node index; nullptr when there is none.
const TJointLink* LinkAt(const std::vector<TJointLink>& links, int index);

// Makes marker the selected one, the only one showing its axes: selected's axes go, then
// marker's show (none: no marker is selected).
void SelectMarker(SceneNode*& selected, SceneNode* marker);

// Called for each joint as its link is added: the bone, its link index and its parent's.
using JointVisitor = std::function<void(const TSkeletonBone& bone, int link, int parentLink)>;

// Creates a joint marker (CreateJointMarker) and appends a link for every bone below bone, in
// pre-order and without recursion, under parentMarker, which carries bone's link index as its
// tag. local holds frame 0's local matrix of every entry (an unknown bone id gets the identity).
void AddJointMarkers(const TSkeletonBone& bone, SceneNode& parentMarker,
                     const std::vector<TMatrix>& local, const MarkerStyle& style,
                     TRandomSequence& random, std::vector<TJointLink>& links,
                     const JointVisitor& onJoint);

// Moves every marker to frame's local matrices, parents before children, and re-centres each
// bone cylinder between its joint and the parent joint (keeping its height). markerTreeParent is
// the node above the root markers; links are in pre-order.
void RefreshMarkers(const std::vector<TJointLink>& links, TSkeletonFrame& frame,
                    const SceneNode& markerTreeParent);

// Frees every marker, sphere and cylinder below marker; marker itself stays.
void FreeMarkerTree(SceneNode& marker);

// Builds the markers and links of every joint below roots, in pre-order: each root gets a root
// marker of its own (pointOfView for the first, a new dummy cube child of markerTreeParent,
// visible like pointOfView, for each further one) carrying its local matrix from local (an
// unknown bone id keeps the marker's matrix), and its subtree AddJointMarkers'. onJoint sees
// every joint as its link is added (roots with parent link -1). links are replaced.
void AddSkeletonMarkers(const TSkeletonBoneList& roots, const std::vector<TMatrix>& local,
                        SceneNode& pointOfView, SceneNode& markerTreeParent,
                        const MarkerStyle& style, TRandomSequence& random,
                        std::vector<TJointLink>& links, const JointVisitor& onJoint);

// The joint tree node (pre-order) down to which an opened model's tree is expanded: the first
// node with more than one child, so the chain from the root to where the skeleton branches shows;
// the last node when none branches; -1 without bones.
int LastExpandedJointNode(const TSkeleton& skeleton);
