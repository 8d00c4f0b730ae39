#include "scene/SceneViewer.h"

#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QKeyEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <cmath>
#include <cstring>

#include "document/Actor.h"
#include "scene/Scene.h"
#include "scene/SceneRenderer.h"
#include "support/OpenTrace.h"

namespace {

// True when OpenGL runs on the processor (Mesa's llvmpipe, softpipe or swrast), asked once per
// program of a throw-away context. There every frame costs a core's time in proportion to its
// samples, so the viewport draws one sample per pixel.
bool SoftwareRenderer() {
  static const bool software = [] {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) return false;
    const auto* renderer =
        reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const bool onProcessor = renderer && (std::strstr(renderer, "llvmpipe") ||
                                          std::strstr(renderer, "softpipe") ||
                                          std::strstr(renderer, "swrast"));
    context.doneCurrent();
    return onProcessor;
  }();
  return software;
}

}  // namespace

SceneViewer::SceneViewer(Scene* scene, QWidget* parent) : QOpenGLWidget(parent), scene_(scene) {
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setDepthBufferSize(24);
  format.setSamples(SoftwareRenderer() ? 0 : 4);
  setFormat(format);
  monitor_.start();
  if (open_trace::Enabled())
    connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
      if (!traceNextSwap_) return;
      traceNextSwap_ = false;
      open_trace::Mark("first frame");
    });
}

SceneViewer::~SceneViewer() {
  // The context dies with the base class; its signal must not reach this half-destroyed object.
  if (QOpenGLContext* current = context()) disconnect(current, nullptr, this, nullptr);
  releaseGL();
}

double SceneViewer::FramesPerSecond() const {
  const double seconds = double(monitor_.nsecsElapsed()) / 1e9;
  if (framesSinceReset_ == 0 || seconds <= 0) return 0;
  return framesSinceReset_ / seconds;
}

void SceneViewer::ResetPerformanceMonitor() {
  framesSinceReset_ = 0;
  monitor_.restart();
}

void SceneViewer::initializeGL() {
  // A new context (e.g. after reparenting) needs its own objects; the old ones went with it.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &SceneViewer::releaseGL,
          Qt::UniqueConnection);
  renderer_ = std::make_unique<SceneRenderer>();
  if (!renderer_->Initialize()) renderer_.reset();
}

void SceneViewer::RedrawIfChanged() {
  if (!scene_) return;
  const bool newPose = scene_->Actor && (scene_->ActorVisible || scene_->Actor->OverlaySkeleton) &&
                       scene_->Actor->Changed();
  if (newPose || scene_->Fingerprint() != drawnFingerprint_) update();
}

void SceneViewer::paintGL() {
  if (!scene_) return;
  // Taken even when nothing can be drawn, so a viewer without OpenGL is not asked again and again.
  drawnFingerprint_ = scene_->Fingerprint();
  if (!renderer_) return;
  const qreal ratio = devicePixelRatioF();
  renderer_->Render(*scene_, int(std::lround(width() * ratio)), int(std::lround(height() * ratio)),
                    width(), height());
  ++framesSinceReset_;
  ++framesDrawn_;
  if (open_trace::Enabled() && scene_->Actor && !scene_->Actor->MeshObjects.empty() &&
      scene_->ActorGeneration != tracedGeneration_) {
    tracedGeneration_ = scene_->ActorGeneration;
    traceNextSwap_ = true;
    open_trace::Mark("first paintGL");
  }
}

const SceneNode* SceneViewer::PickAt(int x, int y) {
  if (!renderer_ || !scene_) return nullptr;
  makeCurrent();
  const SceneNode* picked = renderer_->Pick(*scene_, x, y, width(), height(), devicePixelRatioF());
  doneCurrent();
  return picked;
}

void SceneViewer::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit MousePressed(event->button(), event->buttons(), event->modifiers(), at.x(), at.y());
}

void SceneViewer::keyPressEvent(QKeyEvent* event) {
  bool handled = false;
  emit KeyPressed(event->key(), event->modifiers(), handled);
  if (!handled) QOpenGLWidget::keyPressEvent(event);
}

void SceneViewer::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit MouseMoved(event->buttons(), event->modifiers(), at.x(), at.y());
}

void SceneViewer::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit MouseReleased(event->button(), event->buttons(), event->modifiers(), at.x(), at.y());
}

void SceneViewer::releaseGL() {
  if (!renderer_) return;
  makeCurrent();
  renderer_.reset();
  doneCurrent();
}
