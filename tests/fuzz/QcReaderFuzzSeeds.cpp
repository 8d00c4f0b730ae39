// The .qc fuzz target as a plain test: every seed scripts/fuzz starts it from goes through the
// target's own checks, and the seeds that include a file hundreds of times reach the bounds on
// what a script expands to.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sources/QcReader.h"
#include "tests/fuzz/QcFuzzProject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The seeds scripts/fuzz gives the target: its own, then every script of the fixtures.
std::vector<fs::path> Seeds() {
  std::vector<fs::path> seeds;
  for (const auto& entry : fs::directory_iterator(RIGMORA_QC_FUZZ_SEEDS)) seeds.push_back(entry);
  for (const auto& entry : fs::recursive_directory_iterator(RIGMORA_FIXTURES)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && (IsQcPath(name) || name.ends_with(".qci")))
      seeds.push_back(entry);
  }
  return seeds;
}

// The project folder is made once per process; the test leaves none behind.
class RemoveProjectFolder : public ::testing::Environment {
 public:
  void TearDown() override { fs::remove_all(QcFuzzProjectFolder()); }
};
[[maybe_unused]] ::testing::Environment* const kRemoveProjectFolder =
    ::testing::AddGlobalTestEnvironment(new RemoveProjectFolder);

TEST(QcReaderFuzzSeeds, EverySeedPassesTheTargetsChecks) {
  const std::vector<fs::path> seeds = Seeds();
  ASSERT_GT(seeds.size(), 10u);
  for (const fs::path& seed : seeds) {
    SCOPED_TRACE(seed.string());
    const std::string bytes = Slurp(seed);
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
              0);
  }
}

// Between them, the seeds reach the bound on bytes and the bound on lines.
TEST(QcReaderFuzzSeeds, SeedsOfManyIncludesReachTheBounds) {
  std::set<std::string> reached;
  for (const auto& entry : fs::directory_iterator(RIGMORA_QC_FUZZ_SEEDS)) {
    SCOPED_TRACE(entry.path().string());
    const QcProject project =
        ParseQcText(Slurp(entry.path()), QcFuzzProjectFolder() + "/fuzz.qc", kQcFuzzLimits);
    ASSERT_FALSE(project.Problems.empty());
    const std::string& message = project.Problems.back().Message;
    EXPECT_TRUE(message == "The script expands beyond 65536 bytes; the rest is not read." ||
                message == "The script expands beyond 4000 lines; the rest is not read.")
        << message;
    reached.insert(message);
  }
  EXPECT_EQ(reached.size(), 2u);
}

}  // namespace
