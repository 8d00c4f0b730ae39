// Times the exchange commands against what they are held to, in the same run: saving an
// animation without its model against saving the whole document, the preview folder scan against
// reading every file whole and against reading every file with the SMD reader, and starting a
// preview on a big model (bench/run sets that against pick_bench's drawn frame of the same model).
// The folders are read from the file system cache: the figures are the scan's own cost, not the
// disk's.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/BenchRegistration.h"
#include "bench/SmdGenerator.h"
#include "document/Actor.h"
#include "editing/EditSession.h"
#include "exchange/AddAnimation.h"
#include "exchange/OpenedState.h"
#include "exchange/Preview.h"
#include "exchange/PreviewFiles.h"
#include "exchange/SaveAnimation.h"
#include "support/StrMan.h"

namespace {

namespace fs = std::filesystem;
using rigmora_bench::EnsureAnimationFile;
using rigmora_bench::EnsureModelFile;
using rigmora_bench::Register;

constexpr int kSaveFrames = 2000;
// The model under the saved animation; the same document as smd_bench's anim_2000f.
constexpr int kSaveBaseModel = 5000;
constexpr int kFolderFiles = 2000;
// The model the folder's files are read onto; small, it is read once.
constexpr int kReaderBaseModel = 1000;
constexpr int kPreviewFrames = 500;
constexpr int kPreviewModels[] = {50000, 500000};

double Megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / 1e6; }

std::string OutputPath(const std::string& name) {
  return (rigmora_bench::GeneratedFolder() / ("out-exchange-" + name + ".smd")).string();
}

// ---- saving ---------------------------------------------------------------------------------

// The generated 5 000-triangle model with the 2 000-frame animation added.
TGLActor& ModelWithAnimation() {
  static const std::unique_ptr<TGLActor> actor = [] {
    auto loaded = std::make_unique<TGLActor>();
    loaded->LoadFile(EnsureModelFile(kSaveBaseModel));
    loaded->AddFile(EnsureAnimationFile(kSaveFrames));
    return loaded;
  }();
  return *actor;
}

// The same document with its meshes dropped: its whole-document save writes byte for byte the
// text "Save animation as" writes without the model.
TGLActor& WithoutMeshes() {
  static const std::unique_ptr<TGLActor> actor = [] {
    auto loaded = std::make_unique<TGLActor>();
    loaded->LoadFile(EnsureModelFile(kSaveBaseModel));
    loaded->AddFile(EnsureAnimationFile(kSaveFrames));
    loaded->MeshObjects.clear();
    return loaded;
  }();
  return *actor;
}

// "Save animation as" without the model formats the same text as a whole-document save minus
// the triangles block and writes it once, so it should cost no more than the whole save; a cut
// made after formatting everything would show here as a second pass over the text.
void BM_SaveAnimation(benchmark::State& state) {
  TGLActor& actor = ModelWithAnimation();
  const std::string out = OutputPath("animation");
  for (auto _ : state) SaveAnimation(actor, out, /*withModel=*/false);
  state.counters["file_MB"] = Megabytes(fs::file_size(out));
}

void BM_SaveFile(benchmark::State& state, TGLActor& (*document)(), const std::string& name) {
  TGLActor& actor = document();
  const std::string out = OutputPath(name);
  for (auto _ : state) actor.SaveFile(out);
  state.counters["file_MB"] = Megabytes(fs::file_size(out));
}

// ---- the preview folder scan ----------------------------------------------------------------

// The folder's "*.smd" entries, matched as the scan matches them.
std::vector<fs::path> SmdFiles(const std::string& folder) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.size() >= 4 &&
        SameTextIgnoringCase(std::string_view(name).substr(name.size() - 4), ".smd"))
      files.push_back(entry.path());
  }
  return files;
}

void SetFolderCounters(benchmark::State& state, std::uint64_t bytesOnDisk, size_t files) {
  state.counters["MB"] = benchmark::Counter(Megabytes(bytesOnDisk),
                                            benchmark::Counter::kIsIterationInvariantRate);
  state.counters["disk_MB"] = Megabytes(bytesOnDisk);
  state.counters["files"] = static_cast<double>(files);
}

void BM_Scan(benchmark::State& state, const std::string& folder) {
  PreviewScanCount count;
  size_t listed = 0;
  for (auto _ : state) {
    count = {};
    listed = ScanPreviewFolder(folder, {}, &count).size();
  }
  SetFolderCounters(state, count.BytesOnDisk, SmdFiles(folder).size());
  state.counters["listed"] = static_cast<double>(listed);
  state.counters["read_fraction"] =
      count.BytesOnDisk ? static_cast<double>(count.BytesRead) / count.BytesOnDisk : 0.0;
}

// The least a scan that looks at every byte must do: list the folder and read each file whole
// into one reused buffer.
void BM_ReadWhole(benchmark::State& state, const std::string& folder) {
  std::vector<char> buffer;
  std::uint64_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (const fs::path& file : SmdFiles(folder)) {
      std::ifstream in(file, std::ios::binary | std::ios::ate);
      buffer.resize(static_cast<size_t>(in.tellg()));
      in.seekg(0);
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      total += static_cast<std::uint64_t>(in.gcount());
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  SetFolderCounters(state, total, SmdFiles(folder).size());
}

// What telling animations from models by reading each file as a document would cost: each file
// added onto an opened model as a preview adds it (the reader refuses to open an animation on its
// own), then cut off again.
void BM_SmdReader(benchmark::State& state, const std::string& folder) {
  TGLActor actor;
  actor.LoadFile(EnsureModelFile(kReaderBaseModel));
  const DocumentMark mark = MarkDocument(actor);
  std::uint64_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (const fs::path& file : SmdFiles(folder)) {
      actor.AddFile(file.string());
      benchmark::DoNotOptimize(actor.Skeleton.Frames.Count());
      RollBackTo(actor, mark);
      total += fs::file_size(file);
    }
  }
  SetFolderCounters(state, total, SmdFiles(folder).size());
}

// ---- starting a preview ---------------------------------------------------------------------

// A generated model opened as the editor opens it, made once per size.
struct OpenedModel {
  TGLActor actor;
  EditSession state;

  explicit OpenedModel(int triangles) {
    actor.LoadFile(EnsureModelFile(triangles));
    SetUpOpenedState(actor, state);
  }
};

OpenedModel& OpenedModelOf(int triangles) {
  static std::map<int, std::unique_ptr<OpenedModel>> models;
  std::unique_ptr<OpenedModel>& model = models[triangles];
  if (!model) model = std::make_unique<OpenedModel>(triangles);
  return *model;
}

// A click on a file of the preview list: the 500-frame animation read into the preview actor,
// on a copy of the model's bones, and looped on the model's meshes.
void BM_StartPreview(benchmark::State& state, int triangles) {
  OpenedModel& model = OpenedModelOf(triangles);
  const fs::path animation = EnsureAnimationFile(kPreviewFrames);
  const std::string folder = animation.parent_path().string();
  const std::string name = animation.filename().string();
  const int frames = model.actor.FrameCount();
  TGLActor preview;
  for (auto _ : state)
    benchmark::DoNotOptimize(StartPreview(model.actor, preview, folder, name, false));
  if (model.actor.FrameCount() != frames || model.actor.Animations.Count() != 1 ||
      preview.FrameCount() != kPreviewFrames)
    state.SkipWithError("the preview changed the document or read other frames");
  state.counters["preview_frames"] = kPreviewFrames;
}

// ---- registration ---------------------------------------------------------------------------

std::string ModelLabel(int triangles) { return "model_" + std::to_string(triangles / 1000) + "k"; }

void RegisterAll(const std::string& animations, const std::string& models) {
  const std::string frames = "anim_" + std::to_string(kSaveFrames) + "f";
  Register("save/animation/" + frames, 0, &BM_SaveAnimation);
  Register("save/savefile/" + frames, 0, &BM_SaveFile, &ModelWithAnimation,
           std::string("savefile"));
  Register("save/savefile/no_meshes_" + frames, 0, &BM_SaveFile, &WithoutMeshes,
           std::string("no-meshes"));

  const std::pair<std::string, std::string> folders[] = {{"anims", animations},
                                                         {"models", models}};
  for (const auto& [label, folder] : folders) {
    Register("preview_scan/scan/" + label, 3, &BM_Scan, folder);
    Register("preview_scan/read_whole/" + label, 3, &BM_ReadWhole, folder);
    Register("preview_scan/smd_reader/" + label, 1, &BM_SmdReader, folder);
  }

  for (int triangles : kPreviewModels)
    Register("preview/start/" + ModelLabel(triangles), 0, &BM_StartPreview, triangles);
}

void PrintFolder(const char* label, const std::string& folder) {
  std::uint64_t bytes = 0;
  const std::vector<fs::path> files = SmdFiles(folder);
  for (const fs::path& file : files) bytes += fs::file_size(file);
  std::fprintf(stderr, "input %s: %s (%zu files, %.1f MB)\n", label, folder.c_str(), files.size(),
               Megabytes(bytes));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // The folders are written once and kept for later runs; the single files once per run.
  const std::string animations = rigmora_bench::EnsurePreviewAnimationFolder(kFolderFiles);
  const std::string models = rigmora_bench::EnsurePreviewModelFolder(kFolderFiles);
  PrintFolder("preview animations", animations);
  PrintFolder("preview models", models);
  for (int triangles : kPreviewModels) EnsureModelFile(triangles);
  EnsureModelFile(kSaveBaseModel);
  EnsureModelFile(kReaderBaseModel);
  EnsureAnimationFile(kSaveFrames);
  EnsureAnimationFile(kPreviewFrames);

  RegisterAll(animations, models);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
