#pragma once

#include <QFrame>
#include <QMouseEvent>

// A panel that reports a left click on itself (not on its child controls).
class ClickablePanel : public QFrame {
  Q_OBJECT
 public:
  using QFrame::QFrame;

 signals:
  void Clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
      emit Clicked();
    QFrame::mouseReleaseEvent(event);
  }
};
