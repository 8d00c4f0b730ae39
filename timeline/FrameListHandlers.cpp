// The frame list's commands: duplicate, main frame, delete, drag and drop, the context menu and
// the "Multiselect" switch.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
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
    connect(action, &QAction::triggered, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  for (QAction* item : MiddleFrameItems)
    connect(item, &QAction::triggered, this, [this, item] {
      Guarded([this, item] { AddMiddleFrame1Click(item->data().toInt()); });
    });
  connect(ListBox1, &TFrameListBox::DragOver, this, &TForm1::ListBox1DragOver);
  connect(ListBox1, &TFrameListBox::DroppedOnLine, this,
          [this](int line) { Guarded([this, line] { ListBox1DragDrop(line); }); });
  connect(ListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    Guarded([this, at] {
      ListBox1ContextPopup(&at);
      PopupMenu1Popup();
    });
    PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(at));
  });
  // The menu's shortcuts follow the selection of the moment, not the one it last opened with.
  new MenuShortcutAvailability(ListBox1, PopupMenu1,
                               [this] { Guarded([this] { PopupMenu1Popup(); }); });
  connect(CheckBox10, &QCheckBox::toggled, this, [this] { Guarded([this] { CheckBox10Click(); }); });
  connect(CheckBox4, &QCheckBox::toggled, this, [this] { Guarded([this] { CheckBox4Click(); }); });
  connect(RzSpinEdit11, &TRzSpinEdit::Change, this, &TForm1::RzSpinEdit11Change);
}

void TForm1::ApplyFrameCommand(const FrameCommandResult& result) {
  if (!result.Done) return;
  for (const std::string& message : result.Messages)
    dialogs_->ShowMessage(QString::fromLatin1(message));
  ListBoxUpdate1(false, result.SelectLine);
  // A command that moved the current frame shows it in the inspector too.
  if (result.CurrentFrame) ListBox1Click();
}

void TForm1::AddFrame1Click() {
  if (!ModelLoaded()) return;
  ApplyFrameCommand(DuplicateFrame(Actor1, State, ListBox1->currentRow()));
}

void TForm1::Addmainframe1Click() {
  if (!ModelLoaded()) return;
  ApplyFrameCommand(AddMainFrame(Actor1, State, ListBox1->currentRow()));
}

void TForm1::DeleteFrame1Click() {
  if (!ModelLoaded()) return;
  ApplyFrameCommand(DeleteFrame(Actor1, State, ListBox1->currentRow()));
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
  ApplyFrameCommand(MoveFrame(Actor1, State, ListBox1->currentRow(), dropLine));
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
