#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "document/Actor.h"
#include "images/ImageMaterialLibrary.h"
#include "scene/Cadencer.h"
#include "scene/Scene.h"
#include "scene/SceneViewer.h"
#include "tests/GlAvailability.h"
#include "tests/document/SmdTestSupport.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
const QColor kSilver(192, 192, 192);

// Where a scene point lands in a grabbed image (rows top down), from the scene's own camera.
QPoint ScreenPoint(const Scene& scene, const TAffineVector& point) {
  const TMatrix clip = scene.Camera.ViewMatrix() * scene.Camera.ProjectionMatrix(kWidth, kHeight);
  float out[4];
  for (int c = 0; c < 4; ++c)
    out[c] =
        point.X * clip.m[0][c] + point.Y * clip.m[1][c] + point.Z * clip.m[2][c] + clip.m[3][c];
  const float x = (out[0] / out[3] + 1) / 2 * kWidth;
  const float y = (1 - out[1] / out[3]) / 2 * kHeight;
  return {int(std::floor(x)), int(std::floor(y))};
}

TAffineVector SkeletonToScene(const TAffineVector& p) {
  return TransformPoint(p, SkeletonToSceneMatrix());
}

bool Close(const QColor& actual, const QColor& expected, int tolerance = 3) {
  return std::abs(actual.red() - expected.red()) <= tolerance &&
         std::abs(actual.green() - expected.green()) <= tolerance &&
         std::abs(actual.blue() - expected.blue()) <= tolerance;
}

std::string Describe(const QColor& c) {
  return "(" + std::to_string(c.red()) + ", " + std::to_string(c.green()) + ", " +
         std::to_string(c.blue()) + ")";
}

// Pixels of a square around centre (clipped to the image) that satisfy test.
int CountAround(const QImage& image, QPoint centre, int radius,
                const std::function<bool(const QColor&)>& test) {
  int count = 0;
  for (int y = centre.y() - radius; y <= centre.y() + radius; ++y)
    for (int x = centre.x() - radius; x <= centre.x() + radius; ++x)
      if (image.valid(x, y) && test(image.pixelColor(x, y))) ++count;
  return count;
}

class SceneRenderTest : public testing::Test {
 protected:
  void SetUp() override { RIGMORA_SKIP_WITHOUT_OPENGL(); }

  // Makes and shows the viewer; samples 0 turns multisampling off for pixel-exact lines.
  void Show(int samples = -1) {
    viewer_ = std::make_unique<SceneViewer>(&scene_);
    if (samples >= 0) {
      QSurfaceFormat format = viewer_->format();
      format.setSamples(samples);
      viewer_->setFormat(format);
    }
    viewer_->resize(kWidth, kHeight);
    viewer_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer_.get()));
  }

  QImage Draw() {
    QImage image = viewer_->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.size(), QSize(kWidth, kHeight));
    return image;
  }

  // Reads the tiny model the way the window does: from its folder, by its bare name.
  void LoadTinyModel(bool withWalk = false) {
    actor_.MaterialLibrary = &materials_;
    ScopedWorkingFolder folder(std::filesystem::path(RIGMORA_FIXTURES) / "tiny");
    actor_.LoadFile("reference.smd");
    if (withWalk) actor_.AddFile("walk.smd");
    scene_.Actor = &actor_;
    scene_.Materials = &materials_;
    ++scene_.ActorGeneration;
  }

  // Looks straight down on the model's quad (skeleton z = 0, x and y from 0 to 1) with the
  // skeleton's y axis up on the screen, close enough that the 2x2 texture is magnified.
  void LookDownOnQuad() {
    scene_.XYZGrid1.Visible = false;
    scene_.Camera.Position = {0.5f, 6, -0.5f};
    scene_.Camera.Target = {0.5f, 0, -0.5f};
    scene_.Camera.Up = {0, 0, -1};
  }

  Scene scene_;
  TGLActor actor_;
  ImageMaterialLibrary materials_;
  std::unique_ptr<SceneViewer> viewer_;
};

TEST_F(SceneRenderTest, EmptySceneShowsBackgroundAndGrid) {
  Show();
  const QImage image = Draw();
  for (const QPoint corner : {QPoint(1, 1), QPoint(kWidth - 2, 1), QPoint(1, kHeight - 2)})
    EXPECT_TRUE(Close(image.pixelColor(corner), kSilver)) << Describe(image.pixelColor(corner));
  // Some crossing of grid lines in view (the start camera sees the grid's far part).
  QPoint crossing(-1, -1);
  for (float x = -20; x <= 20; x += 4)
    for (float z = -28; z <= 28; z += 4) {
      const QPoint at = ScreenPoint(scene_, {x, -18, z});
      if (at.x() > 4 && at.x() < kWidth - 5 && at.y() > 4 && at.y() < kHeight - 5) crossing = at;
    }
  ASSERT_NE(crossing, QPoint(-1, -1));
  EXPECT_GT(CountAround(image, crossing, 2,
                        [](const QColor& c) {
                          return c.green() - c.red() > 30 && std::abs(c.green() - c.blue()) < 10;
                        }),
            0);

  scene_.XYZGrid1.Visible = false;
  EXPECT_TRUE(Close(Draw().pixelColor(crossing), kSilver));
}

TEST_F(SceneRenderTest, ActorShowsItsTextureUprightAndHides) {
  LoadTinyModel();
  LookDownOnQuad();
  Show();
  QImage image = Draw();
  // Texel centres of the 2x2 skin: the image's bottom row (red, green) lies at v = 0.25.
  struct Texel {
    float u, v;
    QColor color;
  };
  const Texel texels[] = {{0.25f, 0.25f, QColor(255, 0, 0)},
                          {0.75f, 0.25f, QColor(0, 255, 0)},
                          {0.25f, 0.75f, QColor(0, 0, 255)},
                          {0.75f, 0.75f, QColor(255, 255, 255)}};
  for (const Texel& texel : texels) {
    const QPoint at = ScreenPoint(scene_, SkeletonToScene({texel.u, texel.v, 0}));
    EXPECT_TRUE(Close(image.pixelColor(at), texel.color, 12))
        << "u " << texel.u << " v " << texel.v << ": " << Describe(image.pixelColor(at));
  }
  // Skeleton y runs up the screen, so v = 0.75 sits above v = 0.25.
  EXPECT_LT(ScreenPoint(scene_, SkeletonToScene({0.25f, 0.75f, 0})).y(),
            ScreenPoint(scene_, SkeletonToScene({0.25f, 0.25f, 0})).y());

  scene_.ActorVisible = false;
  image = Draw();
  for (const Texel& texel : texels)
    EXPECT_TRUE(Close(image.pixelColor(ScreenPoint(scene_, SkeletonToScene({texel.u, texel.v, 0}))),
                      kSilver));
}

TEST_F(SceneRenderTest, NewPoseAndNewMaterialsReachTheScreen) {
  LoadTinyModel(/*withWalk=*/true);
  LookDownOnQuad();
  scene_.Camera.Position.Y = 12;
  Show();
  const QPoint quadCentre = ScreenPoint(scene_, SkeletonToScene({0.5f, 0.5f, 0}));
  EXPECT_FALSE(Close(Draw().pixelColor(quadCentre), kSilver));

  // The last walk frame moves the root, and the whole quad with it, 2 along skeleton x.
  actor_.SetCurrentFrame(actor_.FrameCount() - 1);
  QImage image = Draw();
  EXPECT_TRUE(Close(image.pixelColor(quadCentre), kSilver))
      << Describe(image.pixelColor(quadCentre));
  const auto& mesh = *actor_.MeshObjects[0];
  const auto& corners = mesh.FaceGroups[0].VertexIndices;
  TAffineVector centroid;
  for (int k = 0; k < 3; ++k) {
    const TAffineVector& p = mesh.Vertices[corners[k]];
    centroid = {centroid.X + p.X / 3, centroid.Y + p.Y / 3, centroid.Z + p.Z / 3};
  }
  const QPoint moved = ScreenPoint(scene_, SkeletonToScene(centroid));
  EXPECT_FALSE(Close(image.pixelColor(moved), kSilver)) << Describe(image.pixelColor(moved));

  // Replacing the skin under the same library takes effect once the generation moves on.
  const auto folder = FreshTempFolder("scene-render-skin");
  QImage magenta(2, 2, QImage::Format_RGB32);
  magenta.fill(QColor(255, 0, 255));
  ASSERT_TRUE(magenta.save(QString::fromStdString((folder / "magenta.png").string())));
  materials_.Clear();
  materials_.AddTextureMaterial("Skin.bmp", (folder / "magenta.png").string());
  materials_.AddTextureMaterial("null.bmp", "");
  ++scene_.ActorGeneration;
  image = Draw();
  EXPECT_TRUE(Close(image.pixelColor(moved), QColor(255, 0, 255), 12))
      << Describe(image.pixelColor(moved));
}

TEST_F(SceneRenderTest, MarkerSphereShowsItsColourAndLightingShadesIt) {
  scene_.XYZGrid1.Visible = false;
  SceneNode* sphere = scene_.PointOfView->AddChild(SceneNodeKind::Sphere);
  sphere->Radius = 3;
  sphere->Diffuse = {0.2f, 0.4f, 0.8f, 1};
  Show();
  const QPoint centre = ScreenPoint(scene_, {0, 0, 0});
  QImage image = Draw();
  EXPECT_TRUE(Close(image.pixelColor(centre), QColor(51, 102, 204)))
      << Describe(image.pixelColor(centre));

  // Lit by the light at the camera, the side facing the eye is brighter than near the rim.
  scene_.Lighting = true;
  image = Draw();
  const QPoint nearRim = ScreenPoint(scene_, {0, 2.7f, 0});
  EXPECT_GT(image.pixelColor(centre).blue(), image.pixelColor(nearRim).blue() + 20)
      << Describe(image.pixelColor(centre)) << " vs " << Describe(image.pixelColor(nearRim));

  // A colour's alpha lets nothing behind show through: markers draw opaque.
  scene_.Lighting = false;
  sphere->Diffuse.A = 0.5f;
  image = Draw();
  EXPECT_TRUE(Close(image.pixelColor(centre), QColor(51, 102, 204)))
      << Describe(image.pixelColor(centre));
  EXPECT_EQ(image.pixelColor(centre).alpha(), 255);

  sphere->Visible = false;
  EXPECT_TRUE(Close(Draw().pixelColor(centre), kSilver));
}

// Whatever tree a node hangs in, it is drawn and a click on it picks it.
TEST_F(SceneRenderTest, ANodeDrawnUnderAnyRootIsPicked) {
  scene_.XYZGrid1.Visible = false;
  Show();
  for (SceneNode* root : scene_.NodeRoots()) {
    SCOPED_TRACE(root->Name);
    const bool visible = root->Visible;
    root->Visible = true;
    SceneNode* sphere = root->AddChild(SceneNodeKind::Sphere);
    sphere->Radius = 3;
    sphere->Diffuse = {0.2f, 0.4f, 0.8f, 1};
    const TAffineVector at = sphere->AbsolutePosition();
    scene_.Camera.Target = at;
    scene_.Camera.Position = {at.X, at.Y, at.Z + 40};
    scene_.Camera.Up = {0, 1, 0};
    const QPoint centre = ScreenPoint(scene_, at);
    EXPECT_TRUE(Close(Draw().pixelColor(centre), QColor(51, 102, 204)));
    EXPECT_EQ(viewer_->PickAt(centre.x(), centre.y()), sphere);
    root->DeleteChild(root->ChildCount() - 1);
    root->Visible = visible;
  }
}

TEST_F(SceneRenderTest, ShownAxesAreStippledFullOnThePositiveHalf) {
  scene_.XYZGrid1.Visible = false;
  scene_.GroundAxis.ShowAxes = true;
  scene_.Camera.Position = {0, 10, 30};
  Show(/*samples=*/0);
  const QImage image = Draw();

  struct Half {
    const char* name;
    TAffineVector from, to;
    QColor color;
    bool alongX;  // the line's major axis on the screen
  };
  const Half halves[] = {{"+x", {2, 0, 0}, {12, 0, 0}, QColor(255, 0, 0), true},
                         {"-x", {-2, 0, 0}, {-12, 0, 0}, QColor(128, 0, 0), true},
                         {"+y", {0, 2, 0}, {0, 12, 0}, QColor(0, 255, 0), false}};
  for (const Half& half : halves) {
    const QPoint a = ScreenPoint(scene_, half.from), b = ScreenPoint(scene_, half.to);
    int lit = 0;
    for (int y = std::min(a.y(), b.y()) - 2; y <= std::max(a.y(), b.y()) + 2; ++y)
      for (int x = std::min(a.x(), b.x()) - 2; x <= std::max(a.x(), b.x()) + 2; ++x) {
        if (!image.valid(x, y) || Close(image.pixelColor(x, y), kSilver)) continue;
        EXPECT_TRUE(Close(image.pixelColor(x, y), half.color, 1))
            << half.name << " at " << x << "," << y << ": " << Describe(image.pixelColor(x, y));
        // 0xCCCC: two pixels off, two on, counted in window coordinates (rows from the bottom).
        const int along = half.alongX ? x : kHeight - 1 - y;
        EXPECT_GE(along % 4, 2) << half.name << " at " << x << "," << y;
        ++lit;
      }
    EXPECT_GT(lit, 6) << half.name;
  }
}

TEST_F(SceneRenderTest, SkeletonOverlayDrawsJointsOverEverything) {
  LoadTinyModel();
  scene_.XYZGrid1.Visible = false;
  scene_.Camera.Position = {0.5f, 2, 10};
  scene_.Camera.Target = {0.5f, 2, -0.5f};
  // A marker on the root joint (skeleton (0, 0, 1)) would hide a depth-tested joint.
  SceneNode* marker = scene_.PointOfView->AddChild(SceneNodeKind::Sphere);
  marker->SetMatrix(LocalMatrix({0, 0, 1}, {}));
  marker->Radius = 0.3f;
  marker->Diffuse = {0, 0, 0, 1};
  Show();
  const QPoint root = ScreenPoint(scene_, SkeletonToScene({0, 0, 1}));
  const QPoint boneMiddle = ScreenPoint(scene_, SkeletonToScene({0, 0, 2}));
  const auto white = [](const QColor& c) { return Close(c, QColor(255, 255, 255), 2); };
  const auto light = [](const QColor& c) {
    return c.red() > 215 && c.green() > 215 && c.blue() > 215;
  };
  QImage image = Draw();
  EXPECT_TRUE(Close(image.pixelColor(root), QColor(0, 0, 0))) << Describe(image.pixelColor(root));
  EXPECT_EQ(CountAround(image, boneMiddle, 1, light), 0);

  actor_.OverlaySkeleton = true;
  image = Draw();
  // A 5-pixel point covers the 3x3 pixels around the joint.
  EXPECT_EQ(CountAround(image, root, 1, white), 9) << Describe(image.pixelColor(root));
  EXPECT_GT(CountAround(image, boneMiddle, 1, light), 0);

  // The lines are a layer of their own: hiding the model leaves them.
  scene_.ActorVisible = false;
  image = Draw();
  EXPECT_EQ(CountAround(image, root, 1, white), 9) << Describe(image.pixelColor(root));
  EXPECT_GT(CountAround(image, boneMiddle, 1, light), 0);
}

TEST_F(SceneRenderTest, CountsFramesForTheFrameRate) {
  Show();
  viewer_->ResetPerformanceMonitor();
  EXPECT_EQ(viewer_->FramesPerSecond(), 0);
  const int drawn = viewer_->FramesDrawn();
  Draw();
  Draw();
  EXPECT_GT(viewer_->FramesPerSecond(), 0);
  // The plain count goes on across the frame rate's restarts.
  viewer_->ResetPerformanceMonitor();
  EXPECT_EQ(viewer_->FramesDrawn(), drawn + 2);
}

TEST(Cadencer, StepsWithElapsedSecondsUntilDisabled) {
  Cadencer cadencer;
  EXPECT_TRUE(cadencer.Enabled());
  QSignalSpy progress(&cadencer, &Cadencer::Progress);
  ASSERT_TRUE(progress.wait(5000));
  EXPECT_GE(progress.takeFirst().at(0).toDouble(), 0);

  cadencer.SetEnabled(false);
  EXPECT_FALSE(cadencer.Enabled());
  progress.clear();
  QTest::qWait(100);
  EXPECT_EQ(progress.count(), 0);
}

}  // namespace
