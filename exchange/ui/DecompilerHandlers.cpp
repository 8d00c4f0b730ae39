// Options > mdl decompiler: runs an outside MDL decompiler on a chosen model.
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

#include "app/Unit1.h"
#include "widgets/ProgramFolder.h"

namespace {

// Re-enables the window when the run ends, however it ends.
class DisabledWhileAlive {
 public:
  explicit DisabledWhileAlive(QWidget& window) : window_(window) { window_.setEnabled(false); }
  ~DisabledWhileAlive() { window_.setEnabled(true); }
  DisabledWhileAlive(const DisabledWhileAlive&) = delete;
  DisabledWhileAlive& operator=(const DisabledWhileAlive&) = delete;

 private:
  QWidget& window_;
};

}  // namespace

QString TForm1::MdlDecompilerPath() {
  const QFileInfo beside(ProgramFolderLong() + QStringLiteral("mdldec"));
  if (beside.isFile() && beside.isExecutable()) return beside.filePath();
  return QStandardPaths::findExecutable(QStringLiteral("mdldec"));
}

void TForm1::Decompilemodels1Click() {
  Guarded([this] {
    ApplyStartFolderRule(OpenDialog2, DocumentFolder());
    if (!Dialogs().Execute(OpenDialog2)) return;
    const DisabledWhileAlive disabled(*this);
    const QString program = MdlDecompilerPath();
    // What the decompiler prints, errors included, is its own business.
    QString output;
    // The second line says what was looked for, so the user knows where to put the program.
    if (program.isEmpty())
      throw std::runtime_error(
          "Could not execute command line!\nNo decompiler named \"mdldec\" was found in " +
          QDir::toNativeSeparators(ProgramFolderLong()).toStdString() + " or on PATH.");
    if (Dialogs().RunProgram(program, {OpenDialog2.FileName}, ProgramFolderLong(), output) ==
        TProgramRun::NotStarted)
      throw std::runtime_error("Could not execute command line!\nThe decompiler " +
                               QDir::toNativeSeparators(program).toStdString() +
                               " could not be started.");
  });
}
