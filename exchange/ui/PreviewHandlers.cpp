// The "Prevew" page: its layout switch, the folder scan with its progress box (or the sequences
// of the script opened), the preview of the clicked file and adding it for good, around the
// exchange logic's preview steps.
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <optional>

#include "app/Unit1.h"
#include "exchange/JointBindingChoice.h"
#include "exchange/Preview.h"
#include "exchange/PreviewFiles.h"
#include "sources/SequenceList.h"
#include "support/Errors.h"
#include "view/ui/BackgroundRead.h"

namespace {

// The folder the first "Choose dir" starts at: the open dialog's start folder; else the folder
// of the model last opened; else the program's folder.
QString FirstPreviewFolder(const TFileDialog& openDialog, const QString& programFolder) {
  if (!openDialog.InitialDir.isEmpty() && QFileInfo(openDialog.InitialDir).isDir())
    return openDialog.InitialDir;
  const QFileInfo model(openDialog.FileName);
  if (!openDialog.FileName.isEmpty() && model.absoluteDir().exists()) return model.absolutePath();
  return programFolder;
}

// The folder's animation files, scanned off the window's thread (a folder of thousands of files
// takes a while), the box showing only when it does; none when cancelled.
std::optional<std::vector<std::string>> ScanInBackground(QWidget* window,
                                                         const std::string& folder) {
  std::vector<std::string> names;
  try {
    RunInBackground(
        window, "Reading animations...",
        [&](const std::atomic<bool>& cancel, const BackgroundProgress& progress) {
          names = ScanPreviewFolder(folder, progress, nullptr, &cancel);
        },
        500);
  } catch (const EReadCancelled&) {
    return std::nullopt;
  }
  return names;
}

}  // namespace

void TForm1::ConnectPreview() {
  Connect(PageControl2, &QTabWidget::currentChanged, [this] {
    QWidget* left = shownPage_;
    shownPage_ = PageControl2->currentWidget();
    if (left == TabSheet6) TabSheet6Hide();
    if (PageControl2->currentWidget() == TabSheet6) TabSheet6Show();
  });
  shownPage_ = PageControl2->currentWidget();
  Connect(Button3, &QPushButton::clicked, [this] { Button3Click(); });
  // Keys move the current line; a click on the current line plays it again once it stopped.
  Connect(ListBox2, &QListWidget::currentRowChanged, [this](int row) {
    if (row >= 0) ListBox2Click();
  });
  Connect(ListBox2, &QListWidget::itemClicked, [this] {
    if (GLScene1.Actor != &PreviewActor) ListBox2Click();
  });
  Connect(CheckBox6, &QCheckBox::toggled, [this] { CheckBox6Click(); });
  Connect(Addanimation1, &QAction::triggered, [this] { Addanimation1Click(); });
  Connect(Savesequence2, &QAction::triggered, [this] { Savesequence2Click(); });
  Connect(ListBox2, &QWidget::customContextMenuRequested,
          [this](const QPoint& at) { PopupMenu2->popup(ListBox2->viewport()->mapToGlobal(at)); });
}

void TForm1::TabSheet6Show() {
  if (!ModelLoaded()) {
    PageControl2->setCurrentWidget(TabSheet4);
    return;
  }
  Window.SavedTabsHeight = PageControl2->height();
  Splitter1->hide();
  PageControl2->setMinimumHeight(0);
  PageControl2->setMaximumHeight(QWIDGETSIZE_MAX);
  static_cast<QBoxLayout*>(Panel1->layout())->setStretchFactor(PageControl2, 1);
  GLScene1.ActorVisible = true;
  CountScriptFrames();
}

void TForm1::TabSheet6Hide() {
  if (!ModelLoaded()) return;
  if (Window.SavedTabsHeight != -1) {
    static_cast<QBoxLayout*>(Panel1->layout())->setStretchFactor(PageControl2, 0);
    PageControl2->setFixedHeight(Window.SavedTabsHeight);
    Splitter1->show();
  }
  HidePreview();
  Window.PreviewSequence = -1;
  // The preview's name leaves with it; the joint's values come back.
  StatusPanel1->clear();
  RefreshJointStatus();
  UpdateCompilerView();
  CheckBox2Click();
  CheckBox3Click();
  CheckBox4Click();
}

void TForm1::ShowPreview(const QFileInfo& file, const JointBindingAnswer& binding) {
  std::string status =
      StartPreview(Actor1, PreviewActor, LocalPath(file.absolutePath()), LocalPath(file.fileName()),
                   CheckBox6->isChecked(), PlayedFramesOfFile(LocalPath(file.absoluteFilePath())));
  GLScene1.Actor = &PreviewActor;
  if (binding.Bound) status += "   " + BindingStatusText(*binding.Bound);
  StatusPanel1->setText(QString::fromLocal8Bit(status));
}

void TForm1::HidePreview() {
  StopPreview(PreviewActor);
  GLScene1.Actor = &Actor1;
  // The borrowed meshes hold the preview's pose until the document poses them again.
  Actor1.NotifyChanged();
}

void TForm1::EndPreview() {
  if (PageControl2->currentWidget() == TabSheet6) PageControl2->setCurrentWidget(TabSheet4);
}

void TForm1::Button3Click() {
  if (Window.PreviewFolder.empty())
    Window.PreviewFolder = LocalPath(FirstPreviewFolder(OpenDialog1, ProgramFolder()));
  QString folder = QFile::decodeName(Window.PreviewFolder.c_str());
  if (dialogs_->ChooseFolder("Choose animations folder", folder))
    Window.PreviewFolder = LocalPath(folder);

  const std::optional<std::vector<std::string>> names =
      ScanInBackground(this, Window.PreviewFolder);
  if (!names) return;  // cancelled: the list stays as it was
  ListBox2->blockSignals(true);
  ListBox2->clear();
  for (const std::string& name : *names) ListBox2->addItem(QFile::decodeName(name.c_str()));
  ListBox2->blockSignals(false);
  Window.ListsScript = false;
  Label9->setText("Animations");
}

void TForm1::ShowScriptSequences() {
  const std::optional<QcProject>& script = Window.Script;
  if (!script && !Window.ListsScript) return;  // a folder's list stays for the next model
  const QSignalBlocker quiet(ListBox2);
  ListBox2->clear();
  Window.ListsScript = script.has_value();
  Window.ScriptFramesCounted = false;
  if (!script) {
    Label9->setText("Animations");
    return;
  }
  Label9->setText("Sequences of " + QFileInfo(QFile::decodeName(script->Path.c_str())).fileName());
  for (const QcSequence& sequence : script->Sequences) {
    auto* item = new QListWidgetItem(QString::fromLocal8Bit(SequenceLine(sequence, {})), ListBox2);
    if (!sequence.Paths.empty())
      item->setData(Qt::UserRole, QFile::decodeName(sequence.Paths.front().c_str()));
  }
}

void TForm1::CountScriptFrames() {
  if (!Window.ListsScript || Window.ScriptFramesCounted) return;
  Window.ScriptFramesCounted = true;
  // The check reads every sequence: its frame counts and loops are the list's. Cancelled, the
  // frames are only counted.
  if (!Window.Check) Window.Check = RunCheck();
  const std::vector<QcSequence>& sequences = Window.Script->Sequences;
  const int count = static_cast<int>(sequences.size());
  for (int row = 0; row < count && row < ListBox2->count(); ++row) {
    const QcSequence& sequence = sequences[row];
    std::optional<int> frames;
    bool jumps = false;
    if (Window.Check && row < static_cast<int>(Window.Check->Sequences.size())) {
      const SequenceCheck& found = Window.Check->Sequences[row];
      const SequenceFileCheck* first = found.Files.empty() ? nullptr : &found.Files.front();
      if (first && first->Exists && first->ReadError.empty()) frames = first->Frames;
      for (const SequenceFileCheck& file : found.Files)
        jumps = jumps || (file.Loop && file.Loop->Jumps());
    } else {
      frames = SequenceFrames(sequence);
    }
    ListBox2->item(row)->setText(QString::fromLocal8Bit(SequenceLine(sequence, frames, jumps)));
  }
}

QString TForm1::PreviewFileOf(const QListWidgetItem* item) const {
  if (item == nullptr) return {};
  if (Window.ListsScript) return item->data(Qt::UserRole).toString();
  return QDir(QFile::decodeName(Window.PreviewFolder.c_str())).filePath(item->text());
}

void TForm1::ListBox2Click() {
  const QFileInfo file(PreviewFileOf(ListBox2->currentItem()));
  if (file.fileName().isEmpty() || !ModelLoaded()) return;
  SetMarkerTreeVisible(false);
  Window.PreviewSequence = Window.ListsScript ? ListBox2->currentRow() : -1;
  // The last preview's name must not stay beside a file that is refused.
  StatusPanel1->clear();
  const BindByIdAfterwards reset(Actor1);
  const std::string path = LocalPath(file.absoluteFilePath());
  const JointBindingAnswer binding = AskJointBinding(path, false, true);
  // Nothing of the last preview stays beside the line now highlighted, and the document's own
  // playback gives way on this page whether the file plays or not.
  HidePreview();
  Actor1.AnimationMode = aamNone;
  try {
    if (!binding.Cancelled) ShowPreview(file, binding);
  } catch (const EDocumentError&) {
    // A file refused as it was answered is asked about again on the next click; StartPreview
    // left the preview empty, and the viewport still shows the document.
    ForgetJointBinding(path);
    UpdateCompilerView();
    throw;
  }
  UpdateCompilerView();
}

void TForm1::CheckBox6Click() {
  if (ListBox2->currentItem() != nullptr) ListBox2Click();
}

void TForm1::Addanimation1Click() {
  const QFileInfo file(PreviewFileOf(ListBox2->currentItem()));
  if (file.fileName().isEmpty() || !ModelLoaded() || !file.isFile()) return;
  const std::string folder = LocalPath(file.absolutePath());
  const std::string name = LocalPath(file.fileName());
  RunEdit("Add selected animation", {}, AddAnimationScope(Actor1), [&] {
    const BindByIdAfterwards reset(Actor1);
    const std::string path = LocalPath(file.absoluteFilePath());
    const JointBindingAnswer binding = AskJointBinding(path, false, true);
    if (binding.Cancelled) return EditResult{};
    const bool byName = binding.Bound.has_value();
    EditResult result = AddPreviewedAnimation(Actor1, State, folder, name, CheckBox6->isChecked(),
                                              PlayedFramesOfFile(name));
    if (result.Done) RememberSequenceFile(path, byName);
    return result;
  });
  CheckBox4->setEnabled(true);
  ListBox2Click();
}
