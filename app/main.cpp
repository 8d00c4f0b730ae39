#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "app/Unit1.h"
#include "view/ui/ModelRead.h"

namespace {

const char* const kUsage =
    "usage: rigmora [FILE]\n"
    "Starts the Rigmora editor for Half-Life SMD files. FILE, when given, is an SMD model\n"
    "(a file with triangles) or a .qc compile script naming one, to open at start, as\n"
    "File > Open does.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n";

// The version the About box shows, so the two never disagree.
QString Version() {
  const QString prefix = QStringLiteral("Version : ");
  for (const QString& line : TForm1::AboutText().split(QLatin1Char('\n')))
    if (line.startsWith(prefix)) return line.mid(prefix.size());
  return {};
}

}  // namespace

int main(int argc, char* argv[]) {
  // Answered on the terminal before any window or display is needed.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("Rigmora %s\n", Version().toUtf8().constData());
      return 0;
    }
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("Rigmora");
  // One optional argument: a model to open at start, as File > Open would. Its reading starts
  // first, so it runs while the window and OpenGL start.
  const QStringList arguments = QApplication::arguments();
  std::unique_ptr<ModelRead> early;
  if (arguments.size() > 1)
    early = StartEarlyRead(arguments.at(1), TForm1::StoredTextureFolders());
  TForm1 Form1;
  Form1.show();
  if (arguments.size() > 1) Form1.OpenModelFile(arguments.at(1), std::move(early));
  return application.exec();
}
