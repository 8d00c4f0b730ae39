/*
 * Builds the main window and runs its lifetime. The constructor describes the file dialogs, links
 * the actor, materials and scene, then builds the layout and menus, attaches the handlers, sizes
 * the window and starts both timers. On first show the stored settings are restored and the
 * background colour is set. A resize retunes the camera. A 300 ms timer refreshes the title and
 * markers, and the cadencer advances playback and redraws only when needed. Closing asks about
 * unsaved changes, then saves settings and stops the timers.
 */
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

#include "scene/SceneViewer.h"
#include "widgets/ClickablePanel.h"
#include "widgets/FrameListBox.h"
#include "widgets/MenuShortcuts.h"
#include "widgets/ProgramFolder.h"
#include "widgets/SpinEdit.h"

namespace {

// Filters are written as description|patterns pairs separated by |, with several patterns joined
// by ;.
const char kSmdFilter[] = "SMD animation(*.smd)|*.smd|All files(*.*)|*.*";
// Models come as SMD files or as the compile scripts that name them.
const char kModelFilter[] =
    "SMD models and QC scripts|*.smd;*.qc|SMD animation(*.smd)|*.smd|QC scripts(*.qc)|*.qc|"
    "All files(*.*)|*.*";
const char kSaveFilter[] = "SMD files (*.smd)|*.smd|All files (*.*)|*.*";
const char kMdlFilter[] = "Half-Life models (*.mdl)|*.mdl|All files (*.*)|*.*";

TFileDialog MakeDialog(const char* name, const char* ext, const char* filter, bool save) {
  TFileDialog dialog;
  dialog.Name = name;
  dialog.DefaultExt = ext;
  dialog.Filter = filter;
  dialog.Save = save;
  // Only save dialogs ask before overwriting a file.
  dialog.ConfirmOverwrite = save;
  return dialog;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      OpenDialog1(MakeDialog("OpenDialog1", "smd", kModelFilter, false)),
      OpenDialog2(MakeDialog("OpenDialog2", "mdl", kMdlFilter, false)),
      OpenDialog3(MakeDialog("OpenDialog3", "smd", kSmdFilter, false)),
      OpenDialog4(MakeDialog("OpenDialog4", "smd", kSmdFilter, false)),
      SaveDialog1(MakeDialog("SaveDialog1", "smd", kSaveFilter, true)),
      SaveDialog2(MakeDialog("SaveDialog2", "smd", kSaveFilter, true)),
      SaveDialog3(MakeDialog("SaveDialog3", "smd", kSaveFilter, true)),
      ColorDialog1Color(192, 192, 192),
      dialogs_(std::make_unique<QtDialogs>(this)) {
  // These links are made before BuildLayout, because the viewport is created around GLScene1.
  Actor1.MaterialLibrary = &GLMaterialLibrary1;
  Actor1.Interval = 100;
  GLScene1.Actor = &Actor1;
  GLScene1.Materials = &GLMaterialLibrary1;
  BuildLayout();
  BuildMenus();
  ConnectHandlers();
  // The first-run size is computed only after the layout and menus exist, since it reads their
  // size hints. FormCreate then hides Panel1 and starts the timers.
  resize(FirstRunSize());
  FormCreate();
}

TForm1::~TForm1() {
  // Stops both timers first, so no tick reaches a form that is partly destroyed.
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
  // The fixed width makes Panel1's minimum 303, so the window wants 1023 wide. On a usable area of
  // 1366 by 768, room is 92 percent, rounded to 1257 by 707, which gives 1023 by 707.
  const QSize wanted(Panel1->minimumWidth() + 720, std::max(768, panelHeight));
  const QScreen* shown = screen();
  if (!shown) return wanted;
  const QSize room = shown->availableGeometry().size() * 0.92;
  return wanted.boundedTo(room);
}

QString TForm1::DocumentFolder() const {
  // Tries the open model's folder first, then the folder OpenDialog1 starts in, then the program's
  // folder.
  if (ModelLoaded() && !ModelPath.isEmpty()) return QFileInfo(ModelPath).absolutePath();
  const QString start = StartFolder(OpenDialog1);
  return start.isEmpty() ? ProgramFolder() : start;
}


void TForm1::ConnectHandlers() {
  Connect(File1, &QMenu::aboutToShow, [this] { File1Click(); });
  // File1Click runs when the File menu opens and also through MenuShortcutAvailability.
  new MenuShortcutAvailability(this, File1, [this] { File1Click(); });
  Connect(Openfile1, &QAction::triggered, [this] { OpenFile1Click(); });
  Connect(Texturefolders1, &QAction::triggered, [this] { Texturefolders1Click(); });
  Connect(Exit1, &QAction::triggered, [this] { Exit1Click(); });
  // The list and tree connections go through helpers that keep the connection handles, so they can
  // be detached and attached again later.
  SetListClickAttached(true);
  SetTreeChangeAttached(true);
  Connect(Panel5, &ClickablePanel::Clicked, [this] { Panel5Click(); });

  Connect(RzSpinEdit13, &TRzSpinEdit::Change, [this] { RzSpinEdit13Change(); });
  Connect(RzSpinEdit4, &TRzSpinEdit::Change, [this] { RzSpinEdit4Change(); });
  Connect(RzSpinEdit5, &TRzSpinEdit::Change, [this] { RzSpinEdit5Change(); });
  Connect(Button4, &QPushButton::clicked, [this] { Button4Click(); });
  Connect(CheckBox3, &QCheckBox::toggled, [this] { CheckBox3Click(); });
  Connect(CheckBox2, &QCheckBox::toggled, [this] { CheckBox2Click(); });
  Connect(CheckBox1, &QCheckBox::toggled, [this] { CheckBox1Click(); });
  ConnectTransformEditing();
  ConnectPoseClipboard();
  ConnectViewport();
  ConnectTimeline();
  ConnectExchange();
  ConnectPreview();
  ConnectCompilerView();
  ConnectHelp();
  ConnectUndo();

  Timer1.setInterval(300);
  Connect(&Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
  Connect(&GLCadencer1, &Cadencer::Progress, [this](double seconds) { GLCadencer1Progress(seconds); });
}

void TForm1::SetListClickAttached(bool attached) {
  // Both connections are dropped first, so attaching twice never runs ListBox1Click twice.
  // ShowView detaches them while it selects lines itself.
  QObject::disconnect(listClick_);
  QObject::disconnect(lineClick_);
  if (!attached) return;
  // Keys move the current line; a click runs the handler even on the line already current.
  listClick_ = Connect(ListBox1, &QListWidget::currentRowChanged, [this] { ListBox1Click(); });
  lineClick_ = Connect(ListBox1, &TFrameListBox::LineClicked, [this] { ListBox1Click(); });
}

void TForm1::SetTreeChangeAttached(bool attached) {
  QObject::disconnect(treeChange_);
  if (attached)
    treeChange_ = Connect(TreeView1, &QTreeWidget::currentItemChanged, [this] { TreeView1Change(); });
}

void TForm1::FormCreate() {
  Panel1->hide();
  Timer1.start();
  GLCadencer1.SetEnabled(true);
}

void TForm1::showEvent(QShowEvent* event) {
  // Settings are restored before the base class shows the window, and only while FirstShow is set.
  // FormShow clears that flag afterwards and reads the colour the settings may have just set.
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
  // Ties the focal length to the window's height. For example, 960 pixels give 100.
  GLScene1.Camera.FocalLength = static_cast<float>(frameGeometry().height() / 9.6);
}

QString TForm1::TitleText(const std::string& documentName, double framesPerSecond,
                          bool modified) {
  char rate[64];
  // The rate is rounded to one decimal, so 59.94 shows as "Rigmora 59.9 FPS".
  std::snprintf(rate, sizeof rate, "Rigmora %.1f FPS", framesPerSecond);
  QString title = QString::fromLocal8Bit(documentName.c_str());
  // The asterisk marks changes since the model was opened or last saved.
  if (!title.isEmpty()) title += modified ? "* - " : " - ";
  return title + QString::fromLatin1(rate);
}

void TForm1::Timer1Timer() {
  setWindowTitle(
      TitleText(State.DocumentName, GLSceneViewer1->FramesPerSecond(), History.Modified()));
  // The counter is reset right after its rate goes into the title, so the next tick starts a fresh
  // count.
  GLSceneViewer1->ResetPerformanceMonitor();
  RefreshMarkersStep();
}

void TForm1::GLCadencer1Progress(double deltaSeconds) {
  SequencePlaybackStep();
  ShownActor().DoProgress(deltaSeconds);
  Actor1Progress();
  // A frame costs about a core on a software renderer, so the view is redrawn only during
  // playback or when what it shows changed, whatever changed it. Resizes and exposures repaint
  // by themselves.
  if (ShownActor().AnimationMode != aamNone) {
    GLSceneViewer1->update();
  } else {
    GLSceneViewer1->RedrawIfChanged();
  }
}

void TForm1::Exit1Click() { close(); }

void TForm1::closeEvent(QCloseEvent* event) {
  // If SaveChangesFirst refuses, the close is ignored and the window stays open with nothing
  // saved.
  if (!SaveChangesFirst()) {
    event->ignore();
    return;
  }
  SaveSettings();
  Timer1.stop();
  GLCadencer1.SetEnabled(false);
  QMainWindow::closeEvent(event);
}
