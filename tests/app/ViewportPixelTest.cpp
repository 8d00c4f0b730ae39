// What the viewport draws: the background, the model and the model hidden by "Show Model".
#include <QCheckBox>
#include <QImage>
#include <QTest>

#include "WindowTestSupport.h"
#include "scene/SceneViewer.h"
#include "tests/GlAvailability.h"

namespace {

struct ViewportPixelTest : WindowFixture {
  QImage Grab() {
    window->GLSceneViewer1->update();
    QApplication::processEvents();
    return window->GLSceneViewer1->grabFramebuffer();
  }
  // A pixel a little off the centre, away from the highlighted root joint's axes.
  QColor NearCentre(const QImage& image) {
    return image.pixelColor(image.width() / 2 + 17, image.height() / 2 + 23);
  }
};

const QColor kSilver(192, 192, 192);

}  // namespace

TEST_F(ViewportPixelTest, ModelIsDrawnOnTheSilverBackgroundAndHiddenWithShowModel) {
  RIGMORA_SKIP_WITHOUT_OPENGL();
  window->resize(800, 600);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QImage image = Grab();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixelColor(2, 2), kSilver);
  EXPECT_EQ(NearCentre(image), kSilver);

  TempFolder folder("pixels");
  Open(folder.Write("board.smd", BoardModel()));
  ASSERT_TRUE(dialogs->errors.empty());
  image = Grab();
  EXPECT_EQ(image.pixelColor(2, 2), kSilver);
  EXPECT_NE(NearCentre(image), kSilver) << "the model covers the middle of the view";

  window->CheckBox2->setChecked(false);
  image = Grab();
  EXPECT_EQ(NearCentre(image), kSilver);
}
