// The window's layout: the viewport, the editing panel with its three tabs, the frame list, the
// joint tree, the status bar, the main menu and the two popup menus. The handlers attach
// elsewhere; this file only builds and places the controls.
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "app/Unit1.h"
#include "scene/SceneViewer.h"
#include "widgets/ClickablePanel.h"
#include "widgets/FrameListBox.h"
#include "widgets/SpinEdit.h"

namespace {

// Creates a TRzSpinEdit and hands all of its limits to Setup in this order: minimum, maximum,
// starting value, step, page step, decimals and typing mode. The tag is stored on the control as
// given. The edit tab gives each pose editor a tag from 1 to 3, and the options tab leaves the
// default 0.
TRzSpinEdit* MakeSpin(QWidget* parent, double min, double max, double value, double increment,
                      double page, int decimals, TSpinTyping typing, int tag = 0) {
  auto* spin = new TRzSpinEdit(parent);
  spin->Setup(min, max, value, increment, page, decimals, typing);
  spin->Tag = tag;
  return spin;
}

// The caption is read as Latin-1, so only plain captions belong here.
QCheckBox* MakeCheck(QWidget* parent, const char* caption, bool checked) {
  auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
  box->setChecked(checked);
  return box;
}

// Sets both colour roles so one call colours any kind of widget. Text colours the typed digits of
// an editor, and WindowText colours a label's caption.
void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Text, color);
  palette.setColor(QPalette::WindowText, color);
  widget->setPalette(palette);
}

// A picture button: the hint shows on hover, the name is what assistive technology reads.
QPushButton* SmallButton(QWidget* parent, QStyle::StandardPixmap icon, const char* hint,
                         const char* name) {
  auto* button = new QPushButton(parent);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolTip(QString::fromLatin1(hint));
  button->setAccessibleName(QString::fromLatin1(name));
  // The fixed 22 by 22 size keeps the icon-only buttons square and level with the title labels
  // beside them.
  button->setFixedSize(22, 22);
  return button;
}

}  // namespace

// Builds the whole window: the viewport on the left, the fixed-width panel on the right and the
// status bar. The panel holds a column: the tab control on top, then a vertical splitter with the
// frame list over the joint tree. It must run before BuildMenus, which adds popup actions to
// ListBox1 and so needs the list to exist.
void TForm1::BuildLayout() {
  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  // With no margins or spacing, the viewport and the panel meet edge to edge.
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  GLSceneViewer1 = new SceneViewer(&GLScene1, central);
  GLSceneViewer1->setObjectName("GLSceneViewer1");
  GLSceneViewer1->setAccessibleName("Viewport");
  GLSceneViewer1->setFocusPolicy(Qt::StrongFocus);
  // Stretch 1 gives every extra pixel of width to the viewport. The panel beside it keeps its
  // fixed 303.
  row->addWidget(GLSceneViewer1, 1);

  Panel1 = new QWidget(central);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedWidth(303);
  // The panel's design width was made for a small dialog font; keep every caption readable.
  QFont compact = Panel1->font();
  // Shrinks the panel's font by 15 percent, for example from 10 points to 8.5. Every child control
  // inherits the smaller font.
  compact.setPointSizeF(compact.pointSizeF() * 0.85);
  Panel1->setFont(compact);
  row->addWidget(Panel1);
  auto* panelColumn = new QVBoxLayout(Panel1);
  panelColumn->setContentsMargins(0, 0, 0, 0);
  panelColumn->setSpacing(0);

  PageControl2 = new QTabWidget(Panel1);
  PageControl2->setObjectName("PageControl2");
  // The tab area keeps a fixed 152 pixels. With scroll buttons off, all three tab titles show side
  // by side.
  PageControl2->setFixedHeight(152);
  PageControl2->setUsesScrollButtons(false);
  // Each Build*Tab call returns a widget with no parent. addTab below reparents it into
  // PageControl2.
  TabSheet4 = BuildEditTab();
  TabSheet5 = BuildOptionsTab();
  TabSheet6 = BuildPreviewTab();
  PageControl2->addTab(TabSheet4, "Edit");
  PageControl2->addTab(TabSheet5, "Options");
  PageControl2->addTab(TabSheet6, "Prevew");
  panelColumn->addWidget(PageControl2);

  Splitter1 = new QSplitter(Qt::Vertical, Panel1);
  Splitter1->setObjectName("Splitter1");
  Splitter1->setHandleWidth(7);
  // Neither the frame list nor the joint tree can be dragged down to zero height.
  Splitter1->setChildrenCollapsible(false);
  panelColumn->addWidget(Splitter1, 1);

  Panel4 = new QWidget(Splitter1);
  auto* framesColumn = new QVBoxLayout(Panel4);
  framesColumn->setContentsMargins(0, 0, 0, 0);
  framesColumn->setSpacing(0);
  Panel5 = new ClickablePanel(Panel4);
  Panel5->setObjectName("Panel5");
  Panel5->setFixedHeight(22);
  Panel5->setFrameShape(QFrame::StyledPanel);
  auto* header = new QHBoxLayout(Panel5);
  header->setContentsMargins(4, 0, 4, 0);
  Panel5Caption = new QLabel("Animation frames   Count:0", Panel5);
  // Mouse events pass through the caption to Panel5, so a click on the text still counts as a
  // click on the header.
  Panel5Caption->setAttribute(Qt::WA_TransparentForMouseEvents);
  header->addWidget(Panel5Caption, 1);
  CheckBox10 = MakeCheck(Panel5, "Multiselect", false);
  header->addWidget(CheckBox10);
  framesColumn->addWidget(Panel5);
  ListBox1 = new TFrameListBox(Panel4);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setAccessibleName("Frames");
  // Uniform sizes let the list skip measuring every row, which matters when it holds many frames.
  ListBox1->setUniformItemSizes(true);
  // A right click emits customContextMenuRequested instead of showing Qt's default menu.
  ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  framesColumn->addWidget(ListBox1, 1);
  Splitter1->addWidget(Panel4);

  PageControl1 = new QTabWidget(Splitter1);
  PageControl1->setObjectName("PageControl1");
  TreeView1 = new QTreeWidget(PageControl1);
  TreeView1->setObjectName("TreeView1");
  TreeView1->setAccessibleName("Joints");
  TreeView1->setHeaderHidden(true);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Mouse tracking delivers hover moves to the tree even with no button held.
  TreeView1->setMouseTracking(true);  // hot tracking
  TreeView1->setUniformRowHeights(true);
  PageControl1->addTab(TreeView1, "Joints");
  Splitter1->addWidget(PageControl1);
  // When the splitter grows, the frame list takes the extra height and the joint tree keeps its
  // size.
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  // These are relative weights. If the splitter's real height is not 491, the difference is shared
  // out in the ratio 400 to 91.
  Splitter1->setSizes({400, 91});

  setCentralWidget(central);

  auto* status = new QStatusBar(this);
  // RefreshShownFrame writes the frame text into StatusPanel0. RunEdit writes a command's status
  // text into StatusPanel1, which stretches to fill the rest of the bar.
  StatusPanel0 = new QLabel(status);
  StatusPanel0->setMinimumWidth(100);
  StatusPanel1 = new QLabel(status);
  StatusPanel1->setMinimumWidth(50);
  status->addWidget(StatusPanel0);
  status->addWidget(StatusPanel1, 1);
  StatusPanel3 = new QLabel(status);
  StatusPanel3->setObjectName("StatusPanel3");
  status->addWidget(StatusPanel3);
  StatusPanel2 = new QLabel(status);
  StatusPanel2->setObjectName("StatusPanel2");
  StatusPanel2->hide();
  // As a permanent widget, the hidden StatusPanel2 sits at the far right when it is shown.
  status->addPermanentWidget(StatusPanel2);
  setStatusBar(status);
}

// Lays out the edit tab on a grid. Row 0 holds Label1 across all four columns. Row 1 holds the
// rotation and position titles with their copy and paste buttons. Rows 2 to 4 hold one axis each,
// with a caption, a rotation editor and a position editor. Column 3 holds a stack of check boxes.
QWidget* TForm1::BuildEditTab() {
  auto* tab = new QWidget;
  tab->setObjectName("TabSheet4");
  auto* grid = new QGridLayout(tab);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setVerticalSpacing(2);
  Label1 = new QLabel(tab);
  Label1->setObjectName("Label1");
  Label1->setMinimumHeight(24);
  grid->addWidget(Label1, 0, 0, 1, 4);

  auto* rotationTitle = new QHBoxLayout;
  rotationTitle->addWidget(new QLabel("Rotation", tab));
  BitBtn1 = SmallButton(tab, QStyle::SP_DialogSaveButton, "Copy to clipboard", "Copy rotation");
  BitBtn2 =
      SmallButton(tab, QStyle::SP_DialogOpenButton, "Paste from clipboard", "Paste rotation");
  rotationTitle->addWidget(BitBtn1);
  rotationTitle->addWidget(BitBtn2);
  grid->addLayout(rotationTitle, 1, 1);
  auto* positionTitle = new QHBoxLayout;
  positionTitle->addWidget(new QLabel("Pos. 0", tab));
  BitBtn3 = SmallButton(tab, QStyle::SP_DialogSaveButton, "Copy to clipboard", "Copy position");
  BitBtn4 =
      SmallButton(tab, QStyle::SP_DialogOpenButton, "Paste from clipboard", "Paste position");
  positionTitle->addWidget(BitBtn3);
  positionTitle->addWidget(BitBtn4);
  grid->addLayout(positionTitle, 1, 2);

  // The range of one million on both sides leaves the pose editors practically unbounded in either
  // direction.
  const double kBig = 1000000;
  // The rows table below, not these names, decides which axis an editor edits. X gets RzSpinEdit1
  // and RzSpinEdit8, Y gets RzSpinEdit3 and RzSpinEdit9, and Z gets RzSpinEdit2 and RzSpinEdit7.
  // Rotation editors step by 0.01 and show 6 decimals. Position editors step by 0.02 and show 4.
  RzSpinEdit1 = MakeSpin(tab, -kBig, kBig, 0, 0.01, 0.1, 6, TSpinTyping::Integer, 1);
  RzSpinEdit3 = MakeSpin(tab, -kBig, kBig, 0, 0.01, 0.1, 6, TSpinTyping::Integer, 3);
  RzSpinEdit2 = MakeSpin(tab, -kBig, kBig, 0, 0.01, 0.1, 6, TSpinTyping::Integer, 2);
  RzSpinEdit8 = MakeSpin(tab, -kBig, kBig, 0, 0.02, 0.5, 4, TSpinTyping::Decimal, 2);
  RzSpinEdit9 = MakeSpin(tab, -kBig, kBig, 0, 0.02, 0.5, 4, TSpinTyping::Decimal, 3);
  RzSpinEdit7 = MakeSpin(tab, -kBig, kBig, 0, 0.02, 0.5, 4, TSpinTyping::Decimal, 1);
  struct Row {
    const char* caption;
    TRzSpinEdit* rotation;
    TRzSpinEdit* position;
    QColor color;
  };
  const Row rows[] = {{"X", RzSpinEdit1, RzSpinEdit8, Qt::red},
                      {"Y", RzSpinEdit3, RzSpinEdit9, Qt::blue},
                      {"Z", RzSpinEdit2, RzSpinEdit7, Qt::darkGreen}};
  // Axis rows start at grid row 2 because rows 0 and 1 hold Label1 and the titles, so X lands on
  // row 2, Y on 3 and Z on 4.
  int line = 2;
  for (const Row& r : rows) {
    auto* caption = new QLabel(r.caption, tab);
    // This gives names such as "Rotation Y" and "Pos. 0 Z", so screen readers can tell the six
    // editors apart.
    r.rotation->setAccessibleName(QStringLiteral("Rotation %1").arg(r.caption));
    r.position->setAccessibleName(QStringLiteral("Pos. 0 %1").arg(r.caption));
    // The casts give the braced list a single element type, QWidget*, which the range loop needs.
    for (QWidget* w : {static_cast<QWidget*>(caption), static_cast<QWidget*>(r.rotation),
                       static_cast<QWidget*>(r.position)})
      SetTextColor(w, r.color);
    grid->addWidget(caption, line, 0);
    grid->addWidget(r.rotation, line, 1);
    grid->addWidget(r.position, line, 2);
    ++line;
  }
  CheckBox2 = MakeCheck(tab, "Show Model", true);
  CheckBox3 = MakeCheck(tab, "Show skelet 1", true);
  CheckBox1 = MakeCheck(tab, "Show skelet 2", true);
  CheckBox4 = MakeCheck(tab, "Animate", false);
  CheckBox13 = MakeCheck(tab, "Show as compiled", false);
  auto* checks = new QVBoxLayout;
  checks->setSpacing(0);
  for (QCheckBox* box : {CheckBox2, CheckBox3, CheckBox1, CheckBox4}) checks->addWidget(box);
  // The check box column spans rows 1 to 4 in column 3, beside the axis rows.
  grid->addLayout(checks, 1, 3, 4, 1);
  // Under the editors: the column of check boxes is too narrow for its caption.
  grid->addWidget(CheckBox13, 5, 1, 1, 3);
  // Only the two editor columns stretch, and they share extra width equally. The caption column
  // and the check box column keep their natural width.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  return tab;
}

// Lays out the options tab. The tabled editors fill rows 0 to 5 of columns 0 and 1, each with its
// label. The check boxes fill column 2. Button4 spans the row below them all.
QWidget* TForm1::BuildOptionsTab() {
  auto* tab = new QWidget;
  tab->setObjectName("TabSheet5");
  auto* grid = new QGridLayout(tab);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setVerticalSpacing(1);
  // Each call's numbers are minimum, maximum, start, step, page and decimals. For example, sphere
  // parts run from 4 to 32, start at 16 and take whole numbers.
  RzSpinEdit13 = MakeSpin(tab, 4, 32, 16, 1, 10, 0, TSpinTyping::None);
  RzSpinEdit4 = MakeSpin(tab, 0.1, 100, 2, 0.1, 10, 1, TSpinTyping::None);
  RzSpinEdit5 = MakeSpin(tab, 0.1, 50.5, 0.2, 0.2, 10, 1, TSpinTyping::Decimal);
  RzSpinEdit6 = MakeSpin(tab, 0.005, 0.7, 0.01, 0.005, 10, 3, TSpinTyping::None);
  RzSpinEdit11 = MakeSpin(tab, 10, 2000, 100, 1, 10, 0, TSpinTyping::None);
  RzSpinEdit10 = MakeSpin(tab, -1000, 1000, -18, 0.1, 1, 2, TSpinTyping::Decimal);
  RzSpinEdit14 = MakeSpin(tab, 1, 65536, 256, 16, 256, 0, TSpinTyping::Integer);
  const std::pair<const char*, TRzSpinEdit*> spins[] = {{"Sphere parts", RzSpinEdit13},
                                                        {"Sphere Width", RzSpinEdit4},
                                                        {"Bone Width", RzSpinEdit5},
                                                        {"Rotation Step", RzSpinEdit6},
                                                        {"Animation Interval", RzSpinEdit11},
                                                        {"Undo memory (MiB)", RzSpinEdit14}};
  int line = 0;
  // The loop places each label in column 0 and its editor in column 1. It leaves line at 6, the
  // first free row, which Button4 uses below.
  for (const auto& [caption, spin] : spins) {
    auto* label = new QLabel(caption, tab);
    label->setBuddy(spin);
    spin->setAccessibleName(caption);
    grid->addWidget(label, line, 0);
    grid->addWidget(spin, line, 1);
    ++line;
  }
  CheckBox5 = MakeCheck(tab, "Ground", true);
  CheckBox9 = MakeCheck(tab, "Axis", false);
  CheckBox12 = MakeCheck(tab, "Sky dome", false);
  CheckBox8 = MakeCheck(tab, "Lighting", false);
  CheckBox7 = MakeCheck(tab, "Radians", true);
  // RzSpinEdit10 is not in the table because it sits beside the Ground check box instead of under
  // a label.
  RzSpinEdit10->setAccessibleName("Ground height");
  auto* ground = new QHBoxLayout;
  ground->addWidget(CheckBox5);
  ground->addWidget(RzSpinEdit10, 1);
  grid->addLayout(ground, 0, 2);
  grid->addWidget(CheckBox9, 1, 2);
  grid->addWidget(CheckBox12, 2, 2);
  grid->addWidget(CheckBox8, 3, 2);
  grid->addWidget(CheckBox7, 4, 2);
  Button4 = new QPushButton("Change skelet1 colors", tab);
  // Because line is 6 after the loop, the button spans all three columns under the last editor.
  grid->addWidget(Button4, line, 0, 1, 3);
  return tab;
}

// Lays out the preview tab as one column: two buttons, then two check boxes, then Label9, then
// ListBox2, which takes all remaining height.
QWidget* TForm1::BuildPreviewTab() {
  auto* tab = new QWidget;
  tab->setObjectName("TabSheet6");
  auto* column = new QVBoxLayout(tab);
  column->setContentsMargins(4, 2, 4, 2);
  auto* top = new QHBoxLayout;
  Button3 = new QPushButton("Choose dir", tab);
  top->addWidget(Button3);
  Button5 = new QPushButton("Check sequences", tab);
  Button5->setEnabled(false);  // until a script's model is open
  top->addWidget(Button5);
  top->addStretch(1);
  column->addLayout(top);
  auto* checks = new QHBoxLayout;
  CheckBox6 = MakeCheck(tab, "fix animation", false);
  checks->addWidget(CheckBox6);
  CheckBox14 = MakeCheck(tab, "Show as compiled", false);
  checks->addWidget(CheckBox14);
  checks->addStretch(1);
  column->addLayout(checks);
  // On a line of its own: it names the script whose sequences are listed.
  Label9 = new QLabel("Animations", tab);
  column->addWidget(Label9);
  ListBox2 = new QListWidget(tab);
  ListBox2->setObjectName("ListBox2");
  ListBox2->setAccessibleName("Animations");
  ListBox2->setContextMenuPolicy(Qt::CustomContextMenu);
  // The buddy ties the label to the list it names.
  Label9->setBuddy(ListBox2);
  column->addWidget(ListBox2, 1);
  return tab;
}

// The item helper adds an action with a UTF-8 caption. An empty default key sequence leaves the
// action without a shortcut. The popup part needs ListBox1, which BuildLayout creates, so this
// runs after it.
void TForm1::BuildMenus() {
  auto item = [this](QMenu* menu, const char* caption, const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setShortcut(shortcut);
    return action;
  };
  File1 = menuBar()->addMenu("&File");
  Openfile1 = item(File1, "&Open", QKeySequence(Qt::CTRL | Qt::Key_O));
  Mergefile1 = item(File1, "A&dd animation", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
  Save1 = item(File1, "Save animation &as ...", QKeySequence(Qt::CTRL | Qt::Key_S));
  // The two save entries carry different data, 0 and 1, so code reading an action's data can tell
  // them apart.
  Save1->setData(0);
  Saveanimationwithmodel1 = item(File1, "Save animation with &model as ...",
                                 QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
  Saveanimationwithmodel1->setData(1);
  Savesequence1 = item(File1, "Save se&quence", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  Savesequenceas1 = item(File1, "Save sequence as ...");
  File1->addSeparator();
  Savedelta1 = item(File1, "Save d&elta as ...");
  Adddelta1 = item(File1, "Add de&lta");
  File1->addSeparator();
  Exit1 = item(File1, "E&xit");

  Edit1 = menuBar()->addMenu("&Edit");
  Undo1 = item(Edit1, "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
  // Redo is added without the helper because it takes two shortcuts. The first in the list is its
  // primary one.
  Redo1 = Edit1->addAction("&Redo");
  Redo1->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  // Both history entries start disabled.
  Undo1->setEnabled(false);
  Redo1->setEnabled(false);

  Options1 = menuBar()->addMenu("&Options");
  Decompilemodels1 = item(Options1, "&mdl decompiler");
  Options1->addSeparator();
  BackGroundColor1 = item(Options1, "&Background Color");
  Resetview1 = item(Options1, "&Reset view", QKeySequence(Qt::CTRL | Qt::Key_R));
  Frameall1 = item(Options1, "&Frame all", QKeySequence(Qt::Key_Home));
  Bodyparts1 = Options1->addMenu("Body &parts");
  Bodyparts1->setEnabled(false);  // until a script's model with a choice of submodels is open
  Options1->addSeparator();
  Texturefolders1 = item(Options1, "&Texture folders\u2026");

  Help1 = menuBar()->addMenu("&Help");
  Content1 = item(Help1, "&Index", QKeySequence(Qt::Key_F1));
  Help1->addSeparator();
  About1 = item(Help1, "&About");

  PopupMenu1 = new QMenu(this);
  AddFrame1 = item(PopupMenu1, "Dublicate frame", QKeySequence(Qt::SHIFT | Qt::Key_Insert));
  Addmanymiddleframes1 = PopupMenu1->addMenu("Add middle frames");
  Custom1 = item(Addmanymiddleframes1, "&Custom", QKeySequence(Qt::CTRL | Qt::Key_Insert));
  // Each entry's data is the number in its caption, for example 15 for "15". Only 1 to 10 have an
  // ampersand, and so a mnemonic key.
  const std::pair<const char*, int> middle[] = {
      {"&1", 1}, {"&2", 2}, {"&3", 3},   {"&4", 4},  {"&5", 5},  {"&6", 6},  {"&7", 7},
      {"&8", 8}, {"&9", 9}, {"1&0", 10}, {"15", 15}, {"20", 20}, {"30", 30}, {"50", 50}};
  for (const auto& [caption, tag] : middle) {
    QAction* action = item(Addmanymiddleframes1, caption);
    action->setData(tag);
    // MiddleFrameItems collects the actions in table order, from 1 up to 50.
    MiddleFrameItems.append(action);
  }
  Addmainframe1 = item(PopupMenu1, "Add main frame", QKeySequence(Qt::CTRL | Qt::Key_M));
  DeleteFrame1 = item(PopupMenu1, "Delete frame", QKeySequence(Qt::SHIFT | Qt::Key_Delete));
  Recalcselectedjoin1 =
      item(PopupMenu1, "Recalc selected join", QKeySequence(Qt::CTRL | Qt::Key_J));
  Makeloopendmatchstart1 = item(PopupMenu1, "Make loop end match start");
  // The same Savesequence1 action appears in both the File menu and this popup, so its shortcut
  // and enabled state are shared.
  PopupMenu1->addAction(Savesequence1);
  // The popup's shortcuts work while the frame list has the focus.
  for (QAction* action : {AddFrame1, Custom1, Addmainframe1, DeleteFrame1, Recalcselectedjoin1}) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A widget-context shortcut fires only if the action is added to a widget, here the list.
    // Makeloopendmatchstart1 has no shortcut, and Savesequence1 keeps its window-wide one, so
    // neither is added.
    ListBox1->addAction(action);
  }

  // A second popup with its own two actions, separate from the frame list's popup.
  PopupMenu2 = new QMenu(this);
  Addanimation1 = item(PopupMenu2, "Add selected animation");
  Savesequence2 = item(PopupMenu2, "Save sequence");
}
