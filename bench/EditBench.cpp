// Times a rotation edit applied to many selected frames (the cost should grow with the selected
// frames alone), and an edit followed by the re-pose of the skinned model, which should cost what
// posing alone does.

#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>
#include <vector>

#include "bench/SmdGenerator.h"
#include "document/Actor.h"
#include "editing/TransformEdit.h"

namespace {

using rigmora_bench::EnsureAnimationFile;
using rigmora_bench::EnsureModelFile;

// The 5 000-triangle model with the 2 000-frame animation added: 2 001 frames of 60 bones.
TGLActor& LongDocument() {
  static std::unique_ptr<TGLActor> actor;
  if (!actor) {
    actor = std::make_unique<TGLActor>();
    actor->LoadFile(EnsureModelFile(5000));
    actor->AddFile(EnsureAnimationFile(2000));
  }
  return *actor;
}

// The 500 000-triangle model with a short animation, posed once.
TGLActor& BigDocument() {
  static std::unique_ptr<TGLActor> actor;
  if (!actor) {
    actor = std::make_unique<TGLActor>();
    actor->LoadFile(EnsureModelFile(500000));
    actor->AddFile(EnsureAnimationFile(30));
    actor->SetCurrentFrame(15);
    actor->PrepareForDrawing();
  }
  return *actor;
}

void BM_RotationEdit(benchmark::State& state) {
  TGLActor& actor = LongDocument();
  std::vector<int> selected(static_cast<size_t>(state.range(0)));
  std::iota(selected.begin(), selected.end(), 1);
  float value = 0;
  for (auto _ : state) {
    // Alternating values keep every edit a real change.
    value = value == 0 ? 0.25f : 0;
    ApplyRotationEdit(actor.Skeleton.Frames, selected, 1, 7, 1, {value, 0, 0});
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RotationEdit)->Name("edit/rotation/frames")->Arg(1000)->Arg(2000);

void BM_EditThenRepose(benchmark::State& state) {
  TGLActor& actor = BigDocument();
  const std::vector<int> selected{15};
  float value = 0;
  for (auto _ : state) {
    value = value == 0 ? 0.25f : 0;
    ApplyRotationEdit(actor.Skeleton.Frames, selected, 15, 7, 1, {value, 0, 0});
    actor.NotifyChanged();
    actor.PrepareForDrawing();
  }
}
BENCHMARK(BM_EditThenRepose)->Name("edit/repose/model_500k")->Unit(benchmark::kMillisecond);

void BM_Repose(benchmark::State& state) {
  TGLActor& actor = BigDocument();
  for (auto _ : state) {
    actor.NotifyChanged();
    actor.PrepareForDrawing();
  }
}
BENCHMARK(BM_Repose)->Name("edit/pose_only/model_500k")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
