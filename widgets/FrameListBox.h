#pragma once

#include <QListWidget>

// The frame list: a list box whose lines can be dragged onto other lines. It never moves lines
// itself; it reports where a drag hovers and on which line a drop lands, and the window moves
// the frames and refills it. Its current line is always scrolled into view, whatever moved it.
// Only the left button selects lines: a right press leaves the selection and the current line
// to the context menu's handler.
class TFrameListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TFrameListBox(QWidget* parent = nullptr);

  // The line under a point of the list's viewport, or -1 when the point is on no line.
  int LineAt(const QPoint& point) const;

 signals:
  // A drag hovers at vertical position y of the list's client area; the drop is always accepted.
  void DragOver(int y);
  // A line was dropped on line (-1: on no line).
  void DroppedOnLine(int line);
  // A line was clicked with the left button, whether or not it was already current.
  void LineClicked(int line);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void showEvent(QShowEvent* event) override;
};
