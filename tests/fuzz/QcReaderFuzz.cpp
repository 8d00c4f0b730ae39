// libFuzzer target: any bytes read as a .qc script must give a project, never a crash, hang or
// out-of-bounds access, with every sequence's lists in step, every body in one body part, the
// problems kept few and what a script expands to bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "sources/QcReader.h"
#include "tests/fuzz/QcFuzzProject.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const QcProject project = ParseQcText(text, QcFuzzProjectFolder() + "/fuzz.qc", kQcFuzzLimits);
  for (const QcSequence& sequence : project.Sequences) {
    Check(sequence.Paths.size() == sequence.Sources.size());
    Check(sequence.Exists.size() == sequence.Sources.size());
    Check(sequence.FirstFrame.has_value() == sequence.LastFrame.has_value());
    Check(!sequence.Origin || sequence.Origin->size() == 3);
  }
  Check(project.Problems.size() <= 101);
  // However often a script includes the project's big file, it reads no more of it than its
  // bound lets in: each reading counts all of its lines, the last one maybe cut short.
  size_t big = 0;
  for (const std::string& include : project.Includes) big += include.ends_with("/big.qci");
  Check(big <= static_cast<size_t>(kQcFuzzLimits.Lines / kQcFuzzBigLines) + 1);
  // Every body is a submodel of exactly one body part.
  std::vector<int> parts(project.Bodies.size(), 0);
  for (const QcBodyPart& part : project.BodyParts) {
    Check(!part.Submodels.empty());
    for (const int body : part.Submodels) {
      Check(body >= -1 && body < static_cast<int>(parts.size()));
      if (body >= 0) ++parts[static_cast<size_t>(body)];
    }
  }
  for (const int count : parts) Check(count == 1);
  return 0;
}
