#pragma once

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <memory>

class Scene;
class SceneRenderer;

// The OpenGL 3.3 core viewport (GLSceneViewer1): draws a Scene it is handed, counts the frames
// it draws for the frame-rate read-out, and lets tests grab what it drew.
class SceneViewer : public QOpenGLWidget {
  Q_OBJECT
 public:
  // Asks for an OpenGL 3.3 core context with a depth buffer and 4x multisampling; the scene
  // must outlive the viewer.
  explicit SceneViewer(Scene* scene, QWidget* parent = nullptr);
  // Frees the renderer's OpenGL objects in its own context.
  ~SceneViewer() override;

  // Frames drawn per second since the last ResetPerformanceMonitor (0 before any frame).
  double FramesPerSecond() const;
  // Restarts the frame count and the clock of FramesPerSecond.
  void ResetPerformanceMonitor();

 protected:
  void initializeGL() override;
  void paintGL() override;

 private:
  // Frees the renderer in its context; called before the context goes away.
  void releaseGL();

  Scene* scene_;
  std::unique_ptr<SceneRenderer> renderer_;
  QElapsedTimer monitor_;
  int framesSinceReset_ = 0;
};
