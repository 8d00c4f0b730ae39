// "Add animation" and "Add delta": the file dialogs, the questions and the outcomes of the
// exchange logic shown in the window.
#include <QCheckBox>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/Unit1.h"
#include "exchange/AddAnimation.h"
#include "exchange/Delta.h"
#include "document/Errors.h"
#include "sources/ModelOpening.h"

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

}  // namespace

void TForm1::Mergefile1Click() {
  ApplyStartFolderRule(OpenDialog3, DocumentFolder());
  if (!dialogs_->Execute(OpenDialog3)) return;
  AddAnim(OpenDialog3.FileName, true, true, true);
}

void TForm1::AddAnim(const QString& path, bool ask, bool fix, bool showEditPage) {
  RunEdit("Add animation", {}, EditScope::Appended(Actor1), [&] {
    const std::string file = LocalPath(path);
    try {
      return ::AddAnim(Actor1, State, file, ask, fix, showEditPage, ExchangeWindow(*this));
    } catch (const EReadCancelled&) {
      throw;
    } catch (const EDocumentError& refusal) {
      // As when opening: a file in a form other tools write may be read that way once asked.
      const std::string form = Actor1.Reading.Tolerant ? std::string() : OtherToolsForm(file);
      if (form.empty()) throw;
      dialogs_->ShowError(QString::fromLocal8Bit(refusal.what()));
      if (!dialogs_->AskYesNo(TolerantQuestion(QString::fromLocal8Bit(form)))) return EditResult{};
      const QScopedValueRollback<bool> tolerant(Actor1.Reading.Tolerant, true);
      return ::AddAnim(Actor1, State, file, ask, fix, showEditPage, ExchangeWindow(*this));
    }
  });
  CheckBox4->setEnabled(true);
}

void TForm1::Adddelta1Click() {
  ApplyStartFolderRule(OpenDialog4, DocumentFolder());
  if (!dialogs_->Execute(OpenDialog4)) return;
  RunEdit("Add delta", {}, AddDeltaScope(Actor1), [&] {
    return AddDelta(Actor1, State, LocalPath(OpenDialog4.FileName),
                    NodeIndex(TreeView1->currentItem()), ExchangeWindow(*this));
  });
}
