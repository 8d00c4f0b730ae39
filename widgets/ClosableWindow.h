#pragma once

#include <QSize>

class QDialog;
class QWidget;

// A window of the editor's own (help, reports): content fills it above a Close button. The
// window is named objectName, sized size, and owned by parent; content becomes its child.
QDialog* MakeClosableWindow(QWidget* parent, const char* objectName, const QSize& size,
                            QWidget* content);
