#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "widgets/Dialogs.h"

// Answers from a script, in order, and a record of everything shown. A file dialog, colour
// dialog, integer prompt or folder chooser with no scripted answer is cancelled; a Yes/No
// question with none is answered No. The clipboard is a plain text member.
class ScriptedDialogs : public TDialogs {
 public:
  // The next file dialog returns path (an empty path cancels it).
  void NextFile(const QString& path) { files_.push_back(path); }
  void NextAnswer(bool yes) { answers_.push_back(yes); }
  // The next colour dialog returns color (an invalid colour cancels it).
  void NextColor(const QColor& color) { colors_.push_back(color); }
  // The next integer prompt is confirmed with value (limited to its range), or cancelled.
  void NextInteger(std::optional<int> value) { integers_.push_back(value); }
  // The next folder chooser returns folder (an empty one cancels it).
  void NextFolder(const QString& folder) { folders_.push_back(folder); }
  // The next item chooser picks index (nullopt cancels it); with none scripted it is cancelled.
  void NextItem(std::optional<int> index) { items_.push_back(index); }
  // The next folder list editor ends with folders (nullopt cancels it); none scripted: cancelled.
  void NextFolderList(std::optional<QStringList> folders) { folderLists_.push_back(folders); }
  // What the next RunProgram returns and prints; with none scripted it finishes silently.
  void NextProgramResult(TProgramRun result, const QString& output = {}) {
    programResults_.push_back({result, output});
  }

  bool Execute(TFileDialog& dialog) override;
  void ShowMessage(const QString& text) override { messages.push_back(text); }
  void ShowPlainMessage(const QString& caption, const QString& text) override {
    plainMessages.push_back({caption, text});
  }
  bool AskYesNo(const QString& text) override;
  // Takes the next Yes/No answer (Yes: proceed); none scripted: Cancel.
  bool AskProceed(const QString& text, const QString& proceed) override;
  // Answers the next "Save changes" question; with none scripted it is Discard.
  void NextSaveChoice(TSaveChoice choice) { saveChoices_.push_back(choice); }
  TSaveChoice AskSaveChanges(const QString& text) override;
  void ShowError(const QString& text) override { errors.push_back(text); }
  QString ClipboardText() override { return clipboard; }
  void SetClipboardText(const QString& text) override { clipboard = text; }
  bool ChooseColor(QColor& color) override;
  bool AskInteger(const QString& caption, const QString& prompt, int& value, int minimum,
                  int maximum, int step) override;
  bool ChooseFolder(const QString& caption, QString& folder) override;
  bool ChooseItem(const QString& caption, const QString& prompt, const QStringList& items,
                  int& index) override;
  bool EditFolderList(const QString& caption, QStringList& folders) override;
  bool OpenUrl(const QUrl& url) override;
  void Beep() override { ++beeps; }
  TProgramRun RunProgram(const QString& program, const QStringList& arguments,
                         const QString& workingFolder, QString& output) override;

  // A prompt as it was shown.
  struct IntegerPrompt {
    QString caption, prompt;
    int value, minimum, maximum, step;
  };
  // A program as it was started.
  struct ProgramRun {
    QString program;
    QStringList arguments;
    QString workingFolder;
  };

  // A plain box as it was shown.
  struct PlainMessage {
    QString caption, text;
  };

  QString clipboard;
  std::vector<QString> messages;
  std::vector<PlainMessage> plainMessages;
  std::vector<QString> questions;
  std::vector<QString> proceedButtons;  // the way-on button of each AskProceed, in order
  std::vector<QString> saveQuestions;  // every "Save changes" question, as asked
  std::vector<QString> errors;
  // Each executed file dialog as it was when shown (start folder rule already applied).
  std::vector<TFileDialog> shownFileDialogs;
  std::vector<QColor> shownColors;  // the colour each colour dialog started at
  std::vector<IntegerPrompt> integerPrompts;
  std::vector<QString> shownFolders;  // the folder each chooser started at
  std::vector<QStringList> shownItems;        // the items each chooser offered
  std::vector<QStringList> shownFolderLists;  // the list each folder list editor started with
  std::vector<QUrl> openedUrls;
  bool desktopOpensUrls = true;  // false: OpenUrl finds no program to hand the address to
  std::vector<ProgramRun> programRuns;
  int beeps = 0;

 private:
  std::deque<QString> files_;
  std::deque<bool> answers_;
  std::deque<TSaveChoice> saveChoices_;
  std::deque<QColor> colors_;
  std::deque<std::optional<int>> integers_;
  std::deque<QString> folders_;
  std::deque<std::optional<int>> items_;
  std::deque<std::optional<QStringList>> folderLists_;
  std::deque<std::pair<TProgramRun, QString>> programResults_;
};
