// The pose clipboard: a column's three values as one line of text, and back.
#include <QPushButton>

#include "app/Unit1.h"
#include "editing/PoseClipboard.h"
#include "widgets/SpinEdit.h"

namespace {

const std::string kRotationPrefix = "Rotation: ";
const std::string kPositionPrefix = "Position: ";

// The user's decimal separator as an 8-bit character ("." where it has no such form).
char DecimalSeparator(const TRzSpinEdit* editor) {
  const char c = editor->DecimalSeparator().toLatin1();
  return c != 0 ? c : '.';
}

// The column's line, from the values its editors show.
QString ColumnLine(const std::string& prefix, TRzSpinEdit* x, TRzSpinEdit* y, TRzSpinEdit* z) {
  const auto shown = [](const TRzSpinEdit* editor) { return editor->TextValue().value_or(0); };
  return QString::fromLatin1(
      ClipboardLine(prefix, shown(x), shown(y), shown(z), DecimalSeparator(x)));
}

// A valid line of the column's kind goes into the editors x first, each change applied as typed.
void PasteColumn(const QString& text, const std::string& prefix, TRzSpinEdit* x, TRzSpinEdit* y,
                 TRzSpinEdit* z) {
  const auto values =
      ParseClipboardLine(text.toLocal8Bit().toStdString(), prefix, DecimalSeparator(x));
  if (!values) return;
  x->SetValue((*values)[0]);
  y->SetValue((*values)[1]);
  z->SetValue((*values)[2]);
}

}  // namespace

void TForm1::ConnectPoseClipboard() {
  Connect(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
  Connect(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
  Connect(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
  Connect(BitBtn4, &QPushButton::clicked, [this] { BitBtn4Click(); });
}

void TForm1::BitBtn1Click() {
  dialogs_->SetClipboardText(ColumnLine(kRotationPrefix, RzSpinEdit1, RzSpinEdit2, RzSpinEdit3));
}

void TForm1::BitBtn2Click() {
  // The three editors' changes are one step.
  RunEdit("Paste rotation", {},
          PasteRotationScope(SelectedFrames(), State.CurrentJoint), [this] {
            PasteColumn(dialogs_->ClipboardText(), kRotationPrefix, RzSpinEdit1, RzSpinEdit2,
                        RzSpinEdit3);
            return EditResult::Changed();
          });
}

void TForm1::BitBtn3Click() {
  dialogs_->SetClipboardText(ColumnLine(kPositionPrefix, RzSpinEdit7, RzSpinEdit8, RzSpinEdit9));
}

void TForm1::BitBtn4Click() {
  RunEdit("Paste position", {}, PastePositionScope(SelectedFrames()), [this] {
    PasteColumn(dialogs_->ClipboardText(), kPositionPrefix, RzSpinEdit7, RzSpinEdit8,
                RzSpinEdit9);
    return EditResult::Changed();
  });
}
