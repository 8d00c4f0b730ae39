// "Add animation" and "Add delta": the file dialogs, the questions and the outcomes of the
// exchange logic shown in the window.
#include <QCheckBox>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <map>

#include "app/Unit1.h"
#include "exchange/AddAnimation.h"
#include "exchange/Delta.h"
#include "exchange/JointBindingChoice.h"
#include "sources/ModelOpening.h"
#include "sources/SequenceList.h"
#include "support/Errors.h"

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

// Adds the binding's note to what a command shows.
EditResult WithBindingNote(EditResult result, const std::optional<TJointNumbering>& bound) {
  if (bound && result.Done) result.Status = BindingStatusText(*bound);
  return result;
}

// Runs add, which reads file onto actor; when the reader refuses a form of SMD other tools
// write, shows the refusal and, as when opening, runs it again reading that form once the user
// agrees (nothing added otherwise).
EditResult TolerantOnceAsked(TGLActor& actor, TDialogs& dialogs, const std::string& file,
                             const std::function<EditResult()>& add) {
  try {
    return add();
  } catch (const EReadCancelled&) {
    throw;
  } catch (const EDocumentError& refusal) {
    const std::string form = actor.Reading.Tolerant ? std::string() : OtherToolsForm(file);
    if (form.empty()) throw;
    dialogs.ShowError(QString::fromLocal8Bit(refusal.what()));
    if (!dialogs.AskYesNo(TForm1::TolerantQuestion(QString::fromLocal8Bit(form))))
      return EditResult{};
    const QScopedValueRollback<bool> tolerant(actor.Reading.Tolerant, true);
    return add();
  }
}

// Whether the user binds the file at path by name: the answer remembered for it when there is
// one, else asked (and remembered when remembered is given).
bool BindByNameAnswer(TDialogs& dialogs, const std::string& path,
                      std::map<std::string, bool>* remembered) {
  if (remembered != nullptr)
    if (const auto known = remembered->find(path); known != remembered->end()) return known->second;
  const std::string name = std::filesystem::path(path).filename().string();
  const bool yes = dialogs.AskYesNo(QString::fromLocal8Bit(BindByNameQuestion(name)));
  if (remembered != nullptr) (*remembered)[path] = yes;
  return yes;
}

}  // namespace

void TForm1::Mergefile1Click() {
  ApplyStartFolderRule(OpenDialog3, DocumentFolder());
  if (!dialogs_->Execute(OpenDialog3)) return;
  AddAnim(OpenDialog3.FileName, true, true, true);
}

void TForm1::AddAnim(const QString& path, bool ask, bool fix, bool showEditPage) {
  RunEdit("Add animation", {}, AddAnimationScope(Actor1), [&] {
    const std::string file = LocalPath(path);
    const BindByIdAfterwards reset(Actor1);
    const auto add = [&] {
      const JointBindingAnswer binding = AskJointBinding(file, false);
      if (binding.Cancelled) return EditResult{};
      EditResult result = ::AddAnim(Actor1, State, file, ask, fix, showEditPage,
                                    ExchangeWindow(*this), PlayedFramesOfFile(file));
      RememberSequenceFile(file, binding.Bound.has_value());
      return WithBindingNote(std::move(result), binding.Bound);
    };
    return TolerantOnceAsked(Actor1, *dialogs_, file, add);
  });
  CheckBox4->setEnabled(true);
}

FramesKept TForm1::PlayedFramesOfFile(const std::string& path) const {
  return PlayedFramesOf(Window.Script, path);
}

void TForm1::Adddelta1Click() {
  ApplyStartFolderRule(OpenDialog4, DocumentFolder());
  if (!dialogs_->Execute(OpenDialog4)) return;
  RunEdit("Add delta", {}, AddDeltaScope(Actor1), [&] {
    const std::string file = LocalPath(OpenDialog4.FileName);
    const BindByIdAfterwards reset(Actor1);
    const JointBindingAnswer binding = AskJointBinding(file, true);
    if (binding.Cancelled) return EditResult{};
    return WithBindingNote(
        AddDelta(Actor1, State, file, NodeIndex(TreeView1->currentItem()), ExchangeWindow(*this)),
        binding.Bound);
  });
}

JointBindingAnswer TForm1::AskJointBinding(const std::string& path, bool lackingAsZero,
                                           bool remember) {
  JointBindingAnswer answer{ChooseJointBinding(Actor1, path, true, lackingAsZero)};
  if (!answer.Bound) return answer;
  if (answer.Bound->Unfitting) {
    // Read by id the file cannot go in at all: by name, or not now (asked again next time).
    const std::string name = std::filesystem::path(path).filename().string();
    const int joints = Actor1.Skeleton.RootBones.BoneCount();
    if (dialogs_->AskProceed(
            QString::fromLocal8Bit(BindByNameOnlyQuestion(name, *answer.Bound, joints)),
            "Bind by name")) {
      if (remember) Window.BindAnswers[path] = true;
      return answer;
    }
    answer.Cancelled = true;
  } else if (BindByNameAnswer(*dialogs_, path, remember ? &Window.BindAnswers : nullptr)) {
    return answer;
  }
  answer.Bound.reset();
  Actor1.Reading.BindByName = Actor1.Reading.BindLackingAsZero = false;
  return answer;
}
