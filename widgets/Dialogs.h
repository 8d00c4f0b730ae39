#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <string>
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
// firstFolder. Once a file name is remembered the dialog opens where that file lies.
void ApplyStartFolderRule(TFileDialog& dialog, const QString& firstFolder);
// The start folder a dialog shows: the remembered file's folder, else InitialDir.
QString StartFolder(const TFileDialog& dialog);
// The bar-separated filter as Qt's name filters: "SMD files (*.smd) (*.smd)", ...
QStringList QtNameFilters(const QString& barFilter);
// A path as the file system and the std-only code take it: in the local 8-bit encoding.
std::string LocalPath(const QString& path);
std::vector<std::string> LocalPaths(const QStringList& paths);
// Configures a Qt file dialog from the settings: mode, start folder, filters, the remembered
// file preselected, default extension and overwrite confirmation for saving.
void PrepareFileDialog(QFileDialog& box, const TFileDialog& dialog);

// The answers to "Save changes to NAME?".
enum class TSaveChoice { Save, Discard, Cancel };

// How an outside program run ended.
enum class TProgramRun { Finished, NotStarted, Cancelled };

// Every modal interaction of the window. The window uses QtDialogs; tests install scripted
// answers so nothing ever blocks.
class TDialogs {
 public:
  virtual ~TDialogs() = default;
  // Shows the file dialog; on OK stores the chosen path in dialog.FileName and returns true.
  virtual bool Execute(TFileDialog& dialog) = 0;
  // An information box with an OK button.
  virtual void ShowMessage(const QString& text) = 0;
  // A plain box (no icon, a single OK button) with caption as its title; returns once closed.
  virtual void ShowPlainMessage(const QString& caption, const QString& text) = 0;
  // A Yes/No confirmation; true for Yes.
  virtual bool AskYesNo(const QString& text) = 0;
  // A question with one way on, its button named proceed, and Cancel; true for proceed.
  virtual bool AskProceed(const QString& text, const QString& proceed) = 0;
  // Save / Discard / Cancel for unsaved changes; closing the box is Cancel.
  virtual TSaveChoice AskSaveChanges(const QString& text) = 0;
  // The application's error box.
  virtual void ShowError(const QString& text) = 0;
  // The clipboard's plain text; empty when it holds no text.
  virtual QString ClipboardText() = 0;
  // Replaces the clipboard's content with text.
  virtual void SetClipboardText(const QString& text) = 0;
  // The colour dialog, opened fully and starting at color; on OK stores the choice in color and
  // returns true.
  virtual bool ChooseColor(QColor& color) = 0;
  // The integer prompt: value (in and out) is limited to minimum..maximum first; the user types
  // a number or steps it by step, and the answer stays within the range; true on OK, and value
  // is left alone otherwise.
  virtual bool AskInteger(const QString& caption, const QString& prompt, int& value, int minimum,
                          int maximum, int step) = 0;
  // A folder chooser starting at folder; on OK stores the chosen folder and returns true.
  virtual bool ChooseFolder(const QString& caption, QString& folder) = 0;
  // A list to pick one item from, starting at index; on OK stores the choice and returns true.
  virtual bool ChooseItem(const QString& caption, const QString& prompt, const QStringList& items,
                          int& index) = 0;
  // Edits a list of folders (add, remove, reorder); on OK stores the list and returns true.
  virtual bool EditFolderList(const QString& caption, QStringList& folders) = 0;
  // Hands url to the desktop (a local HTML page opens in the browser); false when nothing took it.
  virtual bool OpenUrl(const QUrl& url) = 0;
  // The system's short warning sound.
  virtual void Beep() = 0;
  // Runs program with arguments (never through a shell) in workingFolder and waits for it to end
  // while the window keeps repainting and offers a Cancel that ends the child; both output
  // streams are merged into output.
  virtual TProgramRun RunProgram(const QString& program, const QStringList& arguments,
                                 const QString& workingFolder, QString& output) = 0;
};

// The real dialogs, parented to the window.
class QtDialogs : public TDialogs {
 public:
  explicit QtDialogs(QWidget* parent) : parent_(parent) {}
  bool Execute(TFileDialog& dialog) override;
  void ShowMessage(const QString& text) override;
  void ShowPlainMessage(const QString& caption, const QString& text) override;
  bool AskYesNo(const QString& text) override;
  bool AskProceed(const QString& text, const QString& proceed) override;
  TSaveChoice AskSaveChanges(const QString& text) override;
  void ShowError(const QString& text) override;
  QString ClipboardText() override;
  void SetClipboardText(const QString& text) override;
  bool ChooseColor(QColor& color) override;
  bool AskInteger(const QString& caption, const QString& prompt, int& value, int minimum,
                  int maximum, int step) override;
  bool ChooseFolder(const QString& caption, QString& folder) override;
  bool ChooseItem(const QString& caption, const QString& prompt, const QStringList& items,
                  int& index) override;
  bool EditFolderList(const QString& caption, QStringList& folders) override;
  bool OpenUrl(const QUrl& url) override;
  void Beep() override;
  TProgramRun RunProgram(const QString& program, const QStringList& arguments,
                         const QString& workingFolder, QString& output) override;

 private:
  QWidget* parent_;
};

// Runs a command body; an exception's message is shown in the error box and the command ends
// there, keeping whatever it had already done.
void RunGuarded(TDialogs& dialogs, const std::function<void()>& body);
