#include "widgets/FrameListBox.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>

TFrameListBox::TFrameListBox(QWidget* parent) : QListWidget(parent) {
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  // A copy leaves the dragged line where it was: the window alone moves frames.
  setDefaultDropAction(Qt::CopyAction);
  setDropIndicatorShown(true);
  // The window scrolls one line per hover at the edges.
  setAutoScroll(false);
}

int TFrameListBox::LineAt(const QPoint& point) const {
  const QModelIndex index = indexAt(point);
  return index.isValid() ? index.row() : -1;
}

void TFrameListBox::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() != this) return QListWidget::dragEnterEvent(event);
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void TFrameListBox::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() != this) return QListWidget::dragMoveEvent(event);
  event->setDropAction(Qt::CopyAction);
  event->accept();
  emit DragOver(event->position().toPoint().y());
}

void TFrameListBox::dropEvent(QDropEvent* event) {
  if (event->source() != this) return QListWidget::dropEvent(event);
  const int line = LineAt(event->position().toPoint());
  // Nothing is copied or removed: the window reorders the frames and refills the list.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  emit DroppedOnLine(line);
}

void TFrameListBox::mousePressEvent(QMouseEvent* event) {
  // A press below the last line would leave no line selected, and the editors would then change
  // no frame at all: with one line selected at a time, it keeps its line.
  if (selectionMode() == QAbstractItemView::SingleSelection &&
      LineAt(event->position().toPoint()) < 0) {
    event->accept();
    return;
  }
  QListWidget::mousePressEvent(event);
}

void TFrameListBox::mouseReleaseEvent(QMouseEvent* event) {
  const int line = event->button() == Qt::LeftButton ? LineAt(event->position().toPoint()) : -1;
  QListWidget::mouseReleaseEvent(event);
  if (line >= 0) emit LineClicked(line);
}
