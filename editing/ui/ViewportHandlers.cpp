// Viewport navigation, picking and the scene options. The handlers only change the scene: the
// viewer notices any change at its next refresh and draws it once.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QTreeWidget>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <iterator>

#include "app/Unit1.h"
#include "scene/CameraNavigation.h"
#include "scene/SceneViewer.h"
#include "widgets/SpinEdit.h"

namespace {

// A right press released within this many milliseconds is a click that picks.
constexpr std::uint32_t kClickTicks = 200;

std::uint32_t MonotonicTicks() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Exactly one button held and no Shift, Ctrl or Alt.
bool Alone(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, Qt::MouseButton button) {
  const Qt::KeyboardModifiers keys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
  return buttons == button && !(modifiers & keys);
}

// Watches wheel turns that reach the window because no control under the pointer took them. A
// focused spin edit steps itself, as it would for a wheel over it; otherwise the window zooms.
class WindowWheelFilter : public QObject {
 public:
  WindowWheelFilter(TForm1* window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::Wheel || forwarding_) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    auto* spin = qobject_cast<TRzSpinEdit*>(window_->focusWidget());
    if (spin) {
      forwarding_ = true;  // an ignored turn comes back up through the window
      QWheelEvent copy(spin->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                       wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                       wheel->modifiers(), wheel->phase(), wheel->inverted());
      QApplication::sendEvent(spin, &copy);
      forwarding_ = false;
    } else {
      window_->FormMouseWheel(wheel->angleDelta().y());
    }
    return true;
  }

 private:
  TForm1* window_;
  bool forwarding_ = false;
};

// What a key does in the viewport: a drag of that many degrees (scene units for the target,
// with Shift), or wheel steps (negative: towards the target).
struct ViewportKey {
  int key;
  float down, right;
  int wheelSteps;
};
constexpr float kKeyStep = 5;
constexpr ViewportKey kViewportKeys[] = {
    {Qt::Key_Left, 0, -kKeyStep, 0}, {Qt::Key_Right, 0, kKeyStep, 0},
    {Qt::Key_Up, -kKeyStep, 0, 0},   {Qt::Key_Down, kKeyStep, 0, 0},
    {Qt::Key_Plus, 0, 0, -1},        {Qt::Key_Equal, 0, 0, -1},
    {Qt::Key_PageUp, 0, 0, -1},      {Qt::Key_Minus, 0, 0, 1},
    {Qt::Key_PageDown, 0, 0, 1},
};

}  // namespace

void TForm1::ConnectViewport() {
  TickCount = MonotonicTicks;
  Connect(GLSceneViewer1, &SceneViewer::MousePressed,
          [this](auto... event) { GLSceneViewer1MouseDown(event...); });
  Connect(GLSceneViewer1, &SceneViewer::MouseMoved,
          [this](auto... event) { GLSceneViewer1MouseMove(event...); });
  Connect(GLSceneViewer1, &SceneViewer::MouseReleased,
          [this](auto... event) { GLSceneViewer1MouseUp(event...); });
  installEventFilter(new WindowWheelFilter(this));
  Connect(GLSceneViewer1, &SceneViewer::KeyPressed,
          [this](int key, Qt::KeyboardModifiers modifiers, bool& handled) {
            handled = GLSceneViewer1KeyDown(key, modifiers);
          });
  Connect(Resetview1, &QAction::triggered, [this] { Resetview1Click(); });
  Connect(Frameall1, &QAction::triggered, [this] { Frameall1Click(); });
  // Home frames the model from the viewport; the frame list and the editors keep Home for
  // their first line and first character.
  Frameall1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  GLSceneViewer1->addAction(Frameall1);
  Connect(BackGroundColor1, &QAction::triggered, [this] { BackGroundColor1Click(); });
  const std::pair<QCheckBox*, void (TForm1::*)()> checks[] = {
      {CheckBox5, &TForm1::CheckBox5Click},
      {CheckBox9, &TForm1::CheckBox9Click},
      {CheckBox12, &TForm1::CheckBox12Click},
      {CheckBox8, &TForm1::CheckBox8Click}};
  for (const auto& [box, handler] : checks)
    Connect(box, &QCheckBox::toggled, [this, handler] { (this->*handler)(); });
  Connect(RzSpinEdit10, &TRzSpinEdit::Change, [this] { RzSpinEdit10Change(); });
}

void TForm1::GLSceneViewer1MouseDown(Qt::MouseButton, Qt::MouseButtons buttons,
                                     Qt::KeyboardModifiers modifiers, int x, int y) {
  if (Alone(buttons, modifiers, Qt::RightButton)) Window.RightPressTick = TickCount();
  GLSceneViewer1->setFocus(Qt::MouseFocusReason);
  Window.LastMouseX = x;
  Window.LastMouseY = y;
}

void TForm1::GLSceneViewer1MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                     int x, int y) {
  if (Alone(buttons, modifiers, Qt::LeftButton)) {
    Orbit(GLScene1.Camera, float(Window.LastMouseY - y), float(Window.LastMouseX - x));
  } else if (Alone(buttons, modifiers, Qt::RightButton)) {
    MoveTarget(GLScene1.Camera, float(y - Window.LastMouseY), float(Window.LastMouseX - x));
    SyncTargetNode(GLScene1);
  } else {
    return;
  }
  Window.LastMouseX = x;
  Window.LastMouseY = y;
}

void TForm1::GLSceneViewer1MouseUp(Qt::MouseButton button, Qt::MouseButtons, Qt::KeyboardModifiers,
                                   int, int) {
  if (button != Qt::RightButton || TickCount() - Window.RightPressTick >= kClickTicks) return;
  const QPoint at = GLSceneViewer1->mapFromGlobal(QCursor::pos());
  if (at.x() <= 0 || at.x() >= GLSceneViewer1->width() || at.y() <= 0 ||
      at.y() >= GLSceneViewer1->height())
    return;
  const SceneNode* picked = GLSceneViewer1->PickAt(at.x(), at.y());
  if (!picked || picked->Kind() != SceneNodeKind::Sphere || !picked->Parent() ||
      picked->Parent()->Kind() != SceneNodeKind::DummyCube)
    return;
  const int k = picked->Parent()->Tag;
  if (k < 0 || k > static_cast<int>(Window.JointLinks.size()) - 1) return;
  TreeView1->setCurrentItem(TreeNode(k));
}

bool TForm1::GLSceneViewer1KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) return false;
  const auto step = std::find_if(std::begin(kViewportKeys), std::end(kViewportKeys),
                                 [key](const ViewportKey& k) { return k.key == key; });
  if (step == std::end(kViewportKeys)) return false;
  if (step->wheelSteps != 0) {
    FormMouseWheel(step->wheelSteps * QWheelEvent::DefaultDeltasPerStep);
  } else if (modifiers & Qt::ShiftModifier) {
    // As if the pointer had been dragged that far.
    MoveTarget(GLScene1.Camera, step->down, -step->right);
    SyncTargetNode(GLScene1);
  } else {
    Orbit(GLScene1.Camera, -step->down, -step->right);
  }
  return true;
}

void TForm1::FormMouseWheel(int wheelDelta) { Zoom(GLScene1.Camera, wheelDelta); }

void TForm1::Resetview1Click() { ResetVewe2(true, State.CurrentFrame); }

void TForm1::Frameall1Click() {
  if (!ModelLoaded()) return;
  // The bounds are those of the pose the next drawing shows, a previewed one included.
  if (Actor1.Changed()) Actor1.PrepareForDrawing();
  TAffineVector boxMin, boxMax;
  if (!ShownActorBounds(GLScene1, boxMin, boxMax)) return;
  const FramedView view = FrameAllPlacement(GLScene1.Camera, boxMin, boxMax,
                                            GLSceneViewer1->width(), GLSceneViewer1->height());
  GLScene1.Camera.Target = view.Target;
  GLScene1.Camera.Position = view.Camera;
  GLScene1.Camera.DepthOfView = view.Far;
  SyncTargetNode(GLScene1);
}

void TForm1::CheckBox5Click() { GLScene1.XYZGrid1.Visible = CheckBox5->isChecked(); }

void TForm1::RzSpinEdit10Change() {
  GLScene1.XYZGrid1.Position.Y = static_cast<float>(RzSpinEdit10->Value());
  TMatrix axes = GLScene1.GroundAxis.Matrix();
  const TAffineVector& at = GLScene1.XYZGrid1.Position;
  axes.m[3] = {at.X, at.Y, at.Z, 1};
  GLScene1.GroundAxis.SetMatrix(axes);
}

void TForm1::CheckBox9Click() { GLScene1.GroundAxis.ShowAxes = CheckBox9->isChecked(); }

void TForm1::CheckBox12Click() { GLScene1.EarthSkyDome.Visible = CheckBox12->isChecked(); }

void TForm1::CheckBox8Click() { GLScene1.Lighting = CheckBox8->isChecked(); }

void TForm1::BackGroundColor1Click() {
  if (!Dialogs().ChooseColor(ColorDialog1Color)) return;
  GLScene1.BackgroundColor = {static_cast<float>(ColorDialog1Color.redF()),
                              static_cast<float>(ColorDialog1Color.greenF()),
                              static_cast<float>(ColorDialog1Color.blueF()), 1};
}
