// The joint inspector: the chosen joint becomes the current joint, its marker shows its axes,
// and the caption, the status panel and the editors show its values in the current frame.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

#include "app/Unit1.h"
#include "editing/InspectorText.h"
#include "editing/TransformEdit.h"
#include "widgets/SpinEdit.h"

QTreeWidgetItem* TForm1::TreeNode(int index) const {
  return index >= 0 && index < static_cast<int>(treeNodes_.size()) ? treeNodes_[index] : nullptr;
}

int TForm1::NodeIndex(const QTreeWidgetItem* node) {
  return node == nullptr ? -1 : node->data(0, Qt::UserRole).toInt();
}

void TForm1::TreeView1Change() {
  if (!ModelLoaded()) return;
  const TSkeletonFrameList& frames = Actor1.Skeleton.Frames;
  // The editor being typed in keeps its text.
  const auto showValue = [this](TRzSpinEdit* editor, double value) {
    if (editor != editedEditor_) editor->SetValueSilently(value);
  };
  if (State.CurrentFrame < 0 || State.CurrentFrame >= frames.Count()) return;
  const TSkeletonFrame& frame = frames[State.CurrentFrame];
  if (!frame.Position.empty()) {
    const TAffineVector& root = frame.Position[0];
    showValue(RzSpinEdit7, root.X);
    showValue(RzSpinEdit8, root.Y);
    showValue(RzSpinEdit9, root.Z);
  }
  const QTreeWidgetItem* node = TreeView1->currentItem();
  if (node == nullptr) return;
  const int k = NodeIndex(node);
  if (k < 0 || k >= static_cast<int>(Window.JointLinks.size())) return;
  const TJointLink& link = Window.JointLinks[k];
  State.CurrentJoint = link.BoneId;
  if (Window.SelectedMarker != nullptr) Window.SelectedMarker->ShowAxes = false;
  Window.SelectedMarker = link.Marker;
  Window.SelectedMarker->ShowAxes = true;
  if (State.CurrentJoint < 0) {
    Label1->clear();
    return;
  }
  const QListWidgetItem* line = ListBox1->item(State.CurrentFrame);
  const std::string frameLine =
      line != nullptr ? line->text().toLocal8Bit().toStdString() : std::string();
  Label1->setText(QString::fromLocal8Bit(InspectorCaption(
      State.CurrentFrame, frameLine, State.CurrentJoint, node->text(0).toLocal8Bit().toStdString())));
  if (State.CurrentJoint >= static_cast<int>(frame.Position.size()) ||
      State.CurrentJoint >= static_cast<int>(frame.Rotation.size()))
    return;
  RefreshJointStatus();
  const TAffineVector r = frame.Rotation[State.CurrentJoint];
  const bool radians = CheckBox7->isChecked();
  const auto shown = [radians](float angle) {
    return radians ? static_cast<double>(angle) : RadiansToDegrees(angle);
  };
  showValue(RzSpinEdit1, shown(r.X));
  showValue(RzSpinEdit2, shown(r.Y));
  showValue(RzSpinEdit3, shown(r.Z));
}

void TForm1::Panel5Click() {
  if (Window.SelectedMarker != nullptr)
    Window.SelectedMarker->ShowAxes = !Window.SelectedMarker->ShowAxes;
}
