// Times the frame timeline's document commands at two document sizes, so the ratio shows how
// their cost grows with the frames: 200 in-betweens, deleting a frame, moving a frame from one
// end of the list to the other, and re-blending a 30-joint subtree across a block of frames.
// Only the command itself is timed; putting the document back between runs is not.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "bench/OpenedDocument.h"
#include "timeline/FrameCommands.h"
#include "timeline/InBetween.h"
#include "timeline/RecalcJoint.h"

namespace {

using Document = rigmora_bench::OpenedDocument;
using rigmora_bench::Seconds;

// A document of frameCount frames in all, made once per size.
Document& DocumentOf(int frameCount) {
  static std::map<int, std::unique_ptr<Document>> documents;
  std::unique_ptr<Document>& document = documents[frameCount];
  if (!document) document = std::make_unique<Document>(frameCount - 1);
  return *document;
}

// 200 in-betweens after the middle frame, then (untimed) the 200 frames deleted again.
void BM_InBetweens(benchmark::State& state) {
  Document& document = DocumentOf(static_cast<int>(state.range(0)));
  const int middle = document.actor.FrameCount() / 2;
  for (auto _ : state) {
    state.SetIterationTime(Seconds([&] {
      benchmark::DoNotOptimize(
          AddMiddleFrames(document.actor, document.state, middle, kMaxMiddleFrames, 10));
    }));
    for (int i = 0; i < kMaxMiddleFrames; ++i) DeleteFrame2(document.actor, middle + 1);
  }
  state.SetItemsProcessed(state.iterations() * kMaxMiddleFrames);
}
BENCHMARK(BM_InBetweens)->Name("timeline/inbetween200/frames")->Arg(1000)->Arg(2000)
    ->UseManualTime()->Unit(benchmark::kMicrosecond);

// "Delete frame" on the middle frame, then (untimed) a duplicate to keep the size.
void BM_DeleteFrame(benchmark::State& state) {
  Document& document = DocumentOf(static_cast<int>(state.range(0)));
  const int middle = document.actor.FrameCount() / 2;
  for (auto _ : state) {
    state.SetIterationTime(Seconds(
        [&] { benchmark::DoNotOptimize(DeleteFrame(document.actor, document.state, middle)); }));
    DuplicateFrame(document.actor, document.state, middle);
  }
}
BENCHMARK(BM_DeleteFrame)->Name("timeline/delete/frames")->Arg(1000)->Arg(2000)
    ->UseManualTime()->Unit(benchmark::kMicrosecond);

// A drop of the first frame on the last line and back, alternately.
void BM_MoveFrame(benchmark::State& state) {
  Document& document = DocumentOf(static_cast<int>(state.range(0)));
  const int last = document.actor.FrameCount() - 1;
  bool down = true;
  for (auto _ : state) {
    const int from = down ? 0 : last, to = down ? last : 0;
    benchmark::DoNotOptimize(MoveFrame(document.actor, document.state, from, to));
    down = !down;
  }
}
BENCHMARK(BM_MoveFrame)->Name("timeline/move/frames")->Arg(1000)->Arg(2000)
    ->Unit(benchmark::kMicrosecond);

// The node whose subtree is nearest to 30 joints (43 in the generated skeleton: its counter shows
// the joints walked).
int ThirtyJointNode(const TSkeleton& skeleton) {
  const std::vector<int> levels = JointTreeLevels(skeleton);
  int best = 0;
  for (int node = 0; node < static_cast<int>(levels.size()); ++node)
    if (std::abs(SubtreeEnd(levels, node) - node - 30) <
        std::abs(SubtreeEnd(levels, best) - best - 30))
      best = node;
  return best;
}

// "Recalc selected join" over a block of the given number of frames of a 2 000-frame document.
void BM_RecalcJoint(benchmark::State& state) {
  Document& document = DocumentOf(2000);
  const int node = ThirtyJointNode(document.actor.Skeleton);
  const std::vector<int> levels = JointTreeLevels(document.actor.Skeleton);
  state.counters["joints"] = SubtreeEnd(levels, node) - node;
  document.state.FirstSelectedFrame = 0;
  document.state.LastSelectedFrame = static_cast<int>(state.range(0)) - 1;
  for (auto _ : state)
    benchmark::DoNotOptimize(RecalcSelectedJoint(document.actor, document.state, node, 10));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RecalcJoint)->Name("timeline/recalcsubtree/frames")->Arg(1000)->Arg(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
