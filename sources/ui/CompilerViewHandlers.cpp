// The compiler's view of the open script's sequences in the window: their speed while playing,
// "Show as compiled", the sequence in the status bar, and "Make loop end match start".
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "app/Unit1.h"
#include "exchange/Preview.h"
#include "sources/CompiledView.h"
#include "widgets/FrameListBox.h"
#include "widgets/SpinEdit.h"

// Both check boxes lead to one handler, which ticks the other box to match, so either box can be
// used.
void TForm1::ConnectCompilerView() {
  Connect(CheckBox13, &QCheckBox::toggled, [this](bool checked) { ShowAsCompiledClick(checked); });
  Connect(CheckBox14, &QCheckBox::toggled, [this](bool checked) { ShowAsCompiledClick(checked); });
  Connect(Makeloopendmatchstart1, &QAction::triggered, [this] { Makeloopendmatchstart1Click(); });
  Connect(Button5, &QPushButton::clicked, [this] { Button5Click(); });
}

void TForm1::SetDocumentScript(const std::optional<QcProject>& script) {
  Window.Script = script;
  Window.Compiled.clear();
  // Compiled gets one entry per script sequence, in the same order, so a run's Sequence indexes
  // both Script->Sequences and Compiled.
  if (script)
    for (const QcSequence& sequence : script->Sequences)
      Window.Compiled.push_back(CompiledOf(sequence));
  // Roots are taken from the main actor's skeleton and are used both for drawing as compiled and
  // for the motion shown in the status bar.
  Window.Roots = RootEntries(Actor1.Skeleton);
  Window.Check.reset();
  Window.BindAnswers.clear();
  Window.SequenceFiles.clear();
  // A report of another script's sequences would play the wrong ones.
  if (CheckReport1 != nullptr) {
    ListBox3->clear();
    CheckReport1->close();
  }
  // PreviewSequence is passed to PreviewSequenceRuns by UpdateCompilerView below, so it must be
  // reset before that call.
  Window.PreviewSequence = -1;
  Button5->setEnabled(script.has_value());
  UpdateCompilerView();
}

void TForm1::UpdateCompilerView() {
  // The old runs are moved out rather than copied so they can be compared with the rebuilt ones;
  // the actors' ShowFrameAs refers to these vectors and is set again by ShowRunsAsCompiled below.
  const std::vector<SequenceRun> shown = std::move(Window.Runs);
  const std::vector<SequenceRun> previewShown = std::move(Window.PreviewRuns);
  const bool wasShowing = static_cast<bool>(Actor1.ShowFrameAs);
  const bool previewWasShowing = static_cast<bool>(PreviewActor.ShowFrameAs);
  // The moved-from vectors are cleared so that a document without a script is left with no runs at
  // all.
  Window.Runs.clear();
  Window.PreviewRuns.clear();
  if (Window.Script) {
    const std::vector<QcSequence>& sequences = Window.Script->Sequences;
    Window.Runs = SequenceRuns(Actor1.Skeleton.Frames, sequences);
    Window.PreviewRuns =
        PreviewSequenceRuns(PreviewActor.Skeleton.Frames, sequences, Window.PreviewSequence);
  }
  ShowRunsAsCompiled(Actor1, Window.Runs);
  ShowRunsAsCompiled(PreviewActor, Window.PreviewRuns);
  // The status is forced because the runs were rebuilt, even when the index under the frame is
  // unchanged.
  RefreshSequenceStatus(true);
  // The model and the markers are redrawn only when what they show as compiled changed.
  if (CompiledViewChanged(previewWasShowing, static_cast<bool>(PreviewActor.ShowFrameAs),
                          previewShown, Window.PreviewRuns))
    PreviewActor.NotifyChanged();
  // The main actor returns early here when nothing changed, so PoseChanged is set only after a
  // real change.
  if (!CompiledViewChanged(wasShowing, static_cast<bool>(Actor1.ShowFrameAs), shown, Window.Runs))
    return;
  Actor1.NotifyChanged();
  // The markers follow on the "Edit" page; the preview shows none.
  if (PageControl2->currentWidget() != TabSheet6) State.PoseChanged = true;
}

void TForm1::ShowRunsAsCompiled(TGLActor& actor, const std::vector<SequenceRun>& runs) {
  // A null ShowFrameAs is what UpdateCompilerView reads as "not shown as compiled".
  if (!CheckBox13->isChecked() || runs.empty()) {
    actor.ShowFrameAs = nullptr;
    return;
  }
  // runs is captured by reference, so it must be Window.Runs or Window.PreviewRuns, which live as
  // long as the form; passing a temporary would leave the callback dangling.
  actor.ShowFrameAs = [this, &actor, &runs](int frame, TSkeletonFrame& pose) {
    ShowFrameAsCompiled(pose, frame, actor.Skeleton.Frames, runs, Window.Compiled, Window.Roots);
  };
}

const std::vector<SequenceRun>& TForm1::ShownRuns() const {
  return GLScene1.Actor == &PreviewActor ? Window.PreviewRuns : Window.Runs;
}

void TForm1::ShowAsCompiledClick(bool checked) {
  for (QCheckBox* box : {CheckBox13, CheckBox14}) {
    // The blocker keeps setChecked from emitting toggled, which would call this handler again and
    // rebuild the view a second time.
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
  }
  UpdateCompilerView();
}

void TForm1::SequencePlaybackStep() {
  TGLActor& shown = ShownActor();
  if (shown.AnimationMode == aamNone) return;
  const SequenceRun* run = RunAt(ShownRuns(), shown.CurrentFrame());
  const double fps = run ? Window.Compiled[run->Sequence].Fps : 0;
  // The interval is one frame of the sequence, at least 1 ms: 30 fps gives lround(33.3) = 33 ms,
  // and 3000 fps gives 0, which is raised to 1. Outside any run, or when fps is 0, the spin edit's
  // value is used.
  shown.Interval = fps > 0 ? std::max(1, static_cast<int>(std::lround(1000 / fps)))
                           : static_cast<int>(RzSpinEdit11->Value());
}

void TForm1::RefreshSequenceStatus(bool force) {
  const std::vector<SequenceRun>& runs = ShownRuns();
  const SequenceRun* run = RunAt(runs, ShownActor().CurrentFrame());
  const int shown = run ? static_cast<int>(run - runs.data()) : -1;
  // StatusRun caches the run index, so the text is rebuilt only when the frame enters another run,
  // or when force is set.
  if (!force && shown == Window.StatusRun) return;
  Window.StatusRun = shown;
  if (!run) {
    StatusPanel3->clear();
    return;
  }
  const TSkeletonFrameList& frames = ShownActor().Skeleton.Frames;
  std::string text = SequenceStatusText(Window.Script->Sequences[run->Sequence]);
  const MotionAxes extract = Window.Compiled[run->Sequence].Extract;
  // The motion is shown only when the sequence extracts motion on some axis; it is measured
  // between the run's first and last frames.
  if (extract.Any())
    text += "  " + MotionText(LinearMotion(frames[run->First], frames[run->Last], Window.Roots,
                                           extract),
                              extract);
  StatusPanel3->setText(QString::fromLocal8Bit(text));
}

std::optional<SequenceRun> TForm1::RunOfFrame(int frame) const {
  if (frame < 0 || frame >= Actor1.FrameCount()) return {};
  // Only the main actor's runs are searched; a frame outside every script run falls back to the
  // file's own run.
  if (const SequenceRun* run = RunAt(Window.Runs, frame)) return *run;
  return FileRunAt(Actor1.Skeleton.Frames, frame);
}

void TForm1::Makeloopendmatchstart1Click() {
  if (!ModelLoaded()) return;
  const std::optional<SequenceRun> run = RunOfFrame(ListBox1->currentRow());
  // A run of a single frame has no end distinct from its start.
  if (!run || run->Last <= run->First) return;
  const MotionAxes extract = LoopExtract(*run, Window.Compiled);
  RunEdit("Make loop end match start", {}, LoopEndScope(*run),
          [&] { return MakeLoopEndMatchStart(Actor1, State, *run, extract); });
}
