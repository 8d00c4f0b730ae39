// Joint transform editing: the rotation and "Pos. 0" editors, "Radians" and "Rotation Step".
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QScopedValueRollback>
#include <string>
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
  // All three texts are read before any is converted, so one that reads as no number cancels the
  // whole vector rather than leaving a partial one.
  const std::optional<double> values[3] = {x->TextValue(), y->TextValue(), z->TextValue()};
  for (const auto& value : values)
    if (!value) return std::nullopt;
  // With degrees, 90 becomes about 1.5707964f after one rounding. Otherwise the value is narrowed
  // to float as typed.
  const auto convert = [degrees](double value) {
    return degrees ? DegreesToRadians(value) : static_cast<float>(value);
  };
  return TAffineVector{convert(*values[0]), convert(*values[1]), convert(*values[2])};
}

// One editor's successive changes on one joint, frame and selection merge into one step.
std::string EditorMergeKey(const TRzSpinEdit* editor, int joint, int frame,
                           const std::vector<int>& selected) {
  // An editor with accessible name "Rot X", joint 3, frame 7 and selection {5, 7} gives "Rot
  // X|3|7,5,7". A change of joint, frame or selection gives another key, so the next change starts
  // a new step.
  std::string key = editor->accessibleName().toStdString() + '|' + std::to_string(joint) + '|' +
                    std::to_string(frame);
  // SelectedFrames sorts the rows, so the same selection always yields the same key whatever order
  // it was picked in.
  for (const int line : selected) key += ',' + std::to_string(line);
  return key;
}

}  // namespace

void TForm1::ConnectTransformEditing() {
  for (TRzSpinEdit* editor : {RzSpinEdit1, RzSpinEdit2, RzSpinEdit3})
    Connect(editor, &TRzSpinEdit::Change, [this, editor] { RzSpinEdit1Change(editor); });
  for (TRzSpinEdit* editor : {RzSpinEdit7, RzSpinEdit8, RzSpinEdit9})
    Connect(editor, &TRzSpinEdit::Change, [this, editor] { RzSpinEdit7Change(editor); });
  Connect(CheckBox7, &QCheckBox::toggled, [this] { CheckBox7Click(); });
  Connect(RzSpinEdit6, &TRzSpinEdit::Change, [this] { RzSpinEdit6Change(); });
}

// The sort keeps merge keys stable and visits frames in list order.
std::vector<int> TForm1::SelectedFrames() const {
  std::vector<int> frames;
  for (const QModelIndex& index : ListBox1->selectionModel()->selectedIndexes())
    frames.push_back(index.row());
  std::sort(frames.begin(), frames.end());
  return frames;
}

// The selection is read once, so the merge key and the edit see the same frames.
void TForm1::RzSpinEdit1Change(const TRzSpinEdit* sender) {
  if (!ModelLoaded()) return;
  const std::optional<TAffineVector> entered =
      EnteredVector(RzSpinEdit1, RzSpinEdit2, RzSpinEdit3, !CheckBox7->isChecked());
  if (!entered) return;
  const std::vector<int> selected = SelectedFrames();
  // The editor being typed in keeps its text; the refresh shows the others.
  const QScopedValueRollback<const TRzSpinEdit*> typing(editedEditor_, sender);
  // The step is labelled with the editor's accessible name. Its scope limits the change to the
  // current joint's rotation.
  RunEdit(sender->accessibleName(),
          EditorMergeKey(sender, State.CurrentJoint, State.CurrentFrame, selected),
          RotationEditScope(State.CurrentJoint), [&] {
            // History.Log() receives each changed frame with its rotation from before.
            ApplyRotationEdit(Actor1.Skeleton.Frames, selected, State.CurrentFrame,
                              State.CurrentJoint, sender->Tag, *entered, History.Log());
            Actor1.NotifyChanged();
            return EditResult::Changed();
          });
}

// Changes raised while this edit runs are ignored, because PositionEditReady is false until the
// rollback restores it.
void TForm1::RzSpinEdit7Change(const TRzSpinEdit* sender) {
  if (!ModelLoaded() || !Window.PositionEditReady) return;
  // Set again however the edit ends, also by an error.
  const QScopedValueRollback<bool> busy(Window.PositionEditReady, false);
  const std::optional<TAffineVector> entered =
      EnteredVector(RzSpinEdit7, RzSpinEdit8, RzSpinEdit9, false);
  if (!entered) return;
  const std::vector<int> selected = SelectedFrames();
  const QScopedValueRollback<const TRzSpinEdit*> typing(editedEditor_, sender);
  // The key uses joint 0, since position edits always change bone 0. Changing the current joint
  // alone therefore does not split a run of position typing.
  RunEdit(sender->accessibleName(), EditorMergeKey(sender, 0, State.CurrentFrame, selected),
          PositionEditScope(), [&] {
            ApplyPositionEdit(Actor1.Skeleton.Frames, selected, State.CurrentFrame, sender->Tag,
                              *entered, History.Log());
            Actor1.NotifyChanged();
            return EditResult::Changed();
          });
}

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

// The numbers are converted in place and the skeleton is not edited. With the box checked, 180
// becomes π.
void TForm1::CheckBox7Click() {
  const bool radians = CheckBox7->isChecked();
  for (TRzSpinEdit* editor : {RzSpinEdit1, RzSpinEdit2, RzSpinEdit3}) {
    const double value = editor->Value();
    editor->SetValueSilently(radians ? DegreesToRadians<double>(value) : RadiansToDegrees(value));
  }
}

// A step of 0.5 gives an increment of 0.5 and a page size of 5, for the rotation editors only.
void TForm1::RzSpinEdit6Change() {
  const double step = RzSpinEdit6->Value();
  for (TRzSpinEdit* editor : {RzSpinEdit1, RzSpinEdit2, RzSpinEdit3}) {
    editor->SetIncrement(step);
    editor->SetPageSize(step * 10);
  }
}
