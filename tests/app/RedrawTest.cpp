// When the viewport draws: a pose change and playback are drawn without any input, an idle
// viewport draws nothing.
#include <QCheckBox>
#include <QTest>

#include "WindowTestSupport.h"
#include "scene/SceneViewer.h"
#include "tests/GlAvailability.h"

namespace {

struct RedrawTest : WindowFixture {
  // True when the viewport draws at least one frame while events run for milliseconds.
  bool DrawsWithin(int milliseconds) {
    window->GLSceneViewer1->ResetPerformanceMonitor();
    QTest::qWait(milliseconds);
    return window->GLSceneViewer1->FramesPerSecond() > 0;
  }
};

}  // namespace

TEST_F(RedrawTest, DrawsPoseChangesAndPlaybackWithoutInputAndNothingWhenIdle) {
  RIGMORA_SKIP_WITHOUT_OPENGL();
  window->resize(640, 480);
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) GTEST_SKIP() << "run under xvfb-run";
  TempFolder folder("redraw");
  Open(folder.Write("steps.smd", ModelText({{"root", -1}, {"arm", 0, 0, 0, 5}}, 3)));
  ASSERT_TRUE(dialogs->errors.empty());
  // The title's tick restarts the frame count; the markers follow the pose without it.
  window->Timer1.stop();
  QTest::qWait(500);  // the frames after opening

  EXPECT_FALSE(DrawsWithin(400)) << "nothing changed, yet the viewport was drawn";

  window->Actor1.SetCurrentFrame(2);
  EXPECT_TRUE(DrawsWithin(250)) << "a pose change made without input was not drawn";
  EXPECT_FALSE(DrawsWithin(400)) << "the viewport kept drawing after the new pose";

  window->CheckBox2->setChecked(false);  // "Show Model" off: a pose change shows nowhere
  QTest::qWait(100);
  window->Actor1.SetCurrentFrame(1);
  EXPECT_FALSE(DrawsWithin(400)) << "the hidden model's pose change kept the viewport drawing";

  window->Actor1.AnimationMode = aamLoop;
  EXPECT_TRUE(DrawsWithin(250)) << "playback was not drawn";
  window->Actor1.AnimationMode = aamNone;
}
