#include "scene/SceneViewer.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <cmath>

#include "scene/Scene.h"
#include "scene/SceneRenderer.h"

SceneViewer::SceneViewer(Scene* scene, QWidget* parent) : QOpenGLWidget(parent), scene_(scene) {
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setDepthBufferSize(24);
  format.setSamples(4);
  setFormat(format);
  monitor_.start();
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

void SceneViewer::paintGL() {
  if (!renderer_ || !scene_) return;
  const qreal ratio = devicePixelRatioF();
  renderer_->Render(*scene_, int(std::lround(width() * ratio)), int(std::lround(height() * ratio)),
                    width(), height());
  ++framesSinceReset_;
}

void SceneViewer::releaseGL() {
  if (!renderer_) return;
  makeCurrent();
  renderer_.reset();
  doneCurrent();
}
