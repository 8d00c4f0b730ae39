#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// GLCadencer1: steps the scene at the display's refresh rate (never faster, never busy) and
// reports the seconds elapsed since the previous step. It also watches the application's user
// input, so that its owner can redraw only while something may have changed.
class Cadencer : public QObject {
  Q_OBJECT
 public:
  // Starts enabled, stepping once per refresh of the primary screen (60 Hz without one), and
  // watches the input of the running application, if there is one.
  explicit Cadencer(QObject* parent = nullptr);
  // Starts or stops the steps; after a restart the first delta counts from the restart.
  void SetEnabled(bool enabled);
  // True while steps are coming.
  bool Enabled() const { return timer_.isActive(); }
  // True during a step that follows user input (a mouse button, mouse move, wheel turn, key or
  // drop anywhere in the application) and the steps of the next 300 ms, long enough for the
  // command the input started (also one run behind a modal dialog) to have changed the scene;
  // also true for 300 ms after enabling.
  bool InputSettling() const { return lastNs_ < settleUntilNs_; }

 signals:
  // One step: seconds since the previous step (or since enabling), always >= 0.
  void Progress(double deltaSeconds);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Step();

  QTimer timer_;
  QElapsedTimer clock_;
  qint64 lastNs_ = 0;
  qint64 settleUntilNs_ = 0;
  bool inputSeen_ = false;
};
