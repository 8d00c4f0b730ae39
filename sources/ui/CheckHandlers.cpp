// "Check sequences": the script's sequences read against the reference skeleton, shown as a
// list whose lines play their sequence.
#include <QDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <algorithm>
#include <atomic>

#include "app/Unit1.h"
#include "support/Errors.h"
#include "view/ui/BackgroundRead.h"
#include "widgets/ClosableWindow.h"

namespace {

// The check report's window, with its list in list.
QDialog* MakeCheckReport(QWidget* parent, QListWidget*& list) {
  list = new QListWidget;
  list->setObjectName("ListBox3");
  list->setAccessibleName("Check report");
  return MakeClosableWindow(parent, "CheckReport1", {800, 440}, list);
}

}  // namespace

void TForm1::Button5Click() {
  if (!Window.Script || !ModelLoaded()) return;
  std::optional<ProjectCheck> check = RunCheck();
  if (!check) return;
  Window.Check = std::move(check);
  ShowCheckReport(*Window.Check);
}

std::optional<ProjectCheck> TForm1::RunCheck() {
  // Reading every sequence of a big project takes a while: off the window's thread, with the
  // same progress box and Cancel as opening.
  std::optional<ProjectCheck> check;
  const QcProject& script = *Window.Script;
  const bool tolerant = Actor1.Reading.Tolerant;
  try {
    RunInBackground(
        this,
        "Checking sequences of " + QFileInfo(QFile::decodeName(script.Path.c_str())).fileName() +
            "...",
        [&](const std::atomic<bool>& cancel, const BackgroundProgress& progress) {
          CheckSettings settings;
          settings.Tolerant = tolerant;
          settings.Cancel = &cancel;
          settings.Progress = progress;
          check = CheckSequences(script, settings);
        },
        OpenProgressDelay);
  } catch (const EReadCancelled&) {
    return {};
  }
  return check;
}

void TForm1::ShowCheckReport(const ProjectCheck& check) {
  if (CheckReport1 == nullptr) {
    CheckReport1 = MakeCheckReport(this, ListBox3);
    Connect(ListBox3, &QListWidget::itemActivated, [this] { ListBox3Click(); });
    Connect(ListBox3, &QListWidget::itemClicked, [this] { ListBox3Click(); });
  }
  CheckReport1->setWindowTitle("Check sequences - " +
                               QFileInfo(QFile::decodeName(check.Script.c_str())).fileName());
  ListBox3->clear();
  for (const CheckLine& line : CheckReportLines(check)) {
    auto* item = new QListWidgetItem(QString::fromLocal8Bit(line.Text), ListBox3);
    item->setData(Qt::UserRole, line.Sequence);
    if (line.Stops) item->setForeground(Qt::red);
  }
  PlaceCheckReport();
  CheckReport1->show();
  CheckReport1->raise();
  CheckReport1->activateWindow();
}

void TForm1::PlaceCheckReport() {
  // Wide enough for the longest line (the summary among them), as far as the screen allows.
  const QScreen* screen = this->screen();
  const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
  int widest = 0;
  for (int row = 0; row < ListBox3->count(); ++row)
    widest =
        std::max(widest, ListBox3->fontMetrics().horizontalAdvance(ListBox3->item(row)->text()));
  const int frame = CheckReport1->frameGeometry().width() - CheckReport1->width();
  const int width = std::clamp(widest + 60, 400, std::max(400, room.width() - frame));
  CheckReport1->resize(width, CheckReport1->height());
  // Beside the window rather than over the viewport: on the side with room for it, else at the
  // screen's edge on the side with more room.
  const QRect window = frameGeometry();
  const int outer = width + frame;
  int x = window.right() + 1;
  if (x + outer > room.right() + 1) {
    x = window.left() - outer;
    if (x < room.left())
      x = room.right() + 1 - window.right() >= window.left() - room.left()
              ? room.right() + 1 - outer
              : room.left();
  }
  CheckReport1->move(std::max(room.left(), x), std::clamp(window.top(), room.top(), room.bottom()));
}

void TForm1::ListBox3Click() {
  const QListWidgetItem* item = ListBox3 ? ListBox3->currentItem() : nullptr;
  if (item == nullptr || !Window.Script || !ModelLoaded()) return;
  const int sequence = item->data(Qt::UserRole).toInt();
  if (sequence < 0 || sequence >= static_cast<int>(Window.Script->Sequences.size())) return;
  if (!Window.ListsScript) ShowScriptSequences();
  PageControl2->setCurrentWidget(TabSheet6);
  if (ListBox2->currentRow() == sequence) {
    ListBox2Click();
  } else {
    ListBox2->setCurrentRow(sequence);
  }
}
