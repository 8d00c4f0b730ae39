// The joint markers: built with the joint tree and the links, moved to the current frame at
// each timer tick after a pose change, and restyled or hidden by the options.
#include <QCheckBox>
#include <QTreeWidget>
#include <vector>

#include "app/Unit1.h"
#include "widgets/SpinEdit.h"

QTreeWidgetItem* TForm1::AddJointNode(QTreeWidgetItem* parentNode, const std::string& name) {
  auto* node = new QTreeWidgetItem;
  node->setText(0, QString::fromLocal8Bit(name));
  node->setData(0, Qt::UserRole, static_cast<int>(treeNodes_.size()));
  if (parentNode != nullptr) {
    parentNode->addChild(node);
  } else {
    TreeView1->addTopLevelItem(node);
  }
  treeNodes_.push_back(node);
  return node;
}

void TForm1::RefreshMarkersStep() {
  if (!State.PoseChanged || !ModelLoaded() || Window.JointLinks.empty()) return;
  TSkeletonFrameList& frames = Actor1.Skeleton.Frames;
  if (State.CurrentFrame < 0 || State.CurrentFrame >= frames.Count()) return;
  if (Actor1.ShowFrameAs) {
    // The markers stand where the model is drawn: on the frame as shown.
    TSkeletonFrame shown = Actor1.ShownFrame(State.CurrentFrame);
    RefreshMarkers(Window.JointLinks, shown, GLScene1.GLDummyCube2);
  } else {
    RefreshMarkers(Window.JointLinks, frames[State.CurrentFrame], GLScene1.GLDummyCube2);
  }
  State.PoseChanged = false;
  if (!CheckBox4->isChecked()) SetMarkerTreeVisible(CheckBox3->isChecked());
  if (Actor1.AnimationMode == aamNone) Actor1.SetCurrentFrame(State.CurrentFrame);
}

void TForm1::SetMarkerTreeVisible(bool visible) {
  for (int i = 0; i < GLScene1.GLDummyCube2.ChildCount(); ++i)
    GLScene1.GLDummyCube2.Child(i)->Visible = visible;
}

void TForm1::RzSpinEdit13Change() {
  if (ModelLoaded()) SetSphereParts(Window.JointLinks, static_cast<int>(RzSpinEdit13->Value()));
}

void TForm1::RzSpinEdit4Change() {
  if (ModelLoaded()) SetSphereWidth(Window.JointLinks, static_cast<float>(RzSpinEdit4->Value()));
}

void TForm1::RzSpinEdit5Change() {
  if (ModelLoaded()) SetBoneWidth(Window.JointLinks, static_cast<float>(RzSpinEdit5->Value()));
}

void TForm1::Button4Click() { RecolorMarkers(Window.JointLinks, Window.Random); }

void TForm1::CheckBox3Click() {
  if (ModelLoaded() && !CheckBox4->isChecked()) SetMarkerTreeVisible(CheckBox3->isChecked());
}

void TForm1::CheckBox2Click() {
  if (ModelLoaded()) GLScene1.ActorVisible = CheckBox2->isChecked();
}

void TForm1::CheckBox1Click() {
  if (ModelLoaded()) Actor1.OverlaySkeleton = CheckBox1->isChecked();
}
