// Joint transform editing: the rotation and "Pos. 0" editors, "Radians" and "Rotation Step".
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <algorithm>

#include "app/Unit1.h"
#include "editing/InspectorText.h"
#include "editing/TransformEdit.h"
#include "widgets/SpinEdit.h"

namespace {

// The three values of a column's editors (x, y, z editors), or none while any text is no number.
std::optional<TAffineVector> EnteredVector(const TRzSpinEdit* x, const TRzSpinEdit* y,
                                           const TRzSpinEdit* z, bool degrees) {
  // All three texts are read before any is converted, so a single editor whose text reads as no
  // number (for example while it is half typed) cancels the whole vector; a partial one is never
  // written.
  const std::optional<double> values[3] = {x->TextValue(), y->TextValue(), z->TextValue()};
  for (const auto& value : values)
    if (!value) return std::nullopt;
  // With degrees, a value goes through DegreesToRadians<float> and is rounded once (90 becomes
  // π/2, about 1.5707964f). Without degrees, the value is narrowed to float unchanged.
  const auto convert = [degrees](double value) {
    return degrees ? DegreesToRadians(value) : static_cast<float>(value);
  };
  return TAffineVector{convert(*values[0]), convert(*values[1]), convert(*values[2])};
}

}  // namespace

// Each triple of editors shares one handler. The lambda passes the editor itself, so its Tag
// chooses the component to change.
void TForm1::ConnectTransformEditing() {
  for (TRzSpinEdit* editor : {RzSpinEdit1, RzSpinEdit2, RzSpinEdit3})
    connect(editor, &TRzSpinEdit::Change, this,
            [this, editor] { Guarded([this, editor] { RzSpinEdit1Change(editor); }); });
  for (TRzSpinEdit* editor : {RzSpinEdit7, RzSpinEdit8, RzSpinEdit9})
    connect(editor, &TRzSpinEdit::Change, this,
            [this, editor] { Guarded([this, editor] { RzSpinEdit7Change(editor); }); });
  connect(CheckBox7, &QCheckBox::toggled, this, [this] { Guarded([this] { CheckBox7Click(); }); });
  connect(RzSpinEdit6, &TRzSpinEdit::Change, this, &TForm1::RzSpinEdit6Change);
}

// Rows come from the list's selection, sorted ascending so the frames are visited in list order
// whatever order they were clicked in.
std::vector<int> TForm1::SelectedFrames() const {
  std::vector<int> frames;
  for (const QModelIndex& index : ListBox1->selectionModel()->selectedIndexes())
    frames.push_back(index.row());
  std::sort(frames.begin(), frames.end());
  return frames;
}

// All three rotation editors must parse, but only the sender's component reaches the skeleton.
// When Radians is unchecked the editors hold degrees, so they are converted. The status panel is
// refreshed, and PoseChanged is set after the actor is notified.
void TForm1::RzSpinEdit1Change(const TRzSpinEdit* sender) {
  if (!ModelLoaded()) return;
  const std::optional<TAffineVector> entered =
      EnteredVector(RzSpinEdit1, RzSpinEdit2, RzSpinEdit3, !CheckBox7->isChecked());
  if (!entered) return;
  ApplyRotationEdit(Actor1.Skeleton.Frames, SelectedFrames(), State.CurrentFrame,
                    State.CurrentJoint, sender->Tag, *entered);
  Actor1.NotifyChanged();
  RefreshJointStatus();
  State.PoseChanged = true;
}

// While this handler runs, PositionEditReady is false. A Change raised meanwhile by another
// position editor therefore returns at this line instead of nesting.
void TForm1::RzSpinEdit7Change(const TRzSpinEdit* sender) {
  if (!ModelLoaded() || !Window.PositionEditReady) return;
  // Set again however the edit ends, also by an error.
  const QScopedValueRollback<bool> busy(Window.PositionEditReady, false);
  const std::optional<TAffineVector> entered =
      EnteredVector(RzSpinEdit7, RzSpinEdit8, RzSpinEdit9, false);
  if (!entered) return;
  ApplyPositionEdit(Actor1.Skeleton.Frames, SelectedFrames(), State.CurrentFrame, sender->Tag,
                    *entered);
  Actor1.NotifyChanged();
  RefreshJointStatus();
  State.PoseChanged = true;
}

// The panel is updated only when a tree item is current and the frame and joint both index within
// range, for both Position and Rotation. Otherwise it keeps its earlier text.
void TForm1::RefreshJointStatus() {
  const TSkeletonFrameList& frames = Actor1.Skeleton.Frames;
  const QTreeWidgetItem* node = TreeView1->currentItem();
  if (node == nullptr || State.CurrentFrame < 0 || State.CurrentFrame >= frames.Count()) return;
  const TSkeletonFrame& frame = frames[State.CurrentFrame];
  const int joint = State.CurrentJoint;
  if (joint < 0 || joint >= static_cast<int>(frame.Position.size()) ||
      joint >= static_cast<int>(frame.Rotation.size()))
    return;
  StatusPanel1->setText(QString::fromLocal8Bit(JointStatusText(
      joint, node->text(0).toLocal8Bit().toStdString(), frame.Position[joint],
      frame.Rotation[joint])));
}

// Rewrites the numbers shown in the new unit; this handler does not touch the skeleton. For
// example, 180 becomes π (about 3.14159) when checked and goes back to 180 when unchecked.
void TForm1::CheckBox7Click() {
  const bool radians = CheckBox7->isChecked();
  for (TRzSpinEdit* editor : {RzSpinEdit1, RzSpinEdit2, RzSpinEdit3}) {
    const double value = editor->Value();
    editor->SetValueSilently(radians ? DegreesToRadians<double>(value) : RadiansToDegrees(value));
  }
}

// Applies only to the rotation editors. A step of 0.5 gives an increment of 0.5 and a page size of
// 5.
void TForm1::RzSpinEdit6Change() {
  const double step = RzSpinEdit6->Value();
  for (TRzSpinEdit* editor : {RzSpinEdit1, RzSpinEdit2, RzSpinEdit3}) {
    editor->SetIncrement(step);
    editor->SetPageSize(step * 10);
  }
}
