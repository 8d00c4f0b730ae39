/*
 * Drives scene steps with a precise QTimer set to about one screen refresh. Each timeout converts
 * the nanoseconds since the previous step into seconds and emits them. Enabling restarts the clock
 * and zeroes the last mark.
 */
#include "scene/Cadencer.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

// Milliseconds between steps: one display refresh, rounded up so steps never come faster.
int RefreshIntervalMs() {
  double hertz = 60;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    if (screen->refreshRate() > 1) hertz = screen->refreshRate();
  // At 144 Hz this is ceil(6.94) = 7 ms, and at 60 Hz it is 17 ms.
  return std::max(1, int(std::ceil(1000 / hertz)));
}

}  // namespace

Cadencer::Cadencer(QObject* parent) : QObject(parent) {
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &Cadencer::Step);
  SetEnabled(true);
}

void Cadencer::SetEnabled(bool enabled) {
  if (enabled == timer_.isActive()) return;
  if (!enabled) {
    timer_.stop();
    return;
  }
  clock_.start();
  lastNs_ = 0;
  timer_.start(RefreshIntervalMs());
}

void Cadencer::Step() {
  const qint64 now = clock_.nsecsElapsed();
  const double delta = double(now - lastNs_) / 1e9;
  lastNs_ = now;
  emit Progress(delta);
}
