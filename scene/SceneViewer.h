#pragma once

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <cstdint>
#include <memory>

class Scene;
class SceneNode;
class SceneRenderer;

// The OpenGL 3.3 core viewport (GLSceneViewer1): draws a Scene it is handed, counts the frames
// it draws for the frame-rate read-out, and lets tests grab what it drew.
class SceneViewer : public QOpenGLWidget {
  Q_OBJECT
 public:
  // Asks for an OpenGL 3.3 core context with a depth buffer and 4x multisampling (none when
  // OpenGL runs on the processor); the scene must outlive the viewer.
  explicit SceneViewer(Scene* scene, QWidget* parent = nullptr);
  // Frees the renderer's OpenGL objects in its own context.
  ~SceneViewer() override;

  // Frames drawn per second since the last ResetPerformanceMonitor (0 before any frame).
  double FramesPerSecond() const;
  // Restarts the frame count and the clock of FramesPerSecond.
  void ResetPerformanceMonitor();
  // Frames drawn since the viewer was made, never restarted: a count that rose across a change
  // tells that the change was drawn, without watching the clock.
  int FramesDrawn() const { return framesDrawn_; }
  // Asks for one redraw when the picture on screen is no longer that of the scene: anything the
  // scene shows was changed since the last drawing (an option, a node, a colour, the camera),
  // however it was changed, or the shown actor has a new pose. Does nothing while the picture is
  // current, so calling it at every display refresh keeps an unchanged view idle.
  void RedrawIfChanged();
  // The sphere or cylinder drawn nearest in the 2 x 2-pixel square centred on client point
  // (x, y); nullptr when there is none, the model is nearest, or OpenGL is not ready.
  const SceneNode* PickAt(int x, int y);

 signals:
  // The viewer reports its mouse events and does nothing with them itself: the button concerned
  // (press and release), the buttons held after the event, the keyboard modifiers and the
  // client position.
  void MousePressed(Qt::MouseButton button, Qt::MouseButtons buttons,
                    Qt::KeyboardModifiers modifiers, int x, int y);
  void MouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
  void MouseReleased(Qt::MouseButton button, Qt::MouseButtons buttons,
                     Qt::KeyboardModifiers modifiers, int x, int y);
  // A key pressed while the viewer has the focus; accepted when a handler set handled.
  void KeyPressed(int key, Qt::KeyboardModifiers modifiers, bool& handled);

 protected:
  void initializeGL() override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Frees the renderer in its context; called before the context goes away.
  void releaseGL();

  Scene* scene_;
  std::unique_ptr<SceneRenderer> renderer_;
  // The scene's fingerprint when it was last drawn; 0 before the first drawing.
  std::uint64_t drawnFingerprint_ = 0;
  QElapsedTimer monitor_;
  int framesSinceReset_ = 0;
  int framesDrawn_ = 0;
  // The actor generation whose first frame the opening trace has reported (or is waiting for).
  int tracedGeneration_ = 0;
  bool traceNextSwap_ = false;
};
