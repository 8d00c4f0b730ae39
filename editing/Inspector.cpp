// The joint inspector: the chosen joint becomes the current joint, its marker shows its axes,
// and the caption, the status panel and the editors show its values in the current frame.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <cstdio>
#include <numbers>

#include "app/Unit1.h"
#include "support/Myf.h"
#include "widgets/SpinEdit.h"

// A bounds-checked lookup into treeNodes_: any index outside it gives null.
QTreeWidgetItem* TForm1::TreeNode(int index) const {
  return index >= 0 && index < static_cast<int>(treeNodes_.size()) ? treeNodes_[index] : nullptr;
}

// The joint index is the int kept in column 0 under Qt::UserRole. A null node gives -1, which
// TreeView1Change rejects as out of range.
int TForm1::NodeIndex(const QTreeWidgetItem* node) {
  return node == nullptr ? -1 : node->data(0, Qt::UserRole).toInt();
}

void TForm1::TreeView1Change() {
  if (!ModelLoaded()) return;
  TSkeletonFrameList& frames = Actor1.Skeleton.Frames;
  if (State.CurrentFrame < 0 || State.CurrentFrame >= frames.Count()) return;
  const TSkeletonFrame& frame = frames[State.CurrentFrame];
  // The root editors show bone 0's position before any joint check, so they follow the current
  // frame even when no joint is chosen.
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
  // The old marker's axes go off before the new one's go on, so this path leaves a single marker
  // showing axes.
  if (State.SelectedMarker != nullptr) State.SelectedMarker->ShowAxes = false;
  State.SelectedMarker = link.Marker;
  State.SelectedMarker->ShowAxes = true;
  // A node with a negative bone id still becomes the selected marker. It gets no caption, and the
  // rotation editors keep their old values.
  if (State.CurrentJoint < 0) {
    Label1->clear();
    return;
  }
  const QByteArray jointName = node->text(0).toLocal8Bit();
  const QListWidgetItem* line = ListBox1->item(State.CurrentFrame);
  const QByteArray frameName = line != nullptr ? line->text().toLocal8Bit() : QByteArray();
  // Only the numbers go through snprintf. The frame and joint names are appended as strings, so a
  // '%' in a name stays text.
  char head[64];
  std::snprintf(head, sizeof head, " Frame: \t%3d  \"", State.CurrentFrame);
  char joint[64];
  std::snprintf(joint, sizeof joint, "\"\r\n Joint: \t%3d  \"", State.CurrentJoint);
  Label1->setText(QString::fromLocal8Bit(std::string(head) + frameName.toStdString() + joint +
                                         jointName.toStdString() + "\""));
  if (State.CurrentJoint >= static_cast<int>(frame.Position.size()) ||
      State.CurrentJoint >= static_cast<int>(frame.Rotation.size()))
    return;
  const TAffineVector p = frame.Position[State.CurrentJoint];
  const TAffineVector r = frame.Rotation[State.CurrentJoint];
  const char* format = "Joint: %d \"%s\" Position: %.6f %.6f %.6f Rotation: %.6f %.6f %.6f";
  // Called twice: with no buffer it returns the text's length, and then it writes into a string of
  // exactly that size plus the terminator, so names of any length fit.
  const auto print = [&](char* out, size_t size) {
    return std::snprintf(out, size, format, State.CurrentJoint, jointName.constData(), double{p.X},
                         double{p.Y}, double{p.Z}, double{r.X}, double{r.Y}, double{r.Z});
  };
  std::string status(static_cast<size_t>(print(nullptr, 0)), '\0');
  print(status.data(), status.size() + 1);
  StatusPanel1->setText(QString::fromLocal8Bit(CommaToPoint(std::move(status))));
  // With CheckBox7 checked the editors show the stored radians. Otherwise the values are scaled to
  // degrees, so a rotation of pi/2 shows as 90.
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
