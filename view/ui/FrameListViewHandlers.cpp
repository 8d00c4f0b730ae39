// The frame list: refilled from the document, and a click makes a line the current frame.
#include <QLabel>
#include <QListWidget>
#include <algorithm>

#include "app/Unit1.h"
#include "editing/InspectorText.h"
#include "support/StrMan.h"

QString TForm1::FrameText(int frame, int lastFrame) {
  return QString::fromLatin1(::FrameText(frame, lastFrame));
}

namespace {

// The list shows a line per frame, line index (clamped; -1: none) current and selected, drawn
// once when done. Returns the line made current (index as given when none was).
int RefillFrameLines(QListWidget& list, const TSkeletonFrameList& frames, int index) {
  list.setUpdatesEnabled(false);
  list.clear();
  QStringList lines;
  lines.reserve(frames.Count());
  for (int i = 0; i < frames.Count(); ++i) lines.append(QString::fromLocal8Bit(frames[i].Name));
  list.addItems(lines);
  if (index >= 0 && list.count() > 0) {
    index = std::clamp(index, 0, list.count() - 1);
    if (list.currentRow() != index) list.setCurrentRow(index, QItemSelectionModel::NoUpdate);
    if (!list.item(index)->isSelected()) list.item(index)->setSelected(true);
  }
  list.setUpdatesEnabled(true);
  return index;
}

}  // namespace

void TForm1::ListBoxUpdate1([[maybe_unused]] bool keepClickHandler, int index) {
  if (!ModelLoaded()) return;
  const TSkeletonFrameList& frames = Actor1.Skeleton.Frames;
  // Qt reports every change of the current line, also those made here (through -1 and 0 while
  // refilling, then to Index); none of them is a click, so the handler is set aside for the whole
  // refill whether or not the caller asked to keep it.
  SetListClickAttached(false);
  index = RefillFrameLines(*ListBox1, frames, index);
  SetListClickAttached(true);

  const std::string caption = Panel5Caption->text().toLocal8Bit().toStdString();
  Panel5Caption->setText(QString::fromLocal8Bit(StringManager.BeforeLast("   ", caption)) +
                         "   Count:" + QString::number(ListBox1->count()));
  StatusPanel0->setText(FrameText(index, frames.Count() - 1));
  UpdateCompilerView();
}

void TForm1::ListBox1Click() {
  if (!ModelLoaded()) return;
  const int count = ListBox1->count();
  State.CurrentFrame = std::clamp(ListBox1->currentRow(), 0, std::max(count - 1, 0));
  if (ListBox1->currentRow() != State.CurrentFrame && count > 0) {
    const QSignalBlocker blocker(ListBox1);
    ListBox1->setCurrentRow(State.CurrentFrame);
  }
  TreeView1Change();
  if (Actor1.AnimationMode == aamNone) Actor1.SetCurrentFrame(State.CurrentFrame);
  StatusPanel0->setText(FrameText(Actor1.CurrentFrame(), Actor1.FrameCount() - 1));
  RefreshSequenceStatus(false);
  State.PoseChanged = true;
}
