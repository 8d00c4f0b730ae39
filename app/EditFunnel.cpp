// The one way a command changes the document: a step of the history around it, then one
// refresh of everything that shows the document.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <algorithm>

#include "app/Unit1.h"
#include "scene/SceneViewer.h"

void TForm1::RunEdit(const QString& label, const std::string& mergeKey, const EditScope& scope,
                     const std::function<EditResult()>& body) {
  if (inEdit_) {
    body();
    return;
  }
  const QScopedValueRollback<bool> running(inEdit_, true);
  History.Begin(Actor1, scope, CurrentView());
  EditResult result;
  bool ran = false;
  Guarded([&] {
    result = body();
    ran = true;
  });
  if (!ran) {
    // Whatever the failed command changed goes back, so the history stays true.
    History.Cancel(Actor1);
    RefreshAfterEdit({});
  } else {
    // With the scope check on (debug builds, test programs), a command that changed what its
    // scope leaves out ends the program here, naming the step and what it changed.
    const auto record = qScopeGuard(
        [&] { History.Commit(Actor1, label.toStdString(), mergeKey, CurrentView()); });
    RefreshAfterEdit(result);
  }
  RefreshShownFrame();
  if (!result.Status.empty()) StatusPanel1->setText(QString::fromLocal8Bit(result.Status));
  ShowHistoryState();
}

void TForm1::RefreshAfterEdit(const EditResult& result) {
  for (const std::string& message : result.Messages)
    dialogs_->ShowMessage(QString::fromLocal8Bit(message));
  if (result.Beep) dialogs_->Beep();
  if (result.CurrentFrame) State.CurrentFrame = *result.CurrentFrame;
  if (result.SelectLine >= 0 || ListBox1->count() != Actor1.FrameCount())
    ListBoxUpdate1(false, result.SelectLine >= 0 ? result.SelectLine : State.CurrentFrame);
}

void TForm1::ShowView(const EditView& view) {
  State.CurrentFrame = view.CurrentFrame;
  ListBoxUpdate1(false, view.CurrentLine);
  SetListClickAttached(false);
  if (ListBox1->selectionMode() != QAbstractItemView::SingleSelection)
    for (const int line : view.SelectedLines)
      if (QListWidgetItem* item = ListBox1->item(line)) item->setSelected(true);
  SetListClickAttached(true);
  RefreshShownFrame();
}

void TForm1::RefreshShownFrame() {
  if (!ModelLoaded()) return;
  State.CurrentFrame = std::clamp(State.CurrentFrame, 0, std::max(Actor1.FrameCount() - 1, 0));
  if (Actor1.AnimationMode == aamNone) Actor1.SetCurrentFrame(State.CurrentFrame);
  Actor1.NotifyChanged();
  TreeView1Change();
  State.PoseChanged = true;
  RefreshMarkersStep();
  StatusPanel0->setText(FrameText(Actor1.CurrentFrame(), Actor1.FrameCount() - 1));
}

EditView TForm1::CurrentView() const {
  return {State.CurrentFrame, ListBox1->currentRow(), SelectedFrames()};
}

void TForm1::ShowHistoryState() {
  Edit1Click();
  setWindowTitle(
      TitleText(State.DocumentName, GLSceneViewer1->FramesPerSecond(), History.Modified()));
}
