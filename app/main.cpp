#include <QApplication>
#include <QStringList>

#include "app/Unit1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Rigmora");
  TForm1 Form1;
  Form1.show();
  // One optional argument: a model to open at start, as File > Open would.
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) Form1.OpenModelFile(arguments.at(1));
  return application.exec();
}
