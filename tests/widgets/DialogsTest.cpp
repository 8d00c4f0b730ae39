/*
 * Tests the glue between commands and the desktop's dialogs, apart from any real window.
 * ApplyStartFolderRule and StartFolder decide where a file dialog opens, and QtNameFilters turns
 * bar-separated filter text into Qt name filters. PrepareFileDialog then configures a QFileDialog
 * that is never shown. ScriptedDialogs replays queued answers in order and records every question,
 * message, error and file dialog it was shown. RunGuarded runs a command body and turns any
 * exception it throws into exactly one error box.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/Errors.h"
#include "tests/widgets/QtPrinters.h"
#include "testsupport/ScriptedDialogs.h"
#include "widgets/Dialogs.h"

namespace {

// Pairs of description and patterns, all joined by bars.
const char kSmdFilter[] = "SMD animation(*.smd)|*.smd|All files(*.*)|*.*";

// Each case holds the dialog's InitialDir and FileName before the rule, the InitialDir expected
// after ApplyStartFolderRule, and the folder StartFolder must report.
struct StartFolderCase {
  const char* name;
  const char* initialDir;
  const char* fileName;
  const char* initialDirAfterRule;
  const char* startFolder;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const StartFolderCase& c, std::ostream* out) { *out << c.name; }

class StartFolderRule : public ::testing::TestWithParam<StartFolderCase> {};

// The rule fills InitialDir with the program folder only when both fields are empty, and it never
// touches FileName. StartFolder prefers the folder of an absolute file name, so "/anims/walk.smd"
// gives "/anims". A bare "walk.smd" falls back to InitialDir "/data".
TEST_P(StartFolderRule, ProgramFolderOnlyWhenNothingIsRemembered) {
  const StartFolderCase& c = GetParam();
  TFileDialog dialog;
  dialog.InitialDir = c.initialDir;
  dialog.FileName = c.fileName;
  ApplyStartFolderRule(dialog, "/opt/rigmora");
  EXPECT_EQ(dialog.InitialDir, c.initialDirAfterRule);
  EXPECT_EQ(dialog.FileName, c.fileName);
  EXPECT_EQ(StartFolder(dialog), c.startFolder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFolderRule,
    ::testing::Values(
        StartFolderCase{"NothingRemembered", "", "", "/opt/rigmora", "/opt/rigmora"},
        StartFolderCase{"OnlyAFolder", "/data", "", "/data", "/data"},
        StartFolderCase{"OnlyAFile", "", "/anims/walk.smd", "", "/anims"},
        StartFolderCase{"TheFileWinsOverTheFolder", "/data", "/anims/walk.smd", "/data", "/anims"},
        StartFolderCase{"ABareNameLiesInTheFolder", "/data", "walk.smd", "/data", "/data"},
        StartFolderCase{"AFileInTheRoot", "", "/walk.smd", "", "/"}),
    [](const ::testing::TestParamInfo<StartFolderCase>& info) {
      // The name becomes the test's suffix, so each must be a unique identifier.
      return std::string(info.param.name);
    });

struct FilterCase {
  const char* name;
  const char* bar;
  // The Qt name filters expected, in order.
  std::vector<const char*> qt;
};

void PrintTo(const FilterCase& c, std::ostream* out) { *out << '"' << c.bar << '"'; }

class FileDialogFilters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileDialogFilters, BarPairsBecomeQtNameFilters) {
  const FilterCase& c = GetParam();
  QStringList expected;
  for (const char* filter : c.qt) expected.append(filter);
  EXPECT_EQ(QtNameFilters(c.bar), expected);
}

// Patterns are split at ';', trimmed and joined by spaces, and "*.*" becomes "*". The description
// keeps its own text, and the patterns are appended in parentheses. A description without a
// pattern part, or a pair whose patterns are empty, yields no filter.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileDialogFilters,
    ::testing::Values(
        FilterCase{"SmdAndAll", kSmdFilter, {"SMD animation(*.smd) (*.smd)", "All files(*.*) (*)"}},
        FilterCase{"SeveralPatterns", "Models|*.smd;*.qc", {"Models (*.smd *.qc)"}},
        FilterCase{"SpacedPatterns", "Text| *.txt ; *.* ", {"Text (*.txt *)"}},
        FilterCase{"Empty", "", {}}, FilterCase{"DescriptionOnly", "Dangling", {}},
        FilterCase{"TrailingDescription", "A|*.a|B", {"A (*.a)"}},
        FilterCase{"PairWithoutPatterns", "None||B|*.b", {"B (*.b)"}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// The Qt dialog is configured but never shown.
TEST(FileDialogSettings, OpenStartsAtTheRememberedFileAmongExistingFiles) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath("walk.smd");
  ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
  // The two trailing flags choose save mode and overwrite confirmation, as the save test below
  // shows.
  TFileDialog dialog{"OpenDialog1", "smd", kSmdFilter, "", file, false, false};
  QFileDialog box;
  PrepareFileDialog(box, dialog);
  EXPECT_EQ(box.acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(box.fileMode(), QFileDialog::ExistingFile);
  EXPECT_TRUE(box.testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(box.nameFilters(), QtNameFilters(kSmdFilter));
  // Comparing QDir objects rather than strings lets different spellings of the same existing
  // folder match.
  EXPECT_EQ(QDir(box.directory()), QDir(folder.path()));
  // The remembered file comes preselected, so its folder is where the dialog opens.
  EXPECT_EQ(box.selectedFiles(), QStringList{file});
}

TEST(FileDialogSettings, SaveAddsTheExtensionAndConfirmsOverwriteOnlyWhenAsked) {
  for (const bool confirm : {true, false}) {
    TFileDialog dialog{"SaveDialog1", "smd", kSmdFilter, QDir::tempPath(), "", true, confirm};
    QFileDialog box;
    PrepareFileDialog(box, dialog);
    EXPECT_EQ(box.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(box.defaultSuffix(), "smd");
    // The dialog's option is the inverse of the confirm flag.
    EXPECT_EQ(box.testOption(QFileDialog::DontConfirmOverwrite), !confirm);
    EXPECT_EQ(QDir(box.directory()), QDir(QDir::tempPath()));
  }
}

TEST(ScriptedDialogs, FileAnswersComeInOrderAndEmptyOrMissingOnesCancel) {
  ScriptedDialogs dialogs;
  dialogs.NextFile("/anims/one.smd");
  dialogs.NextFile("");
  dialogs.NextFile("/anims/two.smd");
  TFileDialog dialog{"OpenDialog1", "smd", kSmdFilter, "", "", false, false};
  // The rule runs before the first Execute, which is why the first record shows the program
  // folder.
  ApplyStartFolderRule(dialog, "/opt/rigmora");
  const struct {
    bool chosen;
    const char* fileName;
  } expected[] = {
      {true, "/anims/one.smd"},
      {false, "/anims/one.smd"},
      {true, "/anims/two.smd"},
      {false, "/anims/two.smd"},
  };
  // Traced in order: "one" is chosen, the empty answer cancels and keeps "one", "two" is chosen,
  // and the empty queue cancels and keeps "two".
  for (const auto& answer : expected) {
    EXPECT_EQ(dialogs.Execute(dialog), answer.chosen);
    EXPECT_EQ(dialog.FileName, answer.fileName);
  }
  // Each record is the dialog as it opened, before its answer.
  ASSERT_EQ(dialogs.shownFileDialogs.size(), 4u);
  EXPECT_EQ(dialogs.shownFileDialogs[0].InitialDir, "/opt/rigmora");
  EXPECT_EQ(dialogs.shownFileDialogs[0].FileName, "");
  EXPECT_EQ(dialogs.shownFileDialogs[1].FileName, "/anims/one.smd");
  EXPECT_EQ(dialogs.shownFileDialogs[3].FileName, "/anims/two.smd");
  EXPECT_EQ(dialogs.shownFileDialogs[3].Name, "OpenDialog1");
}

TEST(ScriptedDialogs, QuestionsTakeTheScriptedAnswersThenNo) {
  ScriptedDialogs dialogs;
  dialogs.NextAnswer(true);
  dialogs.NextAnswer(false);
  dialogs.NextAnswer(true);
  EXPECT_TRUE(dialogs.AskYesNo("first"));
  EXPECT_FALSE(dialogs.AskYesNo("second"));
  EXPECT_TRUE(dialogs.AskYesNo("third"));
  // A question with no scripted answer gets No but is still recorded.
  EXPECT_FALSE(dialogs.AskYesNo("unscripted"));
  EXPECT_EQ(dialogs.questions, (std::vector<QString>{"first", "second", "third", "unscripted"}));
}

TEST(ScriptedDialogs, MessagesAndErrorsAreRecordedApart) {
  ScriptedDialogs dialogs;
  dialogs.ShowMessage("saved");
  dialogs.ShowError("broken");
  dialogs.ShowMessage("done");
  EXPECT_EQ(dialogs.messages, (std::vector<QString>{"saved", "done"}));
  EXPECT_EQ(dialogs.errors, std::vector<QString>{"broken"});
}

TEST(RunGuarded, ADocumentErrorShowsExactlyItsMessageAndKeepsTheWorkDone) {
  ScriptedDialogs dialogs;
  int done = 0;
  // Work done before the throw stays done, and the exception does not leave RunGuarded.
  EXPECT_NO_THROW(RunGuarded(dialogs, [&done] {
    ++done;
    throw EDocumentError("nodes not found");
  }));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(dialogs.errors, std::vector<QString>{"nodes not found"});
}

TEST(RunGuarded, EachKindOfFailureShowsOneError) {
  const struct {
    const char* name;
    std::function<void()> body;
    // An empty shown means any text will do. A thrown int carries no message, so that case checks
    // only that some error text appears.
    QString shown;  // empty: any text will do
  } cases[] = {
      {"list index", [] { ThrowListIndexError(7); }, "List index out of bounds (7)"},
      {"8-bit text", [] { throw EDocumentError("bone \xc3\xa9paule missing"); },
       QString::fromUtf8("bone \xc3\xa9paule missing")},
      {"standard error", [] { throw std::out_of_range("vector"); }, "vector"},
      {"not an exception class", [] { throw 42; }, ""},
  };
  for (const auto& c : cases) {
    // A fresh double for each case keeps its error count apart from the others.
    ScriptedDialogs dialogs;
    EXPECT_NO_THROW(RunGuarded(dialogs, c.body)) << c.name;
    ASSERT_EQ(dialogs.errors.size(), 1u) << c.name;
    if (c.shown.isEmpty()) {
      EXPECT_FALSE(dialogs.errors[0].isEmpty()) << c.name;
    } else {
      EXPECT_EQ(dialogs.errors[0], c.shown) << c.name;
    }
  }
}

TEST(RunGuarded, ABodyThatSucceedsShowsNothing) {
  ScriptedDialogs dialogs;
  bool ran = false;
  RunGuarded(dialogs, [&ran] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST(RunGuarded, AFailingErrorBoxDoesNotLetTheExceptionOut) {
  class ThrowingDialogs : public ScriptedDialogs {
   public:
    // The box records the text first and then fails, so the test can check that RunGuarded reached
    // it exactly once.
    void ShowError(const QString& text) override {
      errors.push_back(text);
      throw std::bad_alloc();
    }
  };
  ThrowingDialogs dialogs;
  bool ran = false;
  EXPECT_NO_THROW(RunGuarded(dialogs, [&ran] {
    ran = true;
    throw EDocumentError("nodes not found");
  }));
  EXPECT_TRUE(ran);
  // The box was asked for once, with the command's message, and its failure was not retried.
  EXPECT_EQ(dialogs.errors, std::vector<QString>{"nodes not found"});
}

}  // namespace
