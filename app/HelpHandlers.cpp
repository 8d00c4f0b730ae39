// Help > Index in the help window, Help > About, and attaching them and the decompiler entry
// to their menus.
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

#include "app/Unit1.h"
#include "support/Version.h"
#include "widgets/ClosableWindow.h"
#include "widgets/ProgramFolder.h"

namespace {

// The help page: beside the program in a build; an installed program finds it in its prefix's
// doc folder.
QString HelpPage() {
  const QString page = ProgramFolderLong() + QStringLiteral("index.html");
  const QString installed = ProgramFolderLong() + QStringLiteral("../share/doc/rigmora/index.html");
  if (!QFileInfo::exists(page) && QFileInfo::exists(installed)) return QDir::cleanPath(installed);
  return page;
}

// The help window, with its page browser in browser.
QDialog* MakeHelpWindow(QWidget* parent, QTextBrowser*& browser) {
  browser = new QTextBrowser;
  browser->setObjectName("HelpBrowser1");
  browser->setAccessibleName("Help page");
  // Links are followed by the window, so a page's own links never leave it and others go
  // through the desktop seam.
  browser->setOpenLinks(false);
  QDialog* window = MakeClosableWindow(parent, "HelpWindow1", {760, 640}, browser);
  window->setWindowTitle("Rigmora Help");
  return window;
}

}  // namespace

void TForm1::Content1Click() {
  const QString page = HelpPage();
  if (!QFileInfo(page).isFile()) {
    Dialogs().ShowMessage(QStringLiteral("The help page is missing: ") +
                          QDir::toNativeSeparators(page));
    return;
  }
  if (HelpWindow1 == nullptr) {
    HelpWindow1 = MakeHelpWindow(this, HelpBrowser1);
    Connect(HelpBrowser1, &QTextBrowser::anchorClicked,
            [this](const QUrl& url) { HelpBrowser1AnchorClicked(url); });
  }
  HelpBrowser1->setSource(QUrl::fromLocalFile(page));
  HelpWindow1->show();
  HelpWindow1->raise();
  HelpWindow1->activateWindow();
}

void TForm1::HelpBrowser1AnchorClicked(const QUrl& url) {
  const QUrl target = HelpBrowser1->source().resolved(url);
  if (target.isLocalFile()) {
    HelpBrowser1->setSource(target);
  } else {
    Dialogs().OpenUrl(target);
  }
}

QString TForm1::AboutText() {
  return QStringLiteral(
             "Program : Rigmora\n"
             "Version : ") +
         QString::fromLatin1(kRigmoraVersion) +
         QStringLiteral(
             "\n"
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
