// Times the edit history against the commands it records, in the same run, on the generated
// 1 000-triangle model with a 2 000-frame animation added (2 001 frames of 60 bones): 200
// in-betweens inserted through Begin/Commit, then undone and redone, each set against the recorded
// insertion; a rotation edit of the animation's 2 000 frames with and without recording; and the
// bytes one step holds for typical commands beside the bytes of the document's frames. Each
// timed part runs on the same document, which the untimed rest of the iteration puts back.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <numeric>
#include <optional>
#include <vector>

#include "bench/OpenedDocument.h"
#include "editing/EditHistory.h"
#include "editing/TransformEdit.h"
#include "exchange/AddAnimation.h"
#include "timeline/FrameCommands.h"
#include "timeline/InBetween.h"

namespace {

using rigmora_bench::Seconds;

constexpr int kAnimationFrames = 2000;
constexpr int kEditedBone = 7;

// The model with the animation added, opened as the editor opens it.
struct Document : rigmora_bench::OpenedDocument {
  std::vector<int> animationFrames;  // every frame of the added animation

  Document() : OpenedDocument(kAnimationFrames) {
    animationFrames.resize(kAnimationFrames);
    std::iota(animationFrames.begin(), animationFrames.end(),
              actor.FrameCount() - kAnimationFrames);
  }
  int Middle() const { return actor.FrameCount() / 2; }
};

Document& TheDocument() {
  static const std::unique_ptr<Document> document = std::make_unique<Document>();
  return *document;
}

void InsertInBetweens(Document& document) {
  benchmark::DoNotOptimize(
      AddMiddleFrames(document.actor, document.state, document.Middle(), kMaxMiddleFrames, 10));
}

// The recorded step of 200 in-betweens after the middle frame.
void RecordInBetweens(EditHistory& history, Document& document) {
  history.Begin(document.actor, EditScope::AroundLine(document.actor, document.Middle()), {});
  InsertInBetweens(document);
  history.Commit(document.actor, "Add middle frames", "", {});
}

// An undo takes microseconds while the untimed rest of its iteration takes a recorded insertion:
// a fixed count keeps the library from running it for minutes to gather half a second of undos.
constexpr int kInBetweenIterations = 1000;

// Which part of the in-between step is timed.
enum class Part { kCommandOnly, kRecorded, kUndo, kRedo };

void BM_InBetweens(benchmark::State& state, Part part) {
  Document& document = TheDocument();
  EditHistory history;
  for (auto _ : state) {
    double seconds = 0;
    switch (part) {
      case Part::kCommandOnly:
        history.Begin(document.actor, EditScope::AroundLine(document.actor, document.Middle()), {});
        seconds = Seconds([&] { InsertInBetweens(document); });
        history.Commit(document.actor, "Add middle frames", "", {});
        history.Undo(document.actor);
        break;
      case Part::kRecorded:
        seconds = Seconds([&] { RecordInBetweens(history, document); });
        history.Undo(document.actor);
        break;
      case Part::kUndo:
        RecordInBetweens(history, document);
        seconds = Seconds([&] { history.Undo(document.actor); });
        break;
      case Part::kRedo:
        RecordInBetweens(history, document);
        history.Undo(document.actor);
        seconds = Seconds([&] { history.Redo(document.actor); });
        history.Undo(document.actor);
        break;
    }
    state.SetIterationTime(seconds);
    history.Clear();
  }
  state.SetItemsProcessed(state.iterations() * kMaxMiddleFrames);
}
BENCHMARK_CAPTURE(BM_InBetweens, command_only, Part::kCommandOnly)
    ->Name("undo/inbetween200/command_only")
    ->Iterations(kInBetweenIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InBetweens, recorded, Part::kRecorded)
    ->Name("undo/inbetween200/recorded")
    ->Iterations(kInBetweenIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InBetweens, undo, Part::kUndo)
    ->Name("undo/inbetween200/undo")
    ->Iterations(kInBetweenIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InBetweens, redo, Part::kRedo)
    ->Name("undo/inbetween200/redo")
    ->Iterations(kInBetweenIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A rotation edit of the animation's 2 000 frames; alternating values keep every edit a change.
// Recorded, the parts are timed one by one and shown as counters (microseconds per edit): the
// scope made from the selection, Begin, the edit itself and Commit. Shown, the edit includes
// what the window does for every edit before drawing it: the model posed for the edited frame.
void BM_RotationEdit(benchmark::State& state, bool recorded, bool shown) {
  Document& document = TheDocument();
  const std::vector<int>& selected = document.animationFrames;
  EditHistory history;
  float value = 0;
  double parts[4] = {};  // scope, Begin, edit, Commit
  for (auto _ : state) {
    value = value == 0 ? 0.25f : 0;
    double scope = 0, begin = 0, commit = 0;
    std::optional<EditScope> scoped;
    if (recorded) {
      // As the window records it: the edit logs the rotations it changes.
      scope = Seconds([&] {
        scoped = EditScope::LoggedEntry(kEditedBone, EditScope::Logged::Rotations);
      });
      begin = Seconds([&] { history.Begin(document.actor, *scoped, {}); });
    }
    const double edit = Seconds([&] {
      ApplyRotationEdit(document.actor.Skeleton.Frames, selected, selected[0], kEditedBone, 1,
                        {value, 0, 0}, history.Log());
      if (shown) {
        document.actor.SetCurrentFrame(selected[0]);
        document.actor.NotifyChanged();
        document.actor.PrepareForDrawing();
      }
      benchmark::ClobberMemory();
    });
    if (recorded) {
      commit = Seconds(
          [&] { benchmark::DoNotOptimize(history.Commit(document.actor, "Rotation X", "", {})); });
    }
    state.SetIterationTime(scope + begin + edit + commit);
    parts[0] += scope;
    parts[1] += begin;
    parts[2] += edit;
    parts[3] += commit;
    history.Clear();
  }
  if (recorded) {
    const char* const names[] = {"scope_us", "begin_us", "edit_us", "commit_us"};
    for (int i = 0; i < 4; ++i)
      state.counters[names[i]] =
          benchmark::Counter(parts[i] * 1e6, benchmark::Counter::kAvgIterations);
  }
  state.SetItemsProcessed(state.iterations() * kAnimationFrames);
}
BENCHMARK_CAPTURE(BM_RotationEdit, plain, false, false)
    ->Name("undo/rotation2000/plain")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RotationEdit, recorded, true, false)
    ->Name("undo/rotation2000/recorded")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RotationEdit, shown_plain, false, true)
    ->Name("undo/rotation2000_shown/plain")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RotationEdit, shown_recorded, true, true)
    ->Name("undo/rotation2000_shown/recorded")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The bytes a step holds, as counters: done (holding the state from before the command) and,
// where the frame count changes, undone (holding the frames the command made). The document's
// frames are the yardstick.
void BM_StepBytes(benchmark::State& state) {
  Document& document = TheDocument();
  TGLActor& actor = document.actor;
  const int middle = document.Middle();
  for (auto _ : state) {
    std::size_t frameBytes = 0;
    for (int k = 0; k < actor.FrameCount(); ++k) frameBytes += actor.Skeleton.Frames[k].ByteSize();
    state.counters["document_frames"] = static_cast<double>(frameBytes);

    // Records one step, sets its counters and leaves the document as it was.
    const auto measure = [&](const char* name, const EditScope& scope, auto&& body) {
      EditHistory history;
      history.Begin(actor, scope, {});
      body();
      if (!history.Commit(actor, name, "", {})) state.SkipWithError("a step changed nothing");
      const std::size_t done = history.StepBytes(0);
      history.Undo(actor);
      const std::size_t undone = history.StepBytes(0);
      state.counters[std::string(name) + "_done"] = static_cast<double>(done);
      if (undone != done)
        state.counters[std::string(name) + "_undone"] = static_cast<double>(undone);
    };
    measure("rotation_1_frame", EditScope::EntryOf({middle}, kEditedBone), [&] {
      ApplyRotationEdit(actor.Skeleton.Frames, {middle}, middle, kEditedBone, 2, {0, 0.5f, 0});
    });
    measure("rotation_2000_frames", EditScope::EntryOf(document.animationFrames, kEditedBone), [&] {
      ApplyRotationEdit(actor.Skeleton.Frames, document.animationFrames, middle, kEditedBone, 2,
                        {0, 0.5f, 0});
    });
    measure("delete", EditScope::AroundLine(actor, middle),
            [&] { benchmark::DoNotOptimize(DeleteFrame(actor, document.state, middle)); });
    measure("inbetween200", EditScope::AroundLine(actor, middle),
            [&] { InsertInBetweens(document); });
    measure("add_animation_2000f", EditScope::Appended(actor), [&] {
      static_cast<void>(AddAnim(actor, document.state,
                                rigmora_bench::EnsureAnimationFile(kAnimationFrames), false, false,
                                false));
    });
  }
}
BENCHMARK(BM_StepBytes)->Name("undo/bytes")->Iterations(1)->Unit(benchmark::kMillisecond);

// 200 one-frame rotation steps recorded with 200 000 frame lines selected on both sides (every
// line from 0, or every other one), as counters: the bytes the history counts and the heap that
// goes when it goes, under the default limit.
void BM_SelectionBytes(benchmark::State& state, int stride) {
  constexpr int kLines = 200000;
  constexpr int kSteps = 200;
  Document& document = TheDocument();
  TGLActor& actor = document.actor;
  const int middle = document.Middle();
  const auto heap = [] {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
  };
  for (auto _ : state) {
    EditView view;
    for (int k = 0; k < kLines; ++k) view.SelectedLines.push_back(k * stride);
    auto history = std::make_unique<EditHistory>();
    for (int i = 0; i < kSteps; ++i) {
      history->Begin(actor, EditScope::EntryOf({middle}, kEditedBone), view);
      ApplyRotationEdit(actor.Skeleton.Frames, {middle}, middle, kEditedBone, 2,
                        {0, 0.001f * static_cast<float>(i % 2 + 1), 0});
      history->Commit(actor, "Rotation Y", "", view);
    }
    state.counters["bytes_counted"] = static_cast<double>(history->Bytes());
    state.counters["steps"] = history->StepCount();
    while (history->CanUndo()) history->Undo(actor);  // the document as it was
    const double withHistory = heap();
    history.reset();
    state.counters["heap_held"] = withHistory - heap();
  }
}
BENCHMARK_CAPTURE(BM_SelectionBytes, every_line, 1)
    ->Name("undo/selection200k_bytes/every_line")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SelectionBytes, every_other_line, 2)
    ->Name("undo/selection200k_bytes/every_other_line")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
