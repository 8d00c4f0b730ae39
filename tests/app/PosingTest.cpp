// Posing through the window: the rotation and "Pos. 0" editors, "Radians", "Rotation Step" and
// the pose clipboard, driven through real signals and the scripted dialogs.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <stdexcept>
#include <utility>

#include "WindowTestSupport.h"
#include "tests/GlAvailability.h"
#include "tests/document/FloatCompare.h"
#include "widgets/SpinEdit.h"

namespace {

using doc_test::Near;

// Each test starts with the model open and joint 1 "arm" current, so the three rotation editors
// show bone 1, while the "Pos. 0" editors always edit bone 0's position.
struct PosingTest : WindowFixture {
  void SetUp() override {
    // This comes before WindowFixture::SetUp, so the check runs before any window is built.
    RIGMORA_SKIP_WITHOUT_OPENGL();
    WindowFixture::SetUp();
    // Bone 1 rotated (0.2, 0.1, 0.3) in every frame; frame f moves bone 0 by f along x.
    Open(folder.Write("m.smd", ModelText({{"root", -1, 0, 0, 5},
                                          {"arm", 0, 1, 0, 0, 0.2f, 0.1f, 0.3f},
                                          {"hand", 1, 1, 0, 0}},
                                         8)));
    // An error here means the model did not load, and every test would read the wrong frames.
    ASSERT_TRUE(dialogs->errors.empty());
    // Joint 1 is the only bone with a nonzero rotation, so degree, radian and clipboard values are
    // all nonzero.
    SelectJoint(1);
  }
  // Making the tree item current takes the same signal path as a click, so the window updates the
  // editors and the status itself.
  void SelectJoint(int k) { window->TreeView1->setCurrentItem(window->TreeNode(k)); }
  // Reads the stored pose from the actor's skeleton rather than from the editors, so the tests
  // check what was stored and not what is shown.
  TAffineVector Rotation(int frame, int bone) {
    return window->Actor1.Skeleton.Frames[frame].Rotation[bone];
  }
  TAffineVector Position(int frame, int bone) {
    return window->Actor1.Skeleton.Frames[frame].Position[bone];
  }
  // Selects the frame lines as "Multiselect" lets the user, with current the current frame.
  void SelectFrames(std::initializer_list<int> lines, int current) {
    window->ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The current row is set before the selection is cleared: setCurrentRow also selects its row,
    // so in the other order the current frame would always end up selected. Here only the listed
    // lines stay selected.
    window->ListBox1->setCurrentRow(current);
    window->ListBox1->clearSelection();
    for (int line : lines) window->ListBox1->item(line)->setSelected(true);
  }
  TempFolder folder{"posing"};
};

// A copy of a joint's tree node that runs an action, once, the next time its name is read. A
// "Pos. 0" edit reads the current node's name while it refreshes the status, so with this node
// current the action runs inside the edit.
class NodeNameHook : public QTreeWidgetItem {
 public:
  // Copies the node's column data but not its parent or children; the copy is a separate item that
  // the test adds to the tree.
  explicit NodeNameHook(const QTreeWidgetItem& node) : QTreeWidgetItem(node) {}
  QVariant data(int column, int role) const override {
    // std::exchange empties the action before calling it. If the action refreshes the status
    // again, that nested read of the name finds no action, and the action runs only once.
    if (role == Qt::DisplayRole && action) std::exchange(action, nullptr)();
    return QTreeWidgetItem::data(column, role);
  }
  // Mutable because data() is const but has to clear the action.
  mutable std::function<void()> action;
};

}  // namespace

TEST_F(PosingTest, TypingDegreesStoresRadiansAndRefreshesTheStatus) {
  // CheckBox7 is "Radians"; unchecked, the editors show degrees: 0.2 × 180/π = 11.459156.
  window->CheckBox7->setChecked(false);
  EXPECT_EQ(window->RzSpinEdit1->cleanText(), "11.459156") << "0.2 rad shown in degrees";
  // Drawing is prepared and PoseChanged is cleared first, so the checks below show that this edit
  // set Changed and updated the markers at once rather than leaving a pending flag.
  window->Actor1.PrepareForDrawing();
  ASSERT_FALSE(window->Actor1.Changed());
  window->State.PoseChanged = false;
  window->RzSpinEdit1->selectAll();
  QTest::keyClicks(window->RzSpinEdit1, "90");
  // "9" then "90" are applied in turn, each as a difference: equal up to single rounding.
  EXPECT_TRUE(Near(Rotation(0, 1), {1.5707964f, 0.1f, 0.3f}));
  // Position 1 0 0 is arm's own position. Y and Z keep 0.1 and 0.3 because only the X editor was
  // typed in.
  EXPECT_EQ(window->StatusPanel1->text(),
            "Joint: 1 \"arm\" Position: 1.000000 0.000000 0.000000 Rotation: 1.570796 0.100000 "
            "0.300000");
  EXPECT_TRUE(window->Actor1.Changed()) << "the model is re-posed at the next redraw";
  EXPECT_FALSE(window->State.PoseChanged) << "the markers followed at once";
  for (int f = 1; f < 8; ++f) EXPECT_EQ(Rotation(f, 1).X, 0.2f) << "only the selected frame";
}

TEST_F(PosingTest, EditorsEditTheComponentsOfTheirRows) {
  struct Case {
    TRzSpinEdit* editor;
    double value;
    TAffineVector rotation;  // of bone 1 in frame 0 afterwards
    TAffineVector position;  // of bone 0
  };
  // The cases build on one another: each expected vector carries the values of the rows before it,
  // so their order matters. The editors' numbers do not follow their rows; RzSpinEdit3 edits z and
  // RzSpinEdit8 edits y.
  const Case cases[] = {
      {window->RzSpinEdit1, 1, {1, 0.1f, 0.3f}, {0, 0, 5}},     // row "X": x
      {window->RzSpinEdit3, 2, {1, 0.1f, 2}, {0, 0, 5}},        // row "Y": z
      {window->RzSpinEdit2, 3, {1, 3, 2}, {0, 0, 5}},           // row "Z": y
      {window->RzSpinEdit8, 4, {1, 3, 2}, {0, 4, 5}},           // "Pos. 0" row "X": y
      {window->RzSpinEdit9, 6, {1, 3, 2}, {0, 4, 6}},           // "Pos. 0" row "Y": z
      {window->RzSpinEdit7, 7, {1, 3, 2}, {7, 4, 6}},           // "Pos. 0" row "Z": x
  };
  for (const Case& c : cases) {
    c.editor->SetValue(c.value);
    // The editor's accessible name labels a failing case.
    EXPECT_EQ(Rotation(0, 1), c.rotation) << c.editor->accessibleName().toStdString();
    EXPECT_EQ(Position(0, 0), c.position) << c.editor->accessibleName().toStdString();
  }
  EXPECT_EQ(window->StatusPanel1->text(),
            "Joint: 1 \"arm\" Position: 1.000000 0.000000 0.000000 Rotation: 1.000000 3.000000 "
            "2.000000")
      << "the status keeps showing the chosen joint";
}

TEST_F(PosingTest, SelectedFramesMoveByTheCurrentFramesDifference) {
  SelectFrames({2, 5, 7}, 5);
  ASSERT_EQ(window->State.CurrentFrame, 5);
  ASSERT_EQ(window->SelectedFrames(), (std::vector<int>{2, 5, 7}));
  // Frame 5 goes from 0.2 to 0.5, and the difference of 0.3 is added to frames 2 and 7. Near
  // allows for the float addition not landing exactly on 0.5.
  window->RzSpinEdit1->SetValue(0.5);
  for (int f = 0; f < 8; ++f) {
    const bool moved = f == 2 || f == 5 || f == 7;
    EXPECT_TRUE(Near(Rotation(f, 1), {moved ? 0.5f : 0.2f, 0.1f, 0.3f})) << "frame " << f;
  }
  window->RzSpinEdit8->SetValue(2.5);
  // Frame 5's y goes from 0 to 2.5, and that same 2.5 is added to frame 2. Frame 3 is unselected
  // and keeps x = 3, y = 0.
  EXPECT_EQ(Position(5, 0), (TAffineVector{5, 2.5f, 5}));
  EXPECT_EQ(Position(2, 0), (TAffineVector{2, 2.5f, 5}));
  EXPECT_EQ(Position(3, 0), (TAffineVector{3, 0, 5}));
}

// While one "Pos. 0" change is applied, another position editor's change (a value set during the
// edit) applies nothing; the edit ends ready for the next change, also when it ends by an error.
TEST_F(PosingTest, PositionChangesDuringAPositionEditApplyNothing) {
  // The hook copies joint 1's node and is made current. The assertion shows the window still takes
  // it as joint 1.
  auto* hook = new NodeNameHook(*window->TreeNode(1));
  window->TreeView1->addTopLevelItem(hook);
  window->TreeView1->setCurrentItem(hook);
  ASSERT_EQ(window->State.CurrentJoint, 1);
  bool insideTheEdit = false;
  hook->action = [&] {
    // PositionEditReady is false only while a position edit is being applied, so this records that
    // the nested change really came from inside the outer edit.
    insideTheEdit = !window->Window.PositionEditReady;
    window->RzSpinEdit8->SetValue(4);
  };
  window->RzSpinEdit7->SetValue(7);
  ASSERT_TRUE(insideTheEdit) << "the nested change must come while the edit is applied";
  EXPECT_EQ(Position(0, 0), (TAffineVector{7, 0, 5})) << "only the outer change applied";
  // The nested editor shows 4, yet bone 0's y stays 0.
  EXPECT_EQ(window->RzSpinEdit8->cleanText(), "4.0000");

  hook->action = [] { throw std::runtime_error("status failed"); };
  window->RzSpinEdit9->SetValue(6);
  // The exception from the status refresh is caught and shown through the error dialog.
  EXPECT_EQ(dialogs->errors, std::vector<QString>{"status failed"});
  EXPECT_EQ(Position(0, 0), (TAffineVector{7, 0, 6})) << "the edit was applied before the error";
  // This change would be ignored if the ready flag had stayed false after the throw.
  window->RzSpinEdit8->SetValue(2.5);
  EXPECT_EQ(Position(0, 0), (TAffineVector{7, 2.5f, 6})) << "the next change applies";
}

TEST_F(PosingTest, TextsThatAreNoNumberChangeNothing) {
  window->RzSpinEdit1->selectAll();
  // A lone "-" is not yet a number.
  QTest::keyClicks(window->RzSpinEdit1, "-");
  EXPECT_EQ(Rotation(0, 1), (TAffineVector{0.2f, 0.1f, 0.3f}));
  window->RzSpinEdit8->selectAll();
  // Deleting all the text leaves an empty field, which is not a number either.
  QTest::keyClick(window->RzSpinEdit8, Qt::Key_Delete);
  EXPECT_EQ(Position(0, 0), (TAffineVector{0, 0, 5}));
  // Typing "-" is ignored again, then "-2" sets y to -2.
  QTest::keyClicks(window->RzSpinEdit8, "-2");
  EXPECT_EQ(Position(0, 0), (TAffineVector{0, -2, 5})) << "the first complete number applies";
}

TEST_F(PosingTest, RadiansSwitchConvertsTheShownValuesOnly) {
  window->CheckBox7->setChecked(false);
  EXPECT_EQ(window->RzSpinEdit1->cleanText(), "11.459156");
  // 0.1 rad and 0.3 rad are 5.729578° and 17.188734°.
  EXPECT_EQ(window->RzSpinEdit2->cleanText(), "5.729578");
  EXPECT_EQ(window->RzSpinEdit3->cleanText(), "17.188734");
  window->CheckBox7->setChecked(true);
  EXPECT_EQ(window->RzSpinEdit1->cleanText(), "0.200000");
  EXPECT_EQ(window->RzSpinEdit3->cleanText(), "0.300000");
  // Switching the unit converts the display only; the stored radians stay as they were.
  EXPECT_EQ(Rotation(0, 1), (TAffineVector{0.2f, 0.1f, 0.3f}));
}

TEST_F(PosingTest, RotationStepSetsTheRotationEditorsSteps) {
  // RzSpinEdit6 is "Rotation Step". One step up makes it 0.015, which becomes the rotation
  // editors' increment, with a page size of ten times that.
  QTest::keyClick(window->RzSpinEdit6, Qt::Key_Up);
  EXPECT_EQ(window->RzSpinEdit6->cleanText(), "0.015");
  for (TRzSpinEdit* editor : {window->RzSpinEdit1, window->RzSpinEdit2, window->RzSpinEdit3}) {
    EXPECT_DOUBLE_EQ(editor->Increment(), 0.015);
    EXPECT_DOUBLE_EQ(editor->PageSize(), 0.15);
  }
  EXPECT_DOUBLE_EQ(window->RzSpinEdit7->Increment(), 0.02) << "the position editors keep theirs";
  QTest::keyClick(window->RzSpinEdit1, Qt::Key_Up);
  // Radians are shown, so one step up adds 0.015 rad: 0.2 becomes 0.215.
  EXPECT_TRUE(Near(Rotation(0, 1).X, 0.215f));
}

TEST_F(PosingTest, ClipboardCarriesARotationToAnotherJoint) {
  // BitBtn1 copies the rotation and BitBtn2 pastes it; the text is "Rotation:" and then three
  // values with six decimals.
  window->BitBtn1->click();
  EXPECT_EQ(dialogs->clipboard, "Rotation: 0.200000 0.100000 0.300000");
  window->BitBtn2->click();
  EXPECT_EQ(Rotation(0, 1), (TAffineVector{0.2f, 0.1f, 0.3f})) << "copy then paste changes nothing";
  // Joint 2 "hand" starts with no rotation, so the paste visibly changes it.
  SelectJoint(2);
  window->BitBtn2->click();
  EXPECT_TRUE(Near(Rotation(0, 2), {0.2f, 0.1f, 0.3f}));
  EXPECT_EQ(window->RzSpinEdit2->cleanText(), "0.100000");
}

TEST_F(PosingTest, PasteIgnoresOtherTextsAndRoundsToTheEditorsDecimals) {
  // Each text is refused: a lower-case label, no space after the colon, two values, another label,
  // a comma as decimal separator under this locale, and an empty clipboard.
  for (const char* text : {"rotation: 1 2 3", "Rotation:1 2 3", "Rotation: 1 2", "Position: 1 2 3",
                           "Rotation: 1,5 2 3", ""}) {
    dialogs->clipboard = text;
    window->BitBtn2->click();
    EXPECT_EQ(Rotation(0, 1), (TAffineVector{0.2f, 0.1f, 0.3f})) << text;
  }
  // BitBtn4 pastes a position. Text after the three numbers is accepted, and 1.234567 is rounded
  // to 1.2346, the four decimals of the position editors.
  dialogs->clipboard = "Position: 1.234567 0 0 and more";
  window->BitBtn4->click();
  EXPECT_EQ(Position(0, 0), (TAffineVector{1.2346f, 0, 0}));
  // BitBtn3 copies the position, which holds the rounded value and is written with six decimals.
  window->BitBtn3->click();
  EXPECT_EQ(dialogs->clipboard, "Position: 1.234600 0.000000 0.000000");
}

TEST_F(PosingTest, PasteTakesTheValuesInTheShownUnit) {
  dialogs->clipboard = "Rotation: 3 0 0";
  window->BitBtn2->click();
  // 3 is taken as 3 radians.
  EXPECT_EQ(Rotation(0, 1), (TAffineVector{3, 0, 0})) << "radians shown: taken as radians";
  window->CheckBox7->setChecked(false);
  window->BitBtn2->click();
  // With degrees shown, 3 is taken as 3°, which is 3 × π/180 = 0.05235988 rad.
  EXPECT_TRUE(Near(Rotation(0, 1), {0.05235988f, 0, 0})) << "degrees shown: taken as degrees";
}

// No model is opened, and no fixture is used, so the window has no document.
TEST(PosingWithoutModel, EditsAndPastesDoNothing) {
  RIGMORA_SKIP_WITHOUT_OPENGL();
  auto scripted = std::make_unique<ScriptedDialogs>();
  ScriptedDialogs* dialogs = scripted.get();
  TForm1 window;
  window.SetDialogs(std::move(scripted));
  window.RzSpinEdit1->SetValue(3);
  window.RzSpinEdit7->SetValue(3);
  dialogs->clipboard = "Rotation: 1 2 3";
  window.BitBtn2->click();
  EXPECT_EQ(window.StatusPanel1->text(), "");
  EXPECT_FALSE(window.State.PoseChanged);
  window.BitBtn1->click();
  // The paste still set the rotation editors to 1 2 3, and copying reads what the editors show.
  EXPECT_EQ(dialogs->clipboard, "Rotation: 1.000000 2.000000 3.000000")
      << "copying needs no document";
}

// With a comma as the user's decimal separator, the editors and the clipboard lines use it.
TEST(PosingUnderACommaLocale, EditorsAndClipboardUseTheComma) {
  RIGMORA_SKIP_WITHOUT_OPENGL();
  // Holds the default locale so it can be restored at the end.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  {
    TempFolder folder("posing-comma");
    auto scripted = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs* dialogs = scripted.get();
    TForm1 window;
    window.SetDialogs(std::move(scripted));
    // Opens the model through the menu command and the scripted file dialog.
    dialogs->NextFile(folder.Write("m.smd", ModelText({{"root", -1}, {"arm", 0, 1, 0, 0, 0.1f,
                                                                       0.2f, 0.3f}})));
    window.OpenFile1Click();
    window.TreeView1->setCurrentItem(window.TreeNode(1));
    EXPECT_EQ(window.RzSpinEdit1->cleanText(), "0,100000");
    EXPECT_EQ(window.StatusPanel1->text(),
              "Joint: 1 \"arm\" Position: 1.000000 0.000000 0.000000 Rotation: 0.100000 0.200000 "
              "0.300000")
        << "the status always shows points";
    window.BitBtn1->click();
    EXPECT_EQ(dialogs->clipboard, "Rotation: 0,100000 0,200000 0,300000");
    window.TreeView1->setCurrentItem(window.TreeNode(0));
    window.BitBtn2->click();
    EXPECT_EQ(window.Actor1.Skeleton.Frames[0].Rotation[0], (TAffineVector{0.1f, 0.2f, 0.3f}));
    dialogs->clipboard = "Rotation: 0.5 0.5 0.5";
    window.BitBtn2->click();
    // Under this locale "0.5" is not a number, so the paste is refused.
    EXPECT_EQ(window.Actor1.Skeleton.Frames[0].Rotation[0], (TAffineVector{0.1f, 0.2f, 0.3f}))
        << "points are no numbers here";
    window.RzSpinEdit8->selectAll();
    // Typed with a comma, and stored as 2.5.
    QTest::keyClicks(window.RzSpinEdit8, "2,5");
    EXPECT_EQ(window.Actor1.Skeleton.Frames[0].Position[0].Y, 2.5f);
  }
  // Restores the default so later tests in this process do not run under the comma locale.
  QLocale::setDefault(previous);
}
