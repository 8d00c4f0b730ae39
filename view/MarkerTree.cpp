#include "view/MarkerTree.h"

#include "document/Skeleton.h"
#include "scene/MarkerGeometry.h"
#include "scene/SceneNode.h"
#include "support/StrMan.h"

namespace {

const TCharSet kNameChars =
    MakeCharSet("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

void ApplyColor(SceneNode& node, TRandomSequence& random) {
  float rgba[4];
  DrawMarkerColor(rgba, random);
  node.Diffuse = {rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace

void DrawMarkerColor(float (&rgba)[4], TRandomSequence& random) {
  for (float& component : rgba) component = static_cast<float>(0.5 + 0.5 * random.Next());
}

SceneNode* CreateJointMarker(SceneNode& parentMarker, const TMatrix& parentAbsolute, int tag,
                             const std::string& boneName, const TMatrix& localMatrix,
                             const MarkerStyle& style, TRandomSequence& random) {
  SceneNode* marker = parentMarker.AddChild(SceneNodeKind::DummyCube);
  marker->Tag = tag;
  marker->Name = StringManager.KeepChars(boneName, kNameChars);
  marker->SetMatrix(localMatrix);
  const TMatrix absolute = localMatrix * parentAbsolute;

  SceneNode* sphere = marker->AddChild(SceneNodeKind::Sphere);
  sphere->Radius = 0.5f;
  sphere->Slices = style.SphereParts;
  sphere->Stacks = style.SphereParts;
  sphere->Scale = {style.SphereWidth, style.SphereWidth, style.SphereWidth};
  ApplyColor(*sphere, random);

  SceneNode* cylinder = marker->AddChild(SceneNodeKind::Cylinder);
  cylinder->Height = DistanceBetweenOrigins(absolute, parentAbsolute);
  cylinder->SetMatrix(BoneCylinderMatrix(absolute, parentAbsolute));
  cylinder->Slices = 6;
  cylinder->Stacks = 4;
  ApplyColor(*cylinder, random);
  cylinder->TopRadius = style.BoneWidth;
  cylinder->BottomRadius = style.BoneWidth;
  return marker;
}

int ParentLinkIndex(const TJointLink& link, const SceneNode& markerTreeParent) {
  const SceneNode* parent = link.Marker->Parent();
  return parent == nullptr || parent == &markerTreeParent ? -1 : parent->Tag;
}

void RefreshMarkers(const std::vector<TJointLink>& links, TSkeletonFrame& frame,
                    const SceneNode& markerTreeParent) {
  frame.FlushLocalMatrices();
  const std::vector<TMatrix>& local = frame.LocalMatrices();
  const TMatrix top = markerTreeParent.AbsoluteMatrix();
  std::vector<TMatrix> absolute(links.size());
  for (size_t k = 0; k < links.size(); ++k) {
    const TJointLink& link = links[k];
    SceneNode& marker = *link.Marker;
    if (link.BoneId >= 0 && link.BoneId < static_cast<int>(local.size()))
      marker.SetMatrix(local[link.BoneId]);
    const int parent = ParentLinkIndex(link, markerTreeParent);
    // Links are in pre-order, so a parent's absolute matrix is always ready before its children.
    const TMatrix& parentAbsolute =
        parent >= 0 && parent < static_cast<int>(k) ? absolute[parent] : top;
    absolute[k] = marker.Matrix() * parentAbsolute;
    if (parent >= 0 && marker.ChildCount() >= 2 &&
        marker.Child(1)->Kind() == SceneNodeKind::Cylinder)
      marker.Child(1)->SetMatrix(BoneCylinderMatrix(absolute[k], parentAbsolute));
  }
}

void FreeMarkerTree(SceneNode& marker) { marker.DeleteChildren(); }

std::vector<TRestPoseEntry> TakeRestPose(const TSkeletonFrame& frame0) {
  std::vector<TRestPoseEntry> rest(frame0.Position.size());
  for (size_t j = 0; j < rest.size(); ++j) {
    rest[j].Position = frame0.Position[j];
    if (j < frame0.Rotation.size()) rest[j].Rotation = frame0.Rotation[j];
  }
  return rest;
}
