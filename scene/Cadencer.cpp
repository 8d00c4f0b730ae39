#include "scene/Cadencer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kSettleNs = 300'000'000;

// Milliseconds between steps: one display refresh, rounded up so steps never come faster.
int RefreshIntervalMs() {
  double hertz = 60;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    if (screen->refreshRate() > 1) hertz = screen->refreshRate();
  return std::max(1, int(std::ceil(1000 / hertz)));
}

}  // namespace

Cadencer::Cadencer(QObject* parent) : QObject(parent) {
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &Cadencer::Step);
  if (QCoreApplication* application = QCoreApplication::instance())
    application->installEventFilter(this);
  SetEnabled(true);
}

bool Cadencer::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Drop:
      inputSeen_ = true;
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void Cadencer::SetEnabled(bool enabled) {
  if (enabled == timer_.isActive()) return;
  if (!enabled) {
    timer_.stop();
    return;
  }
  clock_.start();
  lastNs_ = 0;
  settleUntilNs_ = kSettleNs;
  timer_.start(RefreshIntervalMs());
}

void Cadencer::Step() {
  const qint64 now = clock_.nsecsElapsed();
  const double delta = double(now - lastNs_) / 1e9;
  lastNs_ = now;
  // Counted from the first step after the input, so a long command still gets its redraws.
  if (inputSeen_) settleUntilNs_ = now + kSettleNs;
  inputSeen_ = false;
  emit Progress(delta);
}
