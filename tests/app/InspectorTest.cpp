// The joint inspector: selection, highlight, caption, status panel and editors.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <numbers>

#include "WindowTestSupport.h"
#include "scene/SceneNode.h"
#include "widgets/SpinEdit.h"

namespace {

// Fixture that opens the tiny reference model. Select(k) makes joint k's tree node current, which
// goes through the same change path as a user's pick.
struct InspectorTest : WindowFixture {
  void SetUp() override {
    WindowFixture::SetUp();
    Open(QString(RIGMORA_FIXTURES) + "/tiny/reference.smd");
    ASSERT_TRUE(dialogs->errors.empty());
  }
  void Select(int k) { window->TreeView1->setCurrentItem(window->TreeNode(k)); }
};

}  // namespace

// Picking joint 2 fills the caption with the frame and joint names, fills the status panel with
// its position and rotation, loads the rotation editors with six decimals and the position editors
// with four, and moves the single axes highlight to joint 2's marker.
TEST_F(InspectorTest, ChosenJointFillsCaptionStatusAndEditors) {
  Select(2);
  EXPECT_EQ(window->State.CurrentJoint, 2);
  EXPECT_EQ(window->Label1->text(),
            " Frame: \t  0  \"reference.smd time 0\"\r\n Joint: \t  2  \"arm, left\"");
  EXPECT_EQ(window->StatusPanel1->text(),
            "Joint: 2 \"arm. left\" Position: 1.000000 0.000000 0.000000 Rotation: 0.000000 "
            "0.500000 0.000000");
  EXPECT_EQ(window->RzSpinEdit1->cleanText(), "0.000000");
  EXPECT_EQ(window->RzSpinEdit2->cleanText(), "0.500000");
  EXPECT_EQ(window->RzSpinEdit3->cleanText(), "0.000000");
  EXPECT_EQ(window->RzSpinEdit7->cleanText(), "0.0000");
  EXPECT_EQ(window->RzSpinEdit9->cleanText(), "1.0000") << "bone 0's position stays in the editors";
  EXPECT_TRUE(window->Window.JointLinks[2].Marker->ShowAxes);
  EXPECT_FALSE(window->GLScene1.PointOfView->ShowAxes) << "one highlight at a time";
  EXPECT_EQ(window->Window.SelectedMarker, window->Window.JointLinks[2].Marker);
}

// With Radians unchecked, the stored radians are shown in degrees: 0.5 gives 28.647890. The float
// nearest pi/2 gives 90.000003, because its rounding error shows up in the sixth decimal.
TEST_F(InspectorTest, EditorsShowRadiansOrDegrees) {
  struct Case {
    float stored;
    bool radians;
    const char* shown;
  };
  const Case cases[] = {
      {static_cast<float>(std::numbers::pi / 2), true, "1.570796"},
      {static_cast<float>(std::numbers::pi / 2), false, "90.000003"},
      {0.5f, true, "0.500000"},
      {0.5f, false, "28.647890"},
      {-0.5f, false, "-28.647890"},
  };
  int changes = 0;
  QObject::connect(window->RzSpinEdit1, &TRzSpinEdit::Change, [&changes] { ++changes; });
  for (const Case& c : cases) {
    // Writes bone 1's rotation in frame 0 directly, bypassing the editors, so the only way the
    // editors can show it is by reloading.
    window->Actor1.Skeleton.Frames[0].Rotation[1] = {c.stored, 0, 0};
    window->CheckBox7->setChecked(c.radians);
    // Selecting joint 0 first makes the pick of joint 1 a real change, so the editors reload in
    // every round.
    Select(0);
    Select(1);
    EXPECT_EQ(window->RzSpinEdit1->cleanText(), c.shown) << c.stored << " radians " << c.radians;
  }
  EXPECT_EQ(changes, 0) << "loading the editors raises no change";
}

// A link whose BoneId is -1 still gets the marker selection and the highlight, but its caption is
// emptied and the status panel keeps the text from the previous pick.
TEST_F(InspectorTest, NegativeBoneIdEmptiesTheCaptionOnly) {
  Select(1);
  const QString status = window->StatusPanel1->text();
  window->Window.JointLinks[2].BoneId = -1;
  Select(2);
  EXPECT_EQ(window->Label1->text(), "");
  EXPECT_EQ(window->StatusPanel1->text(), status);
  EXPECT_EQ(window->Window.SelectedMarker, window->Window.JointLinks[2].Marker);
  EXPECT_TRUE(window->Window.JointLinks[2].Marker->ShowAxes);
}

// Panel5Click toggles the axes of the current highlight. Even after a third click leaves the
// root's axes hidden, selecting joint 1 shows joint 1's axes.
TEST_F(InspectorTest, HeaderClickTogglesTheHighlight) {
  SceneNode* pov = window->GLScene1.PointOfView;
  ASSERT_TRUE(pov->ShowAxes);
  window->Panel5Click();
  EXPECT_FALSE(pov->ShowAxes);
  window->Panel5Click();
  EXPECT_TRUE(pov->ShowAxes);
  window->Panel5Click();
  Select(1);
  EXPECT_TRUE(window->Window.JointLinks[1].Marker->ShowAxes) << "the next selection shows it";
}

TEST_F(InspectorTest, ChoosingAnotherFrameChangesNoFrame) {
  TempFolder folder("inspect");
  Open(folder.Write("m.smd", ModelText({{"a", -1}, {"b", 0, 0, 0, 5, 0.25f}}, 3)));
  Select(1);
  // Copied before the row change, so the comparison below is against the rest pose as it was
  // before the frame changed.
  const std::vector<TRestPoseEntry> rest = window->State.RestPose;
  window->ListBox1->setCurrentRow(2);
  EXPECT_EQ(window->Label1->text(), " Frame: \t  2  \"m.smd time 2\"\r\n Joint: \t  1  \"b\"");
  EXPECT_EQ(window->RzSpinEdit7->cleanText(), "2.0000");
  EXPECT_EQ(window->RzSpinEdit1->cleanText(), "0.250000");
  for (int f = 0; f < 3; ++f)
    EXPECT_EQ(window->Actor1.Skeleton.Frames[f].Rotation[1], rest[1].Rotation);
}
