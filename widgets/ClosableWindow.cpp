/*
 * Builds a top-level dialog laid out as one column: the content, stretched to take all spare
 * height, over a Close button box.
 */
#include "widgets/ClosableWindow.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>

QDialog* MakeClosableWindow(QWidget* parent, const char* objectName, const QSize& size,
                            QWidget* content) {
  auto* window = new QDialog(parent, Qt::Window);
  window->setObjectName(objectName);
  window->resize(size);
  auto* column = new QVBoxLayout(window);
  column->addWidget(content, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
  column->addWidget(buttons);
  // The Close button has the reject role, so its click arrives as rejected.
  QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
  return window;
}
