#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// A list of folders the user edits: "Add...", "Remove", "Up", "Down", then OK or Cancel.
class FolderListDialog : public QDialog {
 public:
  FolderListDialog(QWidget* parent, const QString& caption, const QStringList& folders);
  QStringList Folders() const;

 private:
  void AddFolder();
  void MoveCurrent(int by);
  void UpdateButtons();

  QListWidget* list_;
  QPushButton* remove_;
  QPushButton* up_;
  QPushButton* down_;
};

// Shows the dialog modally; on OK stores the edited list in folders and returns true.
bool EditFolderList(QWidget* parent, const QString& caption, QStringList& folders);
