// The compiler's view of the open script's sequences in the window: their speed while playing,
// "Show as compiled", the sequence in the status bar, and "Make loop end match start".
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "app/Unit1.h"
#include "sources/CompiledView.h"
#include "widgets/FrameListBox.h"
#include "widgets/SpinEdit.h"

void TForm1::ConnectCompilerView() {
  Connect(CheckBox13, &QCheckBox::toggled, [this](bool checked) { ShowAsCompiledClick(checked); });
  Connect(CheckBox14, &QCheckBox::toggled, [this](bool checked) { ShowAsCompiledClick(checked); });
  Connect(Makeloopendmatchstart1, &QAction::triggered, [this] { Makeloopendmatchstart1Click(); });
  Connect(Button5, &QPushButton::clicked, [this] { Button5Click(); });
}

void TForm1::SetDocumentScript(const std::optional<QcProject>& script) {
  Window.Script = script;
  Window.Compiled.clear();
  if (script)
    for (const QcSequence& sequence : script->Sequences)
      Window.Compiled.push_back(CompiledOf(sequence));
  Window.Roots = RootEntries(Actor1.Skeleton);
  Window.Check.reset();
  Window.BindAnswers.clear();
  Window.SequenceFiles.clear();
  // A report of another script's sequences would play the wrong ones.
  if (CheckReport1 != nullptr) {
    ListBox3->clear();
    CheckReport1->close();
  }
  Window.PreviewSequence = -1;
  Button5->setEnabled(script.has_value());
  UpdateCompilerView();
}

void TForm1::UpdateCompilerView() {
  const std::vector<SequenceRun> shown = std::move(Window.Runs);
  const bool wasShowing = static_cast<bool>(Actor1.ShowFrameAs);
  Window.Runs.clear();
  if (Window.Script)
    Window.Runs = ShownRuns(Actor1.Skeleton.Frames, Window.Script->Sequences,
                            Window.PreviewSequence, State.PreviewFirstFrame);
  if (CheckBox13->isChecked() && !Window.Runs.empty()) {
    Actor1.ShowFrameAs = [this](int frame, TSkeletonFrame& pose) {
      ShowFrameAsCompiled(pose, frame, Actor1.Skeleton.Frames, Window.Runs, Window.Compiled,
                          Window.Roots);
    };
  } else {
    Actor1.ShowFrameAs = nullptr;
  }
  RefreshSequenceStatus(true);
  // The model and the markers are redrawn only when what they show as compiled changed.
  if (!CompiledViewChanged(wasShowing, static_cast<bool>(Actor1.ShowFrameAs), shown, Window.Runs))
    return;
  Actor1.NotifyChanged();
  // The markers follow on the "Edit" page; the preview shows none.
  if (PageControl2->currentWidget() != TabSheet6) State.PoseChanged = true;
}

void TForm1::ShowAsCompiledClick(bool checked) {
  for (QCheckBox* box : {CheckBox13, CheckBox14}) {
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
  }
  UpdateCompilerView();
}

void TForm1::SequencePlaybackStep() {
  if (Actor1.AnimationMode == aamNone) return;
  const SequenceRun* run = RunAt(Window.Runs, Actor1.CurrentFrame());
  const double fps = run ? Window.Compiled[run->Sequence].Fps : 0;
  Actor1.Interval = fps > 0 ? std::max(1, static_cast<int>(std::lround(1000 / fps)))
                            : static_cast<int>(RzSpinEdit11->Value());
}

void TForm1::RefreshSequenceStatus(bool force) {
  const SequenceRun* run = RunAt(Window.Runs, Actor1.CurrentFrame());
  const int shown = run ? static_cast<int>(run - Window.Runs.data()) : -1;
  if (!force && shown == Window.StatusRun) return;
  Window.StatusRun = shown;
  if (!run) {
    StatusPanel3->clear();
    return;
  }
  const TSkeletonFrameList& frames = Actor1.Skeleton.Frames;
  std::string text = SequenceStatusText(Window.Script->Sequences[run->Sequence]);
  const MotionAxes extract = Window.Compiled[run->Sequence].Extract;
  if (extract.Any())
    text += "  " + MotionText(LinearMotion(frames[run->First], frames[run->Last], Window.Roots,
                                           extract),
                              extract);
  StatusPanel3->setText(QString::fromLocal8Bit(text));
}

std::optional<SequenceRun> TForm1::RunOfFrame(int frame) const {
  if (frame < 0 || frame >= Actor1.FrameCount()) return {};
  if (const SequenceRun* run = RunAt(Window.Runs, frame)) return *run;
  return FileRunAt(Actor1.Skeleton.Frames, frame);
}

void TForm1::Makeloopendmatchstart1Click() {
  if (!ModelLoaded()) return;
  const std::optional<SequenceRun> run = RunOfFrame(ListBox1->currentRow());
  if (!run || run->Last <= run->First) return;
  const MotionAxes extract = LoopExtract(*run, Window.Compiled);
  RunEdit("Make loop end match start", {}, LoopEndScope(*run),
          [&] { return MakeLoopEndMatchStart(Actor1, State, *run, extract); });
}
