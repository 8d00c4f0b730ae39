// The real RunProgram on stand-in programs the tests write into a folder whose name has spaces,
// as an installed editor meets them in a user's home folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <functional>

#include "tests/StandInScript.h"
#include "tests/widgets/QtPrinters.h"
#include "widgets/Dialogs.h"

namespace {

class RunProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

  QString Path(const QString& name) const { return folder_.filePath(name); }

  // Writes an executable shell script holding body and returns its path.
  QString Script(const QString& name, const QByteArray& body) const {
    return WriteScript(Path(name), body);
  }

  static QString Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
  }

  QTemporaryDir folder_{QDir::tempPath() + "/rigmora run program XXXXXX"};
};

// Each argument arrives as one, untouched by any shell, in the working folder asked for.
TEST_F(RunProgramTest, ArgumentsArriveWholeInTheWorkingFolder) {
  const QString program = Script(
      "mdl dec",
      QByteArrayLiteral(
          "#!/bin/sh\n"
          "{ pwd; echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } > ../arguments.txt\n"
          "echo decompiled\n"));
  ASSERT_TRUE(QDir(folder_.path()).mkdir("work folder"));
  const QString model = Path("my models/a soldier.mdl");
  struct Case {
    const char* name;
    QStringList arguments;
    QString recorded;
  };
  const Case cases[] = {
      {"a path with spaces", {model}, "1\n[" + model + "]\n"},
      {"quotes and shell characters",
       {"it's \"x\".mdl", "$HOME *.mdl; exit 3"},
       "2\n[it's \"x\".mdl]\n[$HOME *.mdl; exit 3]\n"},
      {"an empty argument", {"", "b"}, "2\n[]\n[b]\n"},
  };
  QtDialogs dialogs(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString output;
    EXPECT_EQ(dialogs.RunProgram(program, c.arguments, Path("work folder"), output),
              TProgramRun::Finished);
    EXPECT_EQ(output, "decompiled\n");
    EXPECT_EQ(Read(Path("arguments.txt")), Path("work folder") + "\n" + c.recorded);
  }
}

// Each way a program can fail to start is reported as such, with nothing printed.
TEST_F(RunProgramTest, ProgramsThatCannotStartAreNotStarted) {
  const QString plainFile = Path("not executable");
  QFile file(plainFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\nexit 0\n");
  file.close();
  struct Case {
    const char* name;
    QString program;
    QString workingFolder;
  };
  const Case cases[] = {
      {"missing", Path("no such mdldec"), folder_.path()},
      {"not executable", plainFile, folder_.path()},
      {"missing interpreter", Script("broken", "#!/no/such/interpreter\n"), folder_.path()},
      {"missing working folder", Script("fine", "#!/bin/sh\nexit 0\n"), Path("gone")},
  };
  QtDialogs dialogs(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString output;
    EXPECT_EQ(dialogs.RunProgram(c.program, {"model.mdl"}, c.workingFolder, output),
              TProgramRun::NotStarted);
    EXPECT_EQ(output, "");
  }
}

// Calls act with the busy box once it is visible and ready() holds; gives up with the parent.
void WhenBusyBox(QWidget& parent, const std::function<bool()>& ready,
                 const std::function<void(QProgressDialog&)>& act) {
  QTimer::singleShot(10, &parent, [&parent, ready, act] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QProgressDialog*>(widget);
      if (box != nullptr && box->isVisible() && ready()) {
        act(*box);
        return;
      }
    }
    WhenBusyBox(parent, ready, act);
  });
}

// Whether a process still runs: gone, or ended and waiting to be reaped, is not running.
bool Running(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno != ESRCH;
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray fields = stat.readAll();
  const qsizetype state = fields.lastIndexOf(')') + 2;
  return state >= 2 && state < fields.size() && fields[state] != 'Z';
}

TEST_F(RunProgramTest, CancelInTheBusyBoxEndsTheProgramAndWhatItStarted) {
  // A wrapper: it records its own id and that of the program it started, then waits for it.
  const QString pidFile = Path("pid.txt");
  const QString program = Script(
      "mdldec", QByteArrayLiteral("#!/bin/sh\necho started\nsleep 60 &\n"
                                  "echo $$ $! > \"$1\"\nwait\n"));
  QWidget window;
  window.show();
  QString label;
  bool modal = false;
  WhenBusyBox(
      window, [&] { return Read(pidFile).contains(' '); },
      [&](QProgressDialog& box) {
        label = box.labelText();
        modal = box.isModal();
        for (QPushButton* button : box.findChildren<QPushButton*>())
          if (button->text() == "Cancel") button->click();
      });
  QtDialogs dialogs(&window);
  QString output;
  EXPECT_EQ(dialogs.RunProgram(program, {pidFile}, folder_.path(), output), TProgramRun::Cancelled);
  EXPECT_EQ(label, "Running mdldec ...");
  EXPECT_TRUE(modal);
  EXPECT_EQ(output, "started\n");
  const QStringList pids = Read(pidFile).split(' ');
  ASSERT_EQ(pids.size(), 2);
  for (const QString& pid : pids) {
    const pid_t process = pid.trimmed().toInt();
    ASSERT_GT(process, 0);
    // The killed program's own child is reaped by the system a moment later.
    for (int waited = 0; Running(process) && waited < 5000; waited += 50) QTest::qWait(50);
    EXPECT_FALSE(Running(process)) << "process " << process << " still runs";
  }
  for (QWidget* widget : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<QProgressDialog*>(widget) != nullptr && widget->isVisible());
}

}  // namespace
