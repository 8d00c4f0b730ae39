// Help > Index and Help > About, and attaching them and the decompiler entry to their menus.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "app/Unit1.h"
#include "widgets/ProgramFolder.h"

void TForm1::Content1Click() {
  // Beside the program in a build; an installed program finds it in its prefix's doc folder.
  QString page = ProgramFolderLong() + QStringLiteral("index.html");
  const QString installed = ProgramFolderLong() + QStringLiteral("../share/doc/rigmora/index.html");
  if (!QFileInfo::exists(page) && QFileInfo::exists(installed))
    page = QDir::cleanPath(installed);
  // What the desktop does with the page is the browser's business; without a desktop to hand it
  // to, the user is told where the page is.
  if (!Dialogs().OpenUrl(QUrl::fromLocalFile(page)))
    Dialogs().ShowMessage(QStringLiteral("No program to show the help page was found.\n"
                                         "The page is ") +
                          QDir::toNativeSeparators(page));
}

QString TForm1::AboutText() {
  return QStringLiteral(
      "Program : Rigmora\n"
      "Version : 0.10\n"
      "Description : Simple smd-models editor.\n"
      "\n"
      "Left Mouse Button - Rotation\n"
      "Right Mouse Button - Chose join or Move\n"
      "Mouse Wheel - Zoom\n");
}

void TForm1::About1Click() {
  const QString title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  Dialogs().ShowPlainMessage(title, AboutText());
}

void TForm1::ConnectHelp() {
  Connect(Content1, &QAction::triggered, [this] { Content1Click(); });
  Connect(About1, &QAction::triggered, [this] { About1Click(); });
  Connect(Decompilemodels1, &QAction::triggered, [this] { Decompilemodels1Click(); });
}
