/*
 * A modal editor for an ordered list of folder paths shown in a list widget. The constructor fills
 * the list, wires each button to a handler and makes the first row current. After a removal, a
 * move or a change of the current row, UpdateButtons enables only the buttons that can act on the
 * current row. EditFolderList copies Folders() back to the caller only when the dialog is
 * accepted.
 */
#include "widgets/FolderListDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

FolderListDialog::FolderListDialog(QWidget* parent, const QString& caption,
                                   const QStringList& folders)
    : QDialog(parent), list_(new QListWidget(this)) {
  setWindowTitle(caption);
  auto* label = new QLabel("Folders searched for texture images, in this order:", this);
  label->setBuddy(list_);
  list_->addItems(folders);
  list_->setAccessibleName("Texture folders");
  auto* add = new QPushButton("&Add...", this);
  remove_ = new QPushButton("&Remove", this);
  up_ = new QPushButton("&Up", this);
  down_ = new QPushButton("&Down", this);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {add, remove_, up_, down_}) buttons->addWidget(button);
  buttons->addStretch();
  auto* row = new QHBoxLayout;
  row->addWidget(list_, 1);
  row->addLayout(buttons);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addLayout(row);
  layout->addWidget(box);
  connect(add, &QPushButton::clicked, this, [this] { AddFolder(); });
  connect(remove_, &QPushButton::clicked, this, [this] {
    // UpdateButtons is called directly because the current row number may stay the same while the
    // count shrinks.
    delete list_->currentItem();
    UpdateButtons();
  });
  connect(up_, &QPushButton::clicked, this, [this] { MoveCurrent(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { MoveCurrent(1); });
  connect(list_, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // With an empty list no row is current, so only Add is enabled.
  if (list_->count() > 0) list_->setCurrentRow(0);
  UpdateButtons();
  resize(520, 300);
}

QStringList FolderListDialog::Folders() const {
  QStringList folders;
  for (int row = 0; row < list_->count(); ++row) folders << list_->item(row)->text();
  return folders;
}

void FolderListDialog::AddFolder() {
  // The folder picker opens at the current folder, or at the home folder when no row is current.
  const QString start = list_->currentItem() ? list_->currentItem()->text() : QDir::homePath();
  const QString folder = QFileDialog::getExistingDirectory(this, "Add texture folder", start);
  // A cancelled picker returns an empty path, and a path already listed is not added again.
  if (folder.isEmpty() || !list_->findItems(folder, Qt::MatchExactly).isEmpty()) return;
  list_->addItem(folder);
  list_->setCurrentRow(list_->count() - 1);
}

void FolderListDialog::MoveCurrent(int by) {
  const int row = list_->currentRow();
  const int to = row + by;
  // With no current row, or a move past either end (row 0 moving by -1 gives -1), nothing happens.
  if (row < 0 || to < 0 || to >= list_->count()) return;
  // The target index is counted after takeItem shortens the list. For example, row 2 moving down
  // in a four-row list is reinserted at 3, the last row.
  list_->insertItem(to, list_->takeItem(row));
  list_->setCurrentRow(to);
}

void FolderListDialog::UpdateButtons() {
  const int row = list_->currentRow();
  remove_->setEnabled(row >= 0);
  up_->setEnabled(row > 0);
  down_->setEnabled(row >= 0 && row + 1 < list_->count());
}

bool EditFolderList(QWidget* parent, const QString& caption, QStringList& folders) {
  FolderListDialog dialog(parent, caption, folders);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Reached only after OK, so Cancel leaves folders unchanged.
  folders = dialog.Folders();
  return true;
}
