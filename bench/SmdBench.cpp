// Times the SMD reader and writer of rigmora_document against baselines measured in the same run:
// reading is compared with "read the bytes, split the lines, parse every number" and with assimp's
// importer; writing is compared with putting the same, already formatted bytes on disk.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "bench/BenchRegistration.h"
#include "bench/SmdGenerator.h"
#include "document/Actor.h"
#include "document/GLFileSMD_My.h"
#include "document/SmdWriter.h"
#include "document/TextBuffer.h"
#include "support/FileIO.h"

#ifdef RIGMORA_HAVE_ASSIMP
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#endif

namespace {

using rigmora_bench::EnsureAnimationFile;
using rigmora_bench::EnsureModelFile;
using rigmora_bench::Register;

constexpr int kModelSizes[] = {5000, 50000, 500000};
constexpr int kAnimationFrames = 2000;
// Chains of nodes after a repeated id, read as a model.
constexpr int kChainLengths[] = {10000, 40000};
// The model an animation is added to; the smallest keeps the set-up cheap.
constexpr int kAnimationBaseModel = 5000;

std::string SizeLabel(int triangles) {
  return triangles % 1000 == 0 ? std::to_string(triangles / 1000) + "k" : std::to_string(triangles);
}

std::string ModelLabel(int triangles) { return "model_" + SizeLabel(triangles); }
std::string AnimationLabel() { return "anim_" + std::to_string(kAnimationFrames) + "f"; }

double Megabytes(size_t bytes) { return static_cast<double>(bytes) / 1e6; }

// "MB": decimal megabytes of the file handled per second of wall time; "file_MB": its size.
void SetFileCounters(benchmark::State& state, size_t bytes) {
  state.counters["MB"] =
      benchmark::Counter(Megabytes(bytes), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["file_MB"] = Megabytes(bytes);
}

size_t FileSize(const std::string& path) {
  return static_cast<size_t>(std::filesystem::file_size(path));
}

// ---- reading --------------------------------------------------------------------------------

bool LooksNumeric(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }

// The least any reader must do with a text: find every line break (CR LF, CR or LF) and turn
// every number-looking blank-separated token into a float; returns how many it parsed.
size_t ParseEveryNumber(std::string_view text, double& sum) {
  const char* p = text.data();
  const char* const end = p + text.size();
  size_t count = 0;
  while (p < end) {
    const char* lineEnd = p;
    while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r') ++lineEnd;
    const char* q = p;
    while (q < lineEnd) {
      while (q < lineEnd && (*q == ' ' || *q == '\t')) ++q;
      const char* start = q;
      while (q < lineEnd && *q != ' ' && *q != '\t') ++q;
      if (start < q && LooksNumeric(*start)) {
        float value = 0;
        const char* first = *start == '+' ? start + 1 : start;
        if (std::from_chars(first, q, value).ec == std::errc()) {
          sum += value;
          ++count;
        }
      }
    }
    p = lineEnd;
    if (p < end && *p == '\r') ++p;
    if (p < end && *p == '\n') ++p;
  }
  return count;
}

void ReadBaseline(benchmark::State& state, const std::string& path) {
  size_t numbers = 0;
  for (auto _ : state) {
    const TFileBytes bytes = ReadFileBytes(path);
    double sum = 0;
    numbers = ParseEveryNumber(bytes.View(), sum);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(numbers);
  }
  SetFileCounters(state, FileSize(path));
  state.counters["numbers"] = static_cast<double>(numbers);
}

void ReadModel(benchmark::State& state, const std::string& path, int triangles) {
  std::unique_ptr<TGLActor> actor;
  for (auto _ : state) {
    state.PauseTiming();
    actor = std::make_unique<TGLActor>();  // the previous document is freed untimed
    state.ResumeTiming();
    actor->LoadFile(path);
    benchmark::DoNotOptimize(actor->MeshObjects.data());
  }
  SetFileCounters(state, FileSize(path));
  if (actor && !actor->MeshObjects.empty())
    state.counters["verts/tri"] =
        static_cast<double>(actor->MeshObjects.front()->Vertices.size()) / triangles;
}

// tolerant: the reading that also takes other tools' forms, on the same strict-form bytes, so its
// cost over the strict reading shows beside it.
void ReadModelFromBuffer(benchmark::State& state, const std::string& path, bool tolerant) {
  const TFileBytes bytes = ReadFileBytes(path);
  std::unique_ptr<TGLActor> actor;
  for (auto _ : state) {
    state.PauseTiming();
    actor = std::make_unique<TGLActor>();
    actor->Reading.Tolerant = tolerant;
    state.ResumeTiming();
    TGLSMDVectorFile(*actor, path).LoadFromBuffer(bytes.View());
    benchmark::DoNotOptimize(actor->MeshObjects.data());
  }
  SetFileCounters(state, bytes.Size());
}

// An animation is added the way the editor does it: onto an already loaded reference model.
void ReadAnimation(benchmark::State& state, const std::string& model, const std::string& path,
                   bool fromBuffer) {
  const TFileBytes bytes = ReadFileBytes(path);
  std::unique_ptr<TGLActor> actor;
  for (auto _ : state) {
    state.PauseTiming();
    actor = std::make_unique<TGLActor>();
    actor->LoadFile(model);
    state.ResumeTiming();
    if (fromBuffer) {
      TGLSMDVectorFile(*actor, path).LoadFromBuffer(bytes.View());
    } else {
      actor->AddFile(path);
    }
    benchmark::DoNotOptimize(actor->Skeleton.Frames.Count());
  }
  SetFileCounters(state, bytes.Size());
  if (actor) state.counters["frames"] = actor->FrameCount();
}

// Nodes that repeat an id ahead of a long chain: the parent look-up must not search the tree.
void ReadRepeatedIdChain(benchmark::State& state, int chainLength) {
  const std::string text = rigmora_bench::GenerateRepeatedIdChain(chainLength);
  std::unique_ptr<TGLActor> actor;
  for (auto _ : state) {
    state.PauseTiming();
    actor = std::make_unique<TGLActor>();
    state.ResumeTiming();
    TGLSMDVectorFile(*actor, "chain.smd").LoadFromBuffer(text);
    benchmark::DoNotOptimize(actor->Skeleton.RootBones.Count());
  }
  SetFileCounters(state, text.size());
}

void ReadRepeatedIdChainBaseline(benchmark::State& state, int chainLength) {
  const std::string text = rigmora_bench::GenerateRepeatedIdChain(chainLength);
  for (auto _ : state) {
    double sum = 0;
    benchmark::DoNotOptimize(ParseEveryNumber(text, sum));
    benchmark::DoNotOptimize(sum);
  }
  SetFileCounters(state, text.size());
}

#ifdef RIGMORA_HAVE_ASSIMP
void ReadAssimp(benchmark::State& state, const std::string& path) {
  Assimp::Importer importer;
  for (auto _ : state) {
    state.PauseTiming();
    importer.FreeScene();
    state.ResumeTiming();
    const aiScene* scene = importer.ReadFile(path, 0);
    if (!scene) {
      state.SkipWithError(importer.GetErrorString());
      break;
    }
    benchmark::DoNotOptimize(scene->mNumMeshes);
  }
  SetFileCounters(state, FileSize(path));
}
#endif

// ---- writing --------------------------------------------------------------------------------

// Documents loaded once per run for the write benchmarks, by label.
TGLActor& LoadedDocument(const std::string& label) {
  static std::map<std::string, std::unique_ptr<TGLActor>> documents;
  std::unique_ptr<TGLActor>& actor = documents[label];
  if (!actor) {
    actor = std::make_unique<TGLActor>();
    if (label == AnimationLabel()) {
      actor->LoadFile(EnsureModelFile(kAnimationBaseModel));
      actor->AddFile(EnsureAnimationFile(kAnimationFrames));
    } else {
      for (int triangles : kModelSizes)
        if (label == ModelLabel(triangles)) actor->LoadFile(EnsureModelFile(triangles));
    }
  }
  return *actor;
}

std::string OutputPath(const std::string& label) {
  return (rigmora_bench::GeneratedFolder() / ("out-" + label + ".smd")).string();
}

std::string FormattedText(TGLActor& actor) {
  std::string text;
  WriteSmd(actor, text);
  return text;
}

void WriteSave(benchmark::State& state, const std::string& label) {
  TGLActor& actor = LoadedDocument(label);
  const std::string out = OutputPath(label);
  for (auto _ : state) actor.SaveFile(out);
  SetFileCounters(state, FileSize(out));
}

void WriteBaseline(benchmark::State& state, const std::string& label) {
  const std::string text = FormattedText(LoadedDocument(label));
  const std::string out = OutputPath(label);
  for (auto _ : state) WriteFileAtomically(out, text);
  SetFileCounters(state, text.size());
}

void WriteFormatOnly(benchmark::State& state, const std::string& label) {
  TGLActor& actor = LoadedDocument(label);
  size_t size = 0;
  for (auto _ : state) {
    TTextBuffer text;  // a fresh buffer each time, as the first save of a run has
    WriteSmd(actor, text);
    size = text.Size();
    benchmark::DoNotOptimize(text.View().data());
  }
  SetFileCounters(state, size);
}

// ---- registration ---------------------------------------------------------------------------

// Fixed iterations for the slow cases: the 500 000-triangle model takes about a second a read.
int SlowIterations(int triangles, int count) { return triangles >= 500000 ? count : 0; }

void RegisterAll() {
  // Each figure sits right next to its baselines, so they share the machine's state.
  for (int triangles : kModelSizes) {
    const std::string path = EnsureModelFile(triangles);
    const std::string label = ModelLabel(triangles);
    const int iterations = SlowIterations(triangles, 2);
    Register("read/ours/" + label, iterations, &ReadModel, path, triangles);
    Register("read/baseline/" + label, iterations, &ReadBaseline, path);
    Register("read/from_buffer/" + label, iterations, &ReadModelFromBuffer, path, false);
    Register("read/from_buffer_tolerant/" + label, iterations, &ReadModelFromBuffer, path, true);
#ifdef RIGMORA_HAVE_ASSIMP
    Register("read/assimp/" + label, iterations, &ReadAssimp, path);
#endif
  }
  const std::string model = EnsureModelFile(kAnimationBaseModel);
  const std::string animation = EnsureAnimationFile(kAnimationFrames);
  Register("read/ours/" + AnimationLabel(), 0, &ReadAnimation, model, animation, false);
  Register("read/baseline/" + AnimationLabel(), 0, &ReadBaseline, animation);
  Register("read/from_buffer/" + AnimationLabel(), 0, &ReadAnimation, model, animation, true);
#ifdef RIGMORA_HAVE_ASSIMP
  Register("read/assimp/" + AnimationLabel(), 0, &ReadAssimp, animation);
#endif

  for (int chainLength : kChainLengths) {
    const std::string label = "repeated_id_chain_" + SizeLabel(chainLength);
    Register("read/from_buffer/" + label, 0, &ReadRepeatedIdChain, chainLength);
    Register("read/baseline/" + label, 0, &ReadRepeatedIdChainBaseline, chainLength);
  }

  for (int triangles : kModelSizes) {
    const std::string label = ModelLabel(triangles);
    Register("write/ours/" + label, SlowIterations(triangles, 2), &WriteSave, label);
    Register("write/baseline/" + label, SlowIterations(triangles, 6), &WriteBaseline, label);
    Register("write/format_only/" + label, SlowIterations(triangles, 2), &WriteFormatOnly, label);
  }
  Register("write/ours/" + AnimationLabel(), 0, &WriteSave, AnimationLabel());
  Register("write/baseline/" + AnimationLabel(), 0, &WriteBaseline, AnimationLabel());
  Register("write/format_only/" + AnimationLabel(), 0, &WriteFormatOnly, AnimationLabel());
}

// Removes a flag of ours from argv; true when it was there.
bool TakeFlag(int& argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) {
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (TakeFlag(argc, argv, "--data-folder")) {
    std::printf("%s\n", rigmora_bench::GeneratedFolder().string().c_str());
    return 0;
  }
  const bool generateOnly = TakeFlag(argc, argv, "--generate-only");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // Every input is generated before the first measurement, once per run.
  for (int triangles : kModelSizes) {
    const std::string path = EnsureModelFile(triangles);
    std::fprintf(stderr, "input %s: %s (%.1f MB)\n", ModelLabel(triangles).c_str(), path.c_str(),
                 Megabytes(FileSize(path)));
  }
  const std::string animation = EnsureAnimationFile(kAnimationFrames);
  std::fprintf(stderr, "input %s: %s (%.1f MB)\n", AnimationLabel().c_str(), animation.c_str(),
               Megabytes(FileSize(animation)));
  if (generateOnly) return 0;

  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
