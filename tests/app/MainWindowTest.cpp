// The window at start: controls, defaults, menus, title and the focal-length rule.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "WindowTestSupport.h"
#include "scene/SceneNode.h"
#include "scene/SceneViewer.h"
#include "tests/GlAvailability.h"
#include "tests/document/FloatCompare.h"
#include "widgets/SpinEdit.h"

using MainWindowTest = WindowFixture;

// Checks the state the window is constructed with: Panel1 hidden, the empty-frame header, three
// tabs with the first one current, every listed spin edit's limits and format, and every check
// box's caption and state.
TEST_F(MainWindowTest, StartsWithTheDocumentedDefaults) {
  EXPECT_TRUE(window->Panel1->isHidden());
  EXPECT_EQ(window->Panel5Caption->text(), "Animation frames   Count:0");
  EXPECT_EQ(window->PageControl2->count(), 3);
  EXPECT_EQ(window->PageControl2->tabText(0), "Edit");
  EXPECT_EQ(window->PageControl2->tabText(1), "Options");
  EXPECT_EQ(window->PageControl2->tabText(2), "Prevew");
  EXPECT_EQ(window->PageControl2->currentIndex(), 0);

  // Each field is compared with the matching TRzSpinEdit getter below. Editors 1-3 and 7-9 carry
  // tags 1 to 3 in order, and the others carry 0.
  struct Spin {
    TRzSpinEdit* edit;
    double min, max, value, increment, page;
    int decimals;
    TSpinTyping typing;
    int tag;
  };
  const Spin spins[] = {
      {window->RzSpinEdit1, -1e6, 1e6, 0, 0.01, 0.1, 6, TSpinTyping::Integer, 1},
      {window->RzSpinEdit2, -1e6, 1e6, 0, 0.01, 0.1, 6, TSpinTyping::Integer, 2},
      {window->RzSpinEdit3, -1e6, 1e6, 0, 0.01, 0.1, 6, TSpinTyping::Integer, 3},
      {window->RzSpinEdit7, -1e6, 1e6, 0, 0.02, 0.5, 4, TSpinTyping::Decimal, 1},
      {window->RzSpinEdit8, -1e6, 1e6, 0, 0.02, 0.5, 4, TSpinTyping::Decimal, 2},
      {window->RzSpinEdit9, -1e6, 1e6, 0, 0.02, 0.5, 4, TSpinTyping::Decimal, 3},
      {window->RzSpinEdit13, 4, 32, 16, 1, 10, 0, TSpinTyping::None, 0},
      {window->RzSpinEdit4, 0.1, 100, 2, 0.1, 10, 1, TSpinTyping::None, 0},
      {window->RzSpinEdit5, 0.1, 50.5, 0.2, 0.2, 10, 1, TSpinTyping::Decimal, 0},
      {window->RzSpinEdit6, 0.005, 0.7, 0.01, 0.005, 10, 3, TSpinTyping::None, 0},
      {window->RzSpinEdit10, -1000, 1000, -18, 0.1, 1, 2, TSpinTyping::Decimal, 0},
      {window->RzSpinEdit11, 10, 2000, 100, 1, 10, 0, TSpinTyping::None, 0},
  };
  for (const Spin& s : spins) {
    // The trace names the editor by its objectName and tag, so a failing row can be told apart
    // from the others.
    SCOPED_TRACE(s.edit->objectName().toStdString() + " tag " + std::to_string(s.tag));
    EXPECT_DOUBLE_EQ(s.edit->Min(), s.min);
    EXPECT_DOUBLE_EQ(s.edit->Max(), s.max);
    EXPECT_DOUBLE_EQ(s.edit->Value(), s.value);
    EXPECT_DOUBLE_EQ(s.edit->Increment(), s.increment);
    EXPECT_DOUBLE_EQ(s.edit->PageSize(), s.page);
    EXPECT_EQ(s.edit->Decimals(), s.decimals);
    EXPECT_EQ(s.edit->Typing(), s.typing);
    EXPECT_EQ(s.edit->Tag, s.tag);
  }

  struct Check {
    QCheckBox* box;
    const char* caption;
    bool checked;
  };
  const Check checks[] = {
      {window->CheckBox2, "Show Model", true},    {window->CheckBox3, "Show skelet 1", true},
      {window->CheckBox1, "Show skelet 2", true}, {window->CheckBox4, "Animate", false},
      {window->CheckBox5, "Ground", true},        {window->CheckBox9, "Axis", false},
      {window->CheckBox12, "Sky dome", false},    {window->CheckBox8, "Lighting", false},
      {window->CheckBox7, "Radians", true},       {window->CheckBox6, "fix animation", false},
      {window->CheckBox10, "Multiselect", false},
  };
  for (const Check& c : checks) {
    EXPECT_EQ(c.box->text(), c.caption);
    EXPECT_EQ(c.box->isChecked(), c.checked) << c.caption;
  }
}

// Captions keep & before the mnemonic letter, and shortcuts are compared in
// QKeySequence::toString's portable form, such as "Ctrl+Alt+O". An empty string means the action
// has no shortcut.
TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndShortcuts) {
  struct Item {
    QAction* action;
    const char* caption;
    const char* shortcut;
  };
  const Item items[] = {
      {window->Openfile1, "&Open", "Ctrl+O"},
      {window->Mergefile1, "A&dd animation", "Ctrl+Alt+O"},
      {window->Save1, "Save animation &as ...", "Ctrl+S"},
      {window->Saveanimationwithmodel1, "Save animation with &model as ...", "Ctrl+Alt+S"},
      {window->Savedelta1, "Save d&elta as ...", ""},
      {window->Adddelta1, "Add de&lta", ""},
      {window->Exit1, "E&xit", ""},
      {window->Decompilemodels1, "&mdl decompiler", ""},
      {window->BackGroundColor1, "&Background Color", ""},
      {window->Resetview1, "&Reset view", "Ctrl+R"},
      {window->Frameall1, "&Frame all", "Home"},
      {window->Content1, "&Index", "F1"},
      {window->About1, "&About", ""},
      {window->AddFrame1, "Dublicate frame", "Shift+Ins"},
      {window->Custom1, "&Custom", "Ctrl+Ins"},
      {window->Addmainframe1, "Add main frame", "Ctrl+M"},
      {window->DeleteFrame1, "Delete frame", "Shift+Del"},
      {window->Recalcselectedjoin1, "Recalc selected join", "Ctrl+J"},
      {window->Addanimation1, "Add selected animation", ""},
  };
  for (const Item& item : items) {
    EXPECT_EQ(item.action->text(), item.caption);
    EXPECT_EQ(item.action->shortcut().toString(), item.shortcut) << item.caption;
  }
  EXPECT_EQ(window->File1->title(), "&File");
  EXPECT_EQ(window->Options1->title(), "&Options");
  EXPECT_EQ(window->Help1->title(), "&Help");
  // Each in-between item stores its count as data. Labels for counts 1 to 10 carry a mnemonic
  // ("1&0" for 10), while 15, 20, 30 and 50 carry none.
  QStringList middle;
  for (QAction* action : window->MiddleFrameItems)
    middle << action->text() + "=" + action->data().toString();
  EXPECT_EQ(middle.join(" "),
            "&1=1 &2=2 &3=3 &4=4 &5=5 &6=6 &7=7 &8=8 &9=9 1&0=10 15=15 20=20 30=30 50=50");
}

// TitleText rounds the rate to one decimal (59.84 gives 59.8) and puts "name - " in front only
// when there is a name. "100%d.smd" shows that percent signs come through as plain text.
TEST_F(MainWindowTest, TitleShowsTheDocumentNameOnlyWhenThereIsOne) {
  EXPECT_EQ(TForm1::TitleText("", 59.84), "Rigmora 59.8 FPS");
  EXPECT_EQ(TForm1::TitleText("walk.smd", 59.84), "walk.smd - Rigmora 59.8 FPS");
  EXPECT_EQ(TForm1::TitleText("100%d.smd", 0), "100%d.smd - Rigmora 0.0 FPS");
  // Timer1Timer writes the live title, whose rate varies from run to run, so only its fixed start
  // and end are checked.
  window->Timer1Timer();
  EXPECT_TRUE(window->windowTitle().startsWith("Rigmora ")) << window->windowTitle().toStdString();
  EXPECT_TRUE(window->windowTitle().endsWith(" FPS"));
}

TEST_F(MainWindowTest, FocalLengthFollowsTheWindowHeight) {
  RIGMORA_SKIP_WITHOUT_OPENGL();  // showing the window makes its viewport's context
  window->show();
  QApplication::processEvents();
  // The rule reads the outer height, frame included: size the inside so the outside is exact.
  struct Case {
    int outerHeight;
    float focalLength;
  };
  // Both expected pairs fit a focal length of outer height × 100 / 960: 960 gives 100 and 720
  // gives 75.
  for (const Case& c : {Case{960, 100}, Case{720, 75}}) {
    // The frame's extra height is the outer height minus the inner height. Sizing the inside to
    // the target minus that extra makes the outer height exact.
    const int frame = window->frameGeometry().height() - window->height();
    window->resize(582, c.outerHeight - frame);
    QApplication::processEvents();
    ASSERT_EQ(window->frameGeometry().height(), c.outerHeight);
    // Called directly so that the rule runs once the resize has been processed, and not only when
    // a resize event happens to arrive.
    window->FormResize();
    EXPECT_TRUE(doc_test::Near(window->GLScene1.Camera.FocalLength, c.focalLength))
        << c.outerHeight;
  }
}

// The document commands start enabled. File1Click, the menu's opening step, disables them when
// there is no model and leaves Open and Exit enabled. After a model is opened, the next File1Click
// enables Save again.
TEST_F(MainWindowTest, FileMenuEnablesDocumentCommandsOnlyWithAModel) {
  for (QAction* item : {window->Mergefile1, window->Save1, window->Saveanimationwithmodel1,
                        window->Savedelta1, window->Adddelta1})
    EXPECT_TRUE(item->isEnabled()) << "enabled until the menu first opens";
  window->File1Click();
  for (QAction* item : {window->Mergefile1, window->Save1, window->Saveanimationwithmodel1,
                        window->Savedelta1, window->Adddelta1})
    EXPECT_FALSE(item->isEnabled());
  EXPECT_TRUE(window->Openfile1->isEnabled());
  EXPECT_TRUE(window->Exit1->isEnabled());

  Open(QString(RIGMORA_FIXTURES) + "/tiny/reference.smd");
  window->File1Click();
  EXPECT_TRUE(window->Save1->isEnabled());
}

// The File menu's shortcuts follow the document when pressed, whatever the menu showed when it
// was last open.
TEST_F(MainWindowTest, FileShortcutsFollowTheModelWhenPressed) {
  RIGMORA_SKIP_WITHOUT_OPENGL();
  window->show();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window.get())) GTEST_SKIP() << "the window is not active";
  // saveAsked presses Ctrl+S on the window and reports whether the count of shown file dialogs
  // grew.
  const auto saveAsked = [this] {
    const size_t shown = dialogs->shownFileDialogs.size();
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    return dialogs->shownFileDialogs.size() > shown;
  };
  EXPECT_FALSE(saveAsked()) << "nothing to save yet";
  // Popping the menu up and hiding it runs its opening step while no model exists, which leaves
  // Save disabled. The shortcut must still work once a model is open.
  window->File1->popup(window->mapToGlobal(QPoint(10, 10)));
  window->File1->hide();
  Open(QString(RIGMORA_FIXTURES) + "/tiny/reference.smd");
  ASSERT_TRUE(dialogs->errors.empty());
  EXPECT_TRUE(saveAsked()) << "a model opened since the menu was last open";
}

// Without a model, the timer tick, the tree change, the header click and the list click leave
// everything untouched: PoseChanged stays set, no joint or marker is chosen, the texts stay empty
// and the root's axes stay hidden.
TEST_F(MainWindowTest, DocumentCommandsDoNothingWithoutAModel) {
  window->State.PoseChanged = true;
  window->Timer1Timer();
  window->TreeView1Change();
  window->Panel5Click();
  window->ListBox1Click();
  EXPECT_TRUE(window->State.PoseChanged) << "no refresh without a model";
  EXPECT_EQ(window->State.CurrentJoint, -1);
  EXPECT_EQ(window->Window.SelectedMarker, nullptr);
  EXPECT_EQ(window->Label1->text(), "");
  EXPECT_EQ(window->StatusPanel1->text(), "");
  EXPECT_FALSE(window->GLScene1.PointOfView->ShowAxes);
}

// The first-run window used to cut off the status bar and show a handful of joints: it now
// holds the panel, the status bar and a viewport worth working in, on the screen it opens on.
TEST_F(MainWindowTest, TheFirstRunWindowFitsThePanelTheStatusBarAndAUsefulViewport) {
  // Opening the model first means the window is checked with the tree and the panels filled.
  RIGMORA_SKIP_WITHOUT_OPENGL();
  Open(QString(RIGMORA_FIXTURES) + "/tiny/reference.smd");
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) GTEST_SKIP() << "run under xvfb-run";
  // availableGeometry leaves out the screen areas the desktop reserves, so the window must fit
  // what is actually free.
  const QRect room = window->screen()->availableGeometry();
  EXPECT_LE(window->frameGeometry().width(), room.width());
  EXPECT_LE(window->frameGeometry().height(), room.height());
  // The viewport's minimum size is required only on screens at least 1024 by 800; smaller screens
  // are held only to fitting the window.
  if (room.width() >= 1024 && room.height() >= 800) {
    EXPECT_GE(window->GLSceneViewer1->width(), 640);
    EXPECT_GE(window->GLSceneViewer1->height(), 480);
  }
  EXPECT_TRUE(window->StatusPanel0->isVisible());
  // The status bar's bottom lying within the window's rectangle means it is not cut off.
  EXPECT_LE(window->statusBar()->geometry().bottom(), window->rect().bottom());
  EXPECT_GE(window->height(), window->minimumSizeHint().height());
}
