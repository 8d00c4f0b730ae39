// The program's folder in its long (canonical) form, as the file dialogs start in it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "widgets/ProgramFolder.h"

namespace {

TEST(ProgramFolder, LongFolderNameResolvesLinksAndEndsWithOneSeparator) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString root = QFileInfo(temp.path()).canonicalFilePath();
  ASSERT_TRUE(QDir(root).mkpath("Tools Box/My Editor"));
  ASSERT_TRUE(QDir(root).mkpath("trailing "));
  ASSERT_TRUE(QFile::link(root + "/Tools Box", root + "/TOOLS~1"));
  struct Case {
    QString folder;
    QString expected;
  };
  const Case cases[] = {
      {root + "/TOOLS~1/My Editor", root + "/Tools Box/My Editor/"},
      {root + "/Tools Box/My Editor//", root + "/Tools Box/My Editor/"},
      {root + "/Tools Box/./../Tools Box/My Editor", root + "/Tools Box/My Editor/"},
      {root + "/trailing ", root + "/trailing /"},  // a blank is part of the name
      {root + "/missing/deeper/", root + "/missing/deeper/"},
      {"/", "/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LongFolderName(c.folder), c.expected) << c.folder.toStdString();
}

TEST(ProgramFolder, ProgramFolderLongIsTheCanonicalProgramFolderCachedForTheRun) {
  const QString& first = ProgramFolderLong();
  EXPECT_EQ(first, QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath() + "/");
  EXPECT_TRUE(QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath() + "/" == first);
  // The second call hands back the cached text itself, without looking at the file system.
  EXPECT_EQ(&ProgramFolderLong(), &first);
}

}  // namespace
