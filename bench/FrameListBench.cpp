// Times refilling the frame list of the shown window (ListBoxUpdate1 and the list's repaint) for
// 1 000- and 2 000-frame documents: the refill after every frame command should stay under one
// drawn frame at 60 Hz (16.7 ms). Needs a display (run under xvfb-run without one).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QString>
#include <map>
#include <memory>

#include "app/Unit1.h"
#include "bench/SmdGenerator.h"
#include "testsupport/ScriptedDialogs.h"
#include "widgets/FrameListBox.h"

namespace {

// One shown window per document size: a small generated model with a generated animation added,
// frameCount frames in all.
std::map<int, std::unique_ptr<TForm1>> windows;

TForm1* WindowWith(int frameCount) {
  std::unique_ptr<TForm1>& window = windows[frameCount];
  if (!window) {
    window = std::make_unique<TForm1>();
    // An error box must never wait for a click here.
    window->SetDialogs(std::make_unique<ScriptedDialogs>());
    window->OpenModelFile(QString::fromStdString(rigmora_bench::EnsureModelFile(1000)));
    if (window->ModelLoaded())
      window->Actor1.AddFile(rigmora_bench::EnsureAnimationFile(frameCount - 1));
    window->show();
    QApplication::processEvents();
  }
  return window->ModelLoaded() ? window.get() : nullptr;
}

void BM_RefillFrameList(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  TForm1* window = WindowWith(frames);
  if (window == nullptr) return state.SkipWithError("the generated model did not open");
  int line = 0;
  for (auto _ : state) {
    line = (line + 997) % frames;  // a different selected line each time, as after commands
    window->ListBoxUpdate1(true, line);
    window->ListBox1->repaint();
  }
  state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_RefillFrameList)->Name("framelist/refill/lines")->Arg(1000)->Arg(2000)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  windows.clear();
  return 0;
}
