// Edit > Undo and Redo, the history's memory limit, and the steps the focus ends.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>

#include "app/Unit1.h"
#include "widgets/SpinEdit.h"

namespace {

// 2^20 = 1,048,576 bytes.
constexpr std::size_t kMiB = std::size_t{1} << 20;

}  // namespace

void TForm1::ConnectUndo() {
  Connect(Undo1, &QAction::triggered, [this] { Undo1Click(); });
  Connect(Redo1, &QAction::triggered, [this] { Redo1Click(); });
  Connect(Edit1, &QMenu::aboutToShow, [this] { Edit1Click(); });
  Connect(RzSpinEdit14, &TRzSpinEdit::Change, [this] { RzSpinEdit14Change(); });
  // Typing and stepping in one editor merge into one step only while it keeps the focus.
  connect(qApp, &QApplication::focusChanged, this, [this] { History.EndMerge(); });
}

void TForm1::Undo1Click() { TakeHistoryStep(&EditHistory::Undo); }

void TForm1::Redo1Click() { TakeHistoryStep(&EditHistory::Redo); }

// The member pointer picks Undo or Redo and the matching Can check. Nothing happens while an edit
// is running or when no step exists. The view is shown only when the step returns one.
void TForm1::TakeHistoryStep(std::optional<EditView> (EditHistory::*step)(TGLActor&)) {
  const bool possible = step == &EditHistory::Undo ? History.CanUndo() : History.CanRedo();
  if (inEdit_ || !possible) return;
  if (const std::optional<EditView> view = (History.*step)(Actor1)) ShowView(*view);
  ShowHistoryState();
}

// Refreshed each time the menu opens. The label is appended only when the step exists, otherwise
// the bare caption is shown.
void TForm1::Edit1Click() {
  Undo1->setEnabled(History.CanUndo());
  Undo1->setText(History.CanUndo()
                     ? "&Undo " + QString::fromLocal8Bit(History.UndoLabel())
                     : QStringLiteral("&Undo"));
  Redo1->setEnabled(History.CanRedo());
  Redo1->setText(History.CanRedo()
                     ? "&Redo " + QString::fromLocal8Bit(History.RedoLabel())
                     : QStringLiteral("&Redo"));
}

void TForm1::RzSpinEdit14Change() {
  // The cast truncates, so 64.7 becomes 64 MiB, which is 67,108,864 bytes.
  History.SetByteLimit(static_cast<std::size_t>(RzSpinEdit14->Value()) * kMiB);
  ShowHistoryState();
}
