#include "widgets/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <exception>

void ApplyStartFolderRule(TFileDialog& dialog, const QString& programFolder) {
  if (dialog.InitialDir.isEmpty() && dialog.FileName.isEmpty()) dialog.InitialDir = programFolder;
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

bool QtDialogs::AskYesNo(const QString& text) {
  return QMessageBox::question(parent_, QApplication::applicationName(), text,
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtDialogs::ShowError(const QString& text) {
  QMessageBox::critical(parent_, QApplication::applicationName(), text);
}

bool ScriptedDialogs::Execute(TFileDialog& dialog) {
  shownFileDialogs.push_back(dialog);
  if (files_.empty()) return false;
  const QString path = files_.front();
  files_.pop_front();
  if (path.isEmpty()) return false;
  dialog.FileName = path;
  return true;
}

bool ScriptedDialogs::AskYesNo(const QString& text) {
  questions.push_back(text);
  if (answers_.empty()) return false;
  const bool yes = answers_.front();
  answers_.pop_front();
  return yes;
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
