#include "widgets/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <limits>
#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif

#include "widgets/AskInteger.h"
#include "widgets/FolderListDialog.h"

void ApplyStartFolderRule(TFileDialog& dialog, const QString& firstFolder) {
  if (dialog.InitialDir.isEmpty() && dialog.FileName.isEmpty()) dialog.InitialDir = firstFolder;
}

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::vector<std::string> LocalPaths(const QStringList& paths) {
  std::vector<std::string> local;
  for (const QString& path : paths) local.push_back(LocalPath(path));
  return local;
}

QString StartFolder(const TFileDialog& dialog) {
  if (!dialog.FileName.isEmpty()) {
    const QFileInfo file(dialog.FileName);
    // A bare name has no folder of its own; it is taken to lie in InitialDir.
    if (file.fileName() != dialog.FileName) return file.path();
  }
  return dialog.InitialDir;
}

QStringList QtNameFilters(const QString& barFilter) {
  QStringList filters;
  const QStringList parts = barFilter.split(u'|');
  // A description left without its patterns is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
      const QString trimmed = pattern.trimmed();
      if (trimmed.isEmpty()) continue;
      // "*.*" would hide files without an extension, which "*" shows.
      patterns.append(trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    if (patterns.isEmpty()) continue;
    filters.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' ')));
  }
  return filters;
}

void PrepareFileDialog(QFileDialog& box, const TFileDialog& dialog) {
  // Qt's own dialog matches patterns regardless of letter case, so "*.smd" also lists
  // "WALK.SMD"; platform dialogs on Linux may match case-sensitively.
  box.setOption(QFileDialog::DontUseNativeDialog);
  // The descriptions already name their patterns; the added "(patterns)" would repeat them.
  box.setOption(QFileDialog::HideNameFilterDetails);
  box.setDirectory(StartFolder(dialog));
  const QStringList filters = QtNameFilters(dialog.Filter);
  if (!filters.isEmpty()) box.setNameFilters(filters);
  if (dialog.Save) {
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setFileMode(QFileDialog::AnyFile);
    box.setDefaultSuffix(dialog.DefaultExt);
    box.setOption(QFileDialog::DontConfirmOverwrite, !dialog.ConfirmOverwrite);
  } else {
    box.setAcceptMode(QFileDialog::AcceptOpen);
    box.setFileMode(QFileDialog::ExistingFile);
  }
  if (!dialog.FileName.isEmpty()) box.selectFile(QFileInfo(dialog.FileName).fileName());
}

bool QtDialogs::Execute(TFileDialog& dialog) {
  QFileDialog box(parent_);
  PrepareFileDialog(box, dialog);
  if (box.exec() != QDialog::Accepted) return false;
  const QStringList chosen = box.selectedFiles();
  if (chosen.isEmpty()) return false;
  dialog.FileName = QFileInfo(chosen.first()).absoluteFilePath();
  return true;
}

void QtDialogs::ShowMessage(const QString& text) {
  QMessageBox::information(parent_, QApplication::applicationName(), text);
}

void QtDialogs::ShowPlainMessage(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent_);
  box.exec();
}

bool QtDialogs::AskYesNo(const QString& text) {
  return QMessageBox::question(parent_, QApplication::applicationName(), text,
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool QtDialogs::AskProceed(const QString& text, const QString& proceed) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                  QMessageBox::NoButton, parent_);
  QPushButton* on = box.addButton(proceed, QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(on);
  box.exec();
  return box.clickedButton() == on;
}

TSaveChoice QtDialogs::AskSaveChanges(const QString& text) {
  switch (QMessageBox::question(parent_, QApplication::applicationName(), text,
                                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                QMessageBox::Save)) {
    case QMessageBox::Save:
      return TSaveChoice::Save;
    case QMessageBox::Discard:
      return TSaveChoice::Discard;
    default:
      return TSaveChoice::Cancel;
  }
}

void QtDialogs::ShowError(const QString& text) {
  QMessageBox::critical(parent_, QApplication::applicationName(), text);
}

QString QtDialogs::ClipboardText() { return QApplication::clipboard()->text(); }

void QtDialogs::SetClipboardText(const QString& text) { QApplication::clipboard()->setText(text); }

bool QtDialogs::ChooseColor(QColor& color) {
  // Qt's colour dialog always shows the full editor with custom colours; solid colours only.
  const QColor chosen = QColorDialog::getColor(color, parent_, QString(),
                                               QColorDialog::DontUseNativeDialog);
  if (!chosen.isValid()) return false;
  color = chosen;
  return true;
}

bool QtDialogs::AskInteger(const QString& caption, const QString& prompt, int& value, int minimum,
                           int maximum, int step) {
  return ::AskInteger(parent_, caption, prompt, value, minimum, maximum, step);
}

bool QtDialogs::ChooseFolder(const QString& caption, QString& folder) {
  const QString chosen = QFileDialog::getExistingDirectory(parent_, caption, folder);
  if (chosen.isEmpty()) return false;
  folder = chosen;
  return true;
}

bool QtDialogs::ChooseItem(const QString& caption, const QString& prompt,
                           const QStringList& items, int& index) {
  bool ok = false;
  const QString chosen = QInputDialog::getItem(parent_, caption, prompt, items,
                                               std::clamp(index, 0, int(items.size()) - 1),
                                               false, &ok);
  if (!ok || !items.contains(chosen)) return false;
  index = int(items.indexOf(chosen));
  return true;
}

bool QtDialogs::EditFolderList(const QString& caption, QStringList& folders) {
  return ::EditFolderList(parent_, caption, folders);
}

// How long the desktop's opener may take to say whether a program took an address.
constexpr int kOpenerWait = 1500;

bool QtDialogs::OpenUrl(const QUrl& url) {
  // The desktop's opener says when it found no program for the address; handing it over
  // blindly would leave the user with nothing on screen.
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return QDesktopServices::openUrl(url);
  // No parent: a browser the opener runs in its own place must outlive this window; the
  // object goes when the process ends.
  auto* process = new QProcess;
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  // Only a start that failed ends it here: a wait that timed out is an error too.
  QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) process->deleteLater();
  });
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->start(opener, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
  if (!process->waitForStarted(kOpenerWait)) return false;
  // An opener that starts a browser in its place keeps running: that is success too.
  if (!process->waitForFinished(kOpenerWait)) return true;
  return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

void QtDialogs::Beep() { QApplication::beep(); }

TProgramRun QtDialogs::RunProgram(const QString& program, const QStringList& arguments,
                                  const QString& workingFolder, QString& output) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setWorkingDirectory(workingFolder);
  process.setProgram(program);
  process.setArguments(arguments);
#ifdef Q_OS_UNIX
  // Its own process group, so Cancel also ends whatever a wrapper script started.
  process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
  process.start(QIODevice::ReadOnly);
  if (!process.waitForStarted()) return TProgramRun::NotStarted;
  // Waiting in an event loop keeps the window painting; the progress box offers a way out of a
  // program that never ends.
  QProgressDialog progress(QStringLiteral("Running %1 ...").arg(QFileInfo(program).fileName()),
                           QStringLiteral("Cancel"), 0, 0, parent_);
  progress.setWindowModality(Qt::WindowModal);
  // A busy box has no progress to report, so it is shown by time alone, and only when the
  // program takes longer than a moment.
  progress.setMinimumDuration(std::numeric_limits<int>::max());
  QTimer::singleShot(500, &progress, &QProgressDialog::show);
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::readyRead, &loop,
                   [&] { output += QString::fromLocal8Bit(process.readAll()); });
  if (process.state() != QProcess::NotRunning) loop.exec();
  if (process.state() != QProcess::NotRunning) {
#ifdef Q_OS_UNIX
    ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
#endif
    process.kill();
    process.waitForFinished();
    output += QString::fromLocal8Bit(process.readAll());
    return TProgramRun::Cancelled;
  }
  output += QString::fromLocal8Bit(process.readAll());
  return TProgramRun::Finished;
}

void RunGuarded(TDialogs& dialogs, const std::function<void()>& body) {
  try {
    try {
      body();
    } catch (const std::exception& error) {
      // The document's messages are 8-bit texts, as its files are.
      dialogs.ShowError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
      dialogs.ShowError(QStringLiteral("The command failed with an unknown error."));
    }
  } catch (...) {
    // Showing the error failed too (memory ran out); the command has ended either way, and
    // an exception leaving a Qt slot would end the program.
  }
}
