// Help > Index, Help > About and Options > mdl decompiler, through the scripted dialogs.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QDialog>
#include <QKeySequence>
#include <QTextBrowser>

#include "WindowTestSupport.h"
#include "tests/GlAvailability.h"
#include "tests/StandInScript.h"
#include "widgets/ProgramFolder.h"

namespace {

class ShellTest : public WindowFixture {
 protected:
  // The OpenGL check comes before the base setup, which builds the window.
  void SetUp() override {
    RIGMORA_SKIP_WITHOUT_OPENGL();
    WindowFixture::SetUp();
  }
};

TEST_F(ShellTest, AboutShowsTheSevenLinesTitledWithTheExecutableName) {
  window->About1->trigger();
  ASSERT_EQ(dialogs->plainMessages.size(), 1u);
  // window_test is the name of this test program, used as the caption.
  EXPECT_EQ(dialogs->plainMessages[0].caption, "window_test");
  EXPECT_EQ(dialogs->plainMessages[0].text,
            "Program : Rigmora\n"
            "Version : 0.10\n"
            "Description : Simple smd-models editor.\n"
            "\n"
            "Left Mouse Button - Rotation\n"
            "Right Mouse Button - Chose join or Move\n"
            "Mouse Wheel - Zoom\n");
  // The text goes through plainMessages only; messages and errors stay empty.
  EXPECT_TRUE(dialogs->messages.empty());
  EXPECT_TRUE(dialogs->errors.empty());
}

// The page shows in the editor's own window, so help works without a browser; its own links
// stay in that window and others go to the desktop.
TEST_F(ShellTest, IndexShowsTheHelpPageBesideTheProgramWithOrWithoutAModel) {
  // F1 opens the help as the menu entry does.
  EXPECT_EQ(window->Content1->shortcut(), QKeySequence(Qt::Key_F1));
  // canonicalPath resolves links in the program's folder, so the comparison with the browser's
  // source still holds when the folder is reached through one; index.html must lie beside the
  // executable.
  const QString page = QDir(QCoreApplication::applicationDirPath()).canonicalPath() + "/index.html";
  TempFolder folder("help");
  // The same window runs both passes, so the second one triggers help in a window that has shown
  // it once.
  for (const bool withModel : {false, true}) {
    SCOPED_TRACE(withModel ? "with a model" : "without a model");
    if (withModel) {
      // A loaded model must not keep the help from opening.
      Open(folder.Write("model.smd", ModelText({{"root", -1}, {"arm", 0, 1}})));
      ASSERT_TRUE(window->ModelLoaded());
    }
    window->Content1->trigger();
    ASSERT_NE(window->HelpWindow1, nullptr);
    EXPECT_TRUE(window->HelpWindow1->isVisible());
    EXPECT_EQ(window->HelpBrowser1->accessibleName(), "Help page");
    EXPECT_EQ(window->HelpBrowser1->source(), QUrl::fromLocalFile(page));
    EXPECT_TRUE(window->HelpBrowser1->toPlainText().contains("The viewport"));
  }
  // Emitting the signal plays a click without needing the page's layout; a fragment link moves
  // within the same page.
  emit window->HelpBrowser1->anchorClicked(QUrl("#viewport"));
  EXPECT_EQ(window->HelpBrowser1->source().fragment(), "viewport");
  EXPECT_EQ(window->HelpBrowser1->source().toLocalFile(), page);
  // An in-page link sends no URL to the desktop.
  EXPECT_TRUE(dialogs->openedUrls.empty());
  // A link outside the page goes to the dialogs' openedUrls, and the shown page stays.
  emit window->HelpBrowser1->anchorClicked(QUrl("https://example.org/smd"));
  EXPECT_EQ(dialogs->openedUrls, std::vector<QUrl>{QUrl("https://example.org/smd")});
  EXPECT_EQ(window->HelpBrowser1->source().toLocalFile(), page);
  EXPECT_TRUE(dialogs->errors.empty());
  EXPECT_TRUE(dialogs->messages.empty());
}

// Records whether the window was usable while the decompiler ran.
class RecordingDialogs : public ScriptedDialogs {
 public:
  // Keeps a reference, so the window must outlive these dialogs, which it does because it owns
  // them.
  explicit RecordingDialogs(const QWidget& window) : window_(window) {}
  // Notes whether the window was enabled at the moment of the run, then leaves the run to the
  // scripted base so queued results still apply.
  TProgramRun RunProgram(const QString& program, const QStringList& arguments,
                         const QString& workingFolder, QString& output) override {
    enabledWhileRunning.push_back(window_.isEnabled());
    return ScriptedDialogs::RunProgram(program, arguments, workingFolder, output);
  }
  std::vector<bool> enabledWhileRunning;

 private:
  const QWidget& window_;
};

// A decompiler stand-in on PATH (none beside the test program), PATH restored afterwards.
class DecompilerTest : public ShellTest {
 protected:
  // After a skipped base setup there is no window to give dialogs to, so setup stops there.
  void SetUp() override {
    ShellTest::SetUp();
    if (IsSkipped()) return;
    UseDialogs<RecordingDialogs>();
    oldPath_ = qgetenv("PATH");
    // PATH holds only the test's bin folder, so only an mdldec put there can be found.
    qputenv("PATH", QFile::encodeName(tools_.Path("bin")));
    QDir().mkpath(tools_.Path("bin"));
  }
  void TearDown() override {
    // Puts the saved PATH back before the base tears the window down.
    if (!oldPath_.isNull()) qputenv("PATH", oldPath_);
    ShellTest::TearDown();
  }
  RecordingDialogs& Recorder() { return static_cast<RecordingDialogs&>(*dialogs); }
  // Makes dialogs of type D, built on the window, the window's.
  template <class D>
  void UseDialogs() {
    // The new dialogs go to the window, which owns them; dialogs keeps a plain pointer for the
    // checks.
    auto made = std::make_unique<D>(*window);
    dialogs = made.get();
    window->SetDialogs(std::move(made));
  }
  // Puts an executable mdldec on PATH and returns its path.
  QString InstallStandIn() { return WriteScript(tools_.Path("bin/mdldec"), "#!/bin/sh\nexit 0\n"); }

  TempFolder tools_{"decompiler"};
  QByteArray oldPath_;
};

TEST_F(DecompilerTest, RunsTheDecompilerWithTheModelAsOneArgumentWhileTheWindowIsDisabled) {
  // The program run is the one found on PATH, named by its full path.
  const QString program = InstallStandIn();
  // Spaces in both the folder and the file name: the whole path must arrive as a single argument.
  const QString model = tools_.Path("my models/a soldier.mdl");
  dialogs->NextFile(model);
  window->Decompilemodels1->trigger();
  ASSERT_EQ(dialogs->programRuns.size(), 1u);
  EXPECT_EQ(dialogs->programRuns[0].program, program);
  EXPECT_EQ(dialogs->programRuns[0].arguments, QStringList{model});
  EXPECT_EQ(dialogs->programRuns[0].workingFolder, ProgramFolderLong());
  // One run, with the window disabled during it; afterwards the window is enabled again.
  EXPECT_EQ(Recorder().enabledWhileRunning, std::vector<bool>{false});
  EXPECT_TRUE(window->isEnabled());
  EXPECT_TRUE(dialogs->errors.empty());
  EXPECT_TRUE(dialogs->messages.empty());
  // The dialog's first use starts in the program's folder, and it remembers the model.
  ASSERT_EQ(dialogs->shownFileDialogs.size(), 1u);
  EXPECT_EQ(dialogs->shownFileDialogs[0].Name, "OpenDialog2");
  // With no earlier use, the open dialog starts in the program's folder.
  EXPECT_EQ(dialogs->shownFileDialogs[0].InitialDir, ProgramFolderLong());
  EXPECT_EQ(window->OpenDialog2.FileName, model);
}

TEST_F(DecompilerTest, CancellingTheFileDialogStartsNothing) {
  InstallStandIn();
  // Nothing is queued for the file dialog, so it is cancelled.
  window->Decompilemodels1->trigger();
  EXPECT_TRUE(dialogs->programRuns.empty());
  EXPECT_TRUE(dialogs->errors.empty());
  EXPECT_TRUE(window->isEnabled());
}

// Each way the run can end: the message only when the decompiler could not run at all.
TEST_F(DecompilerTest, EachEndingLeavesTheWindowUsable) {
  // installed says whether the script exists, result is the scripted outcome if there is one, runs
  // is the expected count of runs and errors the expected messages.
  struct Case {
    const char* name;
    bool installed;
    std::optional<TProgramRun> result;
    size_t runs;
    std::vector<QString> errors;
  };
  // The second line says what was looked for and where.
  const std::vector<QString> missing{"Could not execute command line!\nNo decompiler named "
                                     "\"mdldec\" was found in " +
                                     ProgramFolderLong() + " or on PATH."};
  const std::vector<QString> notStarted{"Could not execute command line!\nThe decompiler " +
                                        tools_.Path("bin/mdldec") + " could not be started."};
  // With the script missing nothing runs, so no result is queued. A start that fails gives the
  // second message. A cancelled or finished run gives none, even with the error text in its
  // output.
  const Case cases[] = {
      {"missing", false, std::nullopt, 0, missing},
      {"not started", true, TProgramRun::NotStarted, 1, notStarted},
      {"cancelled", true, TProgramRun::Cancelled, 1, {}},
      {"finished with output", true, TProgramRun::Finished, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the script, so the missing case finds nothing another case left.
    QFile::remove(tools_.Path("bin/mdldec"));
    if (c.installed) InstallStandIn();
    if (c.result) dialogs->NextProgramResult(*c.result, "mdldec: error: bad header\n");
    // Clears the records so each case's counts are its own.
    dialogs->programRuns.clear();
    dialogs->errors.clear();
    dialogs->NextFile(tools_.Path("model.mdl"));
    window->Decompilemodels1->trigger();
    EXPECT_EQ(dialogs->programRuns.size(), c.runs);
    EXPECT_EQ(dialogs->errors, c.errors);
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_TRUE(window->isEnabled());
  }
}

// Scripted file dialog, real program run: what reaches an actual decompiler.
class RealRunDialogs : public RecordingDialogs {
 public:
  // real_ is parented to the window; it is what actually starts the program.
  explicit RealRunDialogs(QWidget& window) : RecordingDialogs(window), real_(&window) {}
  TProgramRun RunProgram(const QString& program, const QStringList& arguments,
                         const QString& workingFolder, QString& output) override {
    // The base records the run and whether the window was enabled; its scripted result is dropped
    // and the real run's result is returned.
    RecordingDialogs::RunProgram(program, arguments, workingFolder, output);
    return real_.RunProgram(program, arguments, workingFolder, output);
  }

 private:
  QtDialogs real_;
};

// Stand-ins on a PATH folder whose name has spaces; they write only into that folder.
class RealDecompilerTest : public DecompilerTest {
 protected:
  // Replaces the base's dialogs and PATH: the program is now looked up in "my tools", a folder
  // whose name has a space.
  void SetUp() override {
    DecompilerTest::SetUp();
    if (IsSkipped()) return;
    UseDialogs<RealRunDialogs>();
    QDir().mkpath(tools_.Path("my tools"));
    qputenv("PATH", QFile::encodeName(tools_.Path("my tools")));
  }
  // Puts an executable mdldec with body on PATH.
  void InstallScript(const QByteArray& body) { WriteScript(tools_.Path("my tools/mdldec"), body); }
};

TEST_F(RealDecompilerTest, TheModelPathReachesTheDecompilerAsOneArgument) {
  const QString record = tools_.Path("my tools/arguments.txt");
  // The script writes its working folder, its argument count and each argument in brackets, so a
  // split or trimmed path shows up as extra or changed lines; its line on standard error must not
  // become an error.
  InstallScript(
      "#!/bin/sh\n"
      "{ pwd; echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } > '" +
      QFile::encodeName(record) + "'\necho decompiling \"$1\" >&2\n");
  const QString model = tools_.Path("my models/a soldier.mdl");
  dialogs->NextFile(model);
  window->Decompilemodels1->trigger();
  QFile recorded(record);
  // A missing record file means the script never ran.
  ASSERT_TRUE(recorded.open(QIODevice::ReadOnly)) << "the decompiler did not run";
  QString folder = ProgramFolderLong();
  // chop(1) drops the last character of the program folder, which pwd does not print.
  folder.chop(1);
  // Expected: the folder, a count of 1, and the model path in brackets.
  EXPECT_EQ(QString::fromLocal8Bit(recorded.readAll()), folder + "\n1\n[" + model + "]\n");
  EXPECT_EQ(Recorder().enabledWhileRunning, std::vector<bool>{false});
  EXPECT_TRUE(window->isEnabled());
  EXPECT_TRUE(dialogs->errors.empty());
  EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(RealDecompilerTest, ADecompilerThatCannotStartIsReportedOnce) {
  // An interpreter line naming no existing file makes the start fail after the script was found.
  InstallScript("#!/no/such/interpreter\n");
  dialogs->NextFile(tools_.Path("my models/a soldier.mdl"));
  window->Decompilemodels1->trigger();
  // The run was attempted once and reported once.
  EXPECT_EQ(dialogs->programRuns.size(), 1u);
  EXPECT_EQ(dialogs->errors,
            std::vector<QString>{"Could not execute command line!\nThe decompiler " +
                                 tools_.Path("my tools/mdldec") + " could not be started."});
  EXPECT_TRUE(window->isEnabled());
}

}  // namespace
