// libFuzzer target: any bytes read as a .qc script must give a project, never a crash, hang or
// out-of-bounds access, with every sequence's lists in step and the problems kept few.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "sources/ModelSource.h"
#include "sources/QcReader.h"

namespace {

namespace fs = std::filesystem;

// A folder with files a script may name: models, an include, one that includes itself, and a
// texture folder, so the fuzzer reaches the paths that find something.
std::string ProjectFolder() {
  static const std::string folder = [] {
    const fs::path path =
        fs::temp_directory_path() / ("rigmora-qc-fuzz-" + std::to_string(getpid()));
    fs::create_directories(path / "sub" / "textures");
    std::ofstream(path / "a.smd") << "version 1\n";
    std::ofstream(path / "sub" / "B.smd") << "version 1\n";
    std::ofstream(path / "inc.qci") << "$body inc a\n$cd sub\n";
    std::ofstream(path / "self.qci") << "$include self.qci\n";
    return path.string();
  }();
  return folder;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const QcProject project = ParseQcText(text, ProjectFolder() + "/fuzz.qc");
  for (const QcSequence& sequence : project.Sequences) {
    Check(sequence.Paths.size() == sequence.Sources.size());
    Check(sequence.Exists.size() == sequence.Sources.size());
    Check(sequence.FirstFrame.has_value() == sequence.LastFrame.has_value());
    Check(!sequence.Origin || sequence.Origin->size() == 3);
  }
  Check(project.Problems.size() <= 101);
  Check(BodyChoices(project).size() == project.Bodies.size());
  return 0;
}
