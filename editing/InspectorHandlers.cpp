// The joint inspector: the chosen joint becomes the current joint, its marker shows its axes,
// and the caption, the status panel and the editors show its values in the current frame.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <numbers>

#include "app/Unit1.h"
#include "editing/InspectorText.h"
#include "widgets/SpinEdit.h"

// Gives null for any index outside treeNodes_.
QTreeWidgetItem* TForm1::TreeNode(int index) const {
  return index >= 0 && index < static_cast<int>(treeNodes_.size()) ? treeNodes_[index] : nullptr;
}

// Reads the joint index kept under Qt::UserRole. A null node gives -1, which the range check in
// TreeView1Change turns away.
int TForm1::NodeIndex(const QTreeWidgetItem* node) {
  return node == nullptr ? -1 : node->data(0, Qt::UserRole).toInt();
}

void TForm1::TreeView1Change() {
  if (!ModelLoaded()) return;
  TSkeletonFrameList& frames = Actor1.Skeleton.Frames;
  if (State.CurrentFrame < 0 || State.CurrentFrame >= frames.Count()) return;
  const TSkeletonFrame& frame = frames[State.CurrentFrame];
  // The root position editors are filled first, so they track the current frame even when no valid
  // joint is chosen.
  if (!frame.Position.empty()) {
    const TAffineVector& root = frame.Position[0];
    RzSpinEdit7->SetValueSilently(root.X);
    RzSpinEdit8->SetValueSilently(root.Y);
    RzSpinEdit9->SetValueSilently(root.Z);
  }
  const QTreeWidgetItem* node = TreeView1->currentItem();
  if (node == nullptr) return;
  const int k = NodeIndex(node);
  if (k < 0 || k >= static_cast<int>(State.JointLinks.size())) return;
  const TJointLink& link = State.JointLinks[k];
  State.CurrentJoint = link.BoneId;
  if (State.SelectedMarker != nullptr) State.SelectedMarker->ShowAxes = false;
  State.SelectedMarker = link.Marker;
  State.SelectedMarker->ShowAxes = true;
  if (State.CurrentJoint < 0) {
    Label1->clear();
    return;
  }
  // The frame list line at the current frame's index supplies the frame's name. With no such line,
  // the caption quotes an empty name.
  const QListWidgetItem* line = ListBox1->item(State.CurrentFrame);
  const std::string frameLine =
      line != nullptr ? line->text().toLocal8Bit().toStdString() : std::string();
  Label1->setText(QString::fromLocal8Bit(InspectorCaption(
      State.CurrentFrame, frameLine, State.CurrentJoint, node->text(0).toLocal8Bit().toStdString())));
  // The joint status and the rotation editors are refreshed only when the bone id has an entry in
  // both channels of this frame.
  if (State.CurrentJoint >= static_cast<int>(frame.Position.size()) ||
      State.CurrentJoint >= static_cast<int>(frame.Rotation.size()))
    return;
  RefreshJointStatus();
  const TAffineVector r = frame.Rotation[State.CurrentJoint];
  // Checked means the editors show the stored radians. Unchecked scales by 180/pi, so 0.5 rad
  // shows as about 28.65.
  const long double toDegrees =
      CheckBox7->isChecked() ? 1.0L : 180.0L / std::numbers::pi_v<long double>;
  RzSpinEdit1->SetValueSilently(static_cast<double>(r.X * toDegrees));
  RzSpinEdit2->SetValueSilently(static_cast<double>(r.Y * toDegrees));
  RzSpinEdit3->SetValueSilently(static_cast<double>(r.Z * toDegrees));
}

void TForm1::Panel5Click() {
  if (State.SelectedMarker != nullptr)
    State.SelectedMarker->ShowAxes = !State.SelectedMarker->ShowAxes;
}
