// Opening a model source: a .qc project with 70 sequences against its reference SMD alone and
// reading the script alone, checking its sequences by the compiler's rules against reading its
// SMDs, and the tolerant reading against the strict one.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchRegistration.h"
#include "bench/SmdGenerator.h"
#include "document/Actor.h"
#include "sources/ModelSource.h"
#include "sources/QcReader.h"
#include "sources/SequenceCheck.h"

namespace {

using rigmora_bench::Register;

constexpr int kSequences = 70;
constexpr int kModelTriangles = 50000;

// A script as decompilers write them: the reference model, then one $sequence per animation of
// the generated preview folder, each with options and an event block.
std::string EnsureProject() {
  namespace fs = std::filesystem;
  const fs::path model = rigmora_bench::EnsureModelFile(kModelTriangles);
  const fs::path animations = rigmora_bench::EnsurePreviewAnimationFolder(kSequences);
  const fs::path script = rigmora_bench::GeneratedFolder() / "project.qc";
  std::ofstream out(script);
  out << "/* generated */\n$modelname \"project.mdl\"\n$cd \"./\"\n$cdtexture \"./\"\n"
      << "$body \"studio\" \"" << model.stem().string() << "\"\n";
  char line[256];
  for (int k = 0; k < kSequences; ++k) {
    std::snprintf(line, sizeof line,
                  "$sequence \"seq%02d\" \"%s/anim-%04d\" fps 30 loop ACT_IDLE 1 "
                  "{ event 1004 %d \"step\" }\n",
                  k, animations.filename().c_str(), k, k % 40);
    out << line;
  }
  return script.string();
}

void OpenProject(benchmark::State& state, const std::string& script) {
  for (auto _ : state) {
    TGLActor actor;
    const ModelSource source = ResolveModelSource(script);
    PrepareReading(actor, source, {}, false);
    ReadModelSource(actor, source);
    benchmark::DoNotOptimize(actor.FrameCount());
  }
}

void OpenReferenceAlone(benchmark::State& state, const std::string& model, bool tolerant) {
  for (auto _ : state) {
    TGLActor actor;
    ModelSource source;
    source.SmdPath = model;
    PrepareReading(actor, source, {}, tolerant);
    ReadModelSource(actor, source);
    benchmark::DoNotOptimize(actor.FrameCount());
  }
}

void ReadScriptAlone(benchmark::State& state, const std::string& script) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadQcFile(script).Sequences.size());
}

void CheckProject(benchmark::State& state, const std::string& script) {
  const QcProject project = ReadQcFile(script);
  for (auto _ : state) benchmark::DoNotOptimize(CheckSequences(project).Sequences.size());
}

// What the check cannot do without: every body, and every sequence file into an actor of its
// own, through the reader.
void ReadProjectSmds(benchmark::State& state, const std::string& script) {
  const QcProject project = ReadQcFile(script);
  for (auto _ : state) {
    for (const QcBody& body : project.Bodies) {
      TGLActor actor;
      actor.LoadFile(body.Path);
      benchmark::DoNotOptimize(actor.FrameCount());
    }
    for (const QcSequence& sequence : project.Sequences)
      for (const std::string& path : sequence.Paths) {
        TGLActor actor;
        actor.MeshObjects.push_back(std::make_unique<TSkeletonMeshObject>());
        actor.AddFile(path);
        benchmark::DoNotOptimize(actor.FrameCount());
      }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string script = EnsureProject();
  const std::string model = rigmora_bench::EnsureModelFile(kModelTriangles);
  {
    // The first read of a process grows the heap, which would be charged to whichever case runs
    // first.
    TGLActor warm;
    warm.LoadFile(model);
  }
  Register("open_qc_project_70_sequences", 0, OpenProject, script);
  Register("open_reference_smd_alone", 0, OpenReferenceAlone, model, false);
  Register("read_qc_script_alone", 0, ReadScriptAlone, script);
  Register("check_qc_project_70_sequences", 0, CheckProject, script);
  Register("read_qc_project_smds", 0, ReadProjectSmds, script);
  const std::string big = rigmora_bench::EnsureModelFile(500000);
  Register("read_500k_strict", 5, OpenReferenceAlone, big, false);
  Register("read_500k_tolerant", 5, OpenReferenceAlone, big, true);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
