// The joint markers: placement, refresh after a pose change, options and colours.
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>

#include "WindowTestSupport.h"
#include "scene/MarkerGeometry.h"
#include "scene/SceneNode.h"
#include "tests/document/FloatCompare.h"
#include "widgets/SpinEdit.h"

namespace {

using MarkerViewTest = WindowFixture;

// Path of the tiny reference fixture that most tests here open.
QString Tiny() { return QString(RIGMORA_FIXTURES) + "/tiny/reference.smd"; }

// The origin is read from row 3, the translation row in this matrix layout.
TAffineVector Origin(const TMatrix& m) { return Row(m, 3); }

// Every marker's absolute matrix equals its bone's global matrix in frame as the scene shows it,
// and every cylinder lies centred between its joints along the bone.
void ExpectMarkersShow(TForm1& window, const TSkeletonFrame& frame) {
  // ComputeGlobalMatrices overwrites the skeleton's global matrices for the given frame, so the
  // FindBone lookups below read that frame and not whatever was computed last.
  TSkeleton& skeleton = window.Actor1.Skeleton;
  skeleton.ComputeGlobalMatrices(frame);
  const TMatrix toScene = SkeletonToSceneMatrix();
  for (const TJointLink& link : window.Window.JointLinks) {
    SCOPED_TRACE("bone " + std::to_string(link.BoneId));
    // The bone's global matrix followed by the skeleton-to-scene matrix gives the absolute matrix
    // the marker must have; each of the 16 entries is allowed a difference of 1e-5.
    const TMatrix expected = skeleton.FindBone(link.BoneId)->GlobalMatrix * toScene;
    const TMatrix actual = link.Marker->AbsoluteMatrix();
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5);
    // The root marker has no cylinder, so only the matrix check applies to it.
    if (link.Marker == window.GLScene1.PointOfView) continue;
    // Child 1 is the cylinder; the nesting test shows the order sphere, cylinder, then child
    // markers.
    const SceneNode* cylinder = link.Marker->Child(1);
    const TMatrix c = cylinder->AbsoluteMatrix();
    const TAffineVector joint = Origin(actual);
    const TAffineVector parent = Origin(link.Marker->Parent()->AbsoluteMatrix());
    const TAffineVector middle{(joint.X + parent.X) / 2, (joint.Y + parent.Y) / 2,
                               (joint.Z + parent.Z) / 2};
    EXPECT_NEAR(Length(Sub(Origin(c), middle)), 0, 1e-5);
    // The cylinder's axis is its row 1. |axis·bone| equals |axis|·|bone| only when the two are
    // parallel: for example, axis (0,0,2) and bone (0,0,5) give 10 on both sides, whatever the
    // axis's length.
    const TAffineVector bone = Sub(joint, parent);
    const TAffineVector axis = Row(c, 1);
    const float along = std::fabs(axis.X * bone.X + axis.Y * bone.Y + axis.Z * bone.Z);
    EXPECT_NEAR(along, Length(bone) * Length(axis), 1e-4) << "the cylinder lies along the bone";
  }
}

}  // namespace

// The marker tree follows the bone tree: GLDummyCube2 holds only the root marker, and each further
// marker holds its sphere, its cylinder and then its child markers.
TEST_F(MarkerViewTest, MarkersNestLikeTheBonesWithCylindersAlongThem) {
  Open(Tiny());
  ASSERT_TRUE(dialogs->errors.empty());
  SceneNode* pov = window->GLScene1.PointOfView;
  EXPECT_EQ(window->GLScene1.GLDummyCube2.ChildCount(), 1);
  ASSERT_EQ(pov->ChildCount(), 1) << "the root marker has no sphere and no cylinder";
  SceneNode* spine = pov->Child(0);
  ASSERT_EQ(spine->ChildCount(), 3);
  EXPECT_EQ(spine->Child(0)->Kind(), SceneNodeKind::Sphere);
  EXPECT_EQ(spine->Child(1)->Kind(), SceneNodeKind::Cylinder);
  EXPECT_EQ(spine->Child(2)->Kind(), SceneNodeKind::DummyCube);
  // The marker's name is "armleft" while the joint's name is "arm, left", and its Tag holds the
  // bone id 2.
  EXPECT_EQ(spine->Child(2)->Name, "armleft");
  EXPECT_EQ(spine->Child(2)->Tag, 2);
  // Frame 0: spine 2 above the root, arm 1 along the spine's own x.
  EXPECT_NEAR(spine->Child(1)->Height, 2, 1e-6);
  EXPECT_NEAR(spine->Child(2)->Child(1)->Height, 1, 1e-6);
  const SceneNode* sphere = spine->Child(0);
  EXPECT_EQ(sphere->Slices, 16);
  EXPECT_EQ(sphere->Stacks, 16);
  // The size option works through the sphere's scale, as the options test shows with Scale 3.5, so
  // the radius is checked as the product of radius and scale.
  EXPECT_FLOAT_EQ(sphere->Radius * sphere->Scale.X, 1.0f) << "Sphere Width 2 gives radius 1";
  EXPECT_FLOAT_EQ(spine->Child(1)->TopRadius, 0.2f);
  EXPECT_FLOAT_EQ(spine->Child(1)->BottomRadius, 0.2f);
  EXPECT_EQ(spine->Child(1)->Slices, 6);
  EXPECT_EQ(spine->Child(1)->Stacks, 4);
  ExpectMarkersShow(*window, window->Actor1.Skeleton.Frames[0]);
}

// Bone b sits at (0,0,5) right above a, and c sits right above b. The alignment check in
// ExpectMarkersShow must hold even when the bone is parallel to the scene's vertical.
TEST_F(MarkerViewTest, VerticalBoneStillGetsItsCylinderAlongIt) {
  TempFolder folder("vertical");
  // The child sits straight above its parent in the file's z, the scene's vertical.
  Open(folder.Write("m.smd", ModelText({{"a", -1}, {"b", 0, 0, 0, 5}, {"c", 1, 0, 0, 4}})));
  ASSERT_TRUE(dialogs->errors.empty());
  ExpectMarkersShow(*window, window->Actor1.Skeleton.Frames[0]);
}

TEST_F(MarkerViewTest, RefreshMovesTheMarkersAfterAPoseChange) {
  TempFolder folder("refresh");
  Open(folder.Write("m.smd", ModelText({{"a", -1}, {"b", 0, 0, 0, 5}, {"c", 1, 3, 0, 0}}, 2)));
  TSkeletonFrame& frame1 = window->Actor1.Skeleton.Frames[1];
  frame1.Rotation[1] = {0.3f, 0.2f, 1.1f};
  frame1.Position[2] = {6, 0, 0};  // a bone offset unlike frame 0's
  // Selecting row 1 only changes the current frame, so the markers still hold frame 0's local
  // matrices until the timer tick.
  window->ListBox1->setCurrentRow(1);
  const TMatrix before = window->Window.JointLinks[1].Marker->Matrix();
  EXPECT_EQ(before, window->Actor1.Skeleton.Frames[0].LocalMatrices()[1]) << "not before the tick";
  // The tick rebuilds the marker matrices from frame 1 and clears PoseChanged.
  window->Timer1Timer();
  EXPECT_FALSE(window->State.PoseChanged);
  ExpectMarkersShow(*window, frame1);
  EXPECT_NEAR(window->Window.JointLinks[2].Marker->Child(1)->Height, 3, 1e-6)
      << "the cylinder keeps its frame-0 length";
  EXPECT_EQ(window->Actor1.CurrentFrame(), 1);
}

// Spin edit 13 sets the sphere slices and stacks, 4 the sphere scale and 5 the cylinder radius.
// The 8 set before opening applies when the markers are made, and the later values restyle the
// markers that already exist.
TEST_F(MarkerViewTest, OptionsRestyleTheExistingMarkers) {
  window->RzSpinEdit13->SetValue(8);
  Open(Tiny());
  const auto sphereOf = [this](int k) { return window->Window.JointLinks[k].Marker->Child(0); };
  EXPECT_EQ(sphereOf(1)->Slices, 8);
  window->RzSpinEdit13->SetValue(32);
  window->RzSpinEdit4->SetValue(3.5);
  window->RzSpinEdit5->SetValue(1.4);
  for (int k : {1, 2}) {
    EXPECT_EQ(sphereOf(k)->Slices, 32);
    EXPECT_EQ(sphereOf(k)->Stacks, 32);
    EXPECT_EQ(sphereOf(k)->Scale, (TAffineVector{3.5f, 3.5f, 3.5f}));
    const SceneNode* cylinder = window->Window.JointLinks[k].Marker->Child(1);
    EXPECT_FLOAT_EQ(cylinder->TopRadius, 1.4f);
    EXPECT_FLOAT_EQ(cylinder->BottomRadius, 1.4f);
  }
}

TEST_F(MarkerViewTest, FreshRunGivesTheSameFirstColours) {
  Open(Tiny());
  // The first draws from seed 0 (seed := seed * 134775813 + 1 mod 2^32, 0.5 + 0.5 * seed / 2^32),
  // taken sphere (r, g, b, a) then cylinder, joint by joint.
  struct Expected {
    int joint, child;
    TColorRGBA color;
  };
  // Four draws per colour (r, g, b, a), sphere before cylinder, joint 1 before joint 2: joint 1's
  // sphere takes draws 0-3 and joint 2's cylinder takes draws 12-15.
  const Expected expected[] = {
      {1, 0, {0.5f, 0.515689969f, 0.93052423f, 0.601290464f}},
      {1, 1, {0.636460662f, 0.835827231f, 0.659345627f, 0.580897748f}},
      {2, 0, {0.686119199f, 0.712836862f, 0.541006088f, 0.737397015f}},
      {2, 1, {0.535284638f, 0.920427203f, 0.529862106f, 0.646648288f}},
  };
  const auto expectColour = [this](int joint, int child, const TColorRGBA& e) {
    SCOPED_TRACE("joint " + std::to_string(joint) + " child " + std::to_string(child));
    const TColorRGBA c = window->Window.JointLinks[joint].Marker->Child(child)->Diffuse;
    EXPECT_TRUE(doc_test::Near(c.R, e.R));
    EXPECT_TRUE(doc_test::Near(c.G, e.G));
    EXPECT_TRUE(doc_test::Near(c.B, e.B));
    EXPECT_TRUE(doc_test::Near(c.A, e.A));
  };
  for (const Expected& e : expected) expectColour(e.joint, e.child, e.color);

  // The button goes on with the same sequence: draws 16 to 19 colour joint 1's sphere.
  window->Button4->click();
  expectColour(1, 0, {0.958642364f, 0.683953226f, 0.887332439f, 0.663962781f});
}

// CheckBox3 shows or hides the skeleton markers, CheckBox4 starts playback, which hides them,
// CheckBox2 shows or hides the actor and CheckBox1 switches the skeleton overlay.
TEST_F(MarkerViewTest, VisibilitySwitches) {
  window->CheckBox3->setChecked(false);
  Open(Tiny());
  SceneNode* pov = window->GLScene1.PointOfView;
  EXPECT_TRUE(pov->Visible) << "shown until the first refresh";
  // The CheckBox3 state set before opening takes effect only at the refresh that this forced tick
  // runs.
  window->State.PoseChanged = true;
  window->Timer1Timer();
  EXPECT_FALSE(pov->Visible);
  window->CheckBox3->setChecked(true);
  EXPECT_TRUE(pov->Visible);

  window->CheckBox4->setChecked(true);  // playing hides the markers, whatever the switch says
  EXPECT_FALSE(pov->Visible);
  window->CheckBox3->setChecked(false);
  window->CheckBox3->setChecked(true);
  EXPECT_FALSE(pov->Visible) << "the switch waits for playback to stop";
  window->CheckBox3->setChecked(false);
  window->CheckBox4->setChecked(false);
  EXPECT_FALSE(pov->Visible) << "stopped: as the switch says";

  window->CheckBox2->setChecked(false);
  EXPECT_FALSE(window->GLScene1.ActorVisible);
  window->CheckBox1->setChecked(false);
  EXPECT_FALSE(window->Actor1.OverlaySkeleton);
  window->CheckBox1->setChecked(true);
  EXPECT_TRUE(window->Actor1.OverlaySkeleton);
}

// Without a model, the switches leave the scene as it is, the colour button draws nothing, and the
// slices option is kept until a model is opened.
TEST_F(MarkerViewTest, SwitchesDoNothingWithoutAModel) {
  window->CheckBox2->setChecked(false);
  window->CheckBox3->setChecked(false);
  EXPECT_TRUE(window->GLScene1.ActorVisible);
  EXPECT_TRUE(window->GLScene1.PointOfView->Visible);
  // Because this click draws nothing, the seed is still 0 when the model opens, so joint 1's
  // sphere gets the first colour.
  window->Button4->click();
  window->RzSpinEdit13->SetValue(20);
  EXPECT_EQ(window->GLScene1.PointOfView->ChildCount(), 0) << "no markers were made";
  // The click drew no colours and the option waited for the model.
  Open(Tiny());
  ASSERT_TRUE(dialogs->errors.empty());
  const SceneNode* sphere = window->Window.JointLinks[1].Marker->Child(0);
  EXPECT_TRUE(doc_test::Near(sphere->Diffuse.R, 0.5f)) << "the first draw from seed 0";
  EXPECT_TRUE(doc_test::Near(sphere->Diffuse.G, 0.515689969f));
  EXPECT_EQ(sphere->Slices, 20);
}
