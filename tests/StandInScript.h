// Stand-in programs the tests write: executable shell scripts.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes body to path as an executable script, replacing any earlier one, and returns path.
inline QString WriteScript(const QString& path, const QByteArray& body) {
  QFile script(path);
  EXPECT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  script.write(body);
  script.close();
  script.setPermissions(script.permissions() | QFile::ExeOwner);
  return script.fileName();
}
