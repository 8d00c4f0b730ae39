// The joint inspector: the chosen joint becomes the current joint, its marker shows its axes,
// and the caption, the status panel and the editors show its values in the current frame.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <array>
#include <optional>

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

namespace {

// Shows values in the editors x, y, z, except in skipped (the one being typed in keeps its text).
void ShowValues(const std::optional<std::array<double, 3>>& values, TRzSpinEdit* x,
                TRzSpinEdit* y, TRzSpinEdit* z, const TRzSpinEdit* skipped) {
  if (!values) return;
  TRzSpinEdit* editors[] = {x, y, z};
  for (int i = 0; i < 3; ++i)
    if (editors[i] != skipped) editors[i]->SetValueSilently((*values)[i]);
}

}  // namespace

void TForm1::TreeView1Change() {
  if (!ModelLoaded()) return;
  const TSkeletonFrameList& frames = Actor1.Skeleton.Frames;
  if (State.CurrentFrame < 0 || State.CurrentFrame >= frames.Count()) return;
  const QTreeWidgetItem* node = TreeView1->currentItem();
  const TJointLink* link = LinkAt(Window.JointLinks, NodeIndex(node));
  const EditorValues values = ShownEditorValues(frames[State.CurrentFrame],
                                                link ? link->BoneId : -1, CheckBox7->isChecked());
  ShowValues(values.Position, RzSpinEdit7, RzSpinEdit8, RzSpinEdit9, editedEditor_);
  if (link == nullptr) return;
  State.CurrentJoint = link->BoneId;
  SelectMarker(Window.SelectedMarker, link->Marker);
  if (State.CurrentJoint < 0) {
    Label1->clear();
    return;
  }
  const QListWidgetItem* line = ListBox1->item(State.CurrentFrame);
  Label1->setText(QString::fromLocal8Bit(InspectorCaption(
      State.CurrentFrame, line ? line->text().toLocal8Bit().toStdString() : std::string(),
      State.CurrentJoint, node->text(0).toLocal8Bit().toStdString())));
  if (!values.Rotation) return;
  RefreshJointStatus();
  ShowValues(values.Rotation, RzSpinEdit1, RzSpinEdit2, RzSpinEdit3, editedEditor_);
}

void TForm1::Panel5Click() {
  if (Window.SelectedMarker != nullptr)
    Window.SelectedMarker->ShowAxes = !Window.SelectedMarker->ShowAxes;
}
