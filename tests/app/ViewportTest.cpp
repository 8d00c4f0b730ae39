// Navigating the viewport with the mouse, the wheel and "Reset view", picking a joint by its
// marker ball (not by the bone drawn from it), and the scene options.
#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "WindowTestSupport.h"
#include "scene/SceneViewer.h"
#include "tests/GlAvailability.h"
#include "tests/document/FloatCompare.h"
#include "widgets/SpinEdit.h"

namespace {

using doc_test::Near;

// Background colour of a fresh viewport; the colour-dialog test also expects the dialog to open on
// it.
const QColor kSilver(192, 192, 192);

// Each test gets a fresh window from WindowFixture, so its camera starts at (50, 20, 5) looking at
// the origin until a model is opened or the view is reset.
struct ViewportTest : WindowFixture {
  SceneViewer* Viewer() { return window->GLSceneViewer1; }
  // A reference to the live camera, so reads after an event see the updated position and target.
  const SceneCamera& Camera() { return window->GLScene1.Camera; }

  void Show() {
    window->resize(800, 600);
    window->show();
    // The pixel and picking tests need a mapped, exposed window; without one grabFramebuffer has
    // nothing rendered to return.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  QImage Grab() {
    Viewer()->update();
    QApplication::processEvents();
    // update only schedules a repaint; processEvents runs it so the grabbed framebuffer shows the
    // state set just before.
    return Viewer()->grabFramebuffer();
  }
  // Sends a move with the given buttons and modifiers, which QTest cannot combine.
  void MoveWith(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint at) {
    // Qt::NoButton is the button that changed, since a move changes none; the buttons argument is
    // the set held down during the move.
    QMouseEvent move(QEvent::MouseMove, at, Viewer()->mapToGlobal(at), Qt::NoButton, buttons,
                     modifiers);
    QApplication::sendEvent(Viewer(), &move);
  }
  void Wheel(int delta) {
    const QPointF at(10, 10);
    // A delta of 120 is one wheel notch. The event goes to the main window rather than the viewer,
    // so the window decides whether to zoom or leave the wheel to the focused widget.
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.get(), &wheel);
  }
  // Centre of the pixels drawn in a marker shape's flat colour (a ball or a bone), in client
  // coordinates; (-1, -1) when fewer than 20 pixels show it.
  QPoint ShapeOnScreen(const QImage& image, const SceneNode& shape) {
    // The shape is drawn in its flat diffuse colour, so its pixels can be found by colour alone.
    const QColor want = QColor::fromRgbF(shape.Diffuse.R, shape.Diffuse.G, shape.Diffuse.B);
    long sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // A tolerance of one step per channel absorbs rounding between the float colour and the
        // 8-bit framebuffer.
        if (std::abs(c.red() - want.red()) <= 1 && std::abs(c.green() - want.green()) <= 1 &&
            std::abs(c.blue() - want.blue()) <= 1) {
          sumX += x;
          sumY += y;
          ++count;
        }
      }
    // Fewer than 20 matching pixels counts as not drawn, so stray pixels of a similar shade do not
    // count as a hit.
    if (count < 20) return {-1, -1};
    const double ratio = image.devicePixelRatio();
    // The framebuffer is in device pixels; dividing by the ratio gives widget coordinates, e.g. a
    // centroid of (400, 300) at ratio 2 becomes (200, 150).
    return QPoint(int(sumX / count / ratio), int(sumY / count / ratio));
  }
  // Child 0 of a joint's marker is its ball; the bone test uses child 1 for the bone cylinder.
  const SceneNode& Ball(int link) { return *window->Window.JointLinks[link].Marker->Child(0); }
};

TEST_F(ViewportTest, LeftDragOrbitsAndRightDragMovesTheTarget) {
  // Before any model: camera at (50, 20, 5) looking at the origin.
  QTest::mousePress(Viewer(), Qt::LeftButton, {}, {100, 100});
  QTest::mouseMove(Viewer(), {110, 95});  // pitch 5, turn -10
  QTest::mouseRelease(Viewer(), Qt::LeftButton, {}, {110, 95});
  EXPECT_TRUE(Near(Camera().Position, {49.866071f, 15.544372f, 14.026669f}));
  EXPECT_TRUE(Near(Camera().Target, {0, 0, 0}));
  // The window remembers the release point as the last mouse position, so the next move measures
  // from there.
  EXPECT_EQ(window->Window.LastMouseX, 110);
  EXPECT_EQ(window->Window.LastMouseY, 95);

  window->GLScene1.Camera.Position = {50, 20, 5};
  QTest::mousePress(Viewer(), Qt::RightButton, {}, {100, 100});
  QTest::mouseMove(Viewer(), {97, 104});  // 4 units up and 3 to the right in the view
  QTest::mouseRelease(Viewer(), Qt::RightButton, {}, {97, 104});
  EXPECT_TRUE(Near(Camera().Target, {-1.1733484f, 3.7164453f, -3.1322975f}));
  // The dummy cube tracks the camera target, so it moves with a right drag.
  EXPECT_TRUE(Near(window->GLScene1.DummyCube1.AbsolutePosition(), Camera().Target));
  EXPECT_TRUE(Near(Camera().Position, {50, 20, 5})) << "the camera stays";
}

TEST_F(ViewportTest, KeysOnTheViewportDoWhatAFivePixelDragDoes) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButton button;  // the drag the key stands for
    QPoint to;               // from (100, 100)
  };
  const Case cases[] = {{Qt::Key_Right, {}, Qt::LeftButton, {105, 100}},
                        {Qt::Key_Up, {}, Qt::LeftButton, {100, 95}},
                        {Qt::Key_Left, Qt::ShiftModifier, Qt::RightButton, {95, 100}},
                        {Qt::Key_Down, Qt::ShiftModifier, Qt::RightButton, {100, 105}}};
  for (const Case& c : cases) {
    // Both the drag and the key start from the same reset camera, so their results can be compared
    // directly.
    window->ResetVewe2(false, 0);
    QTest::mousePress(Viewer(), c.button, {}, {100, 100});
    QTest::mouseMove(Viewer(), c.to);
    QTest::mouseRelease(Viewer(), c.button, {}, c.to);
    const SceneCamera dragged = Camera();
    window->ResetVewe2(false, 0);
    QTest::keyClick(Viewer(), c.key, c.modifiers);
    EXPECT_TRUE(Near(Camera().Position, dragged.Position)) << c.key;
    EXPECT_TRUE(Near(Camera().Target, dragged.Target)) << c.key;
  }
  window->ResetVewe2(false, 0);
  QTest::keyClick(Viewer(), Qt::Key_Plus);
  // After the reset the camera is at (100, 40, 10); + divides that distance by 1.1 and -
  // multiplies it back.
  EXPECT_TRUE(Near(Camera().Position, {100 / 1.1f, 40 / 1.1f, 10 / 1.1f})) << "+ comes closer";
  QTest::keyClick(Viewer(), Qt::Key_Minus);
  EXPECT_TRUE(Near(Camera().Position, {100, 40, 10}));
}

TEST_F(ViewportTest, ModifiedDragsDoNothingAndTheDragResumesFromTheLastStep) {
  QTest::mousePress(Viewer(), Qt::LeftButton, {}, {100, 100});
  QTest::mouseMove(Viewer(), {110, 100});  // turn -10
  // Moves with Shift held, or with both buttons held, must leave the camera and the remembered
  // mouse position alone.
  MoveWith(Qt::LeftButton, Qt::ShiftModifier, {150, 130});
  MoveWith(Qt::LeftButton | Qt::RightButton, {}, {170, 130});
  // One 10-degree turn about the vertical axis: (50, 5) in x and z becomes (48.37, 13.61), y stays
  // 20 and the horizontal distance stays about 50.25.
  EXPECT_TRUE(Near(Camera().Position, {48.372147f, 20, 13.606448f})) << "only the plain step";
  QTest::mouseMove(Viewer(), {160, 100});  // Shift released: turn -50 from x = 110
  QTest::mouseRelease(Viewer(), Qt::LeftButton, {}, {160, 100});
  // The remembered x is still 110, so this step turns 50 more degrees; 60 degrees in all from the
  // start turns (50, 5) into (20.67, 45.80).
  EXPECT_TRUE(Near(Camera().Position, {20.669873f, 20, 45.801270f}));

  const TAffineVector before = Camera().Position;
  // A drag that starts with Shift held, or a right drag with Ctrl held, must move neither the
  // camera nor the target.
  QTest::mousePress(Viewer(), Qt::LeftButton, Qt::ShiftModifier, {100, 100});
  MoveWith(Qt::LeftButton, Qt::ShiftModifier, {180, 20});
  QTest::mouseRelease(Viewer(), Qt::LeftButton, Qt::ShiftModifier, {180, 20});
  QTest::mousePress(Viewer(), Qt::RightButton, Qt::ControlModifier, {100, 100});
  MoveWith(Qt::RightButton, Qt::ControlModifier, {180, 20});
  QTest::mouseRelease(Viewer(), Qt::RightButton, Qt::ControlModifier, {180, 20});
  EXPECT_TRUE(Near(Camera().Position, before));
  EXPECT_TRUE(Near(Camera().Target, {0, 0, 0}));
}

TEST_F(ViewportTest, WheelOnTheWindowZoomsUnlessASpinEditHasTheFocus) {
  // Distance from (50, 20, 5) to the origin times 1.1 per notch.
  Wheel(120);
  // One notch multiplies each coordinate by 1.1: (50, 20, 5) becomes (55, 22, 5.5).
  EXPECT_TRUE(Near(Camera().Position, {55, 22, 5.5f}));
  Wheel(120);
  Wheel(120);
  // Three notches out and three back must return exactly to the start, so zooming in divides by
  // the same 1.1.
  for (int i = 0; i < 3; ++i) Wheel(-120);
  EXPECT_TRUE(Near(Camera().Position, {50, 20, 5})) << "three notches out and back";

  RIGMORA_SKIP_WITHOUT_OPENGL();
  Show();
  TempFolder folder("viewport-wheel");
  Open(folder.Write("board.smd", BoardModel({{"front", 20}, {"back", -20}})));
  ASSERT_TRUE(dialogs->errors.empty());
  const TAffineVector before = Camera().Position;
  // The spin edit lives on this tab; it must be visible to take the focus.
  window->PageControl2->setCurrentWidget(window->TabSheet5);
  window->RzSpinEdit10->setFocus();
  Wheel(120);
  // One notch steps the spin edit to -17.9 while the camera keeps its place.
  EXPECT_DOUBLE_EQ(window->RzSpinEdit10->Value(), -17.9) << "the spin edit steps itself";
  EXPECT_TRUE(Near(Camera().Position, before));
}

TEST_F(ViewportTest, CtrlRResetsTheViewAtTheCurrentFrame) {
  RIGMORA_SKIP_WITHOUT_OPENGL();
  Show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  TempFolder folder("viewport-reset");
  // Bone 0 sits at (1 + frame, 2, 30) in frame 0 and 1.
  Open(folder.Write("walk.smd", ModelText({{"root", -1, 1, 2, 30}, {"leg", 0, 0, 0, 5}}, 2)));
  ASSERT_TRUE(dialogs->errors.empty());
  // Row 1 of the frame list selects frame 1, where bone 0 sits at (2, 2, 30).
  window->ListBox1->setCurrentRow(1);
  QTest::mousePress(Viewer(), Qt::RightButton, {}, {100, 100});
  QTest::mouseMove(Viewer(), {130, 80});
  QTest::mouseRelease(Viewer(), Qt::RightButton, {}, {130, 80});
  // The right drag moves the target away first, so the shortcut visibly has to bring it back.
  ASSERT_FALSE(Near(Camera().Target, {2, 30, 2}));

  QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
  // Bone 0 at (2, 2, 30) taken as (y, z, x) gives the target (2, 30, 2).
  EXPECT_TRUE(Near(Camera().Target, {2, 30, 2}));
  // The camera goes to the target plus (100, 40, 10).
  EXPECT_TRUE(Near(Camera().Position, {102, 70, 12}));
  EXPECT_TRUE(Near(window->GLScene1.DummyCube1.AbsolutePosition(), {2, 30, 2}));
}

// The target goes on bone 0's position taken as (y, z, x) and the camera (100, 40, 10) beyond it:
// with the root's x and y different, each lands in its own place.
TEST_F(ViewportTest, ResetViewPlacesTheRootsXAndYEachInItsOwnPlace) {
  TempFolder folder("viewport-reset-xy");
  // Bone 0 sits at (3 + frame, -7, 2).
  Open(folder.Write("walk.smd", ModelText({{"root", -1, 3, -7, 2}, {"leg", 0, 0, 0, 5}}, 2)));
  ASSERT_TRUE(dialogs->errors.empty());
  const auto expectPlacedAt = [this](const TAffineVector& target, const char* what) {
    EXPECT_TRUE(Near(Camera().Target, target)) << what;
    // The camera always sits at the target plus (100, 40, 10), whatever it was before.
    EXPECT_TRUE(Near(Camera().Position, Add(target, {100, 40, 10}))) << what;
    EXPECT_TRUE(Near(window->GLScene1.DummyCube1.AbsolutePosition(), target)) << what;
  };
  // Frame 0: bone 0 at (3, -7, 2) becomes (-7, 2, 3).
  expectPlacedAt({-7, 2, 3}, "opening the model, at frame 0");

  // A camera moved off on purpose, so the reset has to place both the target and the position.
  window->GLScene1.Camera.Target = {1, 1, 1};
  window->GLScene1.Camera.Position = {50, 20, 5};
  window->ListBox1->setCurrentRow(1);
  window->Resetview1->trigger();
  // Frame 1 changes only the root's x, from 3 to 4, which lands in the target's z.
  expectPlacedAt({-7, 2, 4}, "\"Reset view\" at frame 1");
}

TEST_F(ViewportTest, AQuickRightClickOnAVisibleBallPicksItsJoint) {
  RIGMORA_SKIP_WITHOUT_OPENGL();
  window->RzSpinEdit4->setValue(6);  // balls of radius 3
  Show();
  TempFolder folder("viewport-pick");
  Open(folder.Write("board.smd", BoardModel({{"front", 20}, {"back", -20}})));
  ASSERT_TRUE(dialogs->errors.empty());
  // Screen positions come from the rendered image, so the clicks hit wherever the balls are
  // actually drawn.
  const QPoint front = ShapeOnScreen(Grab(), Ball(1));
  ASSERT_NE(front, QPoint(-1, -1)) << "the front ball is drawn";
  // Unchecking "Show Model" hides the board, so the back ball can be located before checking that
  // the board covers it.
  window->CheckBox2->setChecked(false);
  const QPoint back = ShapeOnScreen(Grab(), Ball(2));
  ASSERT_NE(back, QPoint(-1, -1)) << "without the model the back ball shows";
  window->CheckBox2->setChecked(true);
  ASSERT_EQ(ShapeOnScreen(Grab(), Ball(2)), QPoint(-1, -1)) << "the board hides the back ball";

  std::uint32_t now = 0;
  // The clock is replaced by a lambda that reads now by reference, so setting now between press
  // and release fixes how long the click lasts.
  window->TickCount = [&now] { return now; };
  struct Case {
    const char* name;
    QPoint at;
    Qt::KeyboardModifiers pressKeys;
    std::uint32_t pressTick, releaseTick;
    int joint;  // the tree node and bone chosen afterwards
  };
  // A click shorter than 200 ms picks: 150 and 199 pick, 200 does not. Joint 0 in a case means the
  // current joint stayed as set at the start of the loop.
  const Case cases[] = {
      {"released after 150 ms", front, {}, 1000, 1150, 1},
      {"released after 199 ms", front, {}, 5000, 5199, 1},
      {"held 200 ms", front, {}, 2000, 2200, 0},
      {"tick count wrapped", front, {}, 0xFFFFFFF0u, 0x50, 1},
      {"Ctrl held: the earlier press's tick counts", front, Qt::ControlModifier, 2300, 2310, 0},
      {"model in front of the ball", back, {}, 3000, 3050, 0},
      {"empty background", {3, 3}, {}, 4000, 4050, 0},
  };
  for (const Case& c : cases) {
    // Each case starts from joint 0, so an expected 0 means the click changed nothing.
    window->TreeView1->setCurrentItem(window->TreeNode(0));
    ASSERT_EQ(window->State.CurrentJoint, 0);
    QTest::mouseMove(Viewer(), c.at);  // puts the pointer there
    now = c.pressTick;
    QTest::mousePress(Viewer(), Qt::RightButton, c.pressKeys, c.at);
    now = c.releaseTick;
    QTest::mouseRelease(Viewer(), Qt::RightButton, c.pressKeys, c.at);
    EXPECT_EQ(window->TreeView1->currentItem(), window->TreeNode(c.joint)) << c.name;
    EXPECT_EQ(window->State.CurrentJoint, c.joint) << c.name;
  }
}

// The bone drawn from a joint's marker to its parent's is no marker ball: a quick right click on
// it leaves the current joint as it was, where a click on the joint's ball picks the joint.
TEST_F(ViewportTest, AQuickRightClickOnABoneCylinderPicksNothing) {
  RIGMORA_SKIP_WITHOUT_OPENGL();
  // Bigger balls and thick bones give enough pixels of each to find them by colour.
  window->RzSpinEdit4->setValue(10);  // balls of radius 5
  window->RzSpinEdit5->setValue(2);   // bones of radius 2
  Show();
  TempFolder folder("viewport-bone");
  // The arm's bone runs 30 units across the view from the root.
  Open(folder.Write("arm.smd", ModelText({{"root", -1}, {"arm", 0, 0, 30, 0}})));
  ASSERT_TRUE(dialogs->errors.empty());
  // Hiding the model keeps it from covering the bone or the ball.
  window->CheckBox2->setChecked(false);  // nothing of the model in front
  const SceneNode& bone = *window->Window.JointLinks[1].Marker->Child(1);
  const QImage image = Grab();
  const QPoint onBone = ShapeOnScreen(image, bone), onBall = ShapeOnScreen(image, Ball(1));
  ASSERT_NE(onBone, QPoint(-1, -1)) << "the arm's bone is drawn";
  ASSERT_NE(onBall, QPoint(-1, -1)) << "the arm's ball is drawn";
  // PickAt must return the cylinder itself, so the case below really clicks the bone and not the
  // background or the ball.
  ASSERT_EQ(Viewer()->PickAt(onBone.x(), onBone.y()), &bone) << "the click is on the bone";

  std::uint32_t now = 1000;
  window->TickCount = [&now] { return now; };
  struct Case {
    const char* name;
    QPoint at;
    int joint;  // the tree node and bone chosen afterwards
  };
  const Case cases[] = {{"the arm's bone", onBone, 0}, {"the arm's ball", onBall, 1}};
  for (const Case& c : cases) {
    window->TreeView1->setCurrentItem(window->TreeNode(0));
    ASSERT_EQ(window->State.CurrentJoint, 0);
    QTest::mouseMove(Viewer(), c.at);
    QTest::mousePress(Viewer(), Qt::RightButton, {}, c.at);
    // 50 ms between press and release makes each click quick enough to pick.
    now += 50;
    QTest::mouseRelease(Viewer(), Qt::RightButton, {}, c.at);
    EXPECT_EQ(window->TreeView1->currentItem(), window->TreeNode(c.joint)) << c.name;
    EXPECT_EQ(window->State.CurrentJoint, c.joint) << c.name;
  }
}

TEST_F(ViewportTest, SceneOptionsSwitchTheScenery) {
  Scene& scene = window->GLScene1;
  struct Case {
    const char* name;
    QCheckBox* box;
    std::function<bool()> shown;
  };
  const Case cases[] = {
      {"Ground", window->CheckBox5, [&] { return scene.XYZGrid1.Visible; }},
      {"Axis", window->CheckBox9, [&] { return scene.GroundAxis.ShowAxes; }},
      {"Sky dome", window->CheckBox12, [&] { return scene.EarthSkyDome.Visible; }},
      {"Lighting", window->CheckBox8, [&] { return scene.Lighting; }},
  };
  for (const Case& c : cases) {
    const bool start = c.box->isChecked();
    EXPECT_EQ(c.shown(), start) << c.name;
    // Each box is clicked twice, so the next case starts with the scene as it was.
    c.box->click();
    EXPECT_EQ(c.shown(), !start) << c.name;
    c.box->click();
    EXPECT_EQ(c.shown(), start) << c.name;
  }

  EXPECT_TRUE(Near(scene.GroundAxis.AbsolutePosition(), {0, 0, 0}));
  // The grid's height follows spin edit 10, and the ground axis is moved onto the grid.
  EXPECT_TRUE(Near(scene.XYZGrid1.Position, {0, -18, 0}));
  window->RzSpinEdit10->setValue(-17.9);
  EXPECT_TRUE(Near(scene.XYZGrid1.Position, {0, -17.9f, 0}));
  EXPECT_TRUE(Near(scene.GroundAxis.AbsolutePosition(), {0, -17.9f, 0})) << "axes on the grid";
}

TEST_F(ViewportTest, BackgroundColorComesFromTheColourDialog) {
  RIGMORA_SKIP_WITHOUT_OPENGL();
  Show();
  dialogs->NextColor(QColor(10, 200, 30));
  window->BackGroundColor1->trigger();
  ASSERT_EQ(dialogs->shownColors.size(), 1u);
  // The dialog opens on the current background, silver at first.
  EXPECT_EQ(dialogs->shownColors[0], kSilver);
  EXPECT_EQ(window->ColorDialog1Color, QColor(10, 200, 30));
  EXPECT_EQ(Grab().pixelColor(2, 2), QColor(10, 200, 30));

  // An invalid colour stands for a cancelled dialog; the background and the stored colour must
  // stay as they were.
  dialogs->NextColor(QColor());  // cancelled
  window->BackGroundColor1->trigger();
  ASSERT_EQ(dialogs->shownColors.size(), 2u);
  // The second opening starts from the colour chosen the first time.
  EXPECT_EQ(dialogs->shownColors[1], QColor(10, 200, 30));
  EXPECT_EQ(window->ColorDialog1Color, QColor(10, 200, 30));
  EXPECT_EQ(Grab().pixelColor(2, 2), QColor(10, 200, 30));
}

// Home in the viewport frames the model as shown: a small model far from the origin and a big
// one alike end up in the middle of the view, filling most of it, and inside the far plane.
TEST_F(ViewportTest, FrameAllFillsTheViewWithTheModelAsShown) {
  RIGMORA_SKIP_WITHOUT_OPENGL();
  Show();
  // Home is the viewport's own shortcut: it needs the keyboard focus, so an active window.
  window->activateWindow();
  // Without an active window the keystroke would not reach the viewer, so the test is skipped
  // rather than failed.
  if (!QTest::qWaitForWindowActive(window.get())) GTEST_SKIP() << "the window must be active";
  const struct {
    const char* what;
    float size;
    float rootX, rootY;
  } cases[] = {{"a 5-unit model at the origin", 5, 0, 0},
               {"a 5-unit model far from the origin", 5, 400, -300},
               {"a 500-unit model", 500, 0, 0}};
  TempFolder folder("frame-all");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case writes over the same file and opens it again, replacing the previous model.
    Open(folder.Write("model.smd", ModelText({{"root", -1, c.rootX, c.rootY, 0},
                                              {"arm", 0, c.size, 0, 0},
                                              {"hand", 1, 0, c.size, 0}})));
    ASSERT_TRUE(window->ModelLoaded());
    // Resetting first means Home always starts from the same placement relative to the model.
    window->Resetview1->trigger();
    Viewer()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    const SceneCamera& camera = Camera();
    const TMatrix toClip =
        camera.ViewMatrix() * camera.ProjectionMatrix(Viewer()->width(), Viewer()->height());
    float widest = 0;
    for (const TSkeletonBone* bone : window->Actor1.Skeleton.BonesById()) {
      if (!bone) continue;
      const TAffineVector scene =
          TransformPoint(Row(bone->GlobalMatrix, 3), window->GLScene1.ActorMatrix);
      float clip[4];
      for (int j = 0; j < 4; ++j)
        clip[j] = scene.X * toClip.m[0][j] + scene.Y * toClip.m[1][j] + scene.Z * toClip.m[2][j] +
                  toClip.m[3][j];
      // A positive w means the bone is in front of the camera, so the division below keeps the
      // point's side.
      ASSERT_GT(clip[3], 0);
      const float x = clip[0] / clip[3], y = clip[1] / clip[3], z = clip[2] / clip[3];
      EXPECT_LT(std::abs(x), 1) << bone->Name;
      EXPECT_LT(std::abs(y), 1) << bone->Name;
      // Normalized depth inside (-1, 1) means the bone lies between the near and far planes.
      EXPECT_LT(std::abs(z), 1) << bone->Name << " lies beyond the clipping planes";
      widest = std::max({widest, std::abs(x), std::abs(y)});
    }
    // At least one bone beyond 0.4 of the half-width or half-height shows the model is not drawn
    // as a speck.
    EXPECT_GT(widest, 0.4f) << "the model fills most of the view";
  }
}

}  // namespace
