// The real dialogs behind the seam that need no user: the integer prompt driven by keys, and
// outside programs started without a shell.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/StandInScript.h"
#include "testsupport/ScriptedDialogs.h"
#include "widgets/AskInteger.h"
#include "widgets/Dialogs.h"

namespace {

// Runs act on the modal dialog once it is open.
void WhenModal(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
      // Not shown yet: try again on the next turn of the loop.
      WhenModal(act);
      return;
    }
    act(modal);
  });
}

QPushButton* Button(QWidget* dialog, const QString& caption) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text() == caption) return button;
  return nullptr;
}

TEST(AskInteger, StartsInsideTheRangeAndCancelKeepsTheValue) {
  int shown = 0;
  QString title;
  WhenModal([&](QWidget* dialog) {
    title = dialog->windowTitle();
    shown = dialog->findChild<QSpinBox*>()->value();
    Button(dialog, "Cancel")->click();
  });
  int value = 80;
  EXPECT_FALSE(AskInteger(nullptr, "Input speeding-up", "Speeding-up range: -50 >= value >= 50",
                          value, -50, 50, 1));
  EXPECT_EQ(shown, 50);
  EXPECT_EQ(title, "Input speeding-up");
  EXPECT_EQ(value, 80);
}

TEST(AskInteger, ArrowKeysStepAndOkTakesTheValue) {
  WhenModal([](QWidget* dialog) {
    auto* box = dialog->findChild<QSpinBox*>();
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    Button(dialog, "OK")->click();
  });
  int value = 12;
  EXPECT_TRUE(AskInteger(nullptr, "How many frames add ?", "Frames range: 1 >= value >= 200",
                         value, 1, 200, 1));
  EXPECT_EQ(value, 14);
}

TEST(AskInteger, TypedDigitsSetTheValueWithinTheRange) {
  const struct {
    const char* typed;
    int minimum, maximum, start;
    bool pressEnter;  // confirmed with Enter in the box rather than a click on OK
    int answer;
  } cases[] = {
      {"2", 1, 200, 12, false, 2},
      {"25", 1, 200, 12, false, 25},
      {"25", 1, 200, 12, true, 25},
      {"-7", -50, 50, 80, false, -7},
      {"250", 1, 200, 12, false, 25},  // the digit that would leave the range is refused
      {"80", -50, 50, 0, false, 8},
      {"5", 10, 200, 12, false, 10},  // a number still short of the range takes its nearest end
      {"5", 10, 200, 12, true, 10},
      {"x", 1, 200, 12, false, 12},  // no number: the value stays
  };
  for (const auto& c : cases) {
    WhenModal([&c](QWidget* dialog) {
      auto* box = dialog->findChild<QSpinBox*>();
      // The start value is selected, so the first digit replaces it.
      QTest::keyClicks(box, c.typed);
      if (c.pressEnter) {
        QTest::keyClick(box, Qt::Key_Return);
      } else {
        Button(dialog, "OK")->click();
      }
    });
    int value = c.start;
    EXPECT_TRUE(AskInteger(nullptr, "Input speeding-up", "Type a number", value, c.minimum,
                           c.maximum, 1))
        << c.typed;
    EXPECT_EQ(value, c.answer) << "typed " << c.typed << " in " << c.minimum << ".." << c.maximum;
  }
}

TEST(RunProgram, MergesBothStreamsAndNeverUsesAShell) {
  QtDialogs dialogs(nullptr);
  QString output;
  // 1000 characters on standard output, then a line on standard error.
  const TProgramRun run = dialogs.RunProgram(
      "/bin/sh", {"-c", "head -c 1000 /dev/zero | tr '\\0' x; echo; echo oops >&2"}, "/tmp", output);
  EXPECT_EQ(run, TProgramRun::Finished);
  EXPECT_EQ(output, QString(1000, 'x') + "\noops\n");

  output.clear();
  // Shell characters in an argument are just text.
  EXPECT_EQ(dialogs.RunProgram("/bin/echo", {"a; echo b"}, "/tmp", output), TProgramRun::Finished);
  EXPECT_EQ(output, "a; echo b\n");
}

TEST(RunProgram, AMissingProgramDoesNotStart) {
  QtDialogs dialogs(nullptr);
  QString output;
  EXPECT_EQ(dialogs.RunProgram("/nonexistent/mdldec", {"x.mdl"}, "/tmp", output),
            TProgramRun::NotStarted);
  EXPECT_EQ(output, "");
}

TEST(RunProgram, CancelEndsAProgramThatNeverEnds) {
  QtDialogs dialogs(nullptr);
  WhenModal([](QWidget* progress) { Button(progress, "Cancel")->click(); });
  QString output;
  EXPECT_EQ(dialogs.RunProgram("/bin/sleep", {"600"}, "/tmp", output), TProgramRun::Cancelled);
}

// The desktop's opener is asked for real (a stand-in on PATH): its failure is reported, so F1
// on a machine without a browser can say where the page is instead of doing nothing.
TEST(OpenUrl, TellsWhetherAProgramTookTheAddress) {
  QTemporaryDir tools;
  ASSERT_TRUE(tools.isValid());
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(tools.path()));
  struct Case {
    const char* name;
    const char* body;
    bool taken;
  };
  const Case cases[] = {
      {"no method available", "exit 3", false},
      {"handed to the desktop", "exit 0", true},
      {"a browser that keeps running", "/bin/sleep 2; echo > \"${0%/*}/closed\"", true},
  };
  QtDialogs dialogs(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteScript(tools.filePath("xdg-open"), QByteArray("#!/bin/sh\necho \"$#:$1\" > '") +
                                                QFile::encodeName(tools.path()) + "/asked'\n" +
                                                c.body + "\n");
    EXPECT_EQ(dialogs.OpenUrl(QUrl::fromLocalFile("/help/index page.html")), c.taken);
    QFile asked(tools.filePath("asked"));
    ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
    EXPECT_EQ(asked.readAll(), "1:/help/index page.html\n");
  }
  // The browser the opener started runs on after the answer, until it ends by itself.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(tools.filePath("closed")); }, 3000));
  qputenv("PATH", oldPath);
}

TEST(ScriptedDialogs, DesktopAnswersComeInOrderAndMissingOnesCancel) {
  ScriptedDialogs dialogs;
  QColor color(1, 2, 3);
  dialogs.NextColor(QColor(10, 20, 30));
  EXPECT_TRUE(dialogs.ChooseColor(color));
  EXPECT_EQ(color, QColor(10, 20, 30));
  EXPECT_FALSE(dialogs.ChooseColor(color));
  EXPECT_EQ(dialogs.shownColors, (std::vector<QColor>{QColor(1, 2, 3), QColor(10, 20, 30)}));

  int value = 80;
  dialogs.NextInteger(99);
  dialogs.NextInteger(std::nullopt);
  EXPECT_TRUE(dialogs.AskInteger("c", "p", value, -50, 50, 1));
  EXPECT_EQ(value, 50) << "limited to the range";
  EXPECT_FALSE(dialogs.AskInteger("c", "p", value, -50, 50, 1));
  EXPECT_EQ(value, 50);
  ASSERT_EQ(dialogs.integerPrompts.size(), 2u);
  EXPECT_EQ(dialogs.integerPrompts[0].value, 80);

  QString folder = "/start";
  dialogs.NextFolder("/chosen");
  EXPECT_TRUE(dialogs.ChooseFolder("Choose", folder));
  EXPECT_EQ(folder, "/chosen");
  EXPECT_FALSE(dialogs.ChooseFolder("Choose", folder));

  QString output;
  dialogs.NextProgramResult(TProgramRun::NotStarted);
  EXPECT_EQ(dialogs.RunProgram("mdldec", {"a.mdl"}, "/tmp", output), TProgramRun::NotStarted);
  EXPECT_EQ(dialogs.RunProgram("mdldec", {"b.mdl"}, "/tmp", output), TProgramRun::Finished);
  ASSERT_EQ(dialogs.programRuns.size(), 2u);
  EXPECT_EQ(dialogs.programRuns[1].arguments, QStringList{"b.mdl"});
}

}  // namespace
