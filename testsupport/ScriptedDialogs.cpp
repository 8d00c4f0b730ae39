/*
 * Each TDialogs method here first records what it was shown in one of the public vectors, then
 * takes the front of its own private deque of scripted answers, so each kind of dialog uses its
 * answers in the order they were queued. The dialogs do not share one queue; AskProceed is the
 * only exception, because it goes through AskYesNo. A scripted entry that means "cancel" is still
 * used up, so the next call reads the entry after it. The starting value is recorded before any
 * answer is written back.
 */
#include "testsupport/ScriptedDialogs.h"

#include <algorithm>

bool ScriptedDialogs::ChooseColor(QColor& color) {
  shownColors.push_back(color);
  if (colors_.empty()) return false;
  const QColor chosen = colors_.front();
  colors_.pop_front();
  // An invalid colour uses up its entry and cancels, leaving color as it was.
  if (!chosen.isValid()) return false;
  color = chosen;
  return true;
}

bool ScriptedDialogs::AskInteger(const QString& caption, const QString& prompt, int& value,
                                 int minimum, int maximum, int step) {
  integerPrompts.push_back({caption, prompt, value, minimum, maximum, step});
  if (integers_.empty()) return false;
  const std::optional<int> answer = integers_.front();
  integers_.pop_front();
  if (!answer) return false;
  // The recorded prompt keeps the caller's starting value; only the answer is clamped, so a
  // scripted 500 with range 1..100 gives 100.
  value = std::clamp(*answer, minimum, maximum);
  return true;
}

bool ScriptedDialogs::ChooseFolder(const QString&, QString& folder) {
  shownFolders.push_back(folder);
  if (folders_.empty()) return false;
  const QString chosen = folders_.front();
  folders_.pop_front();
  if (chosen.isEmpty()) return false;
  folder = chosen;
  return true;
}

bool ScriptedDialogs::ChooseItem(const QString&, const QString&, const QStringList& items,
                                 int& index) {
  shownItems.push_back(items);
  if (items_.empty()) return false;
  const std::optional<int> chosen = items_.front();
  items_.pop_front();
  // The index is checked against the list offered on this call: with three items, 3 or -1 cancels,
  // and the entry is still used up.
  if (!chosen || *chosen < 0 || *chosen >= items.size()) return false;
  index = *chosen;
  return true;
}

bool ScriptedDialogs::EditFolderList(const QString&, QStringList& folders) {
  shownFolderLists.push_back(folders);
  if (folderLists_.empty()) return false;
  const std::optional<QStringList> edited = folderLists_.front();
  folderLists_.pop_front();
  if (!edited) return false;
  folders = *edited;
  return true;
}

bool ScriptedDialogs::OpenUrl(const QUrl& url) {
  openedUrls.push_back(url);
  return desktopOpensUrls;
}

TProgramRun ScriptedDialogs::RunProgram(const QString& program, const QStringList& arguments,
                                        const QString& workingFolder, QString& output) {
  programRuns.push_back({program, arguments, workingFolder});
  // With nothing scripted, output is left untouched.
  if (programResults_.empty()) return TProgramRun::Finished;
  const auto [result, text] = programResults_.front();
  programResults_.pop_front();
  // Output is appended to whatever the caller already had in output, not put in its place.
  output += text;
  return result;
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

bool ScriptedDialogs::AskProceed(const QString& text, const QString& proceed) {
  proceedButtons.push_back(proceed);
  // Delegating means the text is also added to questions and uses up one answer from the same
  // queue as plain Yes/No questions.
  return AskYesNo(text);
}

TSaveChoice ScriptedDialogs::AskSaveChanges(const QString& text) {
  saveQuestions.push_back(text);
  if (saveChoices_.empty()) return TSaveChoice::Discard;
  const TSaveChoice choice = saveChoices_.front();
  saveChoices_.pop_front();
  return choice;
}

bool ScriptedDialogs::AskYesNo(const QString& text) {
  questions.push_back(text);
  if (answers_.empty()) return false;
  const bool yes = answers_.front();
  answers_.pop_front();
  return yes;
}
