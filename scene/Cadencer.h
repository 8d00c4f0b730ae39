#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// GLCadencer1: steps the scene at the display's refresh rate (never faster, never busy) and
// reports the seconds elapsed since the previous step.
class Cadencer : public QObject {
  Q_OBJECT
 public:
  // Starts enabled, stepping once per refresh of the primary screen (60 Hz without one).
  explicit Cadencer(QObject* parent = nullptr);
  // Starts or stops the steps; after a restart the first delta counts from the restart.
  void SetEnabled(bool enabled);
  // True while steps are coming.
  bool Enabled() const { return timer_.isActive(); }

 signals:
  // One step: seconds since the previous step (or since enabling), always >= 0.
  void Progress(double deltaSeconds);

 private:
  void Step();

  QTimer timer_;
  QElapsedTimer clock_;
  qint64 lastNs_ = 0;
};
