#include "app/Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

#include "app/ClickablePanel.h"
#include "scene/SceneViewer.h"
#include "widgets/FrameListBox.h"
#include "widgets/MenuShortcuts.h"
#include "widgets/ProgramFolder.h"
#include "widgets/SpinEdit.h"

namespace {

const char kSmdFilter[] = "SMD animation(*.smd)|*.smd|All files(*.*)|*.*";
const char kSaveFilter[] = "SMD files (*.smd)|*.smd|All files (*.*)|*.*";
const char kMdlFilter[] = "Half-Life models (*.mdl)|*.mdl|All files (*.*)|*.*";

TFileDialog MakeDialog(const char* name, const char* ext, const char* filter, bool save) {
  TFileDialog dialog;
  dialog.Name = name;
  dialog.DefaultExt = ext;
  dialog.Filter = filter;
  dialog.Save = save;
  dialog.ConfirmOverwrite = save;
  return dialog;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      OpenDialog1(MakeDialog("OpenDialog1", "smd", kSmdFilter, false)),
      OpenDialog2(MakeDialog("OpenDialog2", "mdl", kMdlFilter, false)),
      OpenDialog3(MakeDialog("OpenDialog3", "smd", kSmdFilter, false)),
      OpenDialog4(MakeDialog("OpenDialog4", "smd", kSmdFilter, false)),
      SaveDialog1(MakeDialog("SaveDialog1", "smd", kSaveFilter, true)),
      SaveDialog2(MakeDialog("SaveDialog2", "smd", kSaveFilter, true)),
      ColorDialog1Color(192, 192, 192),
      dialogs_(std::make_unique<QtDialogs>(this)) {
  Actor1.MaterialLibrary = &GLMaterialLibrary1;
  Actor1.Interval = 100;
  GLScene1.Actor = &Actor1;
  GLScene1.Materials = &GLMaterialLibrary1;
  BuildLayout();
  BuildMenus();
  ConnectHandlers();
  resize(FirstRunSize());
  FormCreate();
}

TForm1::~TForm1() {
  Timer1.stop();
  GLCadencer1.SetEnabled(false);
}

void TForm1::SetDialogs(std::unique_ptr<TDialogs> dialogs) { dialogs_ = std::move(dialogs); }

void TForm1::Guarded(const std::function<void()>& body) { RunGuarded(*dialogs_, body); }

QString TForm1::ProgramFolder() { return ProgramFolderLong(); }

QSize TForm1::FirstRunSize() const {
  // The panel beside a viewport worth working in, and everything the panel and the status bar
  // need below the menu (the panel shows once a model is open), within the screen the window
  // opens on.
  const int panelHeight = menuBar()->sizeHint().height() + Panel1->minimumSizeHint().height() +
                          statusBar()->sizeHint().height();
  const QSize wanted(Panel1->minimumWidth() + 720, std::max(768, panelHeight));
  const QScreen* shown = screen();
  if (!shown) return wanted;
  const QSize room = shown->availableGeometry().size() * 0.92;
  return wanted.boundedTo(room);
}

QString TForm1::DocumentFolder() const {
  if (ModelLoaded() && !ModelPath.isEmpty()) return QFileInfo(ModelPath).absolutePath();
  const QString start = StartFolder(OpenDialog1);
  return start.isEmpty() ? ProgramFolder() : start;
}


void TForm1::ConnectHandlers() {
  connect(File1, &QMenu::aboutToShow, this, &TForm1::File1Click);
  new MenuShortcutAvailability(this, File1, [this] { File1Click(); });
  connect(Openfile1, &QAction::triggered, this, &TForm1::OpenFile1Click);
  connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
  SetListClickAttached(true);
  SetTreeChangeAttached(true);
  connect(Panel5, &ClickablePanel::Clicked, this, &TForm1::Panel5Click);

  connect(RzSpinEdit13, &TRzSpinEdit::Change, this, &TForm1::RzSpinEdit13Change);
  connect(RzSpinEdit4, &TRzSpinEdit::Change, this, &TForm1::RzSpinEdit4Change);
  connect(RzSpinEdit5, &TRzSpinEdit::Change, this, &TForm1::RzSpinEdit5Change);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(CheckBox3, &QCheckBox::toggled, this, &TForm1::CheckBox3Click);
  connect(CheckBox2, &QCheckBox::toggled, this, &TForm1::CheckBox2Click);
  connect(CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Click);
  ConnectTransformEditing();
  ConnectPoseClipboard();
  ConnectViewport();
  ConnectTimeline();
  ConnectExchange();
  ConnectPreview();
  ConnectHelp();

  Timer1.setInterval(300);
  connect(&Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  connect(&GLCadencer1, &Cadencer::Progress, this, &TForm1::GLCadencer1Progress);
}

void TForm1::SetListClickAttached(bool attached) {
  QObject::disconnect(listClick_);
  QObject::disconnect(lineClick_);
  if (!attached) return;
  // Keys move the current line; a click runs the handler even on the line already current.
  listClick_ = connect(ListBox1, &QListWidget::currentRowChanged, this,
                       [this](int) { Guarded([this] { ListBox1Click(); }); });
  lineClick_ = connect(ListBox1, &TFrameListBox::LineClicked, this,
                       [this](int) { Guarded([this] { ListBox1Click(); }); });
}

void TForm1::SetTreeChangeAttached(bool attached) {
  QObject::disconnect(treeChange_);
  if (attached)
    treeChange_ = connect(TreeView1, &QTreeWidget::currentItemChanged, this,
                          [this] { Guarded([this] { TreeView1Change(); }); });
}

void TForm1::FormCreate() {
  Panel1->hide();
  Timer1.start();
  GLCadencer1.SetEnabled(true);
}

void TForm1::showEvent(QShowEvent* event) {
  if (Window.FirstShow) RestoreSettings();
  QMainWindow::showEvent(event);
  FormShow();
}

void TForm1::FormShow() {
  if (!Window.FirstShow) return;
  Window.FirstShow = false;
  GLScene1.BackgroundColor = {static_cast<float>(ColorDialog1Color.redF()),
                              static_cast<float>(ColorDialog1Color.greenF()),
                              static_cast<float>(ColorDialog1Color.blueF()), 1};
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TForm1::FormResize() {
  GLScene1.Camera.FocalLength = static_cast<float>(frameGeometry().height() / 9.6);
}

QString TForm1::TitleText(const std::string& documentName, double framesPerSecond) {
  char rate[64];
  std::snprintf(rate, sizeof rate, "Rigmora %.1f FPS", framesPerSecond);
  QString title = QString::fromLocal8Bit(documentName.c_str());
  if (!title.isEmpty()) title += " - ";
  return title + QString::fromLatin1(rate);
}

void TForm1::Timer1Timer() {
  setWindowTitle(TitleText(State.DocumentName, GLSceneViewer1->FramesPerSecond()));
  GLSceneViewer1->ResetPerformanceMonitor();
  RefreshMarkersStep();
}

void TForm1::GLCadencer1Progress(double deltaSeconds) {
  Actor1.DoProgress(deltaSeconds);
  Actor1Progress();
  // A frame costs about a core on a software renderer, so the view is redrawn only during
  // playback or when what it shows changed, whatever changed it. Resizes and exposures repaint
  // by themselves.
  if (Actor1.AnimationMode != aamNone) {
    GLSceneViewer1->update();
  } else {
    GLSceneViewer1->RedrawIfChanged();
  }
}

void TForm1::Exit1Click() { close(); }

void TForm1::closeEvent(QCloseEvent* event) {
  SaveSettings();
  Timer1.stop();
  GLCadencer1.SetEnabled(false);
  QMainWindow::closeEvent(event);
}
