// "Add animation" and "Add delta": the file dialogs, the questions and the outcomes of the
// exchange logic shown in the window.
#include <QCheckBox>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/Unit1.h"
#include "exchange/AddAnimation.h"
#include "exchange/Delta.h"

namespace {

// The questions through the window's dialogs, and the "Edit" page through its page control.
AddAnimWindow ExchangeWindow(TForm1& form) {
  AddAnimWindow window;
  window.Ask = [&form](const std::string& question) {
    return form.Dialogs().AskYesNo(QString::fromStdString(question));
  };
  window.ShowEditPage = [&form] { form.PageControl2->setCurrentWidget(form.TabSheet4); };
  return window;
}

// Reading a file moves the actor to frame 0; editing goes on at the selected frame, whose
// values the inspector shows again.
void ShowCurrentFrameAgain(TForm1& form) {
  if (form.Actor1.AnimationMode == aamNone) form.Actor1.SetCurrentFrame(form.State.CurrentFrame);
  if (form.TreeView1->currentItem() != nullptr) form.TreeView1Change();
  form.State.PoseChanged = true;
}

}  // namespace

void TForm1::Mergefile1Click() {
  ApplyStartFolderRule(OpenDialog3, DocumentFolder());
  if (!dialogs_->Execute(OpenDialog3)) return;
  AddAnim(OpenDialog3.FileName, true, true, true);
}

void TForm1::AddAnim(const QString& path, bool ask, bool fix, bool showEditPage) {
  const AddAnimResult result =
      ::AddAnim(Actor1, State, LocalPath(path), ask, fix, showEditPage, ExchangeWindow(*this));
  ListBoxUpdate1(true, result.SelectLine);
  CheckBox4->setEnabled(true);
  ShowCurrentFrameAgain(*this);
}

void TForm1::Adddelta1Click() {
  ApplyStartFolderRule(OpenDialog4, DocumentFolder());
  if (!dialogs_->Execute(OpenDialog4)) return;
  const AddDeltaResult result =
      AddDelta(Actor1, State, LocalPath(OpenDialog4.FileName), NodeIndex(TreeView1->currentItem()),
               ExchangeWindow(*this));
  if (!result.Message.empty()) dialogs_->ShowMessage(QString::fromLocal8Bit(result.Message));
  if (result.Beep) dialogs_->Beep();
  ShowCurrentFrameAgain(*this);
}
