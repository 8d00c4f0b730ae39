// Times posing the skinned mesh for one frame (displayed pose, global matrices, every vertex and
// normal) against a baseline measured in the same run: the same vertices and normals multiplied
// by one matrix into output arrays, the least any posing must do.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/SmdGenerator.h"
#include "document/Actor.h"
#include "sources/CompilerRules.h"

#ifdef RIGMORA_HAVE_MESH_BUFFERS
#include "scene/ActorMeshBuffers.h"
#endif

namespace {

using rigmora_bench::EnsureAnimationFile;
using rigmora_bench::EnsureModelFile;

constexpr int kModelSizes[] = {50000, 500000};
constexpr int kAnimationFrames = 30;
// A frame of the added animation; every bone of it is away from the bind pose.
constexpr int kPosedFrame = 1 + kAnimationFrames / 2;

std::string ModelLabel(int triangles) { return "model_" + std::to_string(triangles / 1000) + "k"; }

// The model with the animation added, showing kPosedFrame; loaded once per run and size.
TGLActor& PosedDocument(int triangles) {
  static std::map<int, std::unique_ptr<TGLActor>> documents;
  std::unique_ptr<TGLActor>& actor = documents[triangles];
  if (!actor) {
    actor = std::make_unique<TGLActor>();
    actor->LoadFile(EnsureModelFile(triangles));
    actor->AddFile(EnsureAnimationFile(kAnimationFrames));
    actor->SetCurrentFrame(kPosedFrame);
    actor->PrepareForDrawing();
  }
  return *actor;
}

size_t VertexCount(const TGLActor& actor) {
  size_t count = 0;
  for (const auto& mesh : actor.MeshObjects) count += mesh->BindVertices.size();
  return count;
}

// Items are mesh vertices (each with its normal), so every figure reads as vertices per second.
void SetVertexCounters(benchmark::State& state, size_t vertices) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * vertices));
  state.counters["vertices"] = static_cast<double>(vertices);
}

void PoseOurs(benchmark::State& state, int triangles) {
  TGLActor& actor = PosedDocument(triangles);
  for (auto _ : state) {
    actor.NotifyChanged();
    actor.PrepareForDrawing();
    benchmark::DoNotOptimize(actor.MeshObjects.front()->Vertices.data());
    benchmark::ClobberMemory();
  }
  SetVertexCounters(state, VertexCount(actor));
}

void PoseBaseline(benchmark::State& state, int triangles) {
  TGLActor& actor = PosedDocument(triangles);
  const TSkeletonMeshObject& mesh = *actor.MeshObjects.front();
  const TAffineVectorList& points = mesh.BindVertices;
  const TAffineVectorList& normals = mesh.BindNormals;
  const size_t n = points.size();
  // A bone's matrix of the shown pose: a real rotation and translation, not the identity.
  const TMatrix matrix = actor.GlobalMatricesById().at(1);
  TAffineVectorList outPoints(n), outNormals(n);
  for (auto _ : state) {
    for (size_t k = 0; k < n; ++k) {
      outPoints[k] = TransformPoint(points[k], matrix);
      outNormals[k] = TransformVector(normals[k], matrix);
    }
    benchmark::DoNotOptimize(outPoints.data());
    benchmark::DoNotOptimize(outNormals.data());
    benchmark::ClobberMemory();
  }
  SetVertexCounters(state, n);
}

// A played frame: halfway between two frames of the animation, so the pose is a blend of both.
// With compiled, "Show as compiled" is on and the animation is a looping LX walk, so both frames
// are matched and moved back first, as the window draws them.
void PosePlayed(benchmark::State& state, int triangles, bool compiled) {
  TGLActor& actor = PosedDocument(triangles);
  const int first = 1, last = actor.FrameCount() - 1;
  const CompiledSequence walk{"walk", 30, true, {true, false, false, 90}};
  const std::vector<int> roots = RootEntries(actor.Skeleton);
  actor.SetCurrentFrame(last);  // its last frame, the one a loop matches to the first
  actor.AnimationMode = aamLoop;
  actor.DoProgress(actor.Interval / 2000.0);
  if (compiled)
    actor.ShowFrameAs = [&](int frame, TSkeletonFrame& pose) {
      ShowAsCompiled(pose, frame, actor.Skeleton.Frames, first, last, walk, roots);
    };
  for (auto _ : state) {
    actor.NotifyChanged();
    actor.PrepareForDrawing();
    benchmark::DoNotOptimize(actor.MeshObjects.front()->Vertices.data());
    benchmark::ClobberMemory();
  }
  actor.ShowFrameAs = nullptr;
  actor.AnimationMode = aamNone;
  actor.SetCurrentFrame(kPosedFrame);
  SetVertexCounters(state, VertexCount(actor));
}

#ifdef RIGMORA_HAVE_MESH_BUFFERS
// Posing followed by the copy into the renderer's interleaved arrays: the CPU work of one frame.
void PoseWithBuffers(benchmark::State& state, int triangles) {
  TGLActor& actor = PosedDocument(triangles);
  const TSkeletonMeshObject& mesh = *actor.MeshObjects.front();
  ActorMeshBuffers buffers;
  buffers.Build(mesh);
  for (auto _ : state) {
    actor.NotifyChanged();
    actor.PrepareForDrawing();
    if (!buffers.UpdatePose(mesh)) {
      state.SkipWithError("the mesh buffers no longer fit the mesh");
      break;
    }
    benchmark::DoNotOptimize(buffers.PositionsNormals().data());
    benchmark::ClobberMemory();
  }
  SetVertexCounters(state, mesh.BindVertices.size());
  state.counters["buffer_vertices"] = buffers.VertexCount();
}
#endif

template <class Function>
void Register(const std::string& name, Function function, int triangles) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [=](benchmark::State& state) { function(state, triangles); })
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond);
}

void RegisterAll() {
  // Each figure sits right next to its baseline, so both see the machine in the same state.
  for (int triangles : kModelSizes) {
    const std::string label = ModelLabel(triangles);
    Register("pose/ours/" + label, &PoseOurs, triangles);
    Register("pose/baseline/" + label, &PoseBaseline, triangles);
    Register("pose/played/" + label, [](benchmark::State& s, int t) { PosePlayed(s, t, false); },
             triangles);
    Register("pose/played_compiled/" + label,
             [](benchmark::State& s, int t) { PosePlayed(s, t, true); }, triangles);
#ifdef RIGMORA_HAVE_MESH_BUFFERS
    Register("pose/with_buffers/" + label, &PoseWithBuffers, triangles);
#endif
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Inputs are generated and loaded before the first measurement.
  for (int triangles : kModelSizes) {
    const TGLActor& actor = PosedDocument(triangles);
    std::fprintf(stderr, "input %s: %zu vertices, frame %d of %d\n", ModelLabel(triangles).c_str(),
                 VertexCount(actor), actor.CurrentFrame(), actor.FrameCount());
  }
  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
