#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QFileDialog;
class QWidget;

// A file dialog's settings and its last chosen file, as the commands keep them between uses.
// Filter is a list of description and pattern pairs separated by bars:
// "SMD files (*.smd)|*.smd|All files (*.*)|*.*".
struct TFileDialog {
  QString Name;  // the component name, e.g. "OpenDialog1"
  QString DefaultExt;
  QString Filter;
  QString InitialDir;
  QString FileName;
  bool Save = false;
  bool ConfirmOverwrite = false;
};

// When the dialog has neither a start folder nor a file name, its start folder becomes
// programFolder. Once a file name is remembered the dialog opens where that file lies.
void ApplyStartFolderRule(TFileDialog& dialog, const QString& programFolder);
// The start folder a dialog shows: the remembered file's folder, else InitialDir.
QString StartFolder(const TFileDialog& dialog);
// The bar-separated filter as Qt's name filters: "SMD files (*.smd) (*.smd)", ...
QStringList QtNameFilters(const QString& barFilter);
// Configures a Qt file dialog from the settings: mode, start folder, filters, the remembered
// file preselected, default extension and overwrite confirmation for saving.
void PrepareFileDialog(QFileDialog& box, const TFileDialog& dialog);

// Every modal interaction of the window. The window uses QtDialogs; tests install
// ScriptedDialogs so nothing ever blocks.
class TDialogs {
 public:
  virtual ~TDialogs() = default;
  // Shows the file dialog; on OK stores the chosen path in dialog.FileName and returns true.
  virtual bool Execute(TFileDialog& dialog) = 0;
  // An information box with an OK button.
  virtual void ShowMessage(const QString& text) = 0;
  // A Yes/No confirmation; true for Yes.
  virtual bool AskYesNo(const QString& text) = 0;
  // The application's error box.
  virtual void ShowError(const QString& text) = 0;
};

// The real dialogs, parented to the window.
class QtDialogs : public TDialogs {
 public:
  explicit QtDialogs(QWidget* parent) : parent_(parent) {}
  bool Execute(TFileDialog& dialog) override;
  void ShowMessage(const QString& text) override;
  bool AskYesNo(const QString& text) override;
  void ShowError(const QString& text) override;

 private:
  QWidget* parent_;
};

// Answers from a script, in order, and a record of everything shown. A file dialog with no
// scripted answer is cancelled; a Yes/No question with none is answered No.
class ScriptedDialogs : public TDialogs {
 public:
  // The next file dialog returns path (an empty path cancels it).
  void NextFile(const QString& path) { files_.push_back(path); }
  void NextAnswer(bool yes) { answers_.push_back(yes); }

  bool Execute(TFileDialog& dialog) override;
  void ShowMessage(const QString& text) override { messages.push_back(text); }
  bool AskYesNo(const QString& text) override;
  void ShowError(const QString& text) override { errors.push_back(text); }

  std::vector<QString> messages;
  std::vector<QString> questions;
  std::vector<QString> errors;
  // Each executed file dialog as it was when shown (start folder rule already applied).
  std::vector<TFileDialog> shownFileDialogs;

 private:
  std::deque<QString> files_;
  std::deque<bool> answers_;
};

// Runs a command body; an exception's message is shown in the error box and the command ends
// there, keeping whatever it had already done.
void RunGuarded(TDialogs& dialogs, const std::function<void()>& body);
