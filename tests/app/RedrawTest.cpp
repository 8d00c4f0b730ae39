// When the viewport draws: a pose change, playback and any change of what it shows are drawn
// without any input, however they were made; an idle viewport draws nothing.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "WindowTestSupport.h"
#include "scene/CameraNavigation.h"
#include "scene/SceneViewer.h"
#include "tests/GlAvailability.h"
#include "widgets/SpinEdit.h"

namespace {

struct RedrawTest : WindowFixture {
  // What each cadencer step hands on: one refresh of a 60 Hz display.
  static constexpr double kRefreshSeconds = 1.0 / 60;
  // The steps that stand for a while in the idle checks: half a second of refreshes.
  static constexpr int kIdleSteps = 30;

  void SetUp() override {
    WindowFixture::SetUp();
    window->resize(640, 480);
    window->show();
  }
  // Opens a model and steps the window until it has drawn what opening changed.
  void OpenAndSettle(const std::string& text) {
    Open(folder.Write("model.smd", text));
    ASSERT_TRUE(dialogs->errors.empty());
    StopClocks();
    ASSERT_TRUE(Settle()) << "the viewport kept drawing after opening";
  }
  // The window steps its cadencer by itself; the tests stop it and step it themselves, so what
  // is drawn never depends on when a timer fires. The title's tick stops too: it restarts the
  // frame rate, and the markers follow the pose without it.
  void StopClocks() {
    ASSERT_TRUE(window->GLCadencer1.Enabled()) << "the window does not step its cadencer";
    window->GLCadencer1.SetEnabled(false);
    window->Timer1.stop();
  }
  // Delivers the events waiting now and those they post in turn; the viewport's update request
  // is one of them, and the viewport draws while it is delivered.
  static void RunPendingEvents() {
    for (int round = 0; round < 3; ++round) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
  }
  // True when the viewport draws at least one frame while the window runs its pending events,
  // then `steps` cadencer steps, each followed by the events it posts.
  bool DrawsOver(int steps) {
    const int before = window->GLSceneViewer1->FramesDrawn();
    RunPendingEvents();
    for (int step = 0; step < steps; ++step) {
      window->GLCadencer1Progress(kRefreshSeconds);
      RunPendingEvents();
    }
    return window->GLSceneViewer1->FramesDrawn() > before;
  }
  // Steps the window until a step draws nothing; false when it still draws after many steps.
  bool Settle() {
    for (int step = 0; step < 100; ++step)
      if (!DrawsOver(1)) return true;
    return false;
  }
  // The picture the viewport shows, read from its framebuffer without drawing it again.
  QImage ShownPicture() {
    SceneViewer* viewer = window->GLSceneViewer1;
    viewer->makeCurrent();
    const QSize size = viewer->size() * viewer->devicePixelRatio();
    QOpenGLFramebufferObject copy(size);
    QOpenGLExtraFunctions* gl = viewer->context()->extraFunctions();
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, viewer->defaultFramebufferObject());
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy.handle());
    gl->glBlitFramebuffer(0, 0, size.width(), size.height(), 0, 0, size.width(), size.height(),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    const QImage image = copy.toImage().convertToFormat(QImage::Format_RGB32);
    viewer->doneCurrent();
    return image;
  }
  // The picture of the scene as it is now: grabbing draws it afresh.
  QImage CurrentPicture() {
    return window->GLSceneViewer1->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  }

  TempFolder folder{"redraw"};
};

// How many pixels of two pictures of one size differ.
int PixelsApart(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int apart = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) apart += a.pixel(x, y) != b.pixel(x, y);
  return apart;
}

// What assistive technology does: no mouse, no key, only the control's accessible interface.
void AccessibleToggle(QWidget* box) {
  QAccessible::queryAccessibleInterface(box)->actionInterface()->doAction(
      QAccessibleActionInterface::toggleAction());
}
// Qt shows the press and clicks the button a moment later, from a timer of its own; this waits
// for the click (within a bound far above that moment), so the change is made when it returns.
void AccessiblePress(QAbstractButton* button) {
  QSignalSpy clicked(button, &QAbstractButton::clicked);
  QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
      QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(clicked.wait(10000)) << "the pressed button never clicked";
}
void AccessibleSetValue(QWidget* spin, double value) {
  QAccessible::queryAccessibleInterface(spin)->valueInterface()->setCurrentValue(value);
}

}  // namespace

TEST_F(RedrawTest, DrawsPoseChangesAndPlaybackWithoutInputAndNothingWhenIdle) {
  RIGMORA_SKIP_WITHOUT_OPENGL();
  if (!QTest::qWaitForWindowExposed(window.get())) GTEST_SKIP() << "run under xvfb-run";
  OpenAndSettle(ModelText({{"root", -1}, {"arm", 0, 0, 0, 5}}, 3));

  EXPECT_FALSE(DrawsOver(kIdleSteps)) << "nothing changed, yet the viewport was drawn";
  // The pointer passing over the window and a key that changes nothing in the scene.
  QTest::mouseMove(window->ListBox1->viewport(), {5, 5});
  QTest::mouseMove(window->ListBox1->viewport(), {25, 15});
  QTest::keyClick(window->ListBox1, Qt::Key_Shift);
  EXPECT_FALSE(DrawsOver(kIdleSteps)) << "input that changed nothing shown was drawn";

  window->Actor1.SetCurrentFrame(2);
  EXPECT_TRUE(DrawsOver(1)) << "a pose change made without input was not drawn";
  EXPECT_FALSE(DrawsOver(kIdleSteps)) << "the viewport kept drawing after the new pose";

  window->CheckBox2->setChecked(false);  // "Show Model" off: the skeleton lines still show it
  ASSERT_TRUE(Settle()) << "the viewport kept drawing after hiding the model";
  window->Actor1.SetCurrentFrame(1);
  EXPECT_TRUE(DrawsOver(1)) << "the skeleton lines' pose change was not drawn";
  window->CheckBox1->setChecked(false);  // and "Show skelet 2" off: a pose change shows nowhere
  ASSERT_TRUE(Settle()) << "the viewport kept drawing after hiding the skeleton lines";
  window->Actor1.SetCurrentFrame(2);
  EXPECT_FALSE(DrawsOver(kIdleSteps)) << "the hidden model's pose change kept the viewport drawing";

  window->Actor1.AnimationMode = aamLoop;
  EXPECT_TRUE(DrawsOver(1)) << "playback was not drawn";
  window->Actor1.AnimationMode = aamNone;
}

TEST_F(RedrawTest, EveryChangeOfWhatTheViewShowsIsDrawnWithoutInput) {
  RIGMORA_SKIP_WITHOUT_OPENGL();
  if (!QTest::qWaitForWindowExposed(window.get())) GTEST_SKIP() << "run under xvfb-run";
  OpenAndSettle(BoardModel({{"front", 20}}));
  TForm1& w = *window;
  // In an order where each change shows: lines and markers while the model is shown, the
  // background before the sky dome covers it.
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"Show skelet 2 off", [&] { AccessibleToggle(w.CheckBox1); }},
      {"Change skelet1 colors", [&] { AccessiblePress(w.Button4); }},
      {"Sphere Width 5", [&] { AccessibleSetValue(w.RzSpinEdit4, 5); }},
      {"Lighting on", [&] { AccessibleToggle(w.CheckBox8); }},
      {"Show Model off", [&] { AccessibleToggle(w.CheckBox2); }},
      {"Show skelet 1 off", [&] { AccessibleToggle(w.CheckBox3); }},
      {"ground height -5", [&] { AccessibleSetValue(w.RzSpinEdit10, -5); }},
      {"Axis on", [&] { AccessibleToggle(w.CheckBox9); }},
      {"Ground off", [&] { AccessibleToggle(w.CheckBox5); }},
      {"background colour",
       [&] {
         dialogs->NextColor(QColor(40, 90, 160));
         w.BackGroundColor1->trigger();
       }},
      {"Sky dome on", [&] { AccessibleToggle(w.CheckBox12); }},
      {"camera turned by a script", [&] { Orbit(w.GLScene1.Camera, 10, 30); }},
  };
  for (const auto& c : cases) {
    const QImage before = ShownPicture();
    c.change();
    EXPECT_TRUE(DrawsOver(1)) << c.name << ": nothing was drawn";
    const QImage shown = ShownPicture();
    EXPECT_GT(PixelsApart(before, shown), 0) << c.name << ": the picture on screen is stale";
    EXPECT_EQ(PixelsApart(shown, CurrentPicture()), 0)
        << c.name << ": the picture on screen is not that of the scene";
  }
  EXPECT_FALSE(DrawsOver(kIdleSteps)) << "the viewport kept drawing after the changes";
}
