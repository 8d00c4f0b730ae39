// The joint markers: built with the joint tree and the links, moved to the current frame at
// each timer tick after a pose change, and restyled or hidden by the options.
#include <QCheckBox>
#include <QTreeWidget>
#include <utility>
#include <vector>

#include "app/Unit1.h"
#include "widgets/SpinEdit.h"

void TForm1::AddBoneMarkers(const TSkeletonBone& bone, QTreeWidgetItem* parentNode,
                            SceneNode* parentMarker, int sphereParts, float sphereWidth,
                            float boneWidth) {
  // Builds tree items, markers and links together, so tree item k, the marker tagged k and link k
  // belong to the same joint. Local matrices come from frame 0.
  const MarkerStyle style{sphereParts, sphereWidth, boneWidth};
  const std::vector<TMatrix>& local = Actor1.Skeleton.Frames[0].LocalMatrices();
  struct Pending {
    const TSkeletonBone* bone;
    QTreeWidgetItem* node;
    SceneNode* marker;
    TMatrix absolute;
  };
  // Depth-first with an explicit stack, children pushed in reverse so they come out in order:
  // nodes, markers and links are created together in pre-order, however deep the skeleton.
  std::vector<Pending> stack;
  auto pushChildren = [&stack](const Pending& parent) {
    for (int i = parent.bone->Count() - 1; i >= 0; --i)
      stack.push_back({&(*parent.bone)[i], parent.node, parent.marker, parent.absolute});
  };
  pushChildren({&bone, parentNode, parentMarker, parentMarker->AbsoluteMatrix()});
  while (!stack.empty()) {
    const Pending item = stack.back();
    stack.pop_back();
    const TSkeletonBone& child = *item.bone;
    auto* node = new QTreeWidgetItem(item.node);
    node->setText(0, QString::fromLocal8Bit(child.Name));
    // The item stores its link index so that a tree node can be mapped back to its link.
    node->setData(0, Qt::UserRole, State.JointLinkCount);
    treeNodes_.push_back(node);
    const bool known = child.BoneId >= 0 && child.BoneId < static_cast<int>(local.size());
    const TMatrix matrix = known ? local[child.BoneId] : TMatrix::Identity();
    SceneNode* marker = CreateJointMarker(*item.marker, item.absolute, State.JointLinkCount,
                                          child.Name, matrix, style, State.Random);
    // JointLinks only grows. JointLinkCount is the number of links in use, and entries from
    // earlier builds are overwritten in place.
    if (State.JointLinkCount >= static_cast<int>(State.JointLinks.size()))
      State.JointLinks.resize(State.JointLinkCount + 1);
    State.JointLinks[State.JointLinkCount] = {marker, State.JointLinkCount, child.BoneId};
    ++State.JointLinkCount;
    // The child's absolute matrix is computed here and passed down, so the scene is never queried.
    if (child.Count() > 0) pushChildren({&child, node, marker, matrix * item.absolute});
  }
}

void TForm1::RefreshMarkersStep() {
  // Runs on each timer tick. If it returns early because the frame is out of range, PoseChanged
  // stays set and the refresh is tried again on the next tick.
  if (!State.PoseChanged || !ModelLoaded() || State.JointLinks.empty()) return;
  TSkeletonFrameList& frames = Actor1.Skeleton.Frames;
  if (State.CurrentFrame < 0 || State.CurrentFrame >= frames.Count()) return;
  RefreshMarkers(State.JointLinks, frames[State.CurrentFrame], GLScene1.GLDummyCube2);
  // The flag is cleared only after a refresh has succeeded.
  State.PoseChanged = false;
  // Unless CheckBox4 is checked, the markers' visibility is reset from CheckBox3 after every
  // refresh.
  if (!CheckBox4->isChecked()) SetMarkerTreeVisible(CheckBox3->isChecked());
  // While an animation plays, the actor keeps its own frame.
  if (Actor1.AnimationMode == aamNone) Actor1.SetCurrentFrame(State.CurrentFrame);
}

void TForm1::SetMarkerTreeVisible(bool visible) {
  // Only the direct children of GLDummyCube2 are set. Joint markers below them keep their own
  // Visible flags.
  for (int i = 0; i < GLScene1.GLDummyCube2.ChildCount(); ++i)
    GLScene1.GLDummyCube2.Child(i)->Visible = visible;
}

// The first root marker's visibility stands for the whole marker tree.
bool TForm1::MarkerTreeVisible() const { return GLScene1.PointOfView->Visible; }

namespace {

bool HasSphere(const SceneNode& marker) {
  return marker.ChildCount() >= 1 && marker.Child(0)->Kind() == SceneNodeKind::Sphere;
}

bool HasCylinder(const SceneNode& marker) {
  return marker.ChildCount() >= 2 && marker.Child(1)->Kind() == SceneNodeKind::Cylinder;
}

}  // namespace

void TForm1::RzSpinEdit13Change() {
  if (!ModelLoaded()) return;
  const int parts = static_cast<int>(RzSpinEdit13->Value());
  // Every link's sphere gets the spin edit's value as both its slices and its stacks.
  for (const TJointLink& link : State.JointLinks)
    if (HasSphere(*link.Marker)) {
      link.Marker->Child(0)->Slices = parts;
      link.Marker->Child(0)->Stacks = parts;
    }
}

void TForm1::RzSpinEdit4Change() {
  if (!ModelLoaded()) return;
  const float width = static_cast<float>(RzSpinEdit4->Value());
  for (const TJointLink& link : State.JointLinks)
    if (HasSphere(*link.Marker)) link.Marker->Child(0)->Scale = {width, width, width};
}

void TForm1::RzSpinEdit5Change() {
  if (!ModelLoaded()) return;
  const float width = static_cast<float>(RzSpinEdit5->Value());
  for (const TJointLink& link : State.JointLinks)
    if (HasCylinder(*link.Marker)) {
      link.Marker->Child(1)->TopRadius = width;
      link.Marker->Child(1)->BottomRadius = width;
    }
}

// Markers without both a sphere and a cylinder, such as root markers, draw no colours. Each other
// marker draws a colour for its sphere and then one for its cylinder.
void TForm1::Button4Click() {
  for (const TJointLink& link : State.JointLinks) {
    if (link.Marker == nullptr || !HasSphere(*link.Marker) || !HasCylinder(*link.Marker)) continue;
    for (int child : {0, 1}) {
      float rgba[4];
      DrawMarkerColor(rgba, State.Random);
      link.Marker->Child(child)->Diffuse = {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
  }
}

void TForm1::CheckBox3Click() {
  // When CheckBox4 is checked, CheckBox3 does not change marker visibility.
  if (ModelLoaded() && !CheckBox4->isChecked()) SetMarkerTreeVisible(CheckBox3->isChecked());
}

void TForm1::CheckBox2Click() {
  if (ModelLoaded()) GLScene1.ActorVisible = CheckBox2->isChecked();
}

void TForm1::CheckBox1Click() {
  if (ModelLoaded()) Actor1.OverlaySkeleton = CheckBox1->isChecked();
}
