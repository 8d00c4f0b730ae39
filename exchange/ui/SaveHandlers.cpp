// The File menu's save items and "Save delta as": the dialogs of the window around the
// exchange logic's writers, and the wiring of every exchange item.
#include <QAction>
#include <QFileInfo>

#include "app/Unit1.h"
#include "exchange/Delta.h"
#include "exchange/SaveAnimation.h"

void TForm1::ConnectExchange() {
  // Both save items run one handler, told apart by their tag.
  for (QAction* item : {Save1, Saveanimationwithmodel1})
    Connect(item, &QAction::triggered, [this, item] {
      EndPreview();
      Save1Click(item->data().toInt());
    });
  const std::pair<QAction*, void (TForm1::*)()> commands[] = {
      {Savesequence1, &TForm1::Savesequence1Click},
      {Savesequenceas1, &TForm1::Savesequenceas1Click},
      {Savedelta1, &TForm1::Savedelta1Click},
      {Mergefile1, &TForm1::Mergefile1Click},
      {Adddelta1, &TForm1::Adddelta1Click}};
  for (const auto& [action, handler] : commands)
    Connect(action, &QAction::triggered, [this, handler] {
      EndPreview();
      (this->*handler)();
    });
}

bool TForm1::Save1Click(int tag) {
  ApplyStartFolderRule(SaveDialog1, DocumentFolder());
  if (!dialogs_->Execute(SaveDialog1)) return false;
  // Playback goes on: the model is written in whatever pose is shown now.
  SaveAnimation(Actor1, LocalPath(SaveDialog1.FileName), tag == 1);
  LastSaveTag = tag;
  History.MarkSaved();
  ShowHistoryState();
  return true;
}

bool TForm1::SaveChangesFirst() {
  if (!ModelLoaded() || !History.Modified()) return true;
  // The frames are what would be lost, whatever file was opened (a script names none of them).
  const QString question = QStringLiteral("Save changes to %1?")
                               .arg(QString::fromLocal8Bit(
                                   UnsavedAnimationText(Actor1.Skeleton.Frames)));
  switch (dialogs_->AskSaveChanges(question)) {
    case TSaveChoice::Discard:
      return true;
    case TSaveChoice::Cancel:
      return false;
    case TSaveChoice::Save:
      break;
  }
  // The preview's frames are no part of what is saved.
  EndPreview();
  bool saved = false;
  Guarded([&] { saved = Save1Click(LastSaveTag); });
  return saved;
}

void TForm1::Savedelta1Click() {
  // Playback stays stopped while the dialog is open and the delta is written.
  const TPlaybackPause pause(Actor1);
  // With no earlier name the delta is proposed beside the model, named after it.
  ApplyStartFolderRule(SaveDialog2, DocumentFolder());
  // A script's name gives the delta's without the script's extension (never "x_delta3f.qc.smd").
  const QFileInfo model(ModelPath);
  const QString modelName = model.suffix().compare("smd", Qt::CaseInsensitive) == 0
                                ? ModelPath
                                : model.absolutePath() + "/" + model.completeBaseName() + ".smd";
  const QString base =
      SaveDialog2.FileName.isEmpty() && ModelLoaded() ? modelName : SaveDialog2.FileName;
  SaveDialog2.FileName = QString::fromStdString(ProposeDeltaName(Actor1, base.toStdString()));
  if (!dialogs_->Execute(SaveDialog2)) return;
  SaveDelta(Actor1, State, LocalPath(SaveDialog2.FileName));
}
