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

namespace {

// A press, release or double click of a button other than the left one, which the list leaves
// alone: Qt would make the line under it current and, in multiple selection, select it alone.
bool OtherButton(const QMouseEvent* event) { return event->button() != Qt::LeftButton; }

}  // namespace

void TFrameListBox::mousePressEvent(QMouseEvent* event) {
  if (OtherButton(event)) {
    event->accept();
    return;
  }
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
  if (OtherButton(event)) {
    event->accept();
    return;
  }
  const int line = LineAt(event->position().toPoint());
  QListWidget::mouseReleaseEvent(event);
  if (line >= 0) emit LineClicked(line);
}

void TFrameListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (OtherButton(event)) {
    event->accept();
    return;
  }
  QListWidget::mouseDoubleClickEvent(event);
}

void TFrameListBox::mouseMoveEvent(QMouseEvent* event) {
  // Moving with only another button held would drag or select from the last left press.
  if (event->buttons() != Qt::NoButton && !(event->buttons() & Qt::LeftButton)) {
    event->accept();
    return;
  }
  QListWidget::mouseMoveEvent(event);
}

void TFrameListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QListWidget::currentChanged(current, previous);
  // Qt scrolls to the new current line only with auto-scroll on, which is off here so that a
  // drag scrolls only at the window's pace.
  if (current.isValid()) scrollTo(current);
}

void TFrameListBox::showEvent(QShowEvent* event) {
  QListWidget::showEvent(event);
  // A list refilled while hidden scrolled with a size it no longer has.
  if (currentIndex().isValid()) scrollTo(currentIndex());
}
