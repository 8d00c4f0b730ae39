// The frame list's commands: duplicate, main frame, delete, drag and drop, the context menu and
// the "Multiselect" switch.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>

#include "app/Unit1.h"
#include "timeline/FrameCommands.h"
#include "widgets/FrameListBox.h"
#include "widgets/MenuShortcuts.h"
#include "widgets/SpinEdit.h"

namespace {

// Within this many pixels of the list's top or bottom edge a hovering drag scrolls.
constexpr int kScrollEdge = 15;

void SetEntry(QAction* action, const MenuEntryState& state) {
  action->setVisible(state.Visible);
  action->setEnabled(state.Enabled);
}

}  // namespace

void TForm1::ConnectTimeline() {
  const std::pair<QAction*, void (TForm1::*)()> commands[] = {
      {AddFrame1, &TForm1::AddFrame1Click},
      {Addmainframe1, &TForm1::Addmainframe1Click},
      {DeleteFrame1, &TForm1::DeleteFrame1Click},
      {Custom1, &TForm1::Custom1Click},
      {Recalcselectedjoin1, &TForm1::Recalcselectedjoin1Click}};
  for (const auto& [action, handler] : commands)
    Connect(action, &QAction::triggered, [this, handler] { (this->*handler)(); });
  for (QAction* item : MiddleFrameItems)
    Connect(item, &QAction::triggered, [this, item] { AddMiddleFrame1Click(item->data().toInt()); });
  Connect(ListBox1, &TFrameListBox::DragOver, [this](int y) { ListBox1DragOver(y); });
  Connect(ListBox1, &TFrameListBox::DroppedOnLine, [this](int line) { ListBox1DragDrop(line); });
  Connect(ListBox1, &QWidget::customContextMenuRequested, [this](const QPoint& at) {
    // The menu opens even when preparing it failed.
    const auto popup = qScopeGuard([&] { PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(at)); });
    ListBox1ContextPopup(&at);
    PopupMenu1Popup();
  });
  // The menu's shortcuts follow the selection of the moment, not the one it last opened with.
  new MenuShortcutAvailability(ListBox1, PopupMenu1,
                               [this] { Guarded([this] { PopupMenu1Popup(); }); });
  Connect(CheckBox10, &QCheckBox::toggled, [this] { CheckBox10Click(); });
  Connect(CheckBox4, &QCheckBox::toggled, [this] { CheckBox4Click(); });
  Connect(RzSpinEdit11, &TRzSpinEdit::Change, [this] { RzSpinEdit11Change(); });
}

void TForm1::AddFrame1Click() {
  if (!ModelLoaded()) return;
  const int line = ListBox1->currentRow();
  RunEdit("Dublicate frame", {}, DuplicateFrameScope(Actor1, line),
          [&] { return DuplicateFrame(Actor1, State, line); });
}

void TForm1::Addmainframe1Click() {
  if (!ModelLoaded()) return;
  const int line = ListBox1->currentRow();
  RunEdit("Add main frame", {}, AddMainFrameScope(Actor1, line),
          [&] { return AddMainFrame(Actor1, State, line); });
}

void TForm1::DeleteFrame1Click() {
  if (!ModelLoaded()) return;
  const int line = ListBox1->currentRow();
  RunEdit("Delete frame", {}, DeleteFrameScope(Actor1, line),
          [&] { return DeleteFrame(Actor1, State, line); });
}

void TForm1::ListBox1DragOver(int y) {
  QScrollBar* bar = ListBox1->verticalScrollBar();
  if (y < kScrollEdge) {
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  } else if (ListBox1->viewport()->height() - y < kScrollEdge) {
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  }
}

void TForm1::ListBox1DragDrop(int dropLine) {
  if (!ModelLoaded()) return;
  const int dragged = ListBox1->currentRow();
  RunEdit("Move frame", {}, MoveFrameScope(dragged, dropLine),
          [&] { return MoveFrame(Actor1, State, dragged, dropLine); });
}

void TForm1::ListBox1ContextPopup(const QPoint* at) {
  const int count = ListBox1->count();
  if (count == 0) return;
  int line = 0;
  if (at != nullptr && ListBox1->viewport()->rect().contains(*at)) {
    line = ListBox1->LineAt(*at);
    if (line < 0) line = count - 1;  // below the last line
  }
  // Choosing a line for the menu is no click: the current frame stays.
  SetListClickAttached(false);
  ListBox1->setCurrentRow(line, CheckBox10->isChecked() ? QItemSelectionModel::Select
                                                        : QItemSelectionModel::ClearAndSelect);
  SetListClickAttached(true);
}

void TForm1::PopupMenu1Popup() {
  const FrameMenuState menu = FrameMenuAvailability(
      State, ListBox1->count(), ListBox1->currentRow(), CheckBox10->isChecked(), SelectedFrames());
  SetEntry(AddFrame1, menu.Duplicate);
  SetEntry(Addmanymiddleframes1->menuAction(), menu.MiddleFrames);
  // The custom count's shortcut works only while its submenu may be used.
  Custom1->setEnabled(menu.MiddleFrames.Enabled);
  SetEntry(Addmainframe1, menu.MainFrame);
  SetEntry(DeleteFrame1, menu.DeleteFrame);
  SetEntry(Recalcselectedjoin1, menu.RecalcJoint);
  const std::optional<SequenceRun> run = RunOfFrame(ListBox1->currentRow());
  Makeloopendmatchstart1->setEnabled(run && run->Last > run->First);
  Savesequence1->setEnabled(ModelLoaded());  // shared with the File menu
}

void TForm1::CheckBox10Click() {
  const bool multiselect = CheckBox10->isChecked();
  if (multiselect && CheckBox4->isChecked()) CheckBox4->setChecked(false);
  CheckBox4->setVisible(!multiselect);
  ListBox1->setSelectionMode(multiselect ? QAbstractItemView::ExtendedSelection
                                         : QAbstractItemView::SingleSelection);
  if (!multiselect && ListBox1->currentRow() >= 0) {
    // Back to one selected line: the current one.
    SetListClickAttached(false);
    ListBox1->setCurrentRow(ListBox1->currentRow(), QItemSelectionModel::ClearAndSelect);
    SetListClickAttached(true);
  }
}
