#include "widgets/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "support/Myf.h"

QString LongFolderName(const QString& folder) {
  const QFileInfo info(folder);
  QString path = info.canonicalFilePath();
  if (path.isEmpty()) path = QDir::cleanPath(info.absoluteFilePath());
  // Separators only: a trailing space is part of a folder's name here.
  const std::string trimmed = TrimTrailing(path.toStdString(), MakeCharSet("/"));
  return QString::fromStdString(trimmed) + u'/';
}

const QString& ProgramFolderLong() {
  static const QString folder = LongFolderName(QCoreApplication::applicationDirPath());
  return folder;
}
